#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

// The video service's pages and API as video_service.py answers them, behind an HTTP proxy
// on 127.0.0.1, for recording what the real releases print when the service has changed
// under them. yt-dlp reaches it through the arguments proxy_arguments() gives.
class VideoService {
public:
    VideoService() = default;
    VideoService(const VideoService &) = delete;
    VideoService &operator=(const VideoService &) = delete;
    ~VideoService()
    {
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished(-1);
        }
    }

    // Empty on success, else what went wrong.
    QString start()
    {
        QProcess openssl;
        openssl.setWorkingDirectory(dir_.path());
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        // Any certificate: the tool checks none here.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), QStringLiteral("key.pem"), QStringLiteral("-out"),
                       QStringLiteral("cert.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=www.youtube.com")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return QStringLiteral("openssl: ") + QString::fromUtf8(openssl.readAll());
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("python3"),
                      {QStringLiteral(VIDEO_SERVICE), dir_.filePath(QStringLiteral("cert.pem")),
                       dir_.filePath(QStringLiteral("key.pem")),
                       dir_.filePath(QStringLiteral("requests.log"))});
        QByteArray said;
        static const QRegularExpression serving(QStringLiteral("port (\\d+)"));
        while (server_.waitForReadyRead(10000)) {
            said += server_.readAll();
            if (const QRegularExpressionMatch match = serving.match(QString::fromUtf8(said));
                match.hasMatch()) {
                port_ = match.captured(1).toInt();
                return {};
            }
        }
        return QStringLiteral("video service: ") + server_.errorString();
    }

    // What the tool is handed besides the program's own arguments, to reach the service.
    QStringList proxy_arguments() const
    {
        return {QStringLiteral("--proxy"), QStringLiteral("http://127.0.0.1:%1").arg(port_),
                QStringLiteral("--no-check-certificates")};
    }

    // The tool, run through a script that hands it proxy_arguments() first: for a body that
    // builds its own arguments (a playlist's listing).
    QString tool_through_proxy(const QString &tool) const
    {
        const QString script = dir_.filePath(QStringLiteral("yt-dlp-through-proxy"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("#!/bin/sh\nexec '" + tool.toUtf8() + "' " +
                   proxy_arguments().join(u' ').toUtf8() + " \"$@\"\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return script;
    }

    // The watch page of a video, by its id (video_service.py's head names them).
    static QString watch_url(const QString &id)
    {
        return QStringLiteral("https://www.youtube.com/watch?v=") + id;
    }

private:
    QTemporaryDir dir_;
    QProcess server_;
    int port_ = 0;
};
