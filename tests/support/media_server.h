#pragma once

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// A clip made with ffmpeg as DASH, video and audio apart, served over HTTP on
// 127.0.0.1 only, for the real yt-dlp to download. Its audio may come in several languages,
// each a tone of its own, and WebVTT subtitles beside it.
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

    // One video stream of the clip: its codec and its height (16:9).
    struct Rendition {
        enum Codec { h264, vp9 } codec;
        int height;
    };

    // Every page and file is refused with a 403, as the video service's bot check does,
    // to a request without this cookie ("name=value"). Before start().
    void require_cookie(const QString &cookie) { cookie_ = cookie; }

    // One audio track: its language as the manifest's "lang" ("de"; empty: none), and the
    // frequency of its sine tone, by which a test tells the tracks apart.
    struct AudioTrack {
        QString language;
        int frequency;
    };

    // The clip's audio tracks, an adaptation set each in this order, and a WebVTT track for
    // each of these languages. Before start().
    void set_tracks(const QList<AudioTrack> &audio, const QStringList &subtitles)
    {
        audio_ = audio;
        subtitles_ = subtitles;
    }

    // Empty on success, else what went wrong. Each codec gets an adaptation set of its own,
    // as the video service's manifests have; audio is AAC. Fragments last segment_seconds
    // (0: ffmpeg's own length, longer than the clips here).
    QString start(const QList<Rendition> &renditions = {{Rendition::h264, 720}}, int seconds = 2,
                  int segment_seconds = 0)
    {
        QStringList arguments{
            QStringLiteral("-nostdin"),
            QStringLiteral("-loglevel"),
            QStringLiteral("error"),
            QStringLiteral("-f"),
            QStringLiteral("lavfi"),
            QStringLiteral("-i"),
            QStringLiteral("testsrc=size=1920x1080:rate=25:duration=%1").arg(seconds)};
        for (const AudioTrack &track : audio_)
            arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                      << QStringLiteral("sine=frequency=%1:duration=%2")
                             .arg(track.frequency)
                             .arg(seconds);
        QStringList h264_streams;
        QStringList vp9_streams;
        for (qsizetype i = 0; i < renditions.size(); ++i) {
            const Rendition &rendition = renditions[i];
            const QString stream = QString::number(i);
            arguments << QStringLiteral("-map") << QStringLiteral("0:v")
                      << QStringLiteral("-filter:v:") + stream
                      << QStringLiteral("scale=-2:%1").arg(rendition.height)
                      << QStringLiteral("-pix_fmt:v:") + stream << QStringLiteral("yuv420p");
            if (rendition.codec == Rendition::h264) {
                arguments << QStringLiteral("-c:v:") + stream << QStringLiteral("libx264")
                          << QStringLiteral("-preset:v:") + stream << QStringLiteral("ultrafast");
                h264_streams << stream;
            } else {
                arguments << QStringLiteral("-c:v:") + stream << QStringLiteral("libvpx-vp9")
                          << QStringLiteral("-deadline:v:") + stream << QStringLiteral("realtime")
                          << QStringLiteral("-cpu-used:v:") + stream << QStringLiteral("8");
                vp9_streams << stream;
            }
        }
        QStringList sets;
        if (!h264_streams.isEmpty())
            sets << QStringLiteral("id=%1,streams=%2")
                        .arg(sets.size())
                        .arg(h264_streams.join(QLatin1Char(',')));
        if (!vp9_streams.isEmpty())
            sets << QStringLiteral("id=%1,streams=%2")
                        .arg(sets.size())
                        .arg(vp9_streams.join(QLatin1Char(',')));
        for (qsizetype i = 0; i < audio_.size(); ++i) {
            sets << QStringLiteral("id=%1,streams=%2").arg(sets.size()).arg(renditions.size() + i);
            arguments << QStringLiteral("-map") << QStringLiteral("%1:a").arg(i + 1);
            if (!audio_[i].language.isEmpty())
                arguments << QStringLiteral("-metadata:s:a:%1").arg(i)
                          << QStringLiteral("language=") + audio_[i].language;
        }
        arguments << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-f")
                  << QStringLiteral("dash") << QStringLiteral("-dash_segment_type")
                  << QStringLiteral("auto");
        // A fragment begins at a key frame: one at each fragment's start.
        if (segment_seconds > 0)
            arguments << QStringLiteral("-force_key_frames")
                      << QStringLiteral("expr:gte(t,n_forced*%1)").arg(segment_seconds)
                      << QStringLiteral("-seg_duration") << QString::number(segment_seconds);
        arguments << QStringLiteral("-adaptation_sets") << sets.join(QLatin1Char(' '))
                  << QStringLiteral("manifest.mpd");

        QProcess ffmpeg;
        ffmpeg.setWorkingDirectory(dir_.path());
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
        if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0)
            return QStringLiteral("ffmpeg: ") + QString::fromUtf8(ffmpeg.readAll()) +
                   ffmpeg.errorString();
        if (!subtitles_.isEmpty() && !add_subtitles())
            return QStringLiteral("cannot write the subtitles beside the manifest");

        server_.setProcessChannelMode(QProcess::MergedChannels);
        if (cookie_.isEmpty())
            server_.start(QStringLiteral("python3"),
                          {QStringLiteral("-u"), QStringLiteral("-m"),
                           QStringLiteral("http.server"), QStringLiteral("--bind"),
                           QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), dir_.path(),
                           QStringLiteral("0")});
        else
            server_.start(QStringLiteral("python3"),
                          {QStringLiteral("-u"), QStringLiteral("-c"),
                           QString::fromUtf8(guarded_server), dir_.path(), cookie_});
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

    // A file served beside the clip, such as a page that embeds it; false when not written.
    bool add_file(const QString &name, const QByteArray &content)
    {
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // A file no longer served, as a fragment gone from the server.
    bool remove_file(const QString &name) { return QFile::remove(dir_.filePath(name)); }

    QString url(const QString &file) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(file);
    }

private:
    // ffmpeg writes no text into a manifest: a WebVTT file a language, each an adaptation set
    // of its own as the DASH standard has it, which the tool reads as that language's track.
    bool add_subtitles()
    {
        QFile manifest(dir_.filePath(QStringLiteral("manifest.mpd")));
        if (!manifest.open(QIODevice::ReadOnly))
            return false;
        QByteArray text = manifest.readAll();
        manifest.close();
        QByteArray sets;
        for (const QString &language : subtitles_) {
            const QString name = QStringLiteral("sub-%1.vtt").arg(language);
            if (!add_file(name, QStringLiteral("WEBVTT\n\n00:00:00.000 --> 00:00:01.500\n"
                                               "Subtitles in %1\n")
                                    .arg(language)
                                    .toUtf8()))
                return false;
            sets += QStringLiteral("<AdaptationSet contentType=\"text\" mimeType=\"text/vtt\" "
                                   "lang=\"%1\"><Representation id=\"sub-%1\" "
                                   "bandwidth=\"256\"><BaseURL>%2</BaseURL></Representation>"
                                   "</AdaptationSet>\n")
                        .arg(language, name)
                        .toUtf8();
        }
        const qsizetype end = text.lastIndexOf("</Period>");
        if (end < 0)
            return false;
        text.insert(end, sets);
        return manifest.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               manifest.write(text) == text.size();
    }

    // http.server's own, but for the cookie: refused, the answer names the bot check as the
    // service's page does, in its status line and its body.
    static constexpr char guarded_server[] = R"(
import functools, http.server, sys
folder, cookie = sys.argv[1:3]
class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        sent = [c.strip() for c in self.headers.get("Cookie", "").split(";")]
        if cookie in sent:
            return super().send_head()
        body = b"<html><body>Sign in to confirm you're not a bot</body></html>"
        self.send_response(403, "Sign in to confirm you're not a bot")
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command == "GET":
            self.wfile.write(body)
        return None
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=folder))
print("Serving HTTP on 127.0.0.1 port %d" % server.server_address[1], flush=True)
server.serve_forever()
)";
    QString cookie_;
    QList<AudioTrack> audio_{{QString(), 440}};
    QStringList subtitles_;
    QTemporaryDir dir_;
    QProcess server_;
    int port_ = 0;
};
