#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package that building, running and testing Zarbel needs.
# Idempotent: packages already present are skipped; apt runs only when something is missing.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config git ccache clang-format
  # toolkit and audio libraries
  libwxgtk3.2-dev libsdl2-dev libpulse-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  libfluidsynth-dev timgm6mb-soundfont libopenmpt-dev
  libcdio-dev libcdio-paranoia-dev
  # desktop control over the session bus (GDBus; comes with the toolkit's GTK)
  libglib2.0-dev
  # screen-reader names on the toolkit's GTK widgets
  libgtk-3-dev
  # loudness measurement
  libebur128-dev
  # the broadcast to an Icecast server
  libshout3-dev
  # tests
  libgtest-dev libgmock-dev googletest
  xvfb xauth xdotool imagemagick x11-utils openbox
  ffmpeg sox lame
  pulseaudio pulseaudio-utils
  desktop-file-utils
  # packaging checks: the install tree, the manual page and the .deb
  appstream lintian dpkg-dev file binutils man-db
  dbus playerctl strace
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  icecast2 curl
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
