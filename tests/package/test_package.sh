#!/usr/bin/env bash
# Installs the program into a scratch prefix and builds, unpacks and starts its .deb.
# usage: test_package.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

echo "== cmake --install into a scratch prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
prefix="$work/prefix"
for file in bin/velsamo-downloader share/applications/velsamo-downloader.desktop \
    share/metainfo/io.github.velsamo.Downloader.metainfo.xml share/velsamo-downloader/icon.ico \
    share/icons/hicolor/scalable/apps/velsamo-downloader.svg \
    share/icons/hicolor/48x48/apps/velsamo-downloader.png; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
desktop-file-validate "$prefix/share/applications/velsamo-downloader.desktop" || fail "launcher"
grep -qx "Path=$prefix/share/velsamo-downloader" "$prefix/share/applications/velsamo-downloader.desktop" ||
    fail "the launcher does not start the program beside its icon.ico"
appstreamcli validate --no-net "$prefix/share/metainfo/io.github.velsamo.Downloader.metainfo.xml" >/dev/null ||
    fail "metainfo"
[ "$(head -c 4 "$prefix/share/velsamo-downloader/icon.ico" | od -An -tx1 | tr -d ' ')" = 00000100 ] ||
    fail "icon.ico is not an ICO file"

echo "== the .deb"
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in yt-dlp ffmpeg libqt6widgets6; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done
dpkg-deb -x "$deb" "$work/root"
grep -qx "Path=/usr/share/velsamo-downloader" "$work/root/usr/share/applications/velsamo-downloader.desktop" ||
    fail "the packaged launcher points elsewhere"

echo "== the installed program starts"
log="$work/program.log"
(cd "$work/root/usr/share/velsamo-downloader" &&
    QT_QPA_PLATFORM=offscreen exec "$work/root/usr/bin/velsamo-downloader") >"$log" 2>&1 &
pid=$!
# A program that fails to start ends at once; one that is up keeps running.
for _ in $(seq 30); do
    kill -0 "$pid" 2>/dev/null || { cat "$log"; fail "the installed program ended by itself"; }
    sleep 0.1
done
kill -TERM "$pid"
wait "$pid" || true
echo "1 passed, 0 failed"
