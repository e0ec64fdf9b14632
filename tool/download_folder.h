#pragma once

#include <QString>

// The folder with a leading "~" or "~/" read as the home folder, as the tool reads it; any
// other text, "~user" included, is left as it is.
QString with_home_expanded(const QString &folder);

// Creates the download folder with its parents. Empty when it is there now; otherwise the
// system's own words for why not ("File exists" when a file stands in its place).
QString create_download_folder(const QString &folder);
