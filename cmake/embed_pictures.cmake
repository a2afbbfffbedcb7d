# SPDX-License-Identifier: GPL-3.0-or-later
# Run as a script at build time: writes OUT, a header holding every SVG file of DIR as
# `static const unsigned char <file name>_svg[]`, the bytes wxBitmapBundle::FromSVG reads.
file(GLOB pictures "${DIR}/*.svg")
list(SORT pictures)
set(text "// Made at build time from the pictures of data/pictures; edit those, not this.\n#pragma once\n")
foreach(picture IN LISTS pictures)
  get_filename_component(name "${picture}" NAME_WE)
  file(READ "${picture}" bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(APPEND text "static const unsigned char ${name}_svg[] = {${bytes}};\n")
endforeach()
file(WRITE "${OUT}" "${text}")
