#!/usr/bin/env bash
# The packaged smoke test: configures a packaged build (NV_DERLENMIS=ON,
# without tests and benchmarks) in build-paket/ (or $NV_PAKET_DIR), installs it
# into a temporary prefix and runs "<prefix>/tessal_nuvel --duman <report>"
# through the checker tests/test_duman_kurulu of the development build in
# build/ (or $NV_BUILD_DIR), which must already be built.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${NV_BUILD_DIR:-build}"
PAKET_DIR="${NV_PAKET_DIR:-build-paket}"
DENETCI="$BUILD_DIR/tests/test_duman_kurulu"
if [ ! -x "$DENETCI" ]; then
  echo "duman.sh: $DENETCI is missing; build the development tree first (scripts/build.sh)." >&2
  exit 1
fi
cmake -S . -B "$PAKET_DIR" -DCMAKE_BUILD_TYPE="${NV_BUILD_TYPE:-RelWithDebInfo}" \
  -DNV_DERLENMIS=ON -DNV_TESTLER=OFF -DNV_OLCUM=OFF
cmake --build "$PAKET_DIR" -j"$(nproc)"
ONEK="$(mktemp -d)"
trap 'rm -rf "$ONEK"' EXIT
cmake --install "$PAKET_DIR" --prefix "$ONEK"
NV_DUMAN_KURULUM="$ONEK" "$DENETCI"
