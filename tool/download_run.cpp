#include "tool/download_run.h"

#include "process/line_reader.h"
#include "process/output_lines.h"
#include "process/tool_process.h"
#include "tool/conversion_output.h"
#include "tool/download_arguments.h"
#include "tool/failure_hints.h"
#include "tool/format_selector.h"
#include "tool/progress_percent.h"
#include "tool/run_host.h"

#include <QFile>

#include <exception>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace {

// The window going is no failure of the run: every host call is wrapped in must(), which
// unwinds the run from wherever it is, ending the tool with its ToolProcess on the way, so
// that no further step, summary or box is tried at a window that is no longer there.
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

enum class Outcome { succeeded, failed };

class EntryDownload {
public:
    EntryDownload(RunHost &host, ProcessGroups &groups, FailureHints &hints, qsizetype position,
                  qsizetype total)
        : host_(host), groups_(groups), hints_(hints), position_(position), total_(total)
    {}

    Outcome run(const QStringList &arguments, const QString &program, const QString &url)
    {
        ToolProcess tool(groups_, ToolProcess::Channels::merged);
        started_ = std::filesystem::file_time_type::clock::now();
        if (!tool.start(program, arguments))
            return error(url, tool.error());
        LineReader reader;
        bool read = false;
        try {
            read =
                read_output_lines(tool, reader, [this](const QStringList &lines) { show(lines); });
        } catch (const WindowGone &) {
            tool.end();
            remove_unfinished_output();
            throw;
        }
        if (!read) {
            tool.end();
            remove_unfinished_output();
            return error(url, reader.error());
        }
        tool.wait_for_end(-1);
        // Killed, by the program closing or otherwise: a conversion under way was cut off.
        // A tool that exits by itself, with any code, keeps what it wrote.
        if (tool.killed())
            remove_unfinished_output();
        if (tool.succeeded()) {
            must(host_.log(u"✓ Successfully downloaded: %1"_s.arg(url)));
            hints_.forget_entry();
            return Outcome::succeeded;
        }
        must(host_.log(u"✗ Failed to download: %1"_s.arg(url)));
        log_hints();
        return Outcome::failed;
    }

private:
    Outcome error(const QString &url, const QString &description)
    {
        must(host_.log(u"✗ Error downloading %1: %2"_s.arg(url, description)));
        log_hints();
        return Outcome::failed;
    }

    void log_hints()
    {
        for (const QString &hint : hints_.take_for_failed_entry())
            must(host_.log(hint));
    }

    void show(const QStringList &lines)
    {
        for (const QString &raw : lines) {
            const QString line = raw.trimmed();
            if (line.isEmpty())
                continue;
            if (const std::optional<QString> output = conversion_output(line))
                note_conversion(*output);
            hints_.note(line);
            if (const auto percent = progress_percent(line))
                must(host_.log_progress(line, ((position_ - 1) * 100 + *percent) / double(total_)));
            else
                must(host_.log(line));
        }
    }

    // Steps run one after another, so a new one means the one before has finished. A file
    // there already is the user's unless this tool wrote it, which its time tells.
    void note_conversion(const QString &output)
    {
        std::error_code no_file;
        const auto modified = std::filesystem::last_write_time(
            std::filesystem::path(output.toStdU16String()), no_file);
        const bool users_file = !no_file && modified < started_;
        unfinished_output_ = users_file ? QString() : output;
    }

    void remove_unfinished_output()
    {
        if (!unfinished_output_.isEmpty())
            QFile::remove(unfinished_output_);
        unfinished_output_.clear();
    }

    RunHost &host_;
    ProcessGroups &groups_;
    FailureHints &hints_;
    qsizetype position_;
    qsizetype total_;
    std::filesystem::file_time_type started_;
    QString unfinished_output_;
};

void download_all(RunHost &host, ProcessGroups &groups, const DownloadJob &job)
{
    const qsizetype total = job.urls.size();
    qsizetype successful = 0;
    qsizetype failed = 0;
    const std::optional<QString> run_type = host.read(Choice::download_type);
    must(run_type.has_value());
    FailureHints hints;

    try {
        for (qsizetype i = 1; i <= total; ++i) {
            const QString &url = job.urls[i - 1];
            must(host.log(
                u"\n[%1/%2] Starting %3 download: %4"_s.arg(i).arg(total).arg(*run_type, url)));
            must(host.set_status(
                u"Downloading %1/%2: %3..."_s.arg(i).arg(total).arg(first_characters(url, 50))));
            const std::optional<EntryFormat> format = core::_get_format_string(host, *run_type);
            must(format.has_value());
            const QStringList arguments =
                download_arguments({job.folder, *run_type, format->selector, format->audio_quality,
                                    job.ffmpeg_path, url});
            EntryDownload entry(host, groups, hints, i, total);
            if (entry.run(arguments, job.yt_dlp_path, url) == Outcome::succeeded)
                ++successful;
            else
                ++failed;
            must(host.set_progress(i * 100.0 / double(total)));
        }

        must(host.log(u"\n=== Download Summary ==="_s));
        must(host.log(u"Download Type: %1"_s.arg(run_type->toUpper())));
        must(host.log(u"Total URLs: %1"_s.arg(total)));
        must(host.log(u"Successful: %1"_s.arg(successful)));
        must(host.log(u"Failed: %1"_s.arg(failed)));

        if (successful > 0) {
            must(host.set_status(
                u"Completed: %1/%2 downloads successful"_s.arg(successful).arg(total)));
            if (failed == 0)
                must(host.show_box(
                    BoxKind::information, u"Success"_s,
                    u"All %1 %2s downloaded successfully!"_s.arg(successful).arg(*run_type)));
            else
                must(host.show_box(BoxKind::information, u"Partial Success"_s,
                                   u"%1 %2s downloaded successfully, %3 failed."_s.arg(successful)
                                       .arg(*run_type)
                                       .arg(failed)));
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
    host.run_ended(successful > 0);
}

} // namespace

void core::_download_videos(RunHost &host, ProcessGroups &groups, const DownloadJob &job)
{
    try {
        download_all(host, groups, job);
    } catch (const WindowGone &) {
        // Nothing is left to report to; the tool has been ended on the way out.
    }
}
