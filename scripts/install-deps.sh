#!/usr/bin/env bash
# Installs, from Debian's packages, what building and testing the system needs.
# Runs as root, or through sudo when sudo is there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config git
  libsqlcipher-dev sqlcipher libssl-dev
  libicu-dev librapidxml-dev libzip-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6svg6
  # the statistics page: charts (whose CMake package needs Qt OpenGL's), the
  # workbooks, and the test that reads a workbook back
  qt6-charts-dev libqt6opengl6-dev libxlsxwriter-dev python3-openpyxl
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei xvfb xauth
  # barcode labels (Zint) and the test that scans them back (zbarimg)
  libzint-dev zbar-tools
  # the backup benchmark's reference tools and the backup manager's screenshot
  zip unzip xdotool imagemagick
  # the Debian packages (CPack's DEB generator) and their checks
  dpkg-dev file lintian appstream desktop-file-utils
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "All build packages are installed."
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
