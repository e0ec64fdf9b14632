#include "jobs/download_run.h"

#include "jobs/entry_files.h"
#include "jobs/prepared_invocation.h"
#include "jobs/progress_log.h"
#include "jobs/run_host.h"
#include "process/line_reader.h"
#include "process/output_lines.h"
#include "process/tool_process.h"
#include "text/clock_text.h"
#include "urls/url_check.h"
#include "ytdlp/cookies.h"
#include "ytdlp/download_arguments.h"
#include "ytdlp/download_type.h"
#include "ytdlp/failure_hints.h"
#include "ytdlp/playlist_progress.h"
#include "ytdlp/result_record.h"
#include "ytdlp/tool_output.h"
#include "ytdlp/track_notes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The window going is no failure of the run: every host call is wrapped in must(), which
// unwinds the run from wherever it is, ending the tool with its ToolProcess on the way, so
// that no further step, summary or box is tried at a window that is no longer there.
// A stop by the user is a way of ending the run like any other, and takes the usual path.
struct WindowGone {};

void must(bool window_still_there)
{
    if (!window_still_there)
        throw WindowGone{};
}

// Code points, not UTF-16 units: a character outside the BMP is never cut in half.
QString first_characters(const QString &text, qsizetype count)
{
    const QList<uint> code_points = text.toUcs4();
    if (code_points.size() <= count)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(code_points.constData()), count);
}

QElapsedTimer started_clock()
{
    QElapsedTimer clock;
    clock.start();
    return clock;
}

using Count = EntryFiles::Count;
using End = EntryFiles::End;

// What became of one entry: how its tool ended, and its videos.
struct EntryEnd {
    End end;
    Count count;
};

Count &operator+=(Count &total, const Count &entry)
{
    total.downloaded += entry.downloaded;
    total.already_there += entry.already_there;
    total.failed += entry.failed;
    total.not_downloaded += entry.not_downloaded;
    return total;
}

// What the entry asked of the tracks, for the log to say what a video lacked.
struct TrackChoices {
    SubtitlesChoice subtitles{};
    QString audio_language{};
};

class EntryDownload {
public:
    EntryDownload(RunHost &host, ProcessGroups &groups, FailureHints &hints, qsizetype position,
                  qsizetype total)
        : host_(host), groups_(groups), hints_(hints), position_(position), total_(total)
    {}

    EntryEnd run(const QStringList &arguments, const QString &program, const QString &url,
                 EntryFiles &files, const QString &record_file, const TrackChoices &tracks)
    {
        url_start_ = first_characters(url, 50);
        QString not_ready;
        if (!files.prepare(&not_ready))
            return {End::failed, error(url, not_ready, Count{.failed = 1})};
        ResultRecord record(record_file);
        ToolProcess tool(groups_, ToolProcess::Channels::merged);
        if (!tool.start(program, arguments)) {
            if (tool.outcome() == ToolOutcome::cancelled)
                return {End::stopped, Count{.not_downloaded = 1}};
            return {End::failed, error(url, tool.error(), Count{.failed = 1})};
        }
        // Should this program die, its watchdog takes the record and its folder along.
        tool.set_run_file(record_file);
        LineReader reader;
        // The record is read first: the tool writes it before it announces the step, so the
        // step's file is known before the window shows it. Each result goes into the folder
        // as soon as the tool has finished it.
        bool read = false;
        bool window_gone = false;
        try {
            read = read_output_lines(
                tool, reader,
                [&](const QStringList &lines) {
                    follow(record, files, tool);
                    show(lines);
                    show_conversion();
                    log_saved(files.take_results(record));
                },
                [&] {
                    follow(record, files, tool);
                    show_conversion();
                });
        } catch (const WindowGone &) {
            window_gone = true;
        }
        if (!read)
            tool.end();
        else
            tool.wait_for_end(-1);
        record.read_more();
        // The folder first, whatever the window does: the window gone leaves it as a stop
        // does, what the tool finished moved out and what it was converting gone.
        const End end = window_gone ? End::stopped : end_of(tool, read);
        const QStringList saved = files.take_results(record);
        const Count count = files.finish(record, end);
        if (window_gone)
            throw WindowGone{};
        flush_progress();
        log_saved(saved);
        for (const QString &kept : files.not_moved())
            must(host_.log(u"✗ Could not move the finished file into the folder: %1"_s.arg(kept)));
        if (end == End::stopped)
            return {end, count};
        if (!read)
            return {end, error(url, reader.error(), count)};
        log_outcome(url, count, files);
        log_missing_covers(record);
        for (const QString &note : track_notes(record, tracks.subtitles, tracks.audio_language))
            must(host_.log(note));
        return {end, count};
    }

    QString last_error() const { return last_error_; }

private:
    // A tool that ended by itself ended the entry, however late the stop came; output that
    // could not be read is a failure, whatever the tool's exit said.
    static End end_of(const ToolProcess &tool, bool read)
    {
        switch (tool.outcome()) {
        case ToolOutcome::cancelled:
            return End::stopped;
        case ToolOutcome::succeeded:
            return read ? End::succeeded : End::failed;
        default:
            return End::failed;
        }
    }

    // The tool's record, as it grows: the conversion under way is the file to remove should
    // the tool not end by itself, and whether one is under way.
    void follow(ResultRecord &record, const EntryFiles &files, ToolProcess &tool)
    {
        if (!record.read_more() || record.videos().isEmpty())
            return;
        const ResultRecord::Video &video = record.videos().last();
        const QString unfinished =
            video.result.isEmpty() ? files.unfinished_output(video.input) : QString();
        if (unfinished != unfinished_) {
            unfinished_ = unfinished;
            tool.set_unfinished_file(unfinished_);
        }
        const bool converting = video.result.isEmpty() && !video.input.isEmpty();
        if (converting != converting_) {
            converting_ = converting;
            converting_since_.start();
            shown_seconds_ = -1;
            // The next video of a playlist downloads again.
            if (!converting)
                must(host_.set_status(
                    u"Downloading %1/%2: %3..."_s.arg(position_).arg(total_).arg(url_start_)));
        }
    }

    // A merge or a conversion takes seconds to minutes in silence: the bar is busy (the last
    // progress lines may come after the record said so) and the status counts the time.
    void show_conversion()
    {
        if (!converting_)
            return;
        if (!bar_busy_) {
            bar_busy_ = true;
            must(host_.set_progress_busy());
        }
        const qint64 seconds = converting_since_.elapsed() / 1000;
        if (seconds == shown_seconds_)
            return;
        shown_seconds_ = seconds;
        must(host_.set_status(u"Converting %1/%2: %3... (%4)"_s.arg(position_).arg(total_).arg(
            url_start_, clock_text(seconds))));
    }

    void log_outcome(const QString &url, const Count &count, const EntryFiles &files)
    {
        const bool playlist = files.was_playlist();
        if (count.failed == 0) {
            hints_.forget_entry();
            if (playlist)
                must(host_.log(
                    u"✓ Successfully downloaded playlist (%1 downloaded, %2 already in the folder): %3"_s
                        .arg(count.downloaded)
                        .arg(count.already_there)
                        .arg(url)));
            else if (count.already_there > 0)
                must(host_.log(u"✓ Already in the folder, not downloaded again: %1"_s.arg(url)));
            else
                must(host_.log(u"✓ Successfully downloaded: %1"_s.arg(url)));
            return;
        }
        if (playlist && count.downloaded + count.already_there > 0)
            must(host_.log(
                u"✗ Playlist partly downloaded (%1 downloaded, %2 already in the folder, %3 failed): %4"_s
                    .arg(count.downloaded)
                    .arg(count.already_there)
                    .arg(count.failed)
                    .arg(url)));
        else
            must(host_.log(u"✗ Failed to download: %1"_s.arg(url)));
        log_hints();
    }

    Count error(const QString &url, const QString &description, const Count &count)
    {
        last_error_ = description;
        must(host_.log(u"✗ Error downloading %1: %2"_s.arg(url, description)));
        log_hints();
        return count;
    }

    void log_hints()
    {
        for (const QString &hint : hints_.take_for_failed_entry())
            must(host_.log(hint));
    }

    // A cover that could not be fetched fails nothing: the file is kept without one.
    void log_missing_covers(const ResultRecord &record)
    {
        for (const ResultRecord::Video &video : record.videos())
            if (!video.result.isEmpty() && video.cover_named && !video.cover_fetched)
                must(host_.log(u"no cover: the thumbnail of %1 could not be fetched, and the file "
                               u"has none"_s.arg(QFileInfo(video.result).fileName())));
    }

    // Where each result went: the tool's own lines name the partial folder.
    void log_saved(const QStringList &paths)
    {
        for (const QString &path : paths)
            must(host_.log(u"Saved: %1"_s.arg(QDir::toNativeSeparators(path))));
    }

    // A progress line held back is logged before any other line, and at the entry's end.
    void flush_progress()
    {
        if (const std::optional<QString> held = progress_log_.take_held())
            must(host_.log(*held));
    }

    void show(const QStringList &lines)
    {
        for (const QString &raw : lines) {
            QString line = raw.trimmed();
            if (line.isEmpty())
                continue;
            const OutputLine said = read_output_line(line);
            if (said.shown_instead)
                line = *said.shown_instead;
            if (said.quiet)
                continue;
            if (!said.percent)
                flush_progress();
            if (said.passed_over) {
                must(host_.log(u"[download] %1: already in the folder, not downloaded again"_s.arg(
                    *said.passed_over)));
                continue;
            }
            progress_.note(said.item);
            // The line that tells why, for the entry's row: the tool's last error, else its
            // last word.
            if (!said.error.isEmpty())
                last_error_ = said.error;
            else if (!tool_said_error_)
                last_error_ = line;
            tool_said_error_ = tool_said_error_ || !said.error.isEmpty();
            hints_.note(said.signs);
            // An error written straight after a progress line that had no line end gets a
            // line of its own, where a reader sees it.
            const bool glued = !said.error.isEmpty() && said.error.size() < line.size();
            const QString shown = glued ? line.chopped(said.error.size()).trimmed() : line;
            if (said.percent) {
                const double entry_percent = progress_.entry_percent(*said.percent);
                bar_busy_ = false;
                const bool logged = progress_log_.shows(shown, clock_.elapsed());
                must(host_.log_progress(logged ? shown : QString(),
                                        ((position_ - 1) * 100 + entry_percent) / double(total_),
                                        entry_percent));
            } else {
                must(host_.log(shown));
            }
            if (glued)
                must(host_.log(said.error));
        }
    }

    RunHost &host_;
    ProcessGroups &groups_;
    FailureHints &hints_;
    qsizetype position_;
    qsizetype total_;
    PlaylistProgress progress_;
    QString url_start_; // as the status shows it
    bool converting_ = false;
    QElapsedTimer converting_since_;
    bool bar_busy_ = false;     // as the host was last told
    qint64 shown_seconds_ = -1; // of the conversion, as the status last said
    QString unfinished_;        // as the tool was last told
    QString last_error_;
    bool tool_said_error_ = false; // last_error_ is the tool's "ERROR:" line
    ProgressLog progress_log_;
    QElapsedTimer clock_ = started_clock();
};

EntryState state_of(const EntryEnd &entry)
{
    if (entry.end == End::stopped)
        return EntryState::not_downloaded;
    if (entry.count.failed > 0)
        return EntryState::failed;
    return entry.count.downloaded == 0 ? EntryState::already_there : EntryState::downloaded;
}

// "1 video", "2 videos".
QString counted(qsizetype number, const QString &word)
{
    return u"%1 %2%3"_s.arg(number).arg(word, number == 1 ? QString() : u"s"_s);
}

QString outcome_text(const Count &count, const QString &type)
{
    const qsizetype successful = count.downloaded + count.already_there;
    if (count.failed == 0 && count.already_there == 0)
        return successful == 1
                   ? u"1 %1 downloaded successfully!"_s.arg(type)
                   : u"All %1 downloaded successfully!"_s.arg(counted(successful, type));
    if (count.failed == 0 && successful == 1)
        return u"The %1 was already in the folder and was not downloaded again."_s.arg(type);
    if (count.failed == 0)
        return u"All %1 are in the folder: %2 downloaded, %3 already there and not downloaded again."_s
            .arg(counted(successful, type))
            .arg(count.downloaded)
            .arg(count.already_there);
    if (count.already_there == 0)
        return u"%1 downloaded successfully, %2 failed."_s.arg(counted(successful, type))
            .arg(count.failed);
    return u"%1 downloaded successfully, %2 already in the folder, %3 failed."_s
        .arg(counted(count.downloaded, type))
        .arg(count.already_there)
        .arg(count.failed);
}

// " 1 repeated link was not downloaded twice.", or nothing.
QString repeated_text(qsizetype repeated)
{
    if (repeated == 0)
        return {};
    return repeated == 1 ? u" 1 repeated link was not downloaded twice."_s
                         : u" %1 repeated links were not downloaded twice."_s.arg(repeated);
}

// The entries of a run by their links: the same text, or the same video of the service.
class SeenLinks {
public:
    // The earlier entry with this one's link, or -1; the entry is noted in either case.
    qsizetype earlier(const QString &url, qsizetype entry)
    {
        const QString id = video_id_in(url);
        const qsizetype by_text = by_text_.value(url, -1);
        const qsizetype found = by_text >= 0 || id.isEmpty() ? by_text : by_id_.value(id, -1);
        if (by_text < 0)
            by_text_.insert(url, entry);
        if (!id.isEmpty() && !by_id_.contains(id))
            by_id_.insert(id, entry);
        return found;
    }

private:
    QHash<QString, qsizetype> by_text_;
    QHash<QString, qsizetype> by_id_;
};

// The whole of bytes in a new file; false when it could not be written.
bool write_whole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
           file.write(bytes) == bytes.size() && file.flush();
}

JobOutcome download_all(RunHost &host, ProcessGroups &groups, const DownloadBatch &batch,
                        ToolOffer &offer)
{
    const qsizetype total = batch.urls.size();
    Count count;
    bool any_playlist = false;
    const DownloadType run_type = batch.invocation.choices.type;
    const QString &folder = batch.invocation.choices.folder;
    const QString type_name = type_text(run_type);
    FailureHints hints(batch.invocation.tools.known_current, folder,
                       batch.invocation.tools.yt_dlp_version);
    // Told however the run ends.
    const auto tell_offer = qScopeGuard([&] { offer = hints.offer(); });

    qsizetype ended_entries = 0;
    bool started_stopped = false; // the entry under way when the stop came was counted
    qsizetype repeated = 0;       // entries with the link of an earlier one
    SeenLinks seen;
    // Gone once nothing in it is left for a later run to go on from, however the run ends:
    // closing the window leaves what a stop does.
    const auto remove_partial_folder =
        qScopeGuard([&folder] { QDir(folder).rmdir(QString::fromUtf16(partial_folder_name)); });
    // The tool's records of the run's entries go into the run's own folder, beside its copy of
    // the user's cookies.
    const PreparedInvocation prepared(host, groups, batch.invocation,
                                      PreparedInvocation::Folder::always);
    must(!prepared.window_gone());
    const Invocation &invocation = prepared.invocation();
    try {
        if (!prepared.error().isEmpty())
            throw std::runtime_error(prepared.error().toStdString());
        for (qsizetype i = 1; i <= total; ++i) {
            const QString &url = batch.urls[i - 1];
            if (groups.ending()) {
                must(host.log(u"\nDownload stopped by the user before entry %1 of %2: %3"_s.arg(i)
                                  .arg(total)
                                  .arg(url)));
                break;
            }
            must(host.set_entry_state(i - 1, EntryState::downloading, QString()));
            must(host.log(
                u"\n[%1/%2] Starting %3 download: %4"_s.arg(i).arg(total).arg(type_name, url)));
            // A line the list repeats is one video, not one more already in the folder.
            if (const qsizetype earlier = seen.earlier(url, i - 1); earlier >= 0) {
                ++repeated;
                must(host.log(u"✓ Repeated: the same link as entry %1, not downloaded twice: %2"_s
                                  .arg(earlier + 1)
                                  .arg(url)));
                must(host.set_entry_state(i - 1, EntryState::repeated,
                                          QString::number(earlier + 1)));
                ended_entries = i;
                must(host.set_progress(i * 100.0 / double(total)));
                continue;
            }
            must(host.set_status(
                u"Downloading %1/%2: %3..."_s.arg(i).arg(total).arg(first_characters(url, 50))));
            const std::optional<EntryFormat> format = core::_get_format_string(host, run_type);
            must(format.has_value());
            const QString record_file = prepared.file_path(u"entry-%1.jsonl"_s.arg(i));
            // Before the tool can write anything.
            EntryFiles files(folder, result_extension(run_type));
            const QString passed_over = prepared.file_path(u"entry-%1.conf"_s.arg(i));
            const QByteArray filter = passed_over_configuration(files.ids_in_folder());
            if (!filter.isEmpty() && !write_whole(passed_over, filter))
                throw std::runtime_error("cannot write " + passed_over.toStdString());
            const QStringList arguments = download_arguments(
                invocation, {.format_selector = format->selector,
                             .audio_quality = format->audio_quality,
                             .url = url,
                             .record_file = record_file,
                             .passed_over_file = filter.isEmpty() ? QString() : passed_over});
            // yt-dlp rewrites the copy as each entry ends.
            hints.cookies_handed(invocation.choices.any_cookies(),
                                 cookie_lines(invocation.choices.cookies_file));
            EntryDownload entry(host, groups, hints, i, total);
            const EntryEnd entry_end = entry.run(
                arguments, invocation.tools.yt_dlp_path, url, files, record_file,
                {.subtitles = run_type == DownloadType::audio ? SubtitlesChoice{}
                                                              : invocation.choices.subtitles,
                 .audio_language = format->audio_language});
            // Read to its end: gone, so that the folder is empty whenever no tool runs.
            QFile::remove(record_file);
            QFile::remove(passed_over);
            any_playlist = any_playlist || files.was_playlist();
            count += entry_end.count;
            const EntryState state = state_of(entry_end);
            must(host.set_entry_state(
                i - 1, state, state == EntryState::failed ? entry.last_error() : QString()));
            if (state == EntryState::not_downloaded) {
                started_stopped = true;
                must(host.log(
                    u"\nDownload stopped by the user at entry %1 of %2: %3"_s.arg(i).arg(total).arg(
                        url)));
                break;
            }
            ended_entries = i;
            must(host.set_progress(i * 100.0 / double(total)));
        }
        // The run was cancelled: its set was ended, during an entry or between two.
        const bool stopped = groups.ending();

        // Videos, not links: a playlist counts by what became of each of its videos. After a
        // stop, the videos not downloaded are those of the entry under way and one for each
        // link not started (whose videos nobody has counted).
        const qsizetype successful = count.downloaded + count.already_there;
        const qsizetype not_downloaded =
            count.not_downloaded +
            (stopped ? total - ended_entries - (started_stopped ? 1 : 0) : 0);
        const qsizetype videos = successful + count.failed + not_downloaded;
        must(host.log(u"\n=== Download Summary ==="_s));
        must(host.log(u"Download Type: %1"_s.arg(type_name.toUpper())));
        must(host.log(u"Total URLs: %1"_s.arg(total)));
        if (any_playlist)
            must(host.log(u"Total videos: %1"_s.arg(videos)));
        must(host.log(u"Successful: %1"_s.arg(successful)));
        if (count.already_there > 0)
            must(host.log(
                u"Already in the folder, not downloaded again: %1"_s.arg(count.already_there)));
        if (repeated > 0)
            must(host.log(u"Repeated links, not downloaded twice: %1"_s.arg(repeated)));
        must(host.log(u"Failed: %1"_s.arg(count.failed)));
        if (stopped)
            must(host.log(u"Not downloaded (stopped): %1"_s.arg(not_downloaded)));

        // The user asked for the stop, and is told by the status alone.
        if (stopped) {
            must(host.set_status(
                u"Stopped: %1 successful"_s.arg(counted(successful, u"download"_s))));
            must(host.set_progress(ended_entries * 100.0 / double(total)));
            return JobOutcome::cancelled;
        }
        if (successful > 0) {
            must(host.set_status(u"Completed: %1/%2 successful"_s.arg(successful)
                                     .arg(counted(videos, u"download"_s))));
            must(host.show_box(BoxKind::information,
                               count.failed == 0 ? u"Success"_s : u"Partial Success"_s,
                               outcome_text(count, type_name) + repeated_text(repeated)));
        } else {
            must(host.set_status(u"All downloads failed"_s));
            must(host.show_box(BoxKind::error, u"Error"_s,
                               u"All downloads failed. Check the log for details."_s));
        }
    } catch (const std::exception &e) {
        const QString description = QString::fromLocal8Bit(e.what());
        must(host.log(u"Critical error: %1"_s.arg(description)));
        must(host.set_status(u"Error occurred"_s));
        must(host.show_box(BoxKind::error, u"Error"_s,
                           u"A critical error occurred: %1"_s.arg(description)));
    }
    const bool any_succeeded = count.downloaded + count.already_there > 0;
    must(host.set_progress(any_succeeded ? 100.0 : 0.0));
    return any_succeeded ? JobOutcome::done : JobOutcome::failed;
}

} // namespace

std::optional<EntryFormat> core::_get_format_string(RunHost &host, DownloadType run_type)
{
    std::optional<RunChoices> choices = host.read_choices();
    if (!choices)
        return std::nullopt;
    choices->type = run_type;
    return entry_format(*choices);
}

JobResult<ToolOffer> core::_download_videos(RunHost &host, ProcessGroups &groups,
                                            const DownloadBatch &batch)
{
    JobResult<ToolOffer> result{.value = ToolOffer::none};
    try {
        result.outcome = download_all(host, groups, batch, result.value);
    } catch (const WindowGone &) {
        // Nothing is left to report to; the tool has been ended on the way out.
        result.outcome = JobOutcome::window_gone;
    }
    return result;
}
