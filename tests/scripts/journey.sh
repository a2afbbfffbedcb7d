#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A user's journey: a real sound server on a null sink, Zarbel started with the demo
# playlist, keys pressed with xdotool, the sink's output recorded and checked:
#   the first track plays; S silences it; P plays it again from the start; before it ends
#   the right deck's first track fades in while it fades out (a first run fades linearly
#   over 5 s: the level falls to the middle of the hand-over and rises after it); Ctrl+M
#   (answered Yes) empties and silences the right deck and hides the right side while the
#   left one plays on; Ctrl+Q asks before ending the playing mix, then closes and stores
#   the session.
set -uo pipefail
program="$1"; tracker="$2"; make_demo="$3"

work=$(mktemp -d)
cleanup() {
  [ -n "${parec_pid:-}" ] && kill "$parec_pid" 2>/dev/null
  [ -n "${zarbel_pid:-}" ] && kill "$zarbel_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  XDG_RUNTIME_DIR="$work/run" pulseaudio --kill 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "JOURNEY FAILED: $*"; [ -f "$work/track.txt" ] && summarise; exit 1; }

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

if ! command -v pulseaudio >/dev/null || ! pulseaudio -D -n --exit-idle-time=-1 \
      --load=module-native-protocol-unix >/dev/null 2>&1; then
  echo "SKIPPED: no sound server could be started here (pulseaudio missing or refused)"
  exit 77
fi
for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl load-module module-null-sink sink_name=zarbel rate=44100 norewinds=1 >/dev/null ||
  { echo "SKIPPED: the null sink could not be loaded"; exit 77; }
pactl set-default-sink zarbel

"$make_demo" "$work/demo" 10 >/dev/null || fail "the demo could not be made"

# A display of our own, so xdotool and the program meet on it.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

parec -d zarbel.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=20 \
  "$work/rec.raw" &
parec_pid=$!
sleep 0.5
t0=$(date +%s%N)
stamp() { echo $(( ($(date +%s%N) - t0) / 1000000 )); }

SDL_AUDIODRIVER=pulseaudio PULSE_SINK=zarbel "$program" "$work/demo/demo.m3u" &
zarbel_pid=$!
win=""
for _ in $(seq 1 300); do
  win=$(xdotool search --onlyvisible --name "^Zarbel - Zarbel" 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || fail "the main window did not appear"
key() { xdotool windowfocus --sync "$win" >/dev/null 2>&1; xdotool key --clearmodifiers "$@"; }
width_mixer=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {split($2, a, "x"); print a[1]}')

sleep 4
t_stop=$(stamp); key s
sleep 2.5
t_play=$(stamp); key p
sleep 13
t_mode=$(stamp); key ctrl+m
sleep 1
# The question "This will empty right playlist !" has the focus; Return answers Yes.
dialog=$(xdotool search --name '^Warning !$' 2>/dev/null | head -1)
[ -n "$dialog" ] || fail "no confirmation before player mode"
xdotool windowfocus --sync "$dialog" >/dev/null 2>&1; xdotool key Return
sleep 2
width_player=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {split($2, a, "x"); print a[1]}')
t_end=$(stamp)
key ctrl+q
sleep 1
# The left deck plays: quitting asks first ("A mix is playing. Quit Zarbel?"); Alt+Q quits.
asked=$(xdotool search --name '^Zarbel$' 2>/dev/null | head -1)
[ -n "$asked" ] || fail "no question before quitting a playing mix"
xdotool windowfocus --sync "$asked" >/dev/null 2>&1; xdotool key alt+q
sleep 1
# Emptying the right playlist changed the demo playlist: the question about unsaved
# changes comes up; Alt+D discards them, so the demo file stays as it was.
question=$(xdotool search --name '^Unsaved changes$' 2>/dev/null | head -1)
[ -n "$question" ] || fail "no question about the unsaved changes"
xdotool windowfocus --sync "$question" >/dev/null 2>&1; xdotool key alt+d
for _ in $(seq 1 50); do kill -0 "$zarbel_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$zarbel_pid" 2>/dev/null && fail "Ctrl+Q did not close the window"
wait "$zarbel_pid"; zarbel_pid=""
sleep 0.3
kill "$parec_pid"; wait "$parec_pid" 2>/dev/null; parec_pid=""

"$tracker" "$work/rec.raw" 440 523.25 659.25 392 > "$work/track.txt"
summarise() {  # runs of equal labels: "start end label"
  awk '{ if ($3 != last) { if (NR > 1) print start, $1, last; start = $1; last = $3 } }
       END { print start, $1 + 100, last }' "$work/track.txt"
}
summarise > "$work/runs.txt"
echo "key times (ms): S $t_stop, P $t_play, Ctrl+M $t_mode, end $t_end"
echo "recorded runs (start ms, end ms, what):"; cat "$work/runs.txt"

label_at() { awk -v t="$1" '$1 <= t && t < $1 + 100 { print $3 }' "$work/track.txt"; }
first_time_of() { awk -v l="$1" -v after="$2" '$1 >= after && $3 == l { print $1; exit }' "$work/track.txt"; }

# 1. The left deck's first track plays at start.
start440=$(first_time_of 440 0)
[ -n "$start440" ] && [ "$start440" -lt "$t_stop" ] || fail "the first track did not play"
# 2. Silence after S (allow for the output latency).
# The recording starts a little before the clock the key times are read from, and the
# output has its own latency: allow a second before the silence must be there.
for t in $((t_stop + 1000)) $((t_stop + 1500)) $((t_play - 300)); do
  [ "$(label_at "$t")" = silence ] || fail "not silent at $t ms after S"
done
# 3. P plays the first track again (fading in over 5 s); then the right deck's first
# track takes over through a crossfade. The two tones add up in power: at the middle of
# two linear 5 s fades each plays at half its level, 3 dB under one tone alone at either
# edge of the hand-over, which a cut never is.
again=$(first_time_of 440 "$t_play")
[ -n "$again" ] || fail "P did not play again"
over=$(first_time_of 523.25 "$again")
[ -n "$over" ] || fail "the right deck's first track did not follow"
level() {  # mean level of the windows from $1 to $2 ms
  awk -v from="$1" -v to="$2" '$1 >= from && $1 < to { s += $2; n++ }
    END { if (n) printf "%.5f", s / n; else print 0 }' "$work/track.txt"
}
alone=$(level $((over - 2900)) $((over - 2100)))
middle=$(level $((over - 400)) $((over + 400)))
after=$(level $((over + 2100)) $((over + 2900)))
echo "the next track took over $((over - again)) ms into the replay; levels: ${alone} at the" \
  "start of the hand-over, ${middle} in its middle, ${after} at its end"
[ $((over - again)) -lt 9000 ] || fail "the next track came at the end, not over a fade"
awk -v a="$alone" -v m="$middle" -v b="$after" 'BEGIN {
  exit !(m > 0 && 20 * log(a / m) / log(10) >= 1.5 && 20 * log(b / m) / log(10) >= 1.5) }' ||
  fail "no crossfade: the level did not fall and rise through the hand-over"
# 4. Yes to the question stops the right deck, and the right side is hidden.
# The left deck's track, which came in over the right one's fade-out, plays on.
[ "$(label_at $((t_end - 500)))" != 523.25 ] || fail "the right deck still plays in player mode"
[ "$width_player" -lt "$width_mixer" ] || fail "the right side was not hidden ($width_mixer -> $width_player)"
# 5. The session was stored.
grep -q '^showmixer=0' "$XDG_CONFIG_HOME/zarbel/zarbel.conf" || fail "the session was not stored with player mode"
echo "journey passed: widths $width_mixer -> $width_player"
