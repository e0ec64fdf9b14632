#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class ProcessGroups;
class QFile;
class QNetworkReply;
class QNetworkRequest;

// Where a fetch may go, whom it trusts, and how long it waits.
struct FetchRules {
    // The hosts a fetch may go to, redirects included; https only.
    QStringList allowed_hosts{};
    // None: the system's certificate authorities.
    QList<QSslCertificate> trusted_certificates{};
    // A request that receives no byte for this long has failed.
    int no_data_limit_ms = 60'000;
};

// Fetches release files over HTTPS, on the calling (background) thread, which waits. Every
// address, and every redirect's, must be https on one of the rules' allowed hosts, or the
// fetch is refused. Every request is bounded: nothing from the server for the rules'
// no-data limit (while connecting, in TLS, before the answer or within it) ends it, saying
// which host and what was asked. Ending the job's set, or the program's, cancels a fetch
// under way (looked at every tenth of a second and as data arrives).
class ReleaseFetch {
public:
    ReleaseFetch(const FetchRules &rules, ProcessGroups &job) : rules_(rules), job_(job) {}

    // Where the address redirects to, without following it: "releases/latest" names the
    // newest tag so, with no API call.
    std::optional<QUrl> redirect_of(const QUrl &url, QString *error);

    struct Size {
        qint64 bytes = -1; // -1 when the server doesn't say
        QUrl from;         // where the bytes come from, after the redirects
    };
    // How many bytes the address serves, following allowed redirects, without fetching it.
    std::optional<Size> size_of(const QUrl &url, QString *error);

    // Writes what the address serves into file, following allowed redirects, and at most
    // most_bytes of it: a longer file is refused as soon as it is announced or its bytes pass
    // that, and nothing beyond is written. progress gets the bytes so far and the whole (-1:
    // unknown). sha256: of the bytes written.
    bool fetch_into(const QUrl &url, QFile &file, qint64 most_bytes, QByteArray *sha256,
                    const std::function<void(qint64, qint64)> &progress, QString *error);

private:
    QNetworkRequest request_for(const QUrl &url) const;
    QString refusal(const QUrl &url) const;
    // Runs the reply to its end, aborting it should the job be cancelled or the server say
    // nothing for the no-data limit; on_data takes what arrives. False, with the reason in
    // *error, when it was ended so; asking is what the request was for, for that reason.
    bool wait(QNetworkReply &reply, const QString &asking, const std::function<void()> &on_data,
              QString *error) const;

    const FetchRules rules_;
    ProcessGroups &job_;
};
