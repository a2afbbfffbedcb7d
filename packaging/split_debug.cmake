# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once the package's files are staged: every ELF file is stripped as Debian's
# packages are, its debug symbols go to a file named by its build id, and those files are
# packed into a -dbgsym package of their own beside the .deb.
set(stage "${CPACK_TEMPORARY_DIRECTORY}")
set(arch "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
if(NOT arch)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
set(name "${CPACK_PACKAGE_NAME}")
set(version "${CPACK_PACKAGE_VERSION}")
set(debug_root "${CPACK_TOPLEVEL_DIRECTORY}/${name}-dbgsym")
file(REMOVE_RECURSE "${debug_root}")

file(GLOB_RECURSE files LIST_DIRECTORIES false "${stage}/*")
set(build_ids "")
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  execute_process(COMMAND readelf -n "${file}" OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
  if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${file} has no build id")
  endif()
  set(id_dir "${debug_root}/usr/lib/debug/.build-id/${CMAKE_MATCH_1}")
  set(debug_file "${id_dir}/${CMAKE_MATCH_2}.debug")
  list(APPEND build_ids "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
  file(MAKE_DIRECTORY "${id_dir}")
  execute_process(
    COMMAND objcopy --only-keep-debug --compress-debug-sections "${file}" "${debug_file}"
    COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD "${debug_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  # Programs lose every symbol, shared objects keep the ones they are linked through.
  execute_process(COMMAND readelf -h "${file}" OUTPUT_VARIABLE header COMMAND_ERROR_IS_FATAL ANY)
  if(header MATCHES "Type: +DYN" AND NOT file MATCHES "/bin/")
    set(strip_kind --strip-unneeded)
  else()
    set(strip_kind --strip-all)
  endif()
  execute_process(
    COMMAND strip ${strip_kind} --remove-section=.comment --remove-section=.note "${file}"
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND objcopy "--add-gnu-debuglink=${debug_file}" "${file}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT build_ids)
  return()
endif()

# The symbols package, as the distribution's own tools make it.
file(MAKE_DIRECTORY "${debug_root}/DEBIAN" "${debug_root}/usr/share/doc")
file(CREATE_LINK "${name}" "${debug_root}/usr/share/doc/${name}-dbgsym" SYMBOLIC)
execute_process(COMMAND du -sk --apparent-size "${debug_root}/usr" OUTPUT_VARIABLE size)
string(REGEX MATCH "^[0-9]+" size "${size}")
list(JOIN build_ids " " build_ids)
file(WRITE "${debug_root}/DEBIAN/control"
  "Package: ${name}-dbgsym\n"
  "Source: ${name}\n"
  "Version: ${version}\n"
  "Architecture: ${arch}\n"
  "Maintainer: ${CPACK_PACKAGE_CONTACT}\n"
  "Installed-Size: ${size}\n"
  "Depends: ${name} (= ${version})\n"
  "Section: debug\n"
  "Priority: optional\n"
  "Description: debug symbols for ${name}\n"
  "Auto-Built-Package: debug-symbols\n"
  "Build-Ids: ${build_ids}\n")
execute_process(
  COMMAND sh -c "find usr -type f | LC_ALL=C sort | xargs md5sum > DEBIAN/md5sums"
  WORKING_DIRECTORY "${debug_root}" COMMAND_ERROR_IS_FATAL ANY)
file(MAKE_DIRECTORY "${CPACK_PACKAGE_DIRECTORY}")
execute_process(
  COMMAND dpkg-deb --root-owner-group -Zxz --build "${debug_root}"
          "${CPACK_PACKAGE_DIRECTORY}/${name}-dbgsym_${version}_${arch}.ddeb"
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
