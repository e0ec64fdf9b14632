#pragma once

#include <QString>

// Creates the download folder with its parents. Empty when it is there now; otherwise the
// system's own words for why not ("File exists" when a file stands in its place).
QString create_download_folder(const QString &folder);
