# SPDX-License-Identifier: GPL-3.0-or-later
# zarbel_gzip_file(<target> <source> <output>): compresses <source> to <output> at build
# time, as packages want documentation: the best compression, no name or time stamp in the
# header, so that two builds give the same bytes.
function(zarbel_gzip_file target source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND sh -c "mkdir -p \"$(dirname \"$2\")\" && gzip -9nc \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
