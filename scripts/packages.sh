# shellcheck shell=bash disable=SC2034 # sourced: the scripts that source it read these
# What building and running the program needs, and what the tests need besides.
# python3-mutagen: yt-dlp puts an MP4's cover in with it (Debian's yt-dlp depends on it too).
# nghttp2-proxy, nghttp2-server: nghttpx, the HTTP/2 front of the getter's test server, and
# nghttpd, the fast file server of its benchmark. lintian: Debian's checker of the .deb.
program_packages=(g++ cmake ninja-build qt6-base-dev qt6-svg-dev libarchive-dev libssl-dev gpgv yt-dlp ffmpeg
    python3-mutagen)
test_packages=(python3 openssl gnupg procps desktop-file-utils appstream dpkg-dev clang libclang-rt-14-dev
    g++-mingw-w64-x86-64-posix wine64 clang-format shellcheck nghttp2-proxy nghttp2-server nsis lintian)
