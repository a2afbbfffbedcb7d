#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file under the source folder includes a header of a layer above its own.
# The layers, lowest first, with the folders each may include (src/CMakeLists.txt links
# them the same way; a layer's headers are under its folder):
#   rules           rules
#   audio/decoders  rules, audio/decoders
#   audio           rules, audio/decoders, audio
#   analysis        rules, audio/decoders, audio, analysis
#   onair           rules, audio/decoders, audio, onair
#   decks           rules, audio/decoders, audio, decks
#   history         rules, audio/decoders, audio, decks, history
#   onair           rules, audio/decoders, audio, onair
#   gui             everything
# Usage: layer_check.sh SOURCE_FOLDER (the folder holding rules/, audio/, ...).
set -u
src=${1:?source folder}
cd "$src" || exit 2

layer_of() {
  case "$1" in
    rules/*) echo rules ;;
    audio/decoders/* | audio/decoder.h | audio/regular_file.*) echo decoders ;;  # the decoders' interface sits beside them
    audio/*) echo audio ;;
    analysis/*) echo analysis ;;
    onair/*) echo onair ;;
    decks/*) echo decks ;;
    history/*) echo history ;;
    onair/*) echo onair ;;
    gui/*) echo gui ;;
    *) echo other ;;
  esac
}

allowed() {  # layer, included layer
  case "$1:$2" in
    rules:rules) return 0 ;;
    decoders:rules | decoders:decoders) return 0 ;;
    audio:rules | audio:decoders | audio:audio) return 0 ;;
    analysis:rules | analysis:decoders | analysis:audio | analysis:analysis) return 0 ;;
    onair:rules | onair:decoders | onair:audio | onair:onair) return 0 ;;
    decks:rules | decks:decoders | decks:audio | decks:decks) return 0 ;;
    history:rules | history:decoders | history:audio | history:decks | history:history) return 0 ;;
    onair:rules | onair:decoders | onair:audio | onair:onair) return 0 ;;
    gui:*) return 0 ;;
  esac
  return 1
}

bad=0
count=0
while IFS= read -r file; do
  file=${file#./}
  from=$(layer_of "$file")
  [ "$from" = other ] && continue
  count=$((count + 1))
  while IFS= read -r line; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$line")
    to=$(layer_of "$header")
    [ "$to" = other ] && continue  # a generated header, or one beside the file
    if ! allowed "$from" "$to"; then
      echo "$file includes $header: $from may not use $to" >&2
      bad=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$count" -eq 0 ]; then
  echo "no source files under $src" >&2
  exit 2
fi
[ "$bad" -eq 0 ] && echo "layer check: $count files include only their own layer and those under it"
exit "$bad"
