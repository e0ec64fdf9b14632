#include "jobs/tool_getter.h"

#include "jobs/got_tools.h"
#include "jobs/version_check.h"
#include "process/process_groups.h"
#include "process/tool_process.h"
#include "release/release_fetch.h"
#include "release/sha256.h"
#include "release/signature_check.h"
#include "release/zip_entry.h"
#include "ytdlp/tool_output.h"
#include "ytdlp/tool_paths.h"
#include "ytdlp/tool_version.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

constexpr int progress_interval_ms = 200;
// A release's sums and signature are a few hundred bytes (2 KiB with every build listed);
// its yt-dlp some 35 MB.
constexpr qint64 most_small_file_bytes = 64 * 1024;
constexpr qint64 most_yt_dlp_bytes = 256 * 1024 * 1024;
// A buffered write that the disk refuses fails only at the flush, where Qt gives no
// reason ("Unknown error"); the fetch writes large pieces anyway.
constexpr QIODevice::OpenMode unbuffered_write = QIODevice::WriteOnly | QIODevice::Unbuffered;

struct Failed {
    QString why;
};

struct Cancelled {};

// The hash the sums give for a file name ("HASH  NAME", or "HASH *NAME" for binary mode).
QByteArray sum_for(const QByteArray &sums, const QString &name)
{
    for (const QByteArray &line : sums.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space != 64)
            continue;
        QByteArray file = line.mid(space + 1).trimmed();
        if (file.startsWith('*'))
            file.remove(0, 1);
        if (QString::fromUtf8(file) == name)
            return line.left(space).toLower();
    }
    return {};
}

class Getter {
public:
    Getter(RunHost &host, ProcessGroups &groups, const ToolRequest &request)
        : host_(host), groups_(groups), request_(request), fetch_(request.sources.fetch, groups),
          folder_(request.folder)
    {}

    JobOutcome run()
    {
        try {
            if (!QDir().mkpath(request_.folder))
                throw Failed{u"cannot create %1"_s.arg(native(request_.folder))};
            find_newest();
            const bool deno_there =
                Sha256::hex_of_file(folder_.filePath(request_.sources.deno_entry)) ==
                request_.sources.deno_entry_sha256;
            if (tag_.isEmpty() && deno_there) {
                say(u"deno %1 is already there"_s.arg(request_.sources.deno_version));
                return JobOutcome::done;
            }
            const std::optional<bool> go = host_.ask(u"Get the Current Tools"_s, plan(deno_there));
            if (!go)
                return JobOutcome::window_gone;
            if (!*go)
                throw Cancelled{};
            if (!tag_.isEmpty())
                get_yt_dlp();
            if (!deno_there)
                get_deno();
            return JobOutcome::done;
        } catch (const Cancelled &) {
            return host_.log(u"Getting the current tools was cancelled."_s)
                       ? JobOutcome::cancelled
                       : JobOutcome::window_gone;
        } catch (const Failed &failed) {
            const QString line = u"Could not get the current tools: %1. %2"_s.arg(
                failed.why, request_.yt_dlp_in_use
                                ? u"The tools in use stay."_s
                                : u"There is still no yt-dlp, and every download needs "
                                  u"one: try again."_s);
            if (!host_.log(line) || !host_.show_box(BoxKind::error, u"Error"_s, line))
                return JobOutcome::window_gone;
            return JobOutcome::failed;
        }
    }

private:
    static QString native(const QString &path) { return QDir::toNativeSeparators(path); }

    void say(const QString &line)
    {
        if (!host_.log(line))
            throw Cancelled{};
    }

    void check_cancel()
    {
        if (groups_.closed())
            throw Cancelled{};
    }

    // Fetches into a file, throwing what went wrong; what has arrived shows as it grows, a
    // few times a second: each showing waits for the UI thread.
    QByteArray fetch(const QUrl &url, QFile &into, qint64 most_bytes, const QString &what)
    {
        QString error;
        QByteArray sha256;
        QElapsedTimer since_shown;
        const bool fetched = fetch_.fetch_into(
            url, into, most_bytes, &sha256,
            [&](qint64 done, qint64 whole) {
                if (since_shown.isValid() && since_shown.elapsed() < progress_interval_ms &&
                    done != whole)
                    return;
                since_shown.start();
                const QLocale locale;
                host_.set_progress(whole > 0 ? int(100 * done / whole) : 0);
                host_.set_status(whole > 0
                                     ? u"%1: %2 of %3"_s.arg(what, locale.formattedDataSize(done),
                                                             locale.formattedDataSize(whole))
                                     : u"%1: %2"_s.arg(what, locale.formattedDataSize(done)));
            },
            &error);
        check_cancel();
        if (!fetched)
            throw Failed{error};
        return sha256;
    }

    QByteArray fetch_small(const QUrl &url, const QString &into)
    {
        QFile file(into);
        if (!file.open(unbuffered_write))
            throw Failed{file.errorString()};
        fetch(url, file, most_small_file_bytes, QFileInfo(into).fileName());
        file.close();
        if (!file.open(QIODevice::ReadOnly))
            throw Failed{file.errorString()};
        return file.readAll();
    }

    // A file in the tools folder, named after the tool, not yet anything the program runs.
    std::unique_ptr<QTemporaryFile> new_file(const QString &name)
    {
        auto file =
            std::make_unique<QTemporaryFile>(folder_.filePath(u".%1-XXXXXX.new"_s.arg(name)));
        // QTemporaryFile's own open(mode) is protected; QFile's reaches it.
        if (!static_cast<QFile &>(*file).open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            throw Failed{
                u"cannot write in %1: %2"_s.arg(native(request_.folder), file->errorString())};
        return file;
    }

    // A name this run made in the folder, free again once its object goes: rename() takes
    // only a free one.
    QString free_name(const QString &pattern)
    {
        QTemporaryFile file(folder_.filePath(pattern));
        if (!file.open())
            throw Failed{
                u"cannot write in %1: %2"_s.arg(native(request_.folder), file.errorString())};
        return file.fileName();
    }

    // Puts the checked file (of this SHA-256) in place of the tool, the old one moved aside
    // under a name of this run's own until the new one answers, and put back when it doesn't
    // (or the wait was cancelled). Then the old one goes if this program had put it there,
    // and is kept, under a name that says so, if not.
    void install(QTemporaryFile &file, const QString &name, const QByteArray &sha256,
                 std::optional<YtDlpChannel> channel,
                 const std::function<bool(const QString &)> &answers_right)
    {
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                            QFileDevice::ExeGroup | QFileDevice::ExeOther);
        const QString target = folder_.filePath(name);
        const QFileInfo old(target);
        const bool had_one = old.exists() || old.isSymLink();
        const QByteArray put_there = GotTools(request_.folder).sha256_of(name);
        const bool ours = had_one && !old.isSymLink() && !put_there.isEmpty() &&
                          Sha256::hex_of_file(target) == put_there;
        const QString suffix = old.suffix().isEmpty() ? QString() : u'.' + old.suffix();
        QString previous;
        if (had_one) {
            previous = ours ? free_name(u".%1-XXXXXX.previous"_s.arg(name))
                            : free_name(old.completeBaseName() + u"-kept-XXXXXX"_s + suffix);
            if (!QFile::rename(target, previous))
                throw Failed{u"cannot move the old %1 aside"_s.arg(name)};
        }
        const auto put_back = [&] {
            if (had_one)
                QFile::rename(previous, target);
        };
        if (!file.rename(target)) {
            put_back();
            throw Failed{u"cannot put the new %1 in place: %2"_s.arg(name, file.errorString())};
        }
        // Qt would still remove it, under its new name, once the object goes.
        file.setAutoRemove(false);
        const QString answer = core::_version_answer(groups_, target, {u"--version"_s});
        if (!answers_right(answer)) {
            QFile::remove(target); // the file this run wrote
            put_back();
            check_cancel();
            throw Failed{
                u"the new %1 did not answer with its version (\"%2\"); the old one is back"_s.arg(
                    name, answer)};
        }
        GotTools(request_.folder).record(name, sha256, channel);
        if (ours)
            QFile::remove(previous); // the file this program put there, as it put it
        check_cancel();
        if (had_one && !ours)
            say(u"The %1 that was in %2 is kept as %3: this program had not put it there"_s.arg(
                name, native(request_.folder), QFileInfo(previous).fileName()));
    }

    bool nightly() const { return request_.channel == YtDlpChannel::nightly; }

    // The newest release or nightly build, into tag_; left empty when the tool in use is that
    // one already, or a later one of the same build.
    void find_newest()
    {
        const ToolSources &sources = request_.sources;
        const QUrl releases = nightly() ? sources.yt_dlp_nightly_releases : sources.yt_dlp_releases;
        const QUrl latest = QUrl(releases.toString() + u"/latest"_s);
        say(u"Asking for the newest yt-dlp %1: %2"_s.arg(
            nightly() ? u"nightly build"_s : u"release"_s, latest.toDisplayString()));
        QString error;
        const std::optional<QUrl> tag_url = fetch_.redirect_of(latest, &error);
        check_cancel();
        if (!tag_url)
            throw Failed{error};
        const QString tag = tag_url->path().section(u'/', -1);
        const std::optional<YtDlpChannel> channel = yt_dlp_channel_of(tag);
        // What the server named is shown cut: it may be of any length.
        const auto cut = [](const QString &text, qsizetype most) {
            return text.size() > most ? text.left(most) + u"…"_s : text;
        };
        if (!tag_url->path().contains(u"/tag/"))
            throw Failed{u"%1 names no release"_s.arg(cut(tag_url->toDisplayString(), 100))};
        if (!channel)
            throw Failed{u"the newest release has no version we know: \"%1\""_s.arg(cut(tag, 40))};
        // yt-dlp's nightly workflow tags each build with its version, the day and the time.
        if (nightly() && *channel != YtDlpChannel::nightly)
            throw Failed{u"the newest nightly build has no nightly build's version (day and "
                         u"time, YYYY.MM.DD.HHMMSS): \"%1\""_s.arg(cut(tag, 40))};
        // The tool in use may lie elsewhere (a current one on the PATH): it is not fetched
        // again, and the runtime alone is got for it.
        const QString &current = request_.current_version;
        const std::optional<YtDlpChannel> in_use = yt_dlp_channel_of(current);
        if (in_use == request_.channel && !built_after(tag, current)) {
            say(u"%1 is the newest"_s.arg(yt_dlp_as_subject(current)));
            return;
        }
        // A nightly build of a day before the release in use has less of yt-dlp's code. The
        // way back to a release is never refused for its day: the user asked for it.
        if (nightly() && in_use == YtDlpChannel::stable &&
            *yt_dlp_release_date(tag) < *yt_dlp_release_date(current)) {
            say(u"%1 is newer than the newest nightly build, %2"_s.arg(yt_dlp_as_subject(current),
                                                                       tag));
            return;
        }
        tag_ = tag;
        base_ = releases.toString() + u"/download/"_s + tag + u'/';
    }

    // What the user is asked to let happen: each tool, its size, where from and where to.
    QString plan(bool deno_there)
    {
        const ToolSources &sources = request_.sources;
        // Its size, and the hosts it comes from: GitHub sends the bytes from a host of its own.
        const auto size_and_source = [this](const QUrl &url) {
            QString error;
            const std::optional<ReleaseFetch::Size> size = fetch_.size_of(url, &error);
            check_cancel();
            if (!size)
                throw Failed{error};
            const QString bytes =
                size->bytes < 0 ? u"size unknown"_s : QLocale().formattedDataSize(size->bytes);
            const QString from = size->from.host() == url.host()
                                     ? url.host()
                                     : u"%1, served by %2"_s.arg(url.host(), size->from.host());
            return std::pair{bytes, from};
        };
        QStringList lines{u"These are downloaded, checked before they run, and put in %1:"_s.arg(
            native(request_.folder))};
        const QString fingerprint = sources.release_key_fingerprint;
        if (!tag_.isEmpty()) {
            const auto [bytes, from] = size_and_source(QUrl(base_ + sources.yt_dlp_asset));
            lines << (nightly() ? u"• yt-dlp %1, yt-dlp's nightly build of its newest code, less "
                                  u"tested than a release (%2) from %3, checked against the "
                                  u"build's checksums, signed by the yt-dlp release key %4…%5"_s
                                : u"• yt-dlp %1 (%2) from %3, checked against its release's "
                                  u"checksums, signed by the yt-dlp release key %4…%5"_s)
                         .arg(tag_, bytes, from, fingerprint.left(4), fingerprint.right(4));
        }
        if (!deno_there) {
            const auto [bytes, from] = size_and_source(sources.deno_zip);
            lines << u"• deno %1 (%2), the JavaScript runtime yt-dlp needs for the video "
                     u"service, from %3, checked against its SHA-256 pinned in this program"_s.arg(
                         sources.deno_version, bytes, from);
        }
        return lines.join(u'\n');
    }

    void get_yt_dlp()
    {
        const ToolSources &sources = request_.sources;
        const QString tag = tag_;
        const QString name = QString::fromUtf16(yt_dlp_file_name);
        const QString base = base_;
        const QTemporaryDir checks;
        if (!checks.isValid())
            throw Failed{u"cannot make a temporary folder: %1"_s.arg(checks.errorString())};
        const QString sums_file = checks.filePath(u"SHA2-256SUMS"_s);
        const QByteArray sums = fetch_small(QUrl(base + u"SHA2-256SUMS"_s), sums_file);
        const QString signature = checks.filePath(u"SHA2-256SUMS.sig"_s);
        fetch_small(QUrl(base + u"SHA2-256SUMS.sig"_s), signature);
        if (const QString bad =
                check_signature(groups_, request_.gpgv, sources.release_key,
                                sources.release_key_fingerprint, signature, sums_file);
            !bad.isEmpty()) {
            check_cancel();
            throw Failed{u"the release's sums are %1"_s.arg(bad)};
        }
        const QString fingerprint = sources.release_key_fingerprint;
        say(u"Verified: signed by the yt-dlp release key %1…%2"_s.arg(fingerprint.left(4),
                                                                      fingerprint.right(4)));
        const QByteArray expected = sum_for(sums, sources.yt_dlp_asset);
        if (expected.isEmpty())
            throw Failed{u"the release's sums name no %1"_s.arg(sources.yt_dlp_asset)};

        say(u"Downloading %1 %2"_s.arg(sources.yt_dlp_asset, tag));
        const std::unique_ptr<QTemporaryFile> file = new_file(name);
        if (fetch(QUrl(base + sources.yt_dlp_asset), *file, most_yt_dlp_bytes,
                  u"yt-dlp "_s + tag) != expected)
            throw Failed{
                u"%1 does not match the release's signed sums"_s.arg(sources.yt_dlp_asset)};
        install(*file, name, expected, request_.channel,
                [&tag](const QString &answer) { return answer == tag; });
        say(u"%1 is ready: %2"_s.arg(yt_dlp_as_subject(tag), native(folder_.filePath(name))));
    }

    void get_deno()
    {
        const ToolSources &sources = request_.sources;
        const QString name = sources.deno_entry;
        say(u"Downloading deno %1"_s.arg(sources.deno_version));
        const QTemporaryDir zips;
        QFile zip(zips.filePath(u"deno.zip"_s));
        if (!zips.isValid() || !zip.open(unbuffered_write))
            throw Failed{u"cannot make a temporary file: %1"_s.arg(zip.errorString())};
        if (fetch(sources.deno_zip, zip, sources.deno_zip_most_bytes,
                  u"deno "_s + sources.deno_version) != sources.deno_zip_sha256)
            throw Failed{u"the deno archive does not match its pinned SHA-256"_s};
        zip.close();
        const std::unique_ptr<QTemporaryFile> file = new_file(name);
        QByteArray sha256;
        if (const QString error =
                extract_only_entry(zip.fileName(), name, file->fileName(), &sha256);
            !error.isEmpty())
            throw Failed{u"the deno archive: %1"_s.arg(error)};
        if (sha256 != sources.deno_entry_sha256)
            throw Failed{u"%1 does not match its pinned SHA-256"_s.arg(name)};
        say(u"Verified: deno %1 matches its pinned SHA-256"_s.arg(sources.deno_version));
        const QString version = sources.deno_version;
        install(*file, name, sources.deno_entry_sha256, std::nullopt,
                [&version](const QString &answer) {
                    return answer.startsWith(u"deno "_s + version + u' ') ||
                           answer == u"deno "_s + version;
                });
        say(u"deno %1 is ready: %2"_s.arg(version, native(folder_.filePath(name))));
    }

    RunHost &host_;
    ProcessGroups &groups_;
    const ToolRequest &request_;
    ReleaseFetch fetch_;
    QDir folder_;
    QString tag_;  // the release to get; empty: none
    QString base_; // where its files lie
};

} // namespace

JobOutcome core::_get_current_tools(RunHost &host, ProcessGroups &groups,
                                    const ToolRequest &request)
{
    return Getter(host, groups, request).run();
}
