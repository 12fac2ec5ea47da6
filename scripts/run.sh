#!/usr/bin/env bash
# Fresh Debian 12: installs what is needed, builds and runs the program.
# Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
BUILD_DIR="${NV_BUILD_DIR:-build}"
exec "$BUILD_DIR/paket/tessal_nuvel" "$@"
