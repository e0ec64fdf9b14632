#pragma once

#include "ytdlp/invocation.h"

#include <QString>
#include <QTemporaryDir>

#include <optional>

class ProcessGroups;
class RunHost;

// An invocation made ready for yt-dlp, as every body that runs it needs it made, in this
// order: the version asked where the arguments depend on it and the version check had not
// answered yet (core::_with_version, quietly); the job's own folder made; the line that says
// where the cookies come from logged; the job's own copy of a cookies file put in that folder
// (core::_with_cookies_copy), as yt-dlp rewrites the file it is handed. The folder, and the
// copy in it, go with this object.
class PreparedInvocation {
public:
    // always: the job keeps files of its own there too (a run's records); for_cookies: only
    // when a cookies file is to be copied.
    enum class Folder { always, for_cookies };

    // Background thread. Reads the tool's version in the set given; logs through the host.
    PreparedInvocation(RunHost &host, ProcessGroups &groups, Invocation invocation, Folder folder);
    PreparedInvocation(const PreparedInvocation &) = delete;
    PreparedInvocation &operator=(const PreparedInvocation &) = delete;

    // The host was gone when the source line was to be logged: the job has nobody to tell.
    bool window_gone() const { return window_gone_; }
    // Why the invocation could not be made ready ("cannot make a temporary folder: ...", "the
    // cookies file ... can't be read"), for the body to say as it says a failure; empty when
    // it is ready (or the window is gone).
    const QString &error() const { return error_; }
    // What to hand the tool: the version known, the cookies the job's own copy.
    const Invocation &invocation() const { return invocation_; }
    // A file of the job's own folder; only with Folder::always.
    QString file_path(const QString &name) const { return folder_->filePath(name); }

private:
    Invocation invocation_;
    std::optional<QTemporaryDir> folder_;
    QString error_;
    bool window_gone_ = false;
};
