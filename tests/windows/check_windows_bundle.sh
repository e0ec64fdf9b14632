#!/usr/bin/env bash
# Builds the portable Windows folder (scripts/windows-bundle) and runs it under wine,
# offscreen, in a prefix made fresh for it: the real window with the Windows stand-in as
# yt-dlp.exe, deno.exe and ffmpeg.exe beside the program, and without them; the build's own
# signature check against signatures gpg made; the tool getter against a release server on
# 127.0.0.1, then a download with what it got, and the nightly build got and left again
# (wine_window.cpp and core_rows.cpp say what each checks). Skips, saying why, where the Qt for Windows or the cross tools are
# missing.
set -Eeuo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
skip() { echo "SKIP: $*"; exit 77; }
qt=${VELSAMO_QT_MINGW:-$src/../shared/tools/qt6-mingw}
[ -f "$qt/toolchain.cmake" ] || skip "no Qt for Windows at $qt"
ffmpeg=${VELSAMO_FFMPEG_MINGW:-$src/../shared/tools/ffmpeg-mingw}
[ -f "$ffmpeg/SHA256SUMS" ] || skip "no ffmpeg for Windows at $ffmpeg"
command -v x86_64-w64-mingw32-g++-posix >/dev/null || skip "no MinGW-w64 (Debian's g++-mingw-w64-x86-64-posix)"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")
[ -x "$wine" ] || skip "no wine64 (Debian's wine64)"

work=$(mktemp -d)
server=
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export GNUPGHOME="$work/gnupg"
# Whatever ends the test, a failed check, a signal or the end: wine's processes, the server,
# the agent and the prefix go with it.
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    "$wineserver" -k 2>/dev/null || true
    for home in "$GNUPGHOME" "$work"/keys/*/; do
        [ ! -d "$home" ] || gpgconf --homedir "$home" --kill gpg-agent 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
# Each check below says in words what failed; a step that fails otherwise says which it was.
trap 'echo "FAIL: line $LINENO: \"$BASH_COMMAND\" failed"' ERR
# A step whose output is long when it works, and needed when it doesn't.
quietly() { # WHAT COMMAND...
    local what=$1
    shift
    "$@" >"$work/step.log" 2>&1 || { echo "FAIL: $what; its last lines:"; tail -n 40 "$work/step.log"; exit 1; }
}

quietly "the Windows bundle was not built" "$src/scripts/windows-bundle" "$qt" "$ffmpeg"
# A desktop program, which opens no console window, carrying its icon for Explorer.
exe=$src/build/windows/bundle/velsamo-downloader.exe
headers=$(x86_64-w64-mingw32-objdump -p -h "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" ||
    { echo "FAIL: velsamo-downloader.exe is not a GUI executable"; exit 1; }
# Under the name Qt's Windows platform gives its windows.
grep -q 'name: .*: IDI_ICON1,' <<<"$headers" ||
    { echo "FAIL: velsamo-downloader.exe carries no icon IDI_ICON1"; exit 1; }
# The README a Windows user opens: Windows' line ends, the sections the log's warnings and
# hints name, none of the Linux steps, and how the zip's copy is started and removed (the
# installed copy's words are checked once it is installed).
check_readme() { # FILE WHAT SAYS SAYS-NOT
    local file=$1 what=$2
    [ "$(grep -c $'\r$' "$file")" = "$(wc -l <"$file")" ] ||
        { echo "FAIL: $what has lines without CR LF"; exit 1; }
    for section in "Where the tools come from" "Getting a current yt-dlp" "Cookies"; do
        grep -q "^$section"$'\r$' "$file" || { echo "FAIL: $what has no section \"$section\""; exit 1; }
    done
    ! grep -qE 'apt-get|apt install|\./run|\./test|~/\.local|^\[(zip|installed)\]' "$file" ||
        { echo "FAIL: $what tells of Linux steps, or keeps a variant's mark"; exit 1; }
    grep -q "$3" "$file" || { echo "FAIL: $what does not say \"$3\""; exit 1; }
    ! grep -q "$4" "$file" || { echo "FAIL: $what says \"$4\""; exit 1; }
}
readme=$src/build/windows/bundle/README.txt
check_readme "$readme" "the zip's README.txt" "to remove the program, delete the folder" "Start menu"
# ffmpeg comes with it, the bytes that were checked, with its licence and where its sources are.
bundle=$src/build/windows/bundle
(cd "$bundle" && sha256sum --quiet --strict -c "$ffmpeg/SHA256SUMS") ||
    { echo "FAIL: the bundle's ffmpeg.exe and ffprobe.exe are not the checked ones"; exit 1; }
{ [ -s "$bundle/ffmpeg-COPYING.GPLv3.txt" ] && grep -q '^Files: ffmpeg.exe ffprobe.exe' "$bundle/copyright.txt" &&
    grep -q 'ffmpeg-COPYING.GPLv3.txt' "$readme"; } ||
    { echo "FAIL: ffmpeg's licence, or what copyright.txt and README.txt say of it, is missing"; exit 1; }
build=$src/build/windows/build
quietly "the Windows test drivers were not built" \
    cmake --build "$build" --target wine_window standin-yt-dlp core_rows
built=$build/tests/windows

for layout in beside alone getter foreign; do
    cp -r "$src/build/windows/bundle" "$work/$layout"
    cp "$built/wine_window.exe" "$built/core_rows.exe" "$work/$layout/"
    # The bundle draws on the screen; the tests on none.
    cp "$qt/plugins/platforms/qoffscreen.dll" "$work/$layout/platforms/"
done
cp "$built/standin-yt-dlp.exe" "$work/beside/yt-dlp.exe"
cp "$built/standin-yt-dlp.exe" "$work/beside/deno.exe"
cp "$built/standin-yt-dlp.exe" "$work/foreign/yt-dlp.exe"
# A user who deleted ffmpeg is warned.
rm "$work/alone/ffmpeg.exe" "$work/alone/ffprobe.exe"

"$wine" wineboot --init >/dev/null 2>&1
# Wine shows a Unix dot file as hidden by itself; Windows hides only what has the attribute,
# which wine keeps in an extended attribute where the file system takes one.
"$wine" reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
python3 -c 'import os, sys; os.setxattr(sys.argv[1], "user.velsamo", b"1")' "$work" 2>/dev/null ||
    export VELSAMO_NO_DOS_ATTRIBUTES="no extended attributes on $work's file system"
# The stand-in plays what the releases recorded, as the one on Linux does.
STANDIN_TRANSCRIPTS="Z:$(realpath "$src/tests/core/ytdlp/transcripts" | sed 's|/|\\|g')"
export STANDIN_TRANSCRIPTS
# wine hands the program no variable named QT_*: these reach it without their WINE prefix.
export WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'
# A crash is no exit code under wine: only the driver's last line says all ran. The first
# run that fails ends the test.
run() { # FOLDER PROGRAM ARGUMENT...
    local folder=$1
    shift
    (cd "$folder" && timeout -k 5 120 "$wine" "$@" 2>&1) | tee "$work/out" || true
    [ "$(tr -d '\r' <"$work/out" | grep -v '^$' | tail -n 1)" = "0 failed" ] ||
        { echo "FAIL: $(basename "$1") $2 did not end with \"0 failed\""; exit 1; }
}

for layout in beside alone; do
    echo "== the window, the tools $layout"
    # Started from its own folder, as a double click starts it.
    run "$work/$layout" wine_window.exe "$layout"
done

echo "== the installer"
# For this user alone, silently as an administrator would run it.
"$wine" "$src/build/windows/velsamo-downloader-setup.exe" /S ||
    { echo "FAIL: the installer ended with $?"; exit 1; }
"$wineserver" -w
users=$WINEPREFIX/drive_c/users/$(whoami)
inst="$users/AppData/Local/Programs/Velsamo Downloader"
link="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Downloader by Velsamo.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VelsamoDownloader'
{ [ -f "$inst/velsamo-downloader.exe" ] && [ -f "$inst/ffmpeg.exe" ] && [ -f "$inst/uninstall.exe" ]; } ||
    { echo "FAIL: the installer put no program in $inst"; exit 1; }
# The shortcut names the program's folder (its working folder) and its icon, in UTF-16.
python3 - "$link" "C:\\users\\$(whoami)\\AppData\\Local\\Programs\\Velsamo Downloader" <<'PYTHON' ||
import struct, sys
link, folder = sys.argv[1:3]
data = open(link, "rb").read()
# The shortcut's strings: a count of UTF-16 units, then the text (wine counts a NUL after it).
for text in (folder, folder + "\\icon.ico"):
    if not any(struct.pack("<H", len(text) + extra) + text.encode("utf-16-le") in data
               for extra in (0, 1)):
        sys.exit(f"{text!r} is not in the shortcut")
PYTHON
    { echo "FAIL: no Start-menu shortcut with the program's folder and icon at $link"; exit 1; }
for value in "DisplayName.*Downloader by Velsamo" "UninstallString.*uninstall.exe" "DisplayVersion" "Publisher" "DisplayIcon" "EstimatedSize"; do
    "$wine" reg query "$key" 2>/dev/null | tr -d '\r' | grep -q "$value" ||
        { echo "FAIL: the installed programs' entry has no $value"; exit 1; }
done
check_readme "$inst/README.txt" "the installed README.txt" "Start it from the Start menu" "Nothing is installed"
grep -q "Installed apps" "$inst/README.txt" ||
    { echo "FAIL: the installed README.txt does not say how to uninstall it"; exit 1; }
echo "PASS: installed for this user, with its shortcut, its entry and its own README"
# The installed program runs a download; the tools beside it as the getter puts them.
cp "$built/standin-yt-dlp.exe" "$inst/yt-dlp.exe"
cp "$built/standin-yt-dlp.exe" "$inst/deno.exe"
cp "$built/wine_window.exe" "$inst/"
cp "$qt/plugins/platforms/qoffscreen.dll" "$inst/platforms/"
run "$inst" wine_window.exe beside
rm "$inst/wine_window.exe" "$inst/platforms/qoffscreen.dll"
# A file of the user's saved in the program's folder.
echo "the user's" >"$inst/My video [abc].mp4"
"$wine" "$inst/uninstall.exe" /S || { echo "FAIL: the uninstaller ended with $?"; exit 1; }
"$wineserver" -w
[ -f "$inst/My video [abc].mp4" ] ||
    { echo "FAIL: the uninstaller removed the user's file in $inst"; exit 1; }
left=$(cd "$inst" && find . -mindepth 1 | sort | tr '\n' ' ')
{ [ "$left" = "./My video [abc].mp4 " ] && [ "$(cat "$inst/My video [abc].mp4")" = "the user's" ]; } ||
    { echo "FAIL: the uninstaller left \"$left\" (only the user's file should stay)"; exit 1; }
[ ! -e "$link" ] || { echo "FAIL: the uninstaller left the shortcut"; exit 1; }
! "$wine" reg query "$key" >/dev/null 2>&1 || { echo "FAIL: the uninstaller left the entry"; exit 1; }
echo "PASS: uninstalled: the program, its tools, its shortcut and entry gone, the user's file kept"

echo "== the bundle's ffmpeg.exe converts"
# What yt-dlp hands it for a video the service has only as VP9: an H.264 MP4 comes out.
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=320x180:duration=1 -f lavfi -i sine=duration=1 \
    -c:v libvpx-vp9 -deadline realtime -c:a libopus "$work/clip.webm"
(cd "$work" && timeout -k 5 120 "$wine" "$work/beside/ffmpeg.exe" -nostdin -loglevel error \
    -i clip.webm -c:v libx264 -c:a aac clip.mp4 2>&1) || true
[ "$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$work/clip.mp4" 2>/dev/null | tr '\n' ' ')" = "h264 aac " ] ||
    { echo "FAIL: the bundle's ffmpeg.exe made no H.264 and AAC MP4 of a VP9 WebM"; exit 1; }
echo "PASS: a VP9 WebM converted to an H.264 and AAC MP4"

echo "== the signature check"
keys=$work/keys
mkdir -p "$keys" "$GNUPGHOME"
chmod 700 "$GNUPGHOME"
gpg_as() { # HOME ARGUMENT...
    local home=$keys/$1
    shift
    mkdir -p "$home" && chmod 700 "$home"
    gpg --homedir "$home" --batch --pinentry-mode loopback --passphrase '' "$@" 2>/dev/null
}
fingerprint() { gpg_as "$1" --with-colons --list-keys | awk -F: '/^fpr/ { print $10; exit }'; }
# RSA, as the yt-dlp release key is; the foreign key too; and one of a kind not taken.
gpg_as release --quick-gen-key "Release test <release@test.invalid>" rsa3072 sign never
gpg_as foreign --quick-gen-key "Foreign <foreign@test.invalid>" rsa3072 sign never
gpg_as edwards --quick-gen-key "Edwards <edwards@test.invalid>" ed25519 sign never
gpg_as release --armor --export >"$keys/release.asc"
gpg_as edwards --armor --export >"$keys/edwards.asc"
release_fpr=$(fingerprint release)
cd "$keys"
printf '%s  yt-dlp.exe\n' "$(sha256sum "$built/standin-yt-dlp.exe" | cut -d' ' -f1)" >sums
# Changed by a line added: a first byte rewritten could happen to be the same.
{ cat sums && printf '0000  deno.exe\n'; } >changed
gpg_as release --digest-algo SHA256 --detach-sign -o sha256.sig sums
gpg_as release --digest-algo SHA512 --detach-sign -o sha512.sig sums
gpg_as release --textmode --detach-sign -o text.sig sums
gpg_as release --armor --detach-sign -o armored.sig sums
gpg_as foreign --detach-sign -o foreign.sig sums
gpg_as edwards --detach-sign -o edwards.sig sums
# A byte of the signature's value changed: its first two bytes of hash still match.
python3 -c 'import sys; d = bytearray(open(sys.argv[1], "rb").read()); d[-5] ^= 1; open(sys.argv[2], "wb").write(d)' \
    sha256.sig damaged.sig
no="not signed by the yt-dlp release key"
run "$keys" "$work/alone/core_rows.exe" signature release.asc "$release_fpr" \
    sha256.sig sums valid sha512.sig sums valid sha256.sig changed "$no" damaged.sig sums "$no" \
    foreign.sig sums "$no" text.sig sums "$no" armored.sig sums "$no" edwards.sig sums "$no"
run "$keys" "$work/alone/core_rows.exe" signature release.asc "$(fingerprint foreign)" \
    sha256.sig sums "the pinned key is not the one its fingerprint names"
run "$keys" "$work/alone/core_rows.exe" signature edwards.asc "$(fingerprint edwards)" \
    edwards.sig sums "the pinned key is not a version 4 RSA key"
# The program's own pinned key is read as the RSA key it is.
sed -n '/BEGIN PGP PUBLIC KEY BLOCK/,/END PGP PUBLIC KEY BLOCK/p' "$src/jobs/release_key.cpp" >yt-dlp.asc
run "$keys" "$work/alone/core_rows.exe" signature yt-dlp.asc AC0CBBE6848D6A873464AF4E57CF65933B5A7581 \
    sha256.sig sums "$no"

echo "== deno's zip taken apart"
zips=$work/zips
mkdir -p "$zips"
cd "$zips"
python3 - <<'PYTHON'
import zipfile
def make(name, *entries):
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as archive:
        for entry in entries:
            archive.writestr(entry, "deno, or not" if not entry.endswith("/") else "")
make("good.zip", "deno.exe")
make("another.zip", "deno.exe", "other.dll")
make("folder.zip", "../deno.exe")
make("inside.zip", "bin/deno.exe")
make("folder-entry.zip", "deno.exe/")
make("empty.zip")
PYTHON
echo "not a zip" >garbage.zip
only() { printf 'the archive holds "%s", not only "deno.exe"' "$1"; }
# Qt's reader cleans "../deno.exe" to "deno.exe": taken, harmlessly, as the entry goes to the
# program's own path and must match its pin. A file that is no zip reads as an empty one.
none='the archive holds no "deno.exe"'
run "$zips" "$work/alone/core_rows.exe" zip good.zip deno.exe valid folder.zip deno.exe valid \
    another.zip deno.exe "$(only other.dll)" \
    inside.zip deno.exe "$(only bin/deno.exe)" \
    folder-entry.zip deno.exe 'the archive'"'"'s "deno.exe" is not a plain file' \
    empty.zip deno.exe "$none" garbage.zip deno.exe "$none"

echo "== the tool getter, then a download with what it got"
# GitHub's release layout on 127.0.0.1, over HTTPS with a certificate authority of this test.
serve=$work/serve
tag=$(date +%Y.%m.%d)
download=$serve/root/yt-dlp/releases/download/$tag
mkdir -p "$download" "$serve/root/deno"
cd "$serve"
openssl ecparam -name prime256v1 -out ec.param
openssl req -x509 -newkey ec:ec.param -nodes -keyout ca.key -out ca.pem -days 2 \
    -subj "/CN=Release test CA" 2>/dev/null
openssl req -newkey ec:ec.param -nodes -keyout server.key -out server.csr -subj /CN=127.0.0.1 2>/dev/null
echo subjectAltName=IP:127.0.0.1 >san.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem \
    -days 2 -extfile san.ext 2>/dev/null
echo "$tag" >root/yt-dlp/releases/latest-tag
cp "$built/standin-yt-dlp.exe" "$download/yt-dlp.exe"
cp "$keys/sums" "$download/SHA2-256SUMS"
cp "$keys/sha256.sig" "$download/SHA2-256SUMS.sig"
cp "$built/standin-yt-dlp.exe" deno.exe
python3 -c 'import zipfile, sys; zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED).write("deno.exe")' \
    root/deno/deno.zip
# yt-dlp's nightly builds beside: the same file (the stand-in) and sums, under a nightly's tag,
# and once more with the sums signed by another key.
build=$(date -d tomorrow +%Y.%m.%d).010203
for nightly in nightly foreign-nightly; do
    mkdir -p "root/$nightly/releases/download/$build"
    echo "$build" >"root/$nightly/releases/latest-tag"
    cp "$download/yt-dlp.exe" "$download/SHA2-256SUMS" "root/$nightly/releases/download/$build/"
done
cp "$keys/sha256.sig" "root/nightly/releases/download/$build/SHA2-256SUMS.sig"
cp "$keys/foreign.sig" "root/foreign-nightly/releases/download/$build/SHA2-256SUMS.sig"
exec 3< <(exec python3 "$src/tests/support/release_server.py" "$serve/root" server.pem server.key \
    "$serve/served.log")
server=$!
read -r -t 10 -u 3 _ port || { echo "FAIL: the release server did not start"; exit 1; }
address=https://127.0.0.1:$port
deno=("$address/deno/deno.zip" "$(sha256sum root/deno/deno.zip | cut -d' ' -f1)"
    "$(sha256sum deno.exe | cut -d' ' -f1)" "$(stat -c %s root/deno/deno.zip)" "Z:$serve/ca.pem")
# The same release with its sums signed by another key.
cp -r root/yt-dlp root/foreign
cp "$keys/foreign.sig" "root/foreign/releases/download/$tag/SHA2-256SUMS.sig"
run "$work/foreign" wine_window.exe foreign "$address/foreign/releases" "Z:$keys/release.asc" \
    "$release_fpr" "${deno[@]}"
run "$work/getter" wine_window.exe getter "$address/yt-dlp/releases" "Z:$keys/release.asc" \
    "$release_fpr" "${deno[@]}"
# Where the getter put the tools: the nightly build in their place, and back.
run "$work/getter" wine_window.exe nightly "$build" "$address/foreign-nightly/releases" \
    "$address/nightly/releases" "$address/yt-dlp/releases" "Z:$keys/release.asc" "$release_fpr" \
    "${deno[@]}"
