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
for file in bin/velsamo-downloader lib/velsamo-downloader/velsamo-downloader lib/velsamo-downloader/yt-dlp \
    share/applications/velsamo-downloader.desktop share/metainfo/io.github.velsamo.Downloader.metainfo.xml \
    share/icons/hicolor/scalable/apps/velsamo-downloader.svg \
    share/icons/hicolor/48x48/apps/velsamo-downloader.png \
    share/doc/velsamo-downloader/README.md share/doc/velsamo-downloader/copyright \
    share/doc/velsamo-downloader/changelog.gz share/man/man1/velsamo-downloader.1.gz \
    share/doc/velsamo-downloader/docs/screenshot.png; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ "$(readlink "$prefix/bin/velsamo-downloader")" = ../lib/velsamo-downloader/velsamo-downloader ] ||
    fail "bin/velsamo-downloader is not a link to the program's own folder"
desktop-file-validate "$prefix/share/applications/velsamo-downloader.desktop" || fail "launcher"
! grep -q '^Path=' "$prefix/share/applications/velsamo-downloader.desktop" || fail "the launcher sets a working folder"
appstreamcli validate --no-net "$prefix/share/metainfo/io.github.velsamo.Downloader.metainfo.xml" >/dev/null ||
    fail "metainfo"

# A current yt-dlp first on the PATH must be the one the installed program runs: this one
# notes how it was called and answers a version of today.
standin="$work/standin"
mkdir -p "$standin"
cat >"$standin/yt-dlp" <<STANDIN
#!/bin/sh
echo "\$*" >>"$work/called"
date +%Y.%m.%d
STANDIN
chmod +x "$standin/yt-dlp"
# Starts an installed program from a folder of no meaning to it, checks that it stays up
# and runs the stand-in for its version, and ends it as logout does.
runs_the_standin() {
    rm -f "$work/called"
    local log="$work/program.log"
    (cd / && PATH="$standin:$PATH" QT_QPA_PLATFORM=offscreen exec "$1") >"$log" 2>&1 &
    local pid=$!
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || { cat "$log"; fail "$1 ended by itself"; }
        grep -qx -- "--ignore-config --no-update --version" "$work/called" 2>/dev/null && break
        sleep 0.1
    done
    grep -qx -- "--ignore-config --no-update --version" "$work/called" || fail "$1 did not run the yt-dlp first on the PATH"
    kill -TERM "$pid"
    wait "$pid" || fail "$1 did not end cleanly on SIGTERM"
}
echo "== the installed program runs the yt-dlp first on the PATH"
runs_the_standin "$prefix/bin/velsamo-downloader"

echo "== the .deb"
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in ffmpeg gpgv libqt6widgets6 libarchive13 libssl3; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done
! grep -q yt-dlp <<<"$depends" || fail "Debian's yt-dlp is a dependency: $depends"
[ "$(dpkg-deb -f "$deb" Recommends)" = "yt-dlp, python3-mutagen" ] ||
    fail "the package does not recommend yt-dlp and python3-mutagen alone"
[ "$(dpkg-deb -f "$deb" Suggests)" = "python3-secretstorage" ] ||
    fail "the package does not suggest python3-secretstorage"
dpkg-deb -x "$deb" "$work/root"
doc=$work/root/usr/share/doc/velsamo-downloader
for file in README.md copyright changelog.gz; do
    [ -f "$doc/$file" ] || fail "the package carries no $file"
done
[ "$(gzip -dc "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "the changelog's newest entry is not the package's version"
grep -q '^## Getting a current yt-dlp' "$work/root/usr/share/doc/velsamo-downloader/README.md" ||
    fail "the packaged README lacks the section the warnings point to"
! grep -q '^Path=' "$work/root/usr/share/applications/velsamo-downloader.desktop" ||
    fail "the packaged launcher sets a working folder"

echo "== lintian"
# Debian's own checker of a package, as a Debian user's first look at it: any error or
# warning fails.
lintian --fail-on error,warning "$deb" || fail "lintian finds the package at fault"

echo "== the packaged program runs the yt-dlp first on the PATH"
runs_the_standin "$work/root/usr/bin/velsamo-downloader"

echo "== once the program got its own yt-dlp, it runs that one, before the PATH's"
own="$work/data/velsamo-downloader/tools"
mkdir -p "$own"
mv "$standin/yt-dlp" "$own/yt-dlp"
printf '#!/bin/sh\necho "the PATH'"'"'s yt-dlp ran" >>"%s/called"\n' "$work" >"$standin/yt-dlp"
chmod +x "$standin/yt-dlp"
XDG_DATA_HOME="$work/data" runs_the_standin "$work/root/usr/bin/velsamo-downloader"
! grep -q "the PATH's yt-dlp ran" "$work/called" || fail "the PATH's yt-dlp ran"
echo "1 passed, 0 failed"
