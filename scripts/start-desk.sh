#!/usr/bin/env bash
# Installs what is missing, builds the system and starts the desk program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"
if [[ -x build/bin/orlix ]]; then
  exec build/bin/orlix "$@"
else
  echo "Built every library; the desk program is not part of the build yet."
fi
