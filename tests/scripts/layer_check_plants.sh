#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check itself: in a small tree of one file per layer it passes, and each
# upward include planted in it (one at a time) makes it fail, naming the file.
set -u
check=${1:?layer_check.sh}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

make_tree() {
  rm -rf "$dir/src"
  mkdir -p "$dir/src"/{rules/mix,audio/decoders,analysis,onair,decks,history,gui/frame}
  echo '#include <string>' >"$dir/src/rules/mix/a.h"
  echo '#include "rules/mix/a.h"' >"$dir/src/audio/decoders/d.h"
  printf '#include "rules/mix/a.h"\n#include "audio/decoders/d.h"\n' >"$dir/src/audio/e.h"
  printf '#include "audio/e.h"\n' >"$dir/src/analysis/m.cpp"
  printf '#include "audio/e.h"\n' >"$dir/src/onair/o.cpp"
  printf '#include "audio/e.h"\n#include "rules/mix/a.h"\n' >"$dir/src/decks/p.cpp"
  printf '#include "decks/p.h"\n' >"$dir/src/history/h.cpp"
  printf '#include "history/h.h"\n#include "analysis/m.h"\n#include "decks/p.h"\n' \
    >"$dir/src/gui/frame/f.cpp"
}

make_tree
if ! "$check" "$dir/src" >/dev/null; then
  echo "a tree that keeps to its layers failed" >&2
  exit 1
fi
status=0
# file to plant in : header it wrongly includes
for plant in rules/mix/a.h:gui/widgets/ids.h rules/mix/a.h:decks/p.h \
  audio/decoders/d.h:audio/e.h audio/e.h:analysis/m.h decks/p.cpp:analysis/m.h \
  decks/p.cpp:history/h.h history/h.cpp:gui/frame/f.h analysis/m.cpp:decks/p.h \
  onair/o.cpp:decks/p.h onair/o.cpp:gui/frame/f.h decks/p.cpp:onair/o.h; do
  make_tree
  file=${plant%%:*}
  header=${plant#*:}
  echo "  #include \"$header\"  // planted" >>"$dir/src/$file"
  if out=$("$check" "$dir/src" 2>&1); then
    echo "not caught: $file including $header" >&2
    status=1
  elif ! grep -q "$file includes $header" <<<"$out"; then
    echo "caught, but not named: $file including $header: $out" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "every planted upward include was caught"
exit "$status"
