#!/bin/sh
# make_clips_md.sh RR_SYNTH SOUNDS_DIR > CLIPS.md: the clip list with real lengths.
set -eu
synth=$1
dir=$2
echo "# Sound clips"
echo
echo "Made by \`rr-synth\` (effects, loops, music) and \`speak.sh\` (spoken lines, festival's"
echo "\"slt\" voice: \`text2wave -eval '(voice_cmu_us_slt_arctic_hts)'\`; espeak-ng when festival is missing)."
echo "All 16-bit mono WAV at 22050 Hz in \`assets/sounds\`; effects peak at -3 dBFS"
echo "with an even loudness (the spoken lines all at -16 dB RMS, peaks under -1.5 dB),"
echo "the effects a few dB under the spoken lines, the music about 8 dB under the effects."
echo
echo "| File | Length | Kind | Sounds like |"
echo "|---|---|---|---|"
"$synth" --list | while IFS="$(printf '\t')" read -r name kind what; do
  len=$(soxi -D "$dir/$name.wav")
  printf '| %s.wav | %.2f s | %s | %s |\n' "$name" "$len" "$kind" "$what"
done
