#!/bin/sh
# How often full-screen ads reach the child in one whole headless game under
# the built-in player (test ads, fresh data folder): how many, in which
# scenes, and how much play lies between one closing and the next showing.
#
#   bench/ad_pacing.sh [BUILD_DIR] [-- extra game flags, e.g. --ad-pacing spec]
#
# The whole game ends when level selection comes back after level 5.
set -e
BUILD=${1:-build}
[ $# -gt 0 ] && shift
[ "$1" = "--" ] && shift
DATA=$(mktemp -d)
TRACE=$DATA/trace.txt
"$BUILD/rescue-ride" --headless --autoplay --trace --seconds 2400 --data-dir "$DATA" "$@" >"$TRACE" 2>&1
awk '
  /^scene / {
    scene = $2
    if (scene == "4.LevelSelection") { seenSelection = 1; if (afterLast) { done = 1; endTime = lastTime } }
    if (scene == "Level5") afterLast = 1
    next
  }
  done { next }
  / ad covers the game at / {
    t = $(NF - 1); lastTime = t
    kind = $0; sub(/.*test ads: the /, "", kind); sub(/ ad covers.*/, "", kind)
    n++; byKind[kind]++; byScene[scene]++
    if (!seenSelection) early++
    if (n == 1) first = t
    if (closed != "") { gap = t - closed; gaps[++g] = gap }
    next
  }
  / ad is closed at / { closed = $(NF - 1); lastTime = closed; next }
  / ad is not shown: / { declined++ }
  END {
    printf "full-screen ads in the whole game: %d (", n
    sep = ""; for (k in byKind) { printf "%s%s %d", sep, k, byKind[k]; sep = ", " }
    printf ")\n"
    printf "shown in scenes:"; for (s in byScene) printf " %s %d", s, byScene[s]; printf "\n"
    printf "before the first level selection: %d; the first at %.1f s of play\n", early, first
    if (g > 0) {
      for (i = 1; i <= g; i++) for (j = i + 1; j <= g; j++) if (gaps[j] < gaps[i]) { x = gaps[i]; gaps[i] = gaps[j]; gaps[j] = x }
      med = (g % 2) ? gaps[(g + 1) / 2] : (gaps[g / 2] + gaps[g / 2 + 1]) / 2
      printf "play between a close and the next ad: shortest %.1f s, median %.1f s, longest %.1f s\n", gaps[1], med, gaps[g]
    }
    printf "requests declined by the pacing: %d\n", declined
    if (!done) printf "the game did not finish in 2400 s of play\n"
  }' "$TRACE"
rm -rf "$DATA"
