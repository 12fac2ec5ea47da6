#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan into build-fuzz/
# and runs each for the given number of seconds (default 10), starting from
# seeds written by the program's own API. Usage: scripts/fuzz.sh [seconds] [target...]
# Needs clang and libclang-rt-14-dev (NV_FUZZ=1 scripts/setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
SURE="${1:-10}"
shift || true
HEDEFLER=("$@")
if [ "${#HEDEFLER[@]}" -eq 0 ]; then
  HEDEFLER=(fuzz_json fuzz_belge fuzz_tkb fuzz_taslak fuzz_fark fuzz_sozluk fuzz_tbb fuzz_ttn fuzz_vemko
            fuzz_orvik fuzz_kayit fuzz_pdf_kimligi fuzz_ortak_blok fuzz_bul fuzz_docx)
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNV_FUZZ=ON -DNV_TESTLER=OFF -DNV_OLCUM=OFF >/dev/null
cmake --build build-fuzz -j3 --target fuzz_tohumlar "${HEDEFLER[@]}"

TOHUM=build-fuzz/fuzz/tohum
build-fuzz/fuzz/fuzz_tohumlar "$TOHUM"
for h in "${HEDEFLER[@]}"; do
  mkdir -p "build-fuzz/fuzz/derlem/$h" "$TOHUM/$h"
  echo "== $h ($SURE s)"
  QT_QPA_PLATFORM=offscreen "build-fuzz/fuzz/$h" -max_total_time="$SURE" -rss_limit_mb=4096 \
    -max_len=65536 -print_final_stats=0 "build-fuzz/fuzz/derlem/$h" "$TOHUM/$h"
done
