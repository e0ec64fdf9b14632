/*
 * Follows the tool's output for one entry and sorts its videos into downloaded, already there,
 * failed and not downloaded. The constructor lists the folder's files, so it must run before the
 * tool writes there. note() then books each line on the last video in videos_, which must never be
 * empty. finish() or finish_stopped() settles the flags that judge() counts and leftovers() relies
 * on.
 */
#include "tool/entry_record.h"

#include "tool/conversion_output.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

EntryRecord::EntryRecord(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    files_before_.reserve(names.size());
    for (const QString &name : names)
        files_before_.insert(path_key(dir.filePath(name)));
}

QString EntryRecord::path_key(const QString &path) const
{
    // Gives one spelling per path, so "/v/./a.mp4" matches "/v/a.mp4". A relative path is resolved
    // against the program's current directory, not the folder given to the constructor.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void EntryRecord::wrote(const QString &path)
{
    // A file that was there before the run is never listed as written, so leftovers() can't name
    // it.
    if (!files_before_.contains(path_key(path)))
        videos_.last().written.append(path);
}

void EntryRecord::note(const QString &line)
{
    static constexpr QStringView item_line = u"[download] Downloading item ";
    static const QRegularExpression item(u"^\\[download\\] Downloading item (\\d+) of (\\d+)$"_s);
    static constexpr QStringView destination = u"[download] Destination: ";
    static constexpr QStringView already = u" has already been downloaded";

    if (const std::optional<QString> output = conversion_output(line)) {
        // Steps run one after another: a new one means the one before has finished.
        wrote(*output);
        // The latest step's output replaces the earlier result: after "a.f1.mp4" is downloaded and
        // merged into "a.mp4", the result is "a.mp4" and the first file becomes a leftover.
        videos_.last().result = *output;
        unfinished_ = files_before_.contains(path_key(*output)) ? QString() : *output;
        return;
    }
    // The tool has moved on: the next download, or a step it found nothing to do for.
    if (line.startsWith(u"[download] ") || line.startsWith(u"[info] ") ||
        line.contains(u"] Not converting "))
        unfinished_.clear();
    // Every progress line comes here: the expression only for the lines it can match.
    if (const QRegularExpressionMatch match =
            line.startsWith(item_line) ? item.match(line) : QRegularExpressionMatch();
        match.hasMatch()) {
        // Errors before the first video are the playlist's own, and count as one.
        if (is_playlist() || videos_.last().said_anything())
            videos_.append(Video{});
        playlist_size_ = match.captured(2).toLongLong();
        playlist_position_ = match.captured(1).toLongLong();
    } else if (line.startsWith(destination) && line.size() > destination.size()) {
        const QString file = line.sliced(destination.size());
        wrote(file);
        videos_.last().downloaded = true;
        videos_.last().result = file;
    } else if (line.startsWith(u"[download] ") && line.endsWith(already)) {
        // Only the result is set, not the written list, as this run didn't create the file. 11 is
        // the length of "[download] ".
        videos_.last().already_there = true;
        videos_.last().result = line.sliced(11).chopped(already.size());
    } else if (line.startsWith(u"ERROR:")) {
        videos_.last().error = true;
    }
}

double EntryRecord::entry_percent(double stream_percent) const
{
    if (playlist_size_ <= 0)
        return stream_percent;
    // Positions count from 1: item 3 of 4 at 50 percent gives (200 + 50) / 4 = 62.5.
    return ((playlist_position_ - 1) * 100 + stream_percent) / double(playlist_size_);
}

EntryRecord::Count EntryRecord::finish(bool tool_succeeded, bool tool_killed)
{
    unfinished_.clear();
    bool any_error = false;
    for (Video &video : videos_) {
        video.failed = video.error;
        any_error = any_error || video.error;
    }
    // A failed exit that ERROR lines already explain adds no further failure. With no such line,
    // or when the tool was killed, the last video takes the blame.
    if (!tool_succeeded && (tool_killed || !any_error))
        videos_.last().failed = true;
    return judge();
}

EntryRecord::Count EntryRecord::finish_stopped()
{
    unfinished_.clear();
    for (Video &video : videos_)
        video.failed = video.error;
    // The last video counts as cut off even if its download was noted, unless an error already
    // marks it as failed.
    videos_.last().cut_off = !videos_.last().failed;
    return judge();
}

EntryRecord::Count EntryRecord::judge()
{
    Count count;
    // The order decides, and each video lands in one count. One with a stream already there and
    // another fetched counts as downloaded, as does one with no flag set.
    for (const Video &video : videos_) {
        if (video.cut_off)
            ++count.not_downloaded;
        else if (video.failed)
            ++count.failed;
        else if (video.already_there && !video.downloaded)
            ++count.already_there;
        else
            ++count.downloaded;
    }
    return count;
}

QStringList EntryRecord::leftovers() const
{
    QStringList files;
    for (const Video &video : videos_) {
        if (video.failed || video.cut_off)
            continue; // kept for the next attempt to go on from
        // Names are compared as plain text, so a file is spared only if the result is spelled the
        // same way.
        for (const QString &file : video.written)
            if (file != video.result && !files.contains(file))
                files.append(file);
    }
    return files;
}
