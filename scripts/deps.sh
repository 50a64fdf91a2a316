# Shared by scripts/play and scripts/test: make sure the Debian packages the
# game needs are installed. As root they are installed with apt-get; as any
# other user the one apt-get line to run is printed and we stop.
RR_PACKAGES="g++ cmake make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev \
libbox2d-dev nlohmann-json3-dev libsqlite3-dev libgtest-dev libbenchmark-dev librsvg2-bin pngquant festival festvox-us-slt-hts festvox-italp16k espeak-ng sox \
fonts-sil-andika"

rr_install_packages() {
  local extra="$*" missing="" p
  for p in $RR_PACKAGES $extra; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $p"
    fi
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Rescue Ride needs these Debian packages:$missing" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get install -y$missing" >&2
    exit 1
  fi
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || { echo "apt-get update failed" >&2; exit 1; }
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing || { echo "apt-get install failed" >&2; exit 1; }
}

rr_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  [ "$n" -gt 8 ] && n=8
  echo "$n"
}

rr_build() {
  local dir="$1"
  cmake -S "$RR_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || { echo "cmake configure failed" >&2; exit 1; }
  cmake --build "$dir" -j "$(rr_jobs)" || { echo "build failed" >&2; exit 1; }
}
