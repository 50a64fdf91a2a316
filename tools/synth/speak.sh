#!/bin/sh
# speak.sh OUTDIR: records the game's spoken lines with espeak-ng and turns
# them into 22050 Hz mono 16-bit WAVs, trimmed and levelled like the effects.
# Runs after rr-synth, so a spoken line replaces its wordless stand-in.
set -eu
out=${1:?usage: speak.sh OUTDIR}
for tool in espeak-ng sox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "speak.sh: '$tool' not found; install the $tool package" >&2
    exit 1
  fi
done
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

# A bright, friendly voice, slow and clear.
VOICE=${RR_VOICE:-en-us+f3}

say() {
  name=$1
  text=$2
  espeak-ng -v "$VOICE" -s 125 -p 62 -g 3 -w "$tmp/$name.raw.wav" "$text"
  # trim the silence around the words, leave a short breath, soften the
  # very lowest and highest bands, even out and level to -3 dB peak
  # (-R: the same dither every run, so the files never change by themselves)
  sox -R "$tmp/$name.raw.wav" -r 22050 -c 1 -b 16 "$out/$name.wav" \
    silence 1 0.01 0.2% reverse silence 1 0.01 0.2% reverse \
    highpass 90 lowpass 8000 rate -v 22050 \
    compand 0.01,0.15 -60,-60,-30,-20,-10,-8,0,-4 0 -60 0.02 \
    pad 0.02 0.08 norm -3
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
echo "speak.sh: 10 spoken lines -> $out"
