#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// A short clip made with ffmpeg as DASH, video and audio apart, served over HTTP on
// 127.0.0.1 only, for the real yt-dlp to download.
class MediaServer {
public:
    MediaServer() = default;
    MediaServer(const MediaServer &) = delete;
    MediaServer &operator=(const MediaServer &) = delete;
    ~MediaServer()
    {
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished(-1);
        }
    }

    // Empty on success, else what went wrong.
    QString start(const QString &size = QStringLiteral("1280x720"), int seconds = 2)
    {
        QProcess ffmpeg;
        ffmpeg.setWorkingDirectory(dir_.path());
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size).arg(seconds),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-c:v"),
                      QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                      QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
                      QStringLiteral("aac"), QStringLiteral("-f"), QStringLiteral("dash"),
                      QStringLiteral("-adaptation_sets"), QStringLiteral("id=0,streams=v id=1,streams=a"),
                      QStringLiteral("manifest.mpd")});
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
            return QStringLiteral("ffmpeg: ") + QString::fromUtf8(ffmpeg.readAll()) + ffmpeg.errorString();

        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.start(QStringLiteral("python3"),
                      {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                       QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"),
                       dir_.path(), QStringLiteral("0")});
        static const QRegularExpression serving(QStringLiteral("port (\\d+)"));
        QByteArray said;
        while (server_.waitForReadyRead(10000)) {
            said += server_.readAll();
            const QRegularExpressionMatch match = serving.match(QString::fromUtf8(said));
            if (match.hasMatch()) {
                port_ = match.captured(1).toInt();
                return {};
            }
        }
        return QStringLiteral("http.server: ") + QString::fromUtf8(said) + server_.errorString();
    }

    QString url(const QString &file) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(file);
    }

private:
    QTemporaryDir dir_;
    QProcess server_;
    int port_ = 0;
};
