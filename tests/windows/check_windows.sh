#!/usr/bin/env bash
# Compiles every line that only a Windows build compiles, with MinGW-w64, warnings as errors,
# and runs the job-object test under wine in a prefix made fresh for it.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

cxx=x86_64-w64-mingw32-g++-posix
flags=(-std=c++20 -Wall -Wextra -Wpedantic -Werror -I"$src"
    -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_NO_KEYWORDS -DQT_STRICT_ITERATORS)
# Qt's headers are the same on every platform, and Debian's parse under MinGW as they are:
# the platform comes from the compiler's own _WIN32, so the Windows declarations (such as
# QProcess::CreateProcessArguments) are the ones seen. They come in as system headers, as
# they do in a real build: Qt's own declarations draw a dllimport warning there that is not
# ours. Only objects are made; there is no Qt for Windows here to link against.
qt=/usr/include/x86_64-linux-gnu/qt6
qt_flags=(-isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" -isystem "$qt/QtWidgets")

echo "== compiling the Windows-only code"
for unit in process/windows_job.cpp process/platform_process.cpp tool/tool_paths.cpp downloader_gui/termination_signals.cpp; do
    "$cxx" "${flags[@]}" "${qt_flags[@]}" -c "$src/$unit" -o "$work/$(basename "$unit" .cpp).o"
    echo "   $unit"
done

echo "== the job object under wine"
"$cxx" "${flags[@]}" -municode -static "$src/tests/windows/test_windows_job.cpp" "$src/process/windows_job.cpp" \
    -o "$work/test_windows_job.exe"
"$wine" wineboot --init >/dev/null 2>&1
"$wine" "$work/test_windows_job.exe"
