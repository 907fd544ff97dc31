#!/usr/bin/env bash
# Takes the screenshot of the backup manager shown in the README: savrix on
# a private X server (Xvfb), in a sandbox whose settings store registers the
# library database component of the given build folder.
#   bash scripts/savrix-screenshot.sh <build folder> <picture.png>
set -euo pipefail
build=$(realpath "$1")
picture=$(realpath -m "$2")
sandbox=$(mktemp -d)
trap 'kill "${savrix_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$sandbox"' EXIT
mkdir -p -m 700 "$sandbox"/{config/talvane/registry,data,tmp,runtime}
printf 'kel-settings 1\nkey\tSOFTWARE/talvane/componets/quorbel_br/orlix\nsz\tdllpath\t%s\nend\n' \
  "$build/bin/liborlix_db.so" > "$sandbox/config/talvane/registry/current_user.reg"
chmod 600 "$sandbox/config/talvane/registry/current_user.reg"
export XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data" \
  XDG_RUNTIME_DIR="$sandbox/runtime" TMPDIR="$sandbox/tmp" HOME="$sandbox" \
  ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb
Xvfb :87 -screen 0 1024x768x24 -nolisten tcp & xvfb_pid=$!
export DISPLAY=:87
sleep 2
"$build/bin/savrix" & savrix_pid=$!
window=""
for _ in $(seq 1 60); do
  window=$(xdotool search --onlyvisible --name 'KEL备份恢复程序' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "savrix did not show its window" >&2; exit 1; }
sleep 2
import -window "$window" "$picture"
echo "wrote $picture"
