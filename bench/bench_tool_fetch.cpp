// Getting the current yt-dlp in the real window from a release server on 127.0.0.1, a
// 40 MB release file: from its download's first line to the tool in place, against curl of
// the same address (its redirect and the file) over the same HTTPS; the program's memory
// after each against before the first, and the window's longest stall meanwhile. The
// release server is Python, slower than either client: the file itself is redirected to
// servers in C, as GitHub's file host is, so that the figures are the clients' (over
// HTTP/1.1; HTTP/2 with RELEASE_SERVER_HTTP=2).
#include "bench/median.h"
#include "bench/plain_reader.h"
#include "bench/process_stats.h"
#include "downloader_gui/log_view.h"
#include "downloader_gui/youtube_downloader_gui.h"
#include "tests/support/release_server.h"

#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int pairs = 5;
constexpr qsizetype asset_bytes = 40 * 1024 * 1024;

struct Got {
    double seconds = -1;
    double stall_ms = 0;
};

// The program's time, from "Downloading yt-dlp_linux" to "yt-dlp ... is ready".
Got program_fetch(const ToolSources &sources)
{
    QTemporaryDir tools;
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    root.show();
    gui.window_tools.tool_sources = sources;
    gui.window_tools.tools_folder = tools.path();
    gui.tools.yt_dlp_version = QStringLiteral("2023.03.04");
    QElapsedTimer clock;
    Got got;
    int seen = 0;
    QObject::connect(gui.form.log_text, &QPlainTextEdit::textChanged, [&] {
        const QTextDocument *text = gui.form.log_text->document();
        for (; seen < text->blockCount(); ++seen) {
            const QString line = text->findBlockByNumber(seen).text();
            if (line.startsWith(QStringLiteral("Downloading yt-dlp_linux")))
                clock.start();
            else if (line.startsWith(QStringLiteral("yt-dlp ")) &&
                     line.contains(QStringLiteral(" is ready: ")))
                got.seconds = clock.nsecsElapsed() / 1e9;
        }
    });
    // Says OK to the question, as the user would.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    answer.start(5);
    QElapsedTimer since_tick;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (since_tick.isValid())
            got.stall_ms = std::max(got.stall_ms, since_tick.nsecsElapsed() / 1e6);
        since_tick.start();
    });
    tick.start(1);
    gui.get_current_tools();
    while (gui.window_tools.getting_tools)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (got.seconds < 0)
        std::fprintf(stderr, "%s\n", qPrintable(gui.form.log_text->toPlainText()));
    return got;
}

// A free port on 127.0.0.1, for a server that takes no port 0.
int free_port()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// True once the port takes a connection, within 10 s.
bool listening(int port)
{
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(10)) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(1000))
            return true;
    }
    return false;
}

// Serves the folder's files over HTTPS on 127.0.0.1 from servers that keep up with the
// clients: nghttpd, behind nghttpx for TLS, which offers HTTP/2 or only HTTP/1.1. Its port,
// 0 when it did not start.
int serve_fast(QProcess &files, QProcess &front, const QString &folder,
               const ReleaseServer &release)
{
    const int files_port = free_port();
    const int port = free_port();
    for (QProcess *server : {&files, &front}) {
        server->setStandardOutputFile(QProcess::nullDevice());
        server->setStandardErrorFile(QProcess::nullDevice());
    }
    files.start(QStringLiteral("nghttpd"),
                {QStringLiteral("--no-tls"), QStringLiteral("-a"), QStringLiteral("127.0.0.1"),
                 QStringLiteral("-d"), folder, QString::number(files_port)});
    front.start(
        QStringLiteral("nghttpx"),
        {QStringLiteral("--conf=/dev/null"), QStringLiteral("--frontend=127.0.0.1,%1").arg(port),
         QStringLiteral("--backend=127.0.0.1,%1;;proto=h2").arg(files_port),
         QStringLiteral("--npn-list=") +
             (ReleaseServer::http2_wanted() ? QStringLiteral("h2") : QStringLiteral("http/1.1")),
         QStringLiteral("--single-process"), QStringLiteral("--workers=1"),
         QStringLiteral("--no-ocsp"), QStringLiteral("--accesslog-file=/dev/null"),
         release.key_file(), release.certificate_file()});
    return listening(files_port) && listening(port) ? port : 0;
}

double curl_fetch(const QUrl &url, const QString &ca)
{
    QElapsedTimer clock;
    clock.start();
    if (!run_and_discard_output(QStringLiteral("curl"),
                                {QStringLiteral("-sSfL"), QStringLiteral("--cacert"), ca,
                                 QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                 url.toString()}))
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ReleaseServer server;
    if (const QString error = server.start(); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString tag = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    // A tool that answers its version, padded to the size of a release's file.
    QByteArray asset = "#!/bin/sh\necho " + tag.toUtf8() + "\nexit 0\n";
    asset += QByteArray(asset_bytes - asset.size() - 1, '#') + '\n';
    const ToolSources sources =
        server.add_tree(QStringLiteral("bench"), tag, asset, "#!/bin/sh\necho 'deno 2.9.1'\n");
    const QString download = QStringLiteral("bench/releases/download/") + tag;
    QProcess files;
    QProcess front;
    const int port = serve_fast(files, front, server.path(download), server);
    if (port == 0) {
        std::fprintf(stderr, "the file server did not start (nghttpd, nghttpx)\n");
        return 1;
    }
    // The release's address, as the program asks for it: curl follows the same redirect.
    const QUrl release_file = server.url(download + QStringLiteral("/yt-dlp_linux"));
    ReleaseServer::write(server.path(download + QStringLiteral("/yt-dlp_linux.get-redirect")),
                         QStringLiteral("https://127.0.0.1:%1/yt-dlp_linux").arg(port).toUtf8());
    const double memory_before = resident_mib();
    std::vector<double> program, curl, ratios;
    double stall = 0;
    double memory_after = 0;
    for (int i = 0; i < pairs; ++i) {
        const Got got = program_fetch(sources);
        const double baseline = curl_fetch(release_file, server.ca_file());
        if (got.seconds < 0 || baseline < 0) {
            std::fprintf(stderr, "%s fetch failed\n", got.seconds < 0 ? "the program's" : "curl's");
            return 1;
        }
        program.push_back(got.seconds);
        curl.push_back(baseline);
        ratios.push_back(baseline / got.seconds);
        stall = std::max(stall, got.stall_ms);
        memory_after = std::max(memory_after, resident_mib());
    }
    std::printf("getting the current yt-dlp, a 40 MiB release file over HTTPS (%s) on 127.0.0.1, "
                "%d pairs\n",
                ReleaseServer::http2_wanted() ? "HTTP/2" : "HTTP/1.1", pairs);
    std::printf("  program (fetch, check, in place): %.3f s (median)\n", median(program));
    std::printf("  curl of the same file:            %.3f s (median)   rate ratio %.2f (median of "
                "pairs; goal >= 0.8)\n",
                median(curl), median(ratios));
    std::printf("  memory: %.1f MiB before, %.1f MiB at most after   (flat: not the file's 40)\n",
                memory_before, memory_after);
    std::printf("  longest UI stall: %.0f ms (goal <= 50)\n", stall);
    for (QProcess *server : {&front, &files}) {
        server->kill();
        server->waitForFinished(-1);
    }
    return 0;
}
