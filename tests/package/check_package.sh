#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a scratch tree and makes its .deb, as a distribution would, and
# checks both with the distribution's own tools: the install tree's layout, its desktop
# entry and metainfo, the manual page, and lintian on the package and its symbols package
# (no error, no warning).
# Usage: check_package.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$1
work=$2
fail() {
  echo "check_package: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log"
usr=$work/root/usr
libdir=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for file in bin/zarbel "$libdir/zarbel/zarbel-decoders.so" share/applications/zarbel.desktop \
  share/metainfo/org.zarbel.zarbel.metainfo.xml share/man/man1/zarbel.1.gz \
  share/doc/zarbel/copyright share/doc/zarbel/changelog.gz \
  share/icons/hicolor/scalable/apps/zarbel.svg share/icons/hicolor/48x48/apps/zarbel.png; do
  [ -f "$usr/$file" ] || fail "the install tree has no /usr/$file"
done
unexpected=$(cd "$usr" && find . -mindepth 1 -maxdepth 1 ! -name bin ! -name lib ! -name share)
[ -z "$unexpected" ] || fail "the install tree has folders outside bin, lib and share: $unexpected"

desktop-file-validate "$usr/share/applications/zarbel.desktop"
appstreamcli validate-tree --no-net --pedantic "$work/root"
manual_warnings=$(MANWIDTH=80 man --warnings -l "$usr/share/man/man1/zarbel.1.gz" 2>&1 >/dev/null)
[ -z "$manual_warnings" ] || fail "the manual page draws warnings: $manual_warnings"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/deb/zarbel_*.deb)
ddeb=$(ls "$work"/deb/zarbel-dbgsym_*.ddeb)

# Each program file of the package is stripped and its symbols are in the other package,
# under the file's build id.
dpkg-deb -x "$deb" "$work/deb-tree"
dpkg-deb -x "$ddeb" "$work/ddeb-tree"
for elf in "$work/deb-tree/usr/bin/zarbel" "$work/deb-tree/usr/$libdir/zarbel/zarbel-decoders.so"; do
  file -b "$elf" | grep -q ', stripped' || fail "$elf is not stripped"
  id=$(readelf -n "$elf" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
  symbols="$work/ddeb-tree/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
  [ -f "$symbols" ] || fail "no debug symbols for $elf in the symbols package"
  readelf -S "$symbols" 2>/dev/null | grep -q '\.debug_info' || fail "$symbols holds no debug information"
done

lintian --fail-on error,warning --display-info --pedantic "$deb" "$ddeb"
echo "check_package: the install tree and the packages pass"
