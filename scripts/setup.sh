#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent and non-interactive.
set -euo pipefail

PAKETLER=(
  g++ cmake pkg-config make
  qt6-base-dev qt6-translations-l10n
  fonts-crosextra-carlito
  libqpdf-dev qpdf
  libpoppler-qt6-dev poppler-utils
  libqrencode-dev libpng-dev zlib1g-dev libjpeg-dev
  libzip-dev zipcmp zipmerge ziptool
  nlohmann-json3-dev
  icc-profiles-free
  python3 libxml2-utils
  libreoffice-writer-nogui
)

# The fuzz targets (scripts/fuzz.sh) need clang and its libFuzzer runtime:
# installed only when asked for with NV_FUZZ=1.
if [ "${NV_FUZZ:-0}" = "1" ]; then
  PAKETLER+=(clang libclang-rt-14-dev)
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

eksik=()
for p in "${PAKETLER[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    eksik+=("$p")
  fi
done

if [ "${#eksik[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${eksik[@]}"
fi
