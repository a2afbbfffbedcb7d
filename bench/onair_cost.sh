#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The CPU a FLAC recording and an Ogg Vorbis stream at 128 kbit/s add to playing, measured
# side by side with the same track played alone, twice each, interleaved. Starts its own
# icecast2 on 127.0.0.1 and a free port, and ends it.
# Usage: bench/onair_cost.sh build/bench/onair_bench [SECONDS]
set -eu
bench=${1:?the onair_bench program}
seconds=${2:-30}
dir=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT
chmod 777 "$dir"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
password=bench-$$
cat >"$dir/icecast.xml" <<XML
<icecast><limits><sources>2</sources></limits>
<authentication><source-password>$password</source-password><admin-user>admin</admin-user>
<admin-password>admin-$$</admin-password></authentication><hostname>127.0.0.1</hostname>
<listen-socket><port>$port</port><bind-address>127.0.0.1</bind-address></listen-socket>
<paths><basedir>/usr/share/icecast2</basedir><logdir>$dir</logdir>
<webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot></paths>
<logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog></logging>
<security><chroot>0</chroot><changeowner><user>nobody</user><group>nogroup</group></changeowner></security>
</icecast>
XML
icecast2 -c "$dir/icecast.xml" >"$dir/out.log" 2>&1 &
server=$!
sleep 1
# Music-like material: a chord under pink noise, two minutes.
ffmpeg -v quiet -y -f lavfi -i "anoisesrc=c=pink:a=0.1:d=120" -f lavfi \
  -i "sine=f=220:d=120" -f lavfi -i "sine=f=277:d=120" \
  -filter_complex "[0][1][2]amix=inputs=3" -ac 2 -ar 44100 "$dir/track.flac"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
for round in 1 2; do
  "$bench" "$dir/track.flac" "$seconds" plain
  ZARBEL_STREAM_PASSWORD=$password "$bench" "$dir/track.flac" "$seconds" onair "$port"
done
