#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a desktop needs there:
# the binary, the desktop entry, the icons it names and valid AppStream metainfo.
#   check-install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
id=com.brenvik.vantrel.skorrin
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
[[ -x "$prefix/bin/skorrin" ]] || fail "no bin/skorrin"
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[[ -f "$desktop" ]] || fail "no desktop entry"
[[ -f "$metainfo" ]] || fail "no metainfo"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
grep -qx "Exec=skorrin" "$desktop" || fail "the desktop entry starts another program"
for size in 16 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [[ -s "$icon" ]] || fail "no ${size}px icon"
  # The PNG header holds the width and height at bytes 16-23.
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [[ "$w" == "$size" && "$h" == "$size" ]] || fail "the ${size}px icon is ${w}x${h}"
done
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses the metainfo"
"$prefix/bin/skorrin" --version | grep -q '^skorrin [0-9]' || fail "the installed game gives no version"
echo "install: ok ($(cd "$prefix" && find . -type f | wc -l) files)"
