#pragma once

#include <QString>

// How the program's messages name its README, where "Getting a current yt-dlp" says what
// to do about an old tool: an installed program has its copy under the prefix it was
// installed to (share/doc/velsamo-downloader/README.md beside lib/velsamo-downloader/), and
// the messages give that path; elsewhere "the README", as the repository and a bundle have it.
QString readme_reference(const QString &app_dir);

// That installed copy's path, when the program runs from an installed layout; else empty.
// Its folders then belong to the package manager, not to the program.
QString installed_readme(const QString &app_dir);
