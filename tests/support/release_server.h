#pragma once

#include "jobs/tool_sources.h"
#include "release/sha256.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTemporaryDir>

// yt-dlp's and deno's releases as GitHub serves them, over HTTPS on 127.0.0.1 with a
// certificate of a certificate authority made for the test, the sums signed by a key made
// for the test (and a second one, for a foreign signature). Each release tree lies under a
// name of its own (tree()), so that one server holds a table of cases.
// HTTP/1.1 by default; with RELEASE_SERVER_HTTP=2 in the environment, HTTP/2 as GitHub
// serves it: nghttpx (Debian's nghttp2-proxy) takes TLS and HTTP/2 in front of the same
// server, which then speaks plain HTTP to it alone, so that every rule holds over both.
class ReleaseServer {
public:
    ReleaseServer() = default;
    ReleaseServer(const ReleaseServer &) = delete;
    ReleaseServer &operator=(const ReleaseServer &) = delete;
    ~ReleaseServer()
    {
        for (QProcess *process : {&front_, &server_}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(-1);
            }
        }
        for (const char *home : {"gpg", "foreign"})
            QProcess::execute(QStringLiteral("gpgconf"),
                              {QStringLiteral("--homedir"), dir_.filePath(QLatin1StringView(home)),
                               QStringLiteral("--kill"), QStringLiteral("gpg-agent")});
    }

    // Empty on success, else what went wrong.
    QString start()
    {
        const QString ec = QStringLiteral("ec:") + dir_.filePath(QStringLiteral("ec.param"));
        QString error =
            run(QStringLiteral("openssl"),
                {QStringLiteral("ecparam"), QStringLiteral("-name"), QStringLiteral("prime256v1"),
                 QStringLiteral("-out"), dir_.filePath(QStringLiteral("ec.param"))});
        if (error.isEmpty())
            error = run(QStringLiteral("openssl"),
                        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                         ec, QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                         QStringLiteral("ca.key"), QStringLiteral("-out"), QStringLiteral("ca.pem"),
                         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                         QStringLiteral("/CN=Release test CA")});
        if (error.isEmpty())
            error =
                run(QStringLiteral("openssl"),
                    {QStringLiteral("req"), QStringLiteral("-newkey"), ec, QStringLiteral("-nodes"),
                     QStringLiteral("-keyout"), QStringLiteral("server.key"),
                     QStringLiteral("-out"), QStringLiteral("server.csr"), QStringLiteral("-subj"),
                     QStringLiteral("/CN=127.0.0.1")});
        QFile extensions(dir_.filePath(QStringLiteral("san.ext")));
        if (error.isEmpty() && (!extensions.open(QIODevice::WriteOnly) ||
                                extensions.write("subjectAltName=IP:127.0.0.1\n") < 0))
            error = extensions.errorString();
        extensions.close();
        if (error.isEmpty())
            error =
                run(QStringLiteral("openssl"),
                    {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                     QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                     QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                     QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                     QStringLiteral("-extfile"), QStringLiteral("san.ext")});
        for (const char *home : {"gpg", "foreign"}) {
            if (!error.isEmpty())
                break;
            const QString folder = dir_.filePath(QLatin1StringView(home));
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
            error = run(QStringLiteral("gpg"),
                        gpg(home, {QStringLiteral("--quick-gen-key"),
                                   QStringLiteral("Release test <release@test.invalid>"),
                                   QStringLiteral("ed25519"), QStringLiteral("sign"),
                                   QStringLiteral("never")}));
        }
        if (!error.isEmpty())
            return error;
        QProcess list;
        list.start(QStringLiteral("gpg"),
                   gpg("gpg", {QStringLiteral("--with-colons"), QStringLiteral("--list-keys")}));
        list.waitForFinished(30000);
        static const QRegularExpression fpr(QStringLiteral("^fpr:+([0-9A-F]{40}):"),
                                            QRegularExpression::MultilineOption);
        fingerprint_ = fpr.match(QString::fromLatin1(list.readAllStandardOutput())).captured(1);
        QProcess exported;
        exported.start(QStringLiteral("gpg"),
                       gpg("gpg", {QStringLiteral("--armor"), QStringLiteral("--export")}));
        exported.waitForFinished(30000);
        key_ = exported.readAllStandardOutput();
        if (fingerprint_.isEmpty() || key_.isEmpty())
            return QStringLiteral("gpg made no key");

        QDir().mkpath(root());
        const bool http2 = http2_wanted();
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("python3"),
                      {QStringLiteral(RELEASE_SERVER), root(),
                       http2 ? QStringLiteral("-") : dir_.filePath(QStringLiteral("server.pem")),
                       dir_.filePath(QStringLiteral("server.key")),
                       dir_.filePath(QStringLiteral("served.log"))});
        static const QRegularExpression serving(QStringLiteral("port (\\d+)"));
        port_ = port_said(server_, serving);
        if (port_ == 0)
            return QStringLiteral("release server: ") + server_.errorString();
        return http2 ? start_http2_front() : QString();
    }

    static bool http2_wanted() { return qgetenv("RELEASE_SERVER_HTTP") == "2"; }
    // What the HTTP/2 front was asked, a request a line ("GET /PATH HTTP/2").
    QStringList requests() const
    {
        return QString::fromUtf8(read(dir_.filePath(QStringLiteral("access.log"))))
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // Every request the server was asked since it started, a line each ("GET /PATH"), over
    // either HTTP.
    QStringList served() const
    {
        return QString::fromUtf8(read(dir_.filePath(QStringLiteral("served.log"))))
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // A release tree of yt-dlp: TAG as the newest, ASSET (signed sums, the signature by the
    // test key or by the foreign one) and deno's zip holding DENO, and where its nightly
    // builds lie (add_nightly). Returns its sources.
    ToolSources add_tree(const QString &tree, const QString &tag, const QByteArray &asset,
                         const QByteArray &deno, bool foreign_signature = false)
    {
        add_releases(tree + QStringLiteral("/releases"), tag, asset, foreign_signature);
        const QString deno_folder = root() + u'/' + tree + QStringLiteral("/deno");
        QDir().mkpath(deno_folder);
        write(deno_folder + QStringLiteral("/deno"), deno);
        QProcess zip;
        zip.setWorkingDirectory(deno_folder);
        // The fastest deflate: the real deno is 106 MB.
        zip.start(QStringLiteral("python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import zipfile\n"
                                  "with zipfile.ZipFile('deno.zip', 'w', zipfile.ZIP_DEFLATED,"
                                  " compresslevel=1) as z: z.write('deno')")});
        zip.waitForFinished(60000);
        QFile::remove(deno_folder + QStringLiteral("/deno"));

        ToolSources sources;
        sources.yt_dlp_releases = url(tree + QStringLiteral("/releases"));
        sources.yt_dlp_nightly_releases = url(tree + QStringLiteral("/nightly/releases"));
        sources.yt_dlp_asset = QStringLiteral("yt-dlp_linux");
        sources.release_key = key_;
        sources.release_key_fingerprint = fingerprint_;
        sources.deno_version = QStringLiteral("2.9.1");
        sources.deno_zip = url(tree + QStringLiteral("/deno/deno.zip"));
        const QByteArray zip_bytes = read(deno_folder + QStringLiteral("/deno.zip"));
        sources.deno_zip_sha256 = sha256(zip_bytes);
        sources.deno_zip_most_bytes = zip_bytes.size();
        sources.deno_entry = QStringLiteral("deno");
        sources.deno_entry_sha256 = sha256(deno);
        sources.fetch.allowed_hosts = {QStringLiteral("127.0.0.1")};
        sources.fetch.trusted_certificates =
            QSslCertificate::fromPath(dir_.filePath(QStringLiteral("ca.pem")));
        return sources;
    }

    // The nightly builds beside a tree's releases, laid out and signed as they are: TAG as
    // the newest, ASSET its file.
    void add_nightly(const QString &tree, const QString &tag, const QByteArray &asset,
                     bool foreign_signature = false)
    {
        add_releases(tree + QStringLiteral("/nightly/releases"), tag, asset, foreign_signature);
    }

    // The certificate authority's certificate, for another client; the server's own
    // certificate and key, for another server on 127.0.0.1.
    QString ca_file() const { return dir_.filePath(QStringLiteral("ca.pem")); }
    QString certificate_file() const { return dir_.filePath(QStringLiteral("server.pem")); }
    QString key_file() const { return dir_.filePath(QStringLiteral("server.key")); }

    // The file of a tree as the server serves it, to plant a fault beside.
    QString path(const QString &file) const { return root() + u'/' + file; }
    QUrl url(const QString &file) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1/%2").arg(port_).arg(file));
    }

    static QByteArray sha256(const QByteArray &bytes)
    {
        Sha256 hash;
        hash.add(bytes);
        return hash.hex();
    }
    static bool write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Signs a file of a tree anew, by the test key or by the foreign one.
    void sign(const QString &file, bool foreign)
    {
        run(QStringLiteral("gpg"),
            gpg(foreign ? "foreign" : "gpg",
                {QStringLiteral("--yes"), QStringLiteral("--output"), file + QStringLiteral(".sig"),
                 QStringLiteral("--detach-sign"), file}));
    }

private:
    QString root() const { return dir_.filePath(QStringLiteral("root")); }

    // GitHub's layout of a repository's releases under RELEASES: "latest" names TAG, whose
    // files are ASSET and the sums of the files, signed.
    void add_releases(const QString &releases_path, const QString &tag, const QByteArray &asset,
                      bool foreign_signature)
    {
        const QString releases = root() + u'/' + releases_path;
        const QString download = releases + QStringLiteral("/download/") + tag;
        QDir().mkpath(download);
        write(releases + QStringLiteral("/latest-tag"), tag.toUtf8());
        write(download + QStringLiteral("/yt-dlp_linux"), asset);
        write(download + QStringLiteral("/yt-dlp"), "the zipapp, not asked for");
        write(download + QStringLiteral("/SHA2-256SUMS"), sha256(asset) + "  yt-dlp_linux\n" +
                                                              sha256("the zipapp, not asked for") +
                                                              "  yt-dlp\n");
        sign(download + QStringLiteral("/SHA2-256SUMS"), foreign_signature);
    }

    QStringList gpg(const char *home, const QStringList &arguments) const
    {
        return QStringList{QStringLiteral("--homedir"),
                           dir_.filePath(QLatin1StringView(home)),
                           QStringLiteral("--batch"),
                           QStringLiteral("--pinentry-mode"),
                           QStringLiteral("loopback"),
                           QStringLiteral("--passphrase"),
                           QString()} +
               arguments;
    }

    QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            return program + QStringLiteral(": ") + QString::fromUtf8(process.readAll()) +
                   process.errorString();
        return {};
    }

    // The port the process says it listens on, once it says so; 0 if it does not in time.
    static int port_said(QProcess &process, const QRegularExpression &saying)
    {
        QByteArray said;
        while (process.waitForReadyRead(10000)) {
            said += process.readAll();
            if (const QRegularExpressionMatch match = saying.match(QString::fromUtf8(said));
                match.hasMatch())
                return match.captured(1).toInt();
        }
        return 0;
    }

    QString start_http2_front()
    {
        // nghttpx takes no port 0: a free one is found first. Another program may take it
        // meanwhile, so a few are tried.
        for (int attempt = 0; attempt < 3; ++attempt) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost))
                return probe.errorString();
            const int port = probe.serverPort();
            probe.close();
            front_.setProcessChannelMode(QProcess::MergedChannels);
            front_.start(
                QStringLiteral("nghttpx"),
                {QStringLiteral("--conf=/dev/null"),
                 QStringLiteral("--frontend=127.0.0.1,%1").arg(port),
                 QStringLiteral("--backend=127.0.0.1,%1").arg(port_),
                 QStringLiteral("--single-process"), QStringLiteral("--workers=1"),
                 QStringLiteral("--no-ocsp"), QStringLiteral("--no-via"),
                 QStringLiteral("--no-location-rewrite"),
                 QStringLiteral("--errorlog-file=/dev/stdout"),
                 QStringLiteral("--accesslog-file=") + dir_.filePath(QStringLiteral("access.log")),
                 dir_.filePath(QStringLiteral("server.key")),
                 dir_.filePath(QStringLiteral("server.pem"))});
            static const QRegularExpression listening(
                QStringLiteral("Listening on 127\\.0\\.0\\.1:(\\d+)"));
            if (port_said(front_, listening) == port) {
                port_ = port;
                return {};
            }
            front_.kill();
            front_.waitForFinished(-1);
        }
        return QStringLiteral("nghttpx did not listen: ") + front_.errorString();
    }

    QTemporaryDir dir_;
    QProcess server_;
    QProcess front_;
    int port_ = 0; // where clients connect
    QString fingerprint_;
    QByteArray key_;
};
