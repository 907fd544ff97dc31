#!/usr/bin/env bash
# Installs what is missing, builds the programs and libraries for release and
# makes the Debian packages orlix_<version>_<arch>.deb (the programs) and
# orlix-dev_<version>_<arch>.deb (headers and CMake package files) in
# build-package/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DKEL_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack --config CPackConfig.cmake)
ls -1 "$PWD"/build-package/*.deb
