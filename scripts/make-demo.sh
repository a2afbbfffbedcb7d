#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the demo playlist into the folder given: five short tagged tracks of
# different pitch spread over both decks (one of them a MIDI file) and demo.m3u.
set -euo pipefail
out="$1"
seconds="${2:-12}"
mkdir -p "$out"
cd "$out"

# name  frequency  deck  artist  title  extension
tracks=(
  "01-morning 440.00 L Zarbel_Demo_Band Morning_Light mp3"
  "02-harbour 523.25 R Zarbel_Demo_Band Harbour_Lights ogg"
  "03-evening 659.25 L Zarbel_Demo_Band Evening_Tide flac"
  "04-nightfall 392.00 R Zarbel_Demo_Band Nightfall mp3"
)

tone() {  # file frequency artist title
  local f="$2"
  # A soft organ-like chord: fundamental, fifth and octave, with a gentle tremolo,
  # short fades at both ends.
  local expr="0.30*sin(2*PI*${f}*t)+0.12*sin(2*PI*${f}*1.5*t)+0.08*sin(2*PI*${f}*2*t)"
  expr="(${expr})*(0.85+0.15*sin(2*PI*3*t))"
  ffmpeg -nostdin -y -hide_banner -loglevel error \
    -f lavfi -i "aevalsrc=${expr}|${expr}:s=44100:d=${seconds}" \
    -af "afade=t=in:d=0.05,afade=t=out:st=$(awk "BEGIN{print $seconds - 0.05}"):d=0.05" \
    -metadata "artist=${3//_/ }" -metadata "title=${4//_/ }" "$1"
}

midi() {  # file: a short melody, 120 beats per minute, one note per beat
  local notes=(72 74 76 77 79 77 76 74 72 76 79 84 79 76 72 72)
  local track=""
  track+='\x00\xff\x51\x03\x07\xa1\x20'   # tempo 500 000 us per beat
  track+='\x00\xc0\x00'                   # piano
  for n in "${notes[@]}"; do
    local hex; hex=$(printf '%02x' "$n")
    track+="\\x00\\x90\\x${hex}\\x60\\x83\\x60\\x80\\x${hex}\\x00"
  done
  track+='\x00\xff\x2f\x00'
  local len; len=$(printf "$track" | wc -c)
  {
    printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0'
    printf 'MTrk'
    printf "\\x$(printf '%02x' $((len >> 24 & 255)))\\x$(printf '%02x' $((len >> 16 & 255)))"
    printf "\\x$(printf '%02x' $((len >> 8 & 255)))\\x$(printf '%02x' $((len & 255)))"
    printf "$track"
  } > "$1"
}

left=()
right=()
for t in "${tracks[@]}"; do
  read -r name freq deck artist title ext <<< "$t"
  file="$name.$ext"
  [ -s "$file" ] || tone "$file" "$freq" "$artist" "$title"
  if [ "$deck" = L ]; then left+=("$file"); else right+=("$file"); fi
done
[ -s 05-melody.mid ] || midi 05-melody.mid
left+=("05-melody.mid")

dir=$(pwd)
{
  echo "#EXTM3U"
  n=${#left[@]}; [ ${#right[@]} -gt "$n" ] && n=${#right[@]}
  for ((i = 0; i < n; i++)); do
    if [ "$i" -lt ${#left[@]} ]; then
      echo "#EXTINF:${seconds},${dir}/${left[$i]} (L)"
      echo "${left[$i]}"
    fi
    if [ "$i" -lt ${#right[@]} ]; then
      echo "#EXTINF:${seconds},${dir}/${right[$i]} (R)"
      echo "${right[$i]}"
    fi
  done
} > demo.m3u
echo "demo playlist: $dir/demo.m3u"
