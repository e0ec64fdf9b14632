// The real window of the Windows build, run under wine from the portable folder, with the
// Windows stand-in as yt-dlp.exe and deno.exe beside it, and the bundle's own ffmpeg.exe
// (check_windows_bundle.sh lays it out). There is no Qt Test for Windows here, so this is a small
// driver of its own: each check prints PASS or FAIL with what it saw, every wait has a limit, and
// the first failure ends it with exit code 1 ("0 failed" is the last line only when all passed).
// Like the program, it is a desktop executable, with no console of its own for its children to
// share. "beside" runs the window with the tools beside it; "alone" without them; "getter"
// gets them, then downloads with them; "nightly" gets the nightly build in their place, and
// back.
#include "downloader_gui/log_view.h"
#include "downloader_gui/program_window.h"
#include "downloader_gui/youtube_downloader_gui.h"
#include "tests/support/transcripts.h"

#include <windows.h>

#include <tlhelp32.h>
#include <wincrypt.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The first failure ends the driver at once: what follows a failed step waits on what that
// step never did, and a window left half-way may never close. Ending the process closes its
// job objects, and with them the tools it started.
void check(bool passed, const QString &what, const QString &seen = {})
{
    // What was seen, only where it was not what was expected.
    const bool tell = !passed && !seen.isEmpty();
    std::printf("%s: %s%s%s\n", passed ? "PASS" : "FAIL", what.toUtf8().constData(),
                tell ? ": " : "", tell ? seen.toUtf8().constData() : "");
    if (!passed)
        std::printf("1 failed\n");
    std::fflush(stdout);
    if (!passed)
        TerminateProcess(GetCurrentProcess(), 1);
}

void check(bool passed, const char *what, const QString &seen = {})
{
    check(passed, QString::fromUtf8(what), seen);
}

// Runs the event loop until the condition holds, for at most the limit.
bool wait_until(const std::function<bool()> &condition, int limit_ms = 10'000)
{
    for (QDeadlineTimer deadline(limit_ms); !condition();) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The processes wine runs under the tool's name, as its own process list shows them.
int tools_running()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry))
        count += _wcsicmp(entry.szExeFile, L"yt-dlp.exe") == 0 ? 1 : 0;
    CloseHandle(snapshot);
    return count;
}

// Message boxes as a user sees them: each recorded and closed with its OK button.
class Boxes : public QObject {
public:
    struct Seen {
        QString title;
        QString text;
    };
    QList<Seen> seen;

    Boxes()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen.append({box->windowTitle(), box->text()});
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start(10);
    }

private:
    QTimer timer_;
};

const QString url_start = u"https://www.youtube.com/watch?v="_s;

struct Window {
    QWidget root;
    std::unique_ptr<YouTubeDownloaderGUI> gui = open_program_window(root);

    QStringList log() const
    {
        gui->form.log_text->show_waiting_lines();
        return gui->form.log_text->toPlainText().split(u'\n');
    }
    QString log_text() const { return log().join(u"\n  "_s); }
    bool logged(const QString &line) const { return log().contains(line); }
    bool idle() const { return gui->form.download_btn->isEnabled() && !gui->is_downloading; }
    // Starts a download of the stand-in's mode, as the button does.
    void start(const QString &mode)
    {
        gui->url_var.set(url_start + mode);
        gui->form.download_btn->click();
    }
    // A download of that mode, to its end and its box.
    bool run_to_its_box(Boxes &boxes, const QString &mode)
    {
        boxes.seen.clear();
        start(mode);
        return wait_until([&] { return idle() && !boxes.seen.isEmpty(); });
    }
    void check_logged(const QStringList &lines) const
    {
        for (const QString &line : lines)
            check(logged(line), u"the log holds \""_s + line + u'"', log_text());
    }
};

void with_the_tools_beside_it()
{
    const QString beside = QCoreApplication::applicationDirPath();
    Boxes boxes;
    Window window;
    check(QDir::toNativeSeparators(window.gui->tools.yt_dlp_path) ==
              QDir::toNativeSeparators(beside + u"/yt-dlp.exe"_s),
          "yt-dlp.exe beside the program is the one it runs", window.gui->tools.yt_dlp_path);
    // Started from its own folder, as a double click starts it.
    check(!window.root.windowIcon().pixmap(32, 32).isNull(),
          "the window's icon is icon.ico of the working folder");
    check(wait_until([&] { return !window.gui->tools.yt_dlp_version.isEmpty(); }),
          "the version check answers", window.log_text());
    check(!window.log_text().contains(u"Warning"_s) && window.gui->notice.tools_frame->isHidden(),
          "no warning and no offer", window.log_text());

    QTemporaryDir dir;
    const QString folder = dir.filePath(u"downloads"_s);
    window.gui->download_folder.set(folder);
    const QString url = url_start + u"ok"_s;
    check(window.run_to_its_box(boxes, u"ok"_s), "a whole download ends, with its box",
          window.log_text());
    check(boxes.seen.size() == 1 && boxes.seen.first().title == u"Success"_s &&
              boxes.seen.first().text == u"1 video downloaded successfully!"_s,
          "the box says it succeeded", boxes.seen.value(0).text);
    // The bundle's own ffmpeg.exe, beside the program, is handed to the tool.
    window.check_logged(
        {u"[1/1] Starting video download: "_s + url,
         played_lines(u"merge"_s).filter(u"% of"_s).value(0, u"no transcript"_s),
         u"converting in a child of the tool"_s, u"console window: none"_s,
         u"PYTHONIOENCODING=utf-8"_s,
         u"ffmpeg location: "_s + QDir::toNativeSeparators(beside + u"/ffmpeg.exe"_s),
         u"✓ Successfully downloaded: "_s + url});
    check(window.gui->form.progress_bar->value() == window.gui->form.progress_bar->maximum(),
          "the bar is full");
    check(window.gui->status_var.get() == u"Completed: 1/1 download successful"_s, "the summary",
          window.gui->status_var.get());
    // Made by the bundle's ffmpeg.exe, which the stand-in runs as yt-dlp runs it.
    const auto result_starts = [&folder](const QString &pattern, qsizetype at,
                                         const QByteArray &bytes) {
        const QStringList files = QDir(folder).entryList({pattern}, QDir::Files);
        QFile file(files.size() == 1 ? QDir(folder).filePath(files.first()) : QString());
        return file.open(QIODevice::ReadOnly) && file.read(at + bytes.size()).mid(at) == bytes;
    };
    check(result_starts(u"*.mp4"_s, 4, "ftyp"), "the MP4 ffmpeg.exe made is in the folder",
          QDir(folder).entryList(QDir::Files).join(u", "_s));
    window.gui->download_type.set(DownloadType::audio);
    check(window.run_to_its_box(boxes, u"ok"_s) && boxes.seen.value(0).title == u"Success"_s,
          "an MP3 download ends, with its box", window.log_text());
    check(result_starts(u"*.mp3"_s, 0, "ID3"), "the MP3 ffmpeg.exe made is in the folder",
          QDir(folder).entryList(QDir::Files).join(u", "_s));
    window.gui->download_type.set(DownloadType::video);

    // Firefox alone of the browsers here; a cookies file reaches the tool as the run's copy.
    QStringList offered;
    for (int i = 0; i < window.gui->form.cookies_combo->count(); ++i)
        offered.append(window.gui->form.cookies_combo->itemText(i));
    check(offered == QStringList{u"None"_s, u"Firefox"_s} &&
              window.gui->form.cookies_file_btn->isVisible(),
          "Cookies from: offers None and Firefox, and a file beside", offered.join(u", "_s));
    const QString cookies = dir.filePath(u"cookies.txt"_s);
    const QByteArray exported =
        "# Netscape HTTP Cookie File\n.youtube.com\tTRUE\t/\tTRUE\t0\tSID\tv\n";
    QFile cookies_file(cookies);
    check(cookies_file.open(QIODevice::WriteOnly) &&
              cookies_file.write(exported) == exported.size(),
          "a cookies file is written");
    cookies_file.close();
    check(window.gui->choose_cookies_file(cookies), "the cookies file is taken");
    check(window.run_to_its_box(boxes, u"ok"_s) && boxes.seen.value(0).title == u"Success"_s,
          "a download with cookies ends, with its box", window.log_text());
    const QString handed = window.log().filter(u"cookies: "_s).value(0).mid(9);
    check(window.logged(u"Cookies from "_s + QDir::toNativeSeparators(cookies)) &&
              !handed.isEmpty() && QFileInfo(handed) != QFileInfo(cookies) &&
              !QFileInfo::exists(handed),
          "the tool is handed the run's copy, gone with the run", handed);
    check(cookies_file.open(QIODevice::ReadOnly) && cookies_file.readAll() == exported,
          "the user's cookies file is as it was");
    window.gui->form.choice(&RunChoices::cookies_file).set(QString());

    check(window.run_to_its_box(boxes, u"fail"_s), "a failed download ends, with its box",
          window.log_text());
    check(!boxes.seen.isEmpty() && boxes.seen.first().title == u"Error"_s, "the box says it failed",
          boxes.seen.value(0).title);
    check(window.logged(played_error(u"failure"_s)) && window.gui->form.progress_bar->value() == 0,
          "the tool's error is in the log and the bar empty", window.log_text());

    boxes.seen.clear();
    const qsizetype before_stop = window.log().size();
    window.start(u"hang"_s);
    check(wait_until([&] { return tools_running() == 2; }), "the tool and its child run");
    // A leading dot hides nothing in Explorer.
    if (const QString no = qEnvironmentVariable("VELSAMO_NO_DOS_ATTRIBUTES"); !no.isEmpty()) {
        std::printf("SKIP: the partial folder's hidden attribute: %s\n", no.toUtf8().constData());
        std::fflush(stdout);
    } else {
        const DWORD partial = GetFileAttributesW(
            QDir::toNativeSeparators(folder + u"/.velsamo-partial"_s).toStdWString().c_str());
        check(partial != INVALID_FILE_ATTRIBUTES && (partial & FILE_ATTRIBUTE_DIRECTORY) &&
                  (partial & FILE_ATTRIBUTE_HIDDEN),
              "the partial folder is hidden", QString::number(partial, 16));
    }
    window.gui->form.stop_btn->click();
    check(wait_until([&] { return window.idle(); }), "Stop ends the run",
          window.gui->status_var.get());
    check(window.gui->status_var.get() == u"Stopped: 0 downloads successful"_s,
          "the summary says it stopped", window.gui->status_var.get());
    // The ended tool is stopped, not failed: the job's end reads as the tool's own otherwise.
    window.check_logged(
        {u"Download stopped by the user at entry 1 of 1: "_s + url_start + u"hang"_s,
         u"Failed: 0"_s, u"Not downloaded (stopped): 1"_s});
    const QString stop_log = window.log().mid(before_stop).join(u"\n  "_s);
    check(!stop_log.contains(u"Failed to download"_s) &&
              window.gui->form.progress_bar->value() == 0,
          "the stopped entry is not counted as failed, and the bar is empty", stop_log);
    check(wait_until([] { return tools_running() == 0; }, 5'000),
          "no process of the run is left after Stop",
          QString::number(tools_running()) + u" running"_s);
    check(boxes.seen.isEmpty(), "no box after Stop");
    // Nothing was on its way: no partial folder is left, after a Stop as after a close.
    const QString partial = folder + u"/.velsamo-partial"_s;
    check(!QFileInfo::exists(partial), "no partial folder is left after Stop");

    window.start(u"hang"_s);
    check(wait_until([&] { return tools_running() == 2; }), "the next run's tool and child run");
    window.root.close();
    check(wait_until([] { return tools_running() == 0; }, 5'000),
          "no process of the run is left once the window closed mid-run",
          QString::number(tools_running()) + u" running"_s);
    check(wait_until([&] { return !QFileInfo::exists(partial); }, 5'000),
          "no partial folder is left once the window closed mid-run");
}

void without_the_tools()
{
    Window window;
    check(window.logged(u"Warning: yt-dlp.exe not found in application directory"_s),
          "the warning of a missing tool", window.log_text());
    const QString downloads =
        QDir::toNativeSeparators(QDir::homePath() + u"/Downloads/YouTube Videos"_s);
    check(window.gui->form.folder_entry->text() == downloads, "the folder is the user's Downloads",
          window.gui->form.folder_entry->text() + u" against "_s + downloads);
    check(window.log_text().contains(u"Warning: no ffmpeg.exe beside the program or on the PATH"_s),
          "the warning of a missing ffmpeg", window.log_text());
    check(wait_until([&] { return window.gui->notice.tools_frame->isVisible(); }) &&
              window.gui->notice.get_tools_btn->isVisible() &&
              window.gui->notice.get_tools_btn->text() == u"&Get the current yt-dlp"_s,
          "the offer to get it", window.gui->notice.get_tools_btn->text());
    // Said once, in words: not again as a failed start for its version.
    check(!window.log_text().contains(u"could not be run"_s) &&
              !window.log_text().contains(u"Process failed to start"_s),
          "the missing tool is said once", window.log_text());
}

// The loopback release server check_windows_bundle.sh serves: its sources in the
// arguments, in ToolSources' order.
ToolSources sources_from(const QStringList &given)
{
    QFile key(given.value(1));
    ToolSources sources;
    sources.yt_dlp_releases = QUrl(given.value(0));
    sources.yt_dlp_asset = u"yt-dlp.exe"_s;
    sources.release_key = key.open(QIODevice::ReadOnly) ? key.readAll() : QByteArray();
    sources.release_key_fingerprint = given.value(2);
    sources.deno_version = u"2.9.1"_s;
    sources.deno_zip = QUrl(given.value(3));
    sources.deno_zip_sha256 = given.value(4).toLatin1();
    sources.deno_entry = u"deno.exe"_s;
    sources.deno_entry_sha256 = given.value(5).toLatin1();
    sources.deno_zip_most_bytes = given.value(6).toLongLong();
    sources.fetch.allowed_hosts = {u"127.0.0.1"_s};
    sources.fetch.trusted_certificates = QSslCertificate::fromPath(given.value(7));

    // Schannel takes no certificate authority from the program's TLS settings: the test's is
    // made one of this wine prefix's roots, as a test CA is installed on Windows.
    const QByteArray ca = sources.fetch.trusted_certificates.value(0).toDer();
    const HCERTSTORE roots =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    check(roots && CertAddEncodedCertificateToStore(
                       roots, X509_ASN_ENCODING, reinterpret_cast<const BYTE *>(ca.data()),
                       DWORD(ca.size()), CERT_STORE_ADD_REPLACE_EXISTING, nullptr),
          "the test's certificate authority is trusted in this prefix");
    CertCloseStore(roots, 0);
    return sources;
}

// The getter against it: both tools land beside the program, and the next run takes them.
void getting_the_tools(const QStringList &given)
{
    const QString beside = QCoreApplication::applicationDirPath();
    const ToolSources sources = sources_from(given);
    Boxes boxes;
    Window window;
    window.gui->window_tools.tool_sources = sources;
    check(wait_until([&] { return window.gui->notice.get_tools_btn->isVisible(); }),
          "the offer to get the tools", window.log_text());
    window.gui->notice.get_tools_btn->click();
    check(wait_until([&] { return window.gui->notice.tools_frame->isHidden(); }, 30'000),
          "the tools are got", window.log_text());
    check(boxes.seen.size() == 1 && boxes.seen.first().title == u"Get the Current Tools"_s,
          "the question was asked, and only it", boxes.seen.value(boxes.seen.size() - 1).text);
    window.check_logged({u"Verified: signed by the yt-dlp release key "_s + given.value(2).left(4) +
                             u"…"_s + given.value(2).right(4),
                         u"Verified: deno 2.9.1 matches its pinned SHA-256"_s});
    for (const char *name : {"yt-dlp.exe", "deno.exe"})
        check(QFileInfo(beside + u'/' + QLatin1StringView(name)).isFile(),
              QLatin1StringView(name) + u" is beside the program"_s);
    check(QDir::toNativeSeparators(window.gui->tools.yt_dlp_path) ==
              QDir::toNativeSeparators(beside + u"/yt-dlp.exe"_s),
          "the window runs the yt-dlp got", window.gui->tools.yt_dlp_path);

    QTemporaryDir dir;
    window.gui->download_folder.set(dir.filePath(u"downloads"_s));
    check(window.run_to_its_box(boxes, u"ok"_s), "the next download ends, with its box",
          window.log_text());
    check(!boxes.seen.isEmpty() && boxes.seen.first().title == u"Success"_s,
          "the next download succeeds with them", window.log_text());
    const QString runtime = u"JavaScript runtime: deno:"_s;
    check(window.logged(runtime + QDir::toNativeSeparators(beside + u"/deno.exe"_s)) ||
              window.logged(runtime + beside + u"/deno.exe"_s),
          "the deno got is the tool's runtime", window.log_text());
}

// The same server with the sums signed by another key: refused, and the yt-dlp.exe beside
// the program stays as it was.
void a_foreign_signature_keeps_the_tool(const QStringList &given)
{
    const QString tool = QCoreApplication::applicationDirPath() + u"/yt-dlp.exe"_s;
    QFile before_file(tool);
    const QByteArray before = before_file.open(QIODevice::ReadOnly) ? before_file.readAll() : "";
    before_file.close();
    Boxes boxes;
    Window window;
    window.gui->window_tools.tool_sources = sources_from(given);
    // An old tool, so that the newest release is fetched and its signature checked.
    check(wait_until([&] { return !window.gui->tools.yt_dlp_version.isEmpty(); }),
          "the version check answers", window.log_text());
    window.gui->tools.yt_dlp_version = u"2023.03.04"_s;
    window.gui->get_current_tools();
    check(wait_until([&] { return !window.gui->window_tools.getting_tools; }, 30'000),
          "the getter ends", window.log_text());
    check(boxes.seen.size() == 2 && boxes.seen.last().title == u"Error"_s &&
              boxes.seen.last().text.contains(u"not signed by the yt-dlp release key"_s),
          "a foreign signature is refused, in a box", boxes.seen.value(boxes.seen.size() - 1).text);
    QFile after(tool);
    check(!before.isEmpty() && after.open(QIODevice::ReadOnly) && after.readAll() == before,
          "the yt-dlp.exe beside the program is as it was");
    check(!QFileInfo::exists(QCoreApplication::applicationDirPath() + u"/deno.exe"_s),
          "no deno.exe was put beside it");
}

// The nightly build, got as strictly as a release: a current release the service changed under
// (what 2026.08.19 printed) is offered it; one signed by another key is refused and the tool
// stays; a good one lands beside the program and runs the next download; the way back lands
// the release again. In the folder the getter got the tools into.
void getting_the_nightly(const QStringList &given)
{
    const QString build = given.value(0);
    const QString tool = QCoreApplication::applicationDirPath() + u"/yt-dlp.exe"_s;
    const auto tool_bytes = [&tool] {
        QFile file(tool);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ToolSources sources = sources_from(given.mid(3));
    Boxes boxes;
    Window window;
    window.gui->window_tools.tool_sources = sources;
    check(wait_until([&] { return window.gui->tools.known_current; }),
          "the release in use is current, with its runtime", window.log_text());
    QTemporaryDir dir;
    window.gui->download_folder.set(dir.filePath(u"downloads"_s));
    check(window.run_to_its_box(boxes, u"service-no-player"_s),
          "a download the service changed under ends, with its box", window.log_text());
    check(wait_until([&] { return window.gui->notice.get_nightly_btn->isVisible(); }) &&
              window.gui->notice.get_tools_btn->isHidden(),
          "the nightly build is offered, and only it", window.log_text());
    check(window.log_text().contains(u"Hint: yt-dlp "_s + window.gui->tools.yt_dlp_version +
                                     u" is a recent stable release"_s),
          "the hint names the nightly build", window.log_text());

    const QByteArray before = tool_bytes();
    window.gui->window_tools.tool_sources.yt_dlp_nightly_releases = QUrl(given.value(1));
    boxes.seen.clear();
    window.gui->notice.get_nightly_btn->click();
    check(wait_until([&] { return !window.gui->window_tools.getting_tools; }, 30'000),
          "the getter ends", window.log_text());
    check(boxes.seen.size() == 2 && boxes.seen.last().title == u"Error"_s &&
              boxes.seen.last().text.contains(u"not signed by the yt-dlp release key"_s),
          "a nightly build signed by another key is refused, in a box",
          boxes.seen.value(boxes.seen.size() - 1).text);
    check(tool_bytes() == before, "the yt-dlp.exe beside the program is as it was");

    window.gui->window_tools.tool_sources.yt_dlp_nightly_releases = QUrl(given.value(2));
    qputenv("STANDIN_VERSION", build.toUtf8());
    boxes.seen.clear();
    window.gui->notice.get_nightly_btn->click();
    check(wait_until([&] { return !window.gui->window_tools.getting_tools; }, 30'000),
          "the getter ends", window.log_text());
    check(boxes.seen.size() == 1 &&
              boxes.seen.first().text.contains(u"yt-dlp "_s + build +
                                               u", yt-dlp's nightly build of its newest code"_s) &&
              boxes.seen.first().text.contains(u") from 127.0.0.1, checked"_s),
          "the question names the nightly build and its host", boxes.seen.value(0).text);
    window.check_logged(
        {u"yt-dlp "_s + build + u", nightly build, is ready: "_s + QDir::toNativeSeparators(tool)});
    check(wait_until([&] { return window.gui->notice.back_to_stable_btn->isVisible(); }),
          "the way back to a release is offered", window.log_text());
    window.check_logged({u"yt-dlp "_s + build + u", nightly build"_s});
    check(window.run_to_its_box(boxes, u"ok"_s) && boxes.seen.value(0).title == u"Success"_s,
          "the next download succeeds with it", window.log_text());

    const QString release = QDate::currentDate().toString(u"yyyy.MM.dd"_s);
    qputenv("STANDIN_VERSION", release.toUtf8());
    boxes.seen.clear();
    window.gui->notice.back_to_stable_btn->click();
    check(wait_until([&] { return !window.gui->window_tools.getting_tools; }, 30'000),
          "the getter ends", window.log_text());
    window.check_logged(
        {u"yt-dlp "_s + release + u" is ready: "_s + QDir::toNativeSeparators(tool)});
    check(wait_until([&] { return window.gui->notice.tools_frame->isHidden(); }),
          "back on the release, nothing is offered", window.log_text());
}

} // namespace

int main(int argc, char *argv[])
{
    prepare_program_process();
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"velsamo-downloader"_s);
    // Current, so that only what these checks plant draws a warning.
    qputenv("STANDIN_VERSION", QDate::currentDate().toString(u"yyyy.MM.dd"_s).toUtf8());
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (which == u"beside")
        with_the_tools_beside_it();
    else if (which == u"alone")
        without_the_tools();
    else if (which == u"getter")
        getting_the_tools(QCoreApplication::arguments().mid(2));
    else if (which == u"foreign")
        a_foreign_signature_keeps_the_tool(QCoreApplication::arguments().mid(2));
    else if (which == u"nightly")
        getting_the_nightly(QCoreApplication::arguments().mid(2));
    else
        check(false, u"which checks: beside or alone"_s, which);
    std::printf("0 failed\n");
    return 0;
}
