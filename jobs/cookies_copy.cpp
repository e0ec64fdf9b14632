/*
 * Copies the cookies file into the given folder, narrows the copy's permissions and only then
 * checks it, so the file checked is the file handed on.
 */
#include "jobs/cookies_copy.h"

#include "ytdlp/cookies.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

std::optional<RunChoices> core::_with_cookies_copy(RunChoices choices, const QString &folder,
                                                   QString *error)
{
    if (choices.cookies_file.isEmpty())
        return choices;
    const QString named = QDir::toNativeSeparators(choices.cookies_file);
    const QString copy = QDir(folder).filePath(u"cookies.txt"_s);
    // QFile::copy never overwrites, so a cookies.txt already in the folder fails here too.
    if (!QFile::copy(choices.cookies_file, copy)) {
        *error = u"the cookies file %1 can't be read"_s.arg(named);
        return std::nullopt;
    }
    // The copy is the run's alone, as the user's file may not be.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    if (const QString problem = cookies_file_problem(copy); !problem.isEmpty()) {
        *error = u"the cookies file %1 can't be used: %2"_s.arg(named, problem);
        // The refused copy stays in the folder and goes when the caller's temporary folder does.
        return std::nullopt;
    }
    choices.cookies_file = copy;
    return choices;
}
