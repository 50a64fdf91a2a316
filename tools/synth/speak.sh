#!/bin/sh
# speak.sh OUTDIR LINES FESTIVAL_VOICE ESPEAK_VOICE [ESPEAK_SPEED] [FESTIVAL_ENCODING]
# Records one language's spoken lines and turns them into 22050 Hz mono
# 16-bit WAVs in OUTDIR, trimmed and levelled like the effects. LINES is a
# file of "name<TAB>text" lines (voices.cmake writes it from the language's
# catalogue, assets/lang/<code>.json).
#
# The voice is the catalogue's festival voice (English: festival's US "slt"
# HTS voice, Debian festvox-us-slt-hts; Italian: festvox-italp16k), warm
# and natural. A language without a festival voice (FESTIVAL_VOICE "-"), or
# a machine without it, speaks with espeak-ng's voice for the language, at
# the catalogue's slow, friendly pace.
set -eu
out=${1:?usage: speak.sh OUTDIR LINES FESTIVAL_VOICE ESPEAK_VOICE [ESPEAK_SPEED] [FESTIVAL_ENCODING]}
lines=${2:?no lines file}
festival_voice=${3:?no festival voice (- for none)}
espeak_voice=${4:?no espeak-ng voice}
espeak_speed=${5:-125}
encoding=${6:-}
if ! command -v sox >/dev/null 2>&1; then
  echo "speak.sh: 'sox' not found; install the sox package" >&2
  exit 1
fi
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

engine=
if [ "$festival_voice" != - ] && command -v text2wave >/dev/null 2>&1 &&
  echo "Hello." | text2wave -eval "($festival_voice)" -o "$tmp/probe.wav" >/dev/null 2>&1 &&
  [ -s "$tmp/probe.wav" ]; then
  engine=festival
elif command -v espeak-ng >/dev/null 2>&1; then
  engine=espeak-ng
  [ "$festival_voice" = - ] || echo "speak.sh: festival's $festival_voice not found; speaking with espeak-ng's $espeak_voice instead" >&2
else
  echo "speak.sh: no voice: install festival and the language's festvox voice (or espeak-ng)" >&2
  exit 1
fi

say() {
  name=$1
  text=$2
  if [ "$engine" = festival ]; then
    # A touch slower and brighter than the voice speaks by itself: friendly
    # and easy to follow for a small child. Festival reads its voice's own
    # encoding (the Italian voice: Latin-1).
    if [ -n "$encoding" ]; then
      printf '%s\n' "$text" | iconv -f UTF-8 -t "$encoding//TRANSLIT" >"$tmp/$name.txt"
    else
      printf '%s\n' "$text" >"$tmp/$name.txt"
    fi
    text2wave -eval "($festival_voice)" -o "$tmp/$name.raw.wav" "$tmp/$name.txt"
    shape="tempo -s 0.9 pitch 120"
  else
    espeak-ng -v "$espeak_voice" -s "$espeak_speed" -p 62 -g 4 -w "$tmp/$name.raw.wav" "$text"
    shape=""
  fi
  # trim the silence around the words, leave a short breath, soften the
  # very lowest and highest bands, even out and level to -3 dB peak
  # (-R: the same dither every run, so the files never change by themselves)
  # shellcheck disable=SC2086
  sox -R "$tmp/$name.raw.wav" -r 22050 -c 1 -b 16 "$out/$name.wav" \
    silence 1 0.01 0.2% reverse silence 1 0.01 0.2% reverse \
    $shape highpass 90 lowpass 8000 rate -v 22050 \
    compand 0.01,0.15 -60,-60,-30,-20,-10,-8,0,-4 0 -60 0.02 \
    pad 0.02 0.08 norm -3
  # Even loudness: every line to the same average level (as loud as the
  # effects), its peak kept below -1.5 dB so nothing clips.
  stats=$(sox "$out/$name.wav" -n stats 2>&1)
  rms=$(printf '%s\n' "$stats" | awk '/^RMS lev dB/ {print $NF}')
  peak=$(printf '%s\n' "$stats" | awk '/^Pk lev dB/ {print $NF}')
  gain=$(awk -v r="$rms" -v p="$peak" 'BEGIN { g = -16 - r; m = -1.5 - p; if (g > m) g = m; printf "%.2f", g }')
  sox -R "$out/$name.wav" "$tmp/$name.level.wav" gain "$gain"
  mv "$tmp/$name.level.wav" "$out/$name.wav"
}

count=0
tab=$(printf '\t')
while IFS="$tab" read -r name text; do
  [ -n "$name" ] || continue
  say "$name" "$text"
  count=$((count + 1))
done <"$lines"
echo "speak.sh: $count spoken lines ($engine) -> $out"
