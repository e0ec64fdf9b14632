#!/usr/bin/env bash
# Compiles every line that only a Windows build compiles, with MinGW-w64, warnings as errors,
# and runs the job-object test under wine in a prefix made fresh for it. The Windows zip
# reader, which needs Qt's private headers, is left to check_windows_bundle.sh, which builds
# against the Qt for Windows.
# Where the cross tools are missing (a machine ./test has not set up) it skips, saying why.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
skip() { echo "SKIP: $*"; exit 77; }
cxx=x86_64-w64-mingw32-g++-posix
command -v "$cxx" >/dev/null || skip "no $cxx (Debian's g++-mingw-w64-x86-64-posix)"
# Debian keeps wine64 and its server out of the PATH.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")
[ -x "$wine" ] || skip "no wine64 (Debian's wine64)"
qt=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null) || skip "no qmake6 to find Qt's headers (Debian's qt6-base-dev)"
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT

flags=(-std=c++20 -Wall -Wextra -Wpedantic -Werror -I"$src"
    -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_NO_KEYWORDS -DQT_STRICT_ITERATORS)
# Qt's headers are the same on every platform, and Debian's parse under MinGW as they are:
# the platform comes from the compiler's own _WIN32, so the Windows declarations (such as
# QProcess::CreateProcessArguments) are the ones seen. They come in as system headers, as
# they do in a real build: Qt's own declarations draw a dllimport warning there that is not
# ours. Only objects are made; there is no Qt for Windows here to link against.
qt_flags=(-isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" -isystem "$qt/QtWidgets")

echo "== compiling the Windows-only code"
for unit in process/windows_job.cpp process/windows_jobs.cpp process/platform_process.cpp ytdlp/tool_paths.cpp release/sha256.cpp release/openpgp_signature.cpp release/rsa_verify_windows.cpp release/signature_check.cpp jobs/entry_files.cpp ytdlp/cookies.cpp ytdlp/failure_hints.cpp downloader_gui/termination_signals.cpp; do
    "$cxx" "${flags[@]}" "${qt_flags[@]}" -c "$src/$unit" -o "$work/$(basename "$unit" .cpp).o"
    echo "   $unit"
done

echo "== the child jobs under wine"
"$cxx" "${flags[@]}" -municode -static "$src/tests/windows/test_windows_jobs.cpp" "$src/process/windows_jobs.cpp" "$src/process/windows_job.cpp" \
    -o "$work/test_windows_jobs.exe"
"$wine" wineboot --init >/dev/null 2>&1
"$wine" "$work/test_windows_jobs.exe"
