#!/usr/bin/env bash
# Builds the portable Windows folder (scripts/windows-bundle) and runs the real window from
# it under wine, offscreen, in a prefix made fresh for it: with the Windows stand-in as
# yt-dlp.exe and deno.exe beside the program, and without them (wine_window.cpp says what
# each checks). Skips, saying why, where the Qt for Windows or the cross tools are missing.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
skip() { echo "SKIP: $*"; exit 77; }
qt=${VELSAMO_QT_MINGW:-$src/../shared/tools/qt6-mingw}
[ -f "$qt/toolchain.cmake" ] || skip "no Qt for Windows at $qt"
command -v x86_64-w64-mingw32-g++-posix >/dev/null || skip "no MinGW-w64 (Debian's g++-mingw-w64-x86-64-posix)"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")
[ -x "$wine" ] || skip "no wine64 (Debian's wine64)"

"$src/scripts/windows-bundle" "$qt" >/dev/null
build=$src/build/windows/build
cmake --build "$build" --target wine_window standin-yt-dlp >/dev/null

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
for layout in beside alone; do
    cp -r "$src/build/windows/bundle" "$work/$layout"
    cp "$build/tests/windows/wine_window.exe" "$work/$layout/"
    # The bundle draws on the screen; the tests on none.
    cp "$qt/plugins/platforms/qoffscreen.dll" "$work/$layout/platforms/"
done
cp "$build/tests/windows/standin-yt-dlp.exe" "$work/beside/yt-dlp.exe"
cp "$build/tests/windows/standin-yt-dlp.exe" "$work/beside/deno.exe"

"$wine" wineboot --init >/dev/null 2>&1
# wine hands the program no variable named QT_*: these reach it without their WINE prefix.
export WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'
status=0
for layout in beside alone; do
    echo "== $layout"
    # Started from its own folder, as a double click starts it.
    # A crash is no exit code under wine: only the driver's last line says all ran.
    (cd "$work/$layout" && timeout 120 "$wine" wine_window.exe "$layout" 2>&1) | tee "$work/out" || true
    [ "$(tr -d '\r' <"$work/out" | grep -v '^$' | tail -n 1)" = "0 failed" ] || status=1
done
exit $status
