#pragma once

#include "tool/tool_sources.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class ProcessGroups;
class QFile;
class QNetworkReply;
class QNetworkRequest;

// Fetches release files over HTTPS, on the calling (background) thread, which waits. Every
// address, and every redirect's, must be https on one of the sources' allowed hosts, or the
// fetch is refused. Ending the job's set, or the program's, cancels a fetch under way
// (looked at every tenth of a second and as data arrives).
class ReleaseFetch {
public:
    ReleaseFetch(const ToolSources &sources, ProcessGroups &job) : sources_(sources), job_(job) {}

    // Where the address redirects to, without following it: "releases/latest" names the
    // newest tag so, with no API call.
    std::optional<QUrl> redirect_of(const QUrl &url, QString *error);

    // How many bytes the address serves, following allowed redirects, without fetching it;
    // -1 when the server doesn't say.
    std::optional<qint64> size_of(const QUrl &url, QString *error);

    // Writes what the address serves into file, following allowed redirects; progress gets
    // the bytes so far and the whole (-1: unknown). sha256: of the bytes written.
    bool fetch_into(const QUrl &url, QFile &file, QByteArray *sha256,
                    const std::function<void(qint64, qint64)> &progress, QString *error);

private:
    QNetworkRequest request_for(const QUrl &url) const;
    QString refusal(const QUrl &url) const;
    // Runs the reply to its end, aborting it should the job be cancelled.
    void wait(QNetworkReply &reply) const;

    const ToolSources &sources_;
    ProcessGroups &job_;
};
