#!/usr/bin/env bash
# Start-up of the desk: time from process start to the first painted main
# window, and peak memory (maximum resident set), for a new empty database and
# for a given database holding data (e.g. 100,000 books and 10,000 members,
# enciphered with the default pass phrase).
#
#   bench/desk_startup_bench.sh [build folder] [database file with data]
#
# Each case runs in a private sandbox (settings, data, runtime and temporary
# folders) with QT_QPA_PLATFORM=offscreen; the desk is started with
# "--startup-probe", which quits after the first paint and prints the time.
# One unmeasured start creates the sandbox's files, then RUNS starts are
# measured and the median time and the largest peak are reported.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
data_file=${2:-}
runs=${RUNS:-5}
program="$build/bin/orlix"
[[ -x $program ]] || { echo "no desk program at $program (build the orlix target first)"; exit 1; }

measure() { # <label> [database to copy in]
  local label=$1 source=${2:-} sandbox
  sandbox=$(mktemp -d)
  trap 'rm -rf "$sandbox"' RETURN
  mkdir -p "$sandbox"/{config,data,runtime,tmp}
  chmod 700 "$sandbox"/*
  if [[ -n $source ]]; then
    mkdir -p "$sandbox/data/talvane/orlix"
    cp "$source" "$sandbox/data/talvane/orlix/orlix.dat"
  fi
  local env=(env XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data"
             XDG_RUNTIME_DIR="$sandbox/runtime" TMPDIR="$sandbox/tmp" HOME="$sandbox"
             QT_QPA_PLATFORM=offscreen)
  "${env[@]}" timeout 120 "$program" --startup-probe > /dev/null
  local times=() peak=0 out ms kb
  for ((run = 0; run < runs; ++run)); do
    out=$("${env[@]}" /usr/bin/time -f 'peak_kb %M' timeout 120 "$program" --startup-probe 2>&1)
    ms=$(sed -n 's/^first paint after \([0-9]*\) ms$/\1/p' <<< "$out")
    kb=$(sed -n 's/^peak_kb \([0-9]*\)$/\1/p' <<< "$out")
    [[ -n $ms && -n $kb ]] || { echo "$label: the desk did not reach its main window"; echo "$out"; return 1; }
    times+=("$ms")
    ((kb > peak)) && peak=$kb
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  printf '%-28s first paint median %5d ms (runs: %s)   peak memory %6d KB\n' \
    "$label" "$median" "${times[*]}" "$peak"
}

measure "new empty database"
if [[ -n $data_file ]]; then
  measure "$(basename "$data_file")" "$data_file"
fi
