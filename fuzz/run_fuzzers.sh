#!/usr/bin/env bash
# Builds every fuzz target with clang and runs each in turn for a given time.
#   fuzz/run_fuzzers.sh <seconds per target> [target...]
# Working corpora grow in build-fuzz/fuzz-corpus/<target> (the seeds in
# fuzz/corpus/<target> are only read); inputs that break a target land in
# build-fuzz/fuzz-findings/. Ends with one line per target: executions,
# executions per second, coverage, and whether it found anything. Extra
# libFuzzer flags for every target may be given in FUZZ_FLAGS.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run_fuzzers.sh <seconds per target> [target...]}
shift
build=build-fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(settings_fuzzer updateinfo_fuzzer charset_fuzzer folder_xml_fuzzer database_open_fuzzer
           data_file_import_fuzzer csv_import_fuzzer package_reader_fuzzer)
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DKEL_BUILD_FUZZERS=ON -DKEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzzers

mkdir -p "$build/fuzz-findings"
summary=()
for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  log="$build/fuzz-findings/$target.log"
  mkdir -p "$corpus"
  status=clean
  "$build/bin/$target" "$corpus" "fuzz/corpus/$target" -max_total_time="$seconds" -timeout=25 \
    -rss_limit_mb=3072 -print_final_stats=1 ${FUZZ_FLAGS:-} -artifact_prefix="$build/fuzz-findings/$target-" \
    >"$log" 2>&1 || status="FOUND (see $log)"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  summary+=("$target: ${runs:-?} runs, ${speed:-?}/s, ${coverage:-cov: ?}, $status")
done
printf '%s\n' "${summary[@]}"
