# Run as a script at build time: writes OUT, a header holding every PNG and SVG file of
# DIR as `static const unsigned char <file name>_png[]` (or `_svg[]`), the byte arrays
# wxBITMAP_PNG_FROM_DATA and wxBitmapBundle::FromSVG read.
file(GLOB pictures "${DIR}/*.png" "${DIR}/*.svg")
list(SORT pictures)
set(text "// Made at build time from the pictures of data/pictures; edit those, not this.\n#pragma once\n")
foreach(picture IN LISTS pictures)
  get_filename_component(name "${picture}" NAME_WE)
  get_filename_component(kind "${picture}" EXT)
  string(SUBSTRING "${kind}" 1 -1 kind)
  file(READ "${picture}" bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(APPEND text "static const unsigned char ${name}_${kind}[] = {${bytes}};\n")
endforeach()
file(WRITE "${OUT}" "${text}")
