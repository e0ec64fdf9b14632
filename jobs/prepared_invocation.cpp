/*
 * Takes an invocation through its preparation in the constructor, which returns early at the first
 * step that fails. The invocation is then only partly ready, so a caller asks window_gone() and
 * error() before using it.
 */
#include "jobs/prepared_invocation.h"

#include "jobs/cookies_copy.h"
#include "jobs/run_host.h"
#include "jobs/version_check.h"
#include "ytdlp/cookies.h"

#include <QDir>

using namespace Qt::StringLiterals;

PreparedInvocation::PreparedInvocation(RunHost &host, ProcessGroups &groups, Invocation invocation,
                                       Folder folder)
    : invocation_(std::move(invocation))
{
    invocation_.tools = core::_with_version(groups, invocation_.tools);
    const bool copies_cookies = !invocation_.choices.cookies_file.isEmpty();
    if (folder == Folder::always || copies_cookies) {
        folder_.emplace(QDir::tempPath() + u"/velsamo-downloader-XXXXXX"_s);
        if (!folder_->isValid()) {
            error_ = u"cannot make a temporary folder: "_s + folder_->errorString();
            return;
        }
    }
    // Worked out before the copy replaces the path, so that it speaks of the user's own choice.
    if (const QString source = cookies_source_line(invocation_.choices);
        !source.isEmpty() && !host.log(source)) {
        window_gone_ = true;
        return;
    }
    if (!copies_cookies)
        return;
    const std::optional<RunChoices> choices =
        core::_with_cookies_copy(invocation_.choices, folder_->path(), &error_);
    // Without a copy the invocation still names the user's own file.
    if (choices)
        invocation_.choices = *choices;
}
