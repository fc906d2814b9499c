#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh play [game options]   build (release) and start the game
#   ./build.sh test                  build (warnings as errors) and run every test
#   ./build.sh clang                 the same build and tests with Clang 14
# Missing Debian packages are installed when run as root; otherwise the exact
# apt-get line is printed. Re-running is fast when nothing changed.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake g++ make pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libbox2d-dev libbullet-dev libsdl2-dev libimgui-dev libstb-dev
  libsqlite3-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  rapidjson-dev nlohmann-json3-dev
  fonts-dejavu-core fonts-wqy-microhei
  xvfb xauth libgl1-mesa-dri libgl-dev locales
  file dpkg-dev  # cpack's Debian package reads the binaries' library needs with these
  python3        # the content generators, rerun by a test to check the committed output
)
# The clang command, the fuzz preset (tools/fuzz/run-all) and nothing else need these.
CLANG_PACKAGES=(clang-14 libclang-rt-14-dev)

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them as root with:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# A comma-decimal locale, so the tests can prove number texts ignore the C locale.
ensure_test_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  [ "$(id -u)" -eq 0 ] && localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || true
}

jobs() { nproc 2>/dev/null || echo 2; }

cmd="${1:-}"
shift || true
case "$cmd" in
  play)
    ensure_packages
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$(jobs)" --target skate
    exec ./build/release/skate "$@"
    ;;
  test)
    ensure_packages
    ensure_test_locale
    cmake --preset ci >/dev/null
    cmake --build --preset ci -j "$(jobs)"
    ctest --preset ci -j "$(jobs)"
    # The threaded parts once more under ThreadSanitizer.
    cmake --preset tsan >/dev/null
    cmake --build --preset tsan -j "$(jobs)" --target test_core test_analytics
    ctest --preset tsan -j "$(jobs)"
    ;;
  clang)
    ensure_packages "${CLANG_PACKAGES[@]}"
    ensure_test_locale
    cmake --preset clang >/dev/null
    cmake --build --preset clang -j "$(jobs)"
    ctest --preset clang -j "$(jobs)"
    ;;
  *)
    echo "usage: ./build.sh play [game options] | ./build.sh test | ./build.sh clang" >&2
    exit 2
    ;;
esac
