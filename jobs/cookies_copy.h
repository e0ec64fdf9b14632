#pragma once

#include "ytdlp/run_choices.h"

#include <QString>

#include <optional>

namespace core {
// The choices with the job's own copy of the user's cookies file, in the job's new folder, in
// place of the user's: yt-dlp rewrites the file it is handed at the end of a run, and the
// user's must stay as it was. The copy is checked as the form checked the file (it may have
// changed since). Nothing, with the reason in *error, when it can't be made; the choices
// as they are when they name no file.
std::optional<RunChoices> _with_cookies_copy(RunChoices choices, const QString &folder,
                                             QString *error);
} // namespace core
