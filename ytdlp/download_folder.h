#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The folder as yt-dlp reads its "-P" option, made absolute: a leading "~" or "~user" is
// that user's home (left as it is for an unknown user), then environment variables are put
// in as Python's os.path.expandvars does ($NAME and ${NAME}; %NAME% too on Windows; an
// unknown name stays as written), and a relative result is taken from working_folder.
// Passing the result on makes the folder created and the folder written the same one.
QString resolve_download_folder(const QString &folder, const QString &working_folder);

// Creates the download folder with its parents. Empty when it is there now; otherwise why
// not, in a user's words: which file stands in its way, or that permission is lacking (the
// system's words only for what is rarer).
QString create_download_folder(const QString &folder);

// The first environment variable the folder names that is not set, as written ("$NAME",
// "${NAME}", "%NAME%" on Windows); empty when there is none. The tool would take it as a
// folder's name.
QString unset_variable(const QString &folder);

// Empty when a file can be made in the folder; otherwise why not, in a user's words.
QString check_writable(const QString &folder);

// One run at a time writes into a download folder: two would write one video into one
// partial file, and a cut file could end under a result's name. The lock is held until the
// run has ended; one a crashed program left is taken over. It lies in the temporary folder,
// named by the folder's canonical path, so that no file of the program's is left in the
// user's folder. Null when another run holds it (held_elsewhere) or it can't be made.
std::unique_ptr<QLockFile> lock_download_folder(const QString &folder, bool *held_elsewhere);
QString download_folder_lock_path(const QString &folder);
