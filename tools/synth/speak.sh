#!/bin/sh
# speak.sh OUTDIR: records the game's spoken lines and turns them into
# 22050 Hz mono 16-bit WAVs, trimmed and levelled like the effects.
# Runs after rr-synth, so a spoken line replaces its wordless stand-in.
#
# The voice is festival's US English "slt" HTS voice (Debian packages
# festival and festvox-us-slt-hts): warm and natural. Without it the lines
# are spoken by espeak-ng, which is clear but robotic.
set -eu
out=${1:?usage: speak.sh OUTDIR}
if ! command -v sox >/dev/null 2>&1; then
  echo "speak.sh: 'sox' not found; install the sox package" >&2
  exit 1
fi
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

FESTIVAL_VOICE=${RR_FESTIVAL_VOICE:-voice_cmu_us_slt_arctic_hts}
ESPEAK_VOICE=${RR_VOICE:-en-us+f3}

engine=
if command -v text2wave >/dev/null 2>&1 &&
  echo "Hello." | text2wave -eval "($FESTIVAL_VOICE)" -o "$tmp/probe.wav" >/dev/null 2>&1 &&
  [ -s "$tmp/probe.wav" ]; then
  engine=festival
elif command -v espeak-ng >/dev/null 2>&1; then
  engine=espeak-ng
  echo "speak.sh: festival with festvox-us-slt-hts not found; speaking with espeak-ng instead" >&2
else
  echo "speak.sh: no voice: install festival and festvox-us-slt-hts (or espeak-ng)" >&2
  exit 1
fi

say() {
  name=$1
  text=$2
  if [ "$engine" = festival ]; then
    # A touch slower and brighter than the voice speaks by itself: friendly
    # and easy to follow for a small child.
    printf '%s\n' "$text" | text2wave -eval "($FESTIVAL_VOICE)" -o "$tmp/$name.raw.wav"
    shape="tempo -s 0.9 pitch 120"
  else
    espeak-ng -v "$ESPEAK_VOICE" -s 125 -p 62 -g 3 -w "$tmp/$name.raw.wav" "$text"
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

say YouDidItSound "You did it!"
say CoolSound "Cool!"
say So_GoodSound "So good!"
say LetsPlay "Let's play!"
say CharacterLetsGoSound "Let's go!"
say ChoseFavoriteCharacterSound "Choose your favourite!"
say Cheer1 "Yay!"
say Cheer2 "Great job!"
say Cheer3 "Awesome!"
say Cheer4 "Well done!"
# The phone's prompt: the emergency number of the player's region, said
# digit by digit the way a child dials it.
say SayCall911 "Call nine, one, one!"
say SayCall112 "Call one, one, two!"
say SayCall999 "Call nine, nine, nine!"
say SayCall000 "Call triple zero!"
echo "speak.sh: 14 spoken lines ($engine) -> $out"
