#!/usr/bin/env bash
# Fresh Debian 12: installs what is needed, builds and runs every test, then
# installs a packaged build and runs its smoke test (scripts/duman.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
BUILD_DIR="${NV_BUILD_DIR:-build}"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
./scripts/duman.sh
