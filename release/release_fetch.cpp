/*
 * Asks for and downloads files with Qt's network classes, blocking the calling thread. Each public
 * method checks an address with refusal() before connecting, builds the request with request_for()
 * and leaves the waiting to wait(), which runs a local event loop until the reply finishes or is
 * aborted. Redirects come back as plain answers: redirect_of() returns the target, while size_of()
 * and fetch_into() loop on to it. Failures leave their reason in *error.
 */
#include "release/release_fetch.h"

#include "process/process_groups.h"
#include "release/sha256.h"
#include "release/write_all.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int most_redirects = 8;
constexpr qint64 read_buffer_bytes = 1 << 20;
constexpr int cancel_look_ms = 100;
constexpr qint64 most_answer_bytes = 1 << 20; // GitHub's release page is some 300 KiB

bool is_redirect(int status)
{
    // Other 3xx answers, 304 for one, are not followed and end as errors.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

// Redirects are followed here, each checked; the certificate authorities are the rules'.
QNetworkRequest ReleaseFetch::request_for(const QUrl &url) const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (!rules_.trusted_certificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Replaces the default authorities instead of adding to them, so a server certified only
        // by the system's is turned down.
        tls.setCaCertificates(rules_.trusted_certificates);
        request.setSslConfiguration(tls);
    }
    return request;
}

// An empty result means allowed. The host must equal an entry exactly, so an entry does not cover
// its subdomains; QUrl gives hosts in lower case, so one with capitals would not match.
QString ReleaseFetch::refusal(const QUrl &url) const
{
    if (url.scheme() != u"https")
        return u"refused %1: not https"_s.arg(url.toDisplayString());
    if (!rules_.allowed_hosts.contains(url.host()))
        return u"refused %1: not a host releases come from"_s.arg(url.toDisplayString());
    return {};
}

std::optional<QUrl> ReleaseFetch::redirect_of(const QUrl &url, QString *error)
{
    // Declared before the reply so that it is destroyed after it: the manager is the reply's
    // parent and would otherwise delete it first, and the unique_ptr a second time.
    QNetworkAccessManager network;
    if (*error = refusal(url); !error->isEmpty())
        return std::nullopt;
    std::unique_ptr<QNetworkReply> reply(network.get(request_for(url)));
    // The answer is a redirect; a page in its place is read no further than a page can be.
    qint64 read = 0;
    QString too_long;
    const bool waited = wait(
        *reply, u"asking for the newest release"_s,
        [&] {
            read += reply->readAll().size();
            if (read > most_answer_bytes && too_long.isEmpty()) {
                too_long = u"refused %1: an answer longer than %2 bytes"_s.arg(
                    url.toDisplayString(), QString::number(most_answer_bytes));
                // abort() finishes the reply without wait() counting it as a failure, so too_long
                // is what tells this end from a normal one.
                reply->abort();
            }
        },
        error);
    if (!waited)
        return std::nullopt;
    if (!too_long.isEmpty()) {
        *error = too_long;
        return std::nullopt;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!is_redirect(status)) {
        *error = reply->error() != QNetworkReply::NoError
                     ? reply->errorString()
                     : u"%1 did not name the newest release (HTTP %2)"_s.arg(url.toDisplayString())
                           .arg(status);
        return std::nullopt;
    }
    const QUrl target = url.resolved(QUrl(QString::fromUtf8(reply->rawHeader("Location"))));
    if (*error = refusal(target); !error->isEmpty())
        return std::nullopt;
    return target;
}

// True means only that neither a cancel nor silence ended the reply. It may still carry a network
// or HTTP error, which the caller must check.
bool ReleaseFetch::wait(QNetworkReply &reply, const QString &asking,
                        const std::function<void()> &on_data, QString *error) const
{
    QString ended;
    // Each connection below has loop as its context, so none outlives this call, though the reply
    // does.
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
        ended = u"no answer from %1 for %2 seconds while %3"_s.arg(reply.url().host())
                    .arg(rules_.no_data_limit_ms / 1000.0)
                    .arg(asking);
        reply.abort();
    });
    // Anything the server sends counts: its TLS greeting, the answer's head, its bytes.
    const auto heard = [&] { silence.start(rules_.no_data_limit_ms); };
    QObject::connect(&reply, &QNetworkReply::encrypted, &loop, heard);
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &loop, heard);
    QObject::connect(&reply, &QNetworkReply::readyRead, &loop, [&] {
        heard();
        if (on_data)
            on_data();
        if (job_.closed())
            reply.abort();
    });
    QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // readyRead cannot notice a cancel while the server is silent; this timer does.
    QTimer cancel_look;
    QObject::connect(&cancel_look, &QTimer::timeout, &loop, [&] {
        if (job_.closed())
            reply.abort();
    });
    cancel_look.start(cancel_look_ms);
    heard();
    // A reply that has already finished would send no further signal to quit the loop.
    if (!reply.isFinished())
        loop.exec();
    // A cancel outranks the silence message when both happened.
    if (job_.closed())
        *error = u"cancelled"_s;
    else if (!ended.isEmpty())
        *error = ended;
    else
        return true;
    return false;
}

std::optional<ReleaseFetch::Size> ReleaseFetch::size_of(const QUrl &start, QString *error)
{
    QNetworkAccessManager network;
    QUrl url = start;
    // One first request and up to eight redirects make nine requests at most; a ninth redirect
    // falls out of the loop.
    for (int redirects = 0; redirects <= most_redirects; ++redirects) {
        if (*error = refusal(url); !error->isEmpty())
            return std::nullopt;
        std::unique_ptr<QNetworkReply> reply(network.head(request_for(url)));
        if (!wait(*reply, u"asking for the size of "_s + start.fileName(), {}, error))
            return std::nullopt;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (is_redirect(status)) {
            // Location may be relative, so it is resolved against the address that sent it. The
            // next turn checks the result before any request goes there.
            url = url.resolved(QUrl(QString::fromUtf8(reply->rawHeader("Location"))));
            continue;
        }
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            *error = u"%1: %2"_s.arg(url.toDisplayString(), reply->error() != QNetworkReply::NoError
                                                                ? reply->errorString()
                                                                : u"HTTP %1"_s.arg(status));
            return std::nullopt;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        return Size{length.isValid() ? length.toLongLong() : qint64(-1), url};
    }
    *error = u"too many redirects from %1"_s.arg(start.toDisplayString());
    return std::nullopt;
}

// On failure the file keeps whatever was written so far, and *sha256 is left untouched.
bool ReleaseFetch::fetch_into(const QUrl &start, QFile &file, qint64 most_bytes, QByteArray *sha256,
                              const std::function<void(qint64, qint64)> &progress, QString *error)
{
    QNetworkAccessManager network;
    const QString too_long = u"refused %1: longer than the %2 bytes it can be"_s.arg(
        start.fileName(), QString::number(most_bytes));
    QUrl url = start;
    for (int redirects = 0;; ++redirects) {
        if (*error = refusal(url); !error->isEmpty())
            return false;
        if (redirects > most_redirects) {
            *error = u"too many redirects from %1"_s.arg(start.toDisplayString());
            return false;
        }
        std::unique_ptr<QNetworkReply> reply(network.get(request_for(url)));
        // Read as it comes: unbounded, Qt keeps the whole file in memory first.
        reply->setReadBufferSize(read_buffer_bytes);
        // These start anew for each reply, so a redirect's answer adds nothing to the hash or the
        // count.
        Sha256 hash;
        QString write_error;
        qint64 written = 0;
        bool body = false; // this reply is the file, not a redirect
        // Connected before wait(), so body is known when the first data is judged, and a file
        // announced as too long is refused before any of it is written.
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            body = status == 200;
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (body && length.isValid() && length.toLongLong() > most_bytes) {
                write_error = too_long;
                reply->abort();
            }
        });
        const bool waited = wait(
            *reply, u"downloading "_s + start.fileName(),
            [&] {
                // Taken out even when it is not kept, since a full read buffer would hold up the
                // rest of the reply.
                const QByteArray chunk = reply->readAll();
                if (!body || !write_error.isEmpty())
                    return;
                // With most_bytes at 100 and 90 written, a chunk of 10 passes and one of 11 is
                // refused whole. Comparing with what is left also avoids an overflowing sum.
                if (chunk.size() > most_bytes - written) {
                    write_error = too_long;
                    reply->abort();
                    return;
                }
                if (!write_all(file, chunk)) {
                    write_error = file.errorString();
                    reply->abort();
                    return;
                }
                // Only after the write succeeded, so the hash and the count match what went into
                // the file.
                hash.add(chunk);
                written += chunk.size();
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                progress(written, length.isValid() ? length.toLongLong() : -1);
            },
            error);
        if (job_.closed())
            return false; // *error says so
        // Looked at before the reply's own error, which after an abort() made above would only say
        // that the operation was cancelled.
        if (!write_error.isEmpty()) {
            *error = write_error;
            return false;
        }
        if (!waited)
            return false;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError && !is_redirect(status)) {
            *error = u"%1: %2"_s.arg(url.toDisplayString(), reply->errorString());
            return false;
        }
        if (is_redirect(status)) {
            url = url.resolved(QUrl(QString::fromUtf8(reply->rawHeader("Location"))));
            continue;
        }
        if (status != 200) {
            *error = u"%1: HTTP %2"_s.arg(url.toDisplayString()).arg(status);
            return false;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A lost connection can look like a normal end, so the count is compared with the
        // announced length. Without one, a short file cannot be told here.
        if (length.isValid() && length.toLongLong() != written) {
            *error = u"%1: cut off after %2 of %3 bytes"_s.arg(url.toDisplayString())
                         .arg(written)
                         .arg(length.toLongLong());
            return false;
        }
        // QFile buffers writes, so a full disk may show only now; the hash is handed out after
        // this.
        if (!file.flush()) {
            *error = file.errorString();
            return false;
        }
        *sha256 = hash.hex();
        return true;
    }
}
