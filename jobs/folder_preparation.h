#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The download folder made ready for a run, as resolve_download_folder names it: created,
// proved to take files, and locked.

// Creates the download folder with its parents. Empty when it is there now; otherwise why
// not, in a user's words: which file stands in its way, or that permission is lacking (the
// system's words only for what is rarer).
QString create_download_folder(const QString &folder);

// Empty when a file can be made in the folder; otherwise why not, in a user's words.
QString check_writable(const QString &folder);

// One run at a time writes into a download folder: two would write one video into one
// partial file, and a cut file could end under a result's name. The lock is held until the
// run has ended; one a crashed program left is taken over. It lies in the temporary folder,
// named by the folder's canonical path, so that no file of the program's is left in the
// user's folder. Null when another run holds it (held_elsewhere) or it can't be made.
std::unique_ptr<QLockFile> lock_download_folder(const QString &folder, bool *held_elsewhere);
QString download_folder_lock_path(const QString &folder);
