#!/usr/bin/env bash
# The figures of the README's performance section, measured on this machine
# (printed, never checked against a goal):
#   - headless: game seconds per wall second of the whole-game autoplay run
#     (the end-to-end test's run) and its peak memory;
#   - windowed (under xvfb-run): for the busiest scene of each subsystem,
#     rr_bench --scene (bench/scene_bench.cpp): time to the first frame next
#     to a bare SDL window's, cost per frame, peak memory; the memory of
#     each scene of a whole level; the first frame of a first run;
#   - the size of the executable and of the shipped assets;
#   - with --build: a build from scratch on 2 cores (taskset -c 0,1).
# Usage: bench/figures.sh [BUILD_DIR] [--build]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
SCRATCH=0
for a in "$@"; do
  case "$a" in
    --build) SCRATCH=1 ;;
    *) BUILD="$(cd "$a" && pwd)" ;;
  esac
done
GAME="$BUILD/rescue-ride"
[ -x "$GAME" ] || { echo "figures: no game at $GAME (build first)" >&2; exit 1; }
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

echo "== headless whole game (5 levels, test ads, built-in player)"
SECONDS_OF_PLAY=2400
/usr/bin/time -f "%e %M" -o "$TMP/time" "$GAME" --headless --autoplay --trace --seconds $SECONDS_OF_PLAY \
  --data-dir "$TMP/data" >"$TMP/out" 2>&1
read -r wall rss <"$TMP/time"
levels=$(grep -c '^scene 4.LevelSelection' "$TMP/out" || true)
printf "  %d game s in %.2f wall s: %.0f game seconds per wall second; peak memory %.1f MB; level selection reached %d times\n" \
  $SECONDS_OF_PLAY "$wall" "$(echo "$SECONDS_OF_PLAY / $wall" | bc -l)" "$(echo "$rss / 1024" | bc -l)" "$levels"

echo "== sizes"
printf "  executable %s: %.1f MB (%.1f MB stripped)\n" "$(basename "$GAME")" \
  "$(echo "$(stat -c %s "$GAME") / 1048576" | bc -l)" \
  "$(strip -o "$TMP/stripped" "$GAME" && echo "$(stat -c %s "$TMP/stripped") / 1048576" | bc -l)"
assets=$(du -sb "$ROOT/assets" | cut -f1)
gen=$(du -sb "$BUILD/assets" 2>/dev/null | cut -f1 || echo 0)
printf "  assets: scenes, prefabs and SVG sources %.1f MB; rasterised art and sounds made by the build %.1f MB\n" \
  "$(echo "$assets / 1048576" | bc -l)" "$(echo "$gen / 1048576" | bc -l)"

echo "== windowed (xvfb-run, software GL): the busiest scene of each subsystem"
if [ -x "$BUILD/rr_bench" ] && [ -f "$ROOT/bench/scene_bench.cpp" ]; then
  for s in "2.MainMenuScene" "4.LevelSelection" "5.AmbulanceWorkingScene --level 1 --washing" \
           "6.PetrolPumpScene --level 1" "Level4 --level 4" "14.Level4ClinicsScene --level 4"; do
    echo "-- $s"
    # shellcheck disable=SC2086
    xvfb-run -a -s "-screen 0 1920x1080x24" "$BUILD/rr_bench" --scene $s --frames 600 2>&1 | sed 's/^/  /' || true
  done
else
  echo "  (rr_bench --scene is not in this build)"
fi
if [ -x "$BUILD/rr_bench" ]; then
  echo "== windowed memory of a whole level (workshop back to the workshop), scene by scene"
  xvfb-run -a -s "-screen 0 1920x1080x24" "$BUILD/rr_bench" --scene 5.AmbulanceWorkingScene --level 1 \
    --until 4.LevelSelection 2>&1 | sed 's/^/  /' || true
  echo "== the first frame of a first run (no store, the consent form)"
  xvfb-run -a -s "-screen 0 1920x1080x24" "$BUILD/rr_bench" --scene 0.ConsentScene --first-run --frames 60 \
    --starts 9 2>&1 | grep -E "first frame|peak memory" | sed 's/^/  /' || true
fi
echo "== windowed peak memory of the game itself (30 s of autoplay from the start)"
xvfb-run -a -s "-screen 0 1920x1080x24" /usr/bin/time -f "%M" -o "$TMP/wtime" \
  "$GAME" --autoplay --seconds 30 --data-dir "$TMP/wdata" >/dev/null 2>&1 || true
printf "  peak memory %.1f MB\n" "$(echo "$(cat "$TMP/wtime") / 1024" | bc -l)"
/usr/bin/time -f "%M" -o "$TMP/htime" "$GAME" --headless --autoplay --seconds 30 --data-dir "$TMP/hdata" >/dev/null 2>&1
printf "  (the same 30 s headless: %.1f MB)\n" "$(echo "$(cat "$TMP/htime") / 1024" | bc -l)"

if [ $SCRATCH = 1 ]; then
  echo "== build from scratch on 2 cores"
  SRC="$TMP/src"
  mkdir -p "$SRC"
  git -C "$ROOT" archive HEAD | tar -x -C "$SRC"
  start=$(date +%s.%N)
  taskset -c 0,1 cmake -S "$SRC" -B "$TMP/b" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  taskset -c 0,1 cmake --build "$TMP/b" -j2 >/dev/null
  printf "  %.0f s (cmake configure, art, sounds, game, tests, benchmarks)\n" "$(echo "$(date +%s.%N) - $start" | bc -l)"
fi
