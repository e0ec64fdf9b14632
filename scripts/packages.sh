# What building and running the program needs, and what the tests need besides.
program_packages=(g++ cmake ninja-build qt6-base-dev qt6-svg-dev libarchive-dev libssl-dev gpgv yt-dlp ffmpeg)
test_packages=(python3 openssl gnupg procps desktop-file-utils appstream dpkg-dev clang libclang-rt-14-dev
    g++-mingw-w64-x86-64-posix wine64 clang-format)
