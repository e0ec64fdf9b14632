#pragma once

#include <QString>

// The folder as yt-dlp reads its "-P" option, made absolute: a leading "~" or "~user" is
// that user's home (left as it is for an unknown user), then environment variables are put
// in as Python's os.path.expandvars does ($NAME and ${NAME}; %NAME% too on Windows; an
// unknown name stays as written), and a relative result is taken from working_folder.
// Passing the result on makes the folder created and the folder written the same one.
QString resolve_download_folder(const QString &folder, const QString &working_folder);

// The first environment variable the folder names that is not set, as written ("$NAME",
// "${NAME}", "%NAME%" on Windows); empty when there is none. The tool would take it as a
// folder's name.
QString unset_variable(const QString &folder);
