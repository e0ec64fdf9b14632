#include "jobs/entry_files.h"

#include "ytdlp/download_arguments.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A plain file, not a link to one.
bool plain_file(const QFileInfo &info)
{
    return info.isFile() && !info.isSymLink();
}

// The leading dot hides the partial folder on Unix; Windows has an attribute for it.
void hide([[maybe_unused]] const QString &folder)
{
#ifdef Q_OS_WIN
    const std::wstring path = QDir::toNativeSeparators(folder).toStdWString();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
#endif
}

QStringList plain_files(const QDir &dir)
{
    QStringList names;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        if (plain_file(entry))
            names.append(entry.fileName());
    return names;
}

enum class Moved { done, name_held, failed };

// A rename that the system itself refuses where a file has the new name: nothing lies between
// a check and the move for another file to slip into.
Moved move_without_replacing(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_WIN
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (MoveFileExW(source.c_str(), target.c_str(), 0))
        return Moved::done;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
        return Moved::name_held;
    *error = qt_error_string(int(code));
    return Moved::failed;
#else
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return Moved::done;
    int code = errno;
    // A file system that can't be asked so makes a hard link only where no file is.
    if (code == EINVAL || code == ENOSYS) {
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return Moved::done;
        }
        code = errno;
    }
    if (code == EEXIST)
        return Moved::name_held;
    *error = qt_error_string(code);
    return Moved::failed;
#endif
}

} // namespace

EntryFiles::EntryFiles(const QString &folder, const QString &final_extension)
    : folder_(QDir::cleanPath(folder)),
      partial_(QDir(folder_).filePath(QString::fromUtf16(partial_folder_name))),
      final_suffix_(u"."_s + final_extension)
{
    const QStringList names =
        QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    before_.reserve(names.size());
    for (const QString &name : names) {
        before_.insert(name);
        // Every result is named "Title [ID].EXT".
        if (!name.endsWith(final_suffix_))
            continue;
        const QStringView stem = QStringView(name).chopped(final_suffix_.size());
        const qsizetype open = stem.lastIndexOf(u" [");
        if (open >= 0 && stem.endsWith(u']'))
            ids_.insert(stem.sliced(open + 2).chopped(1).toString());
    }
    ids_.remove(QString());
}

QStringList EntryFiles::ids_in_folder() const
{
    QStringList ids(ids_.begin(), ids_.end());
    ids.sort();
    return ids;
}

bool EntryFiles::partial_is_ours() const
{
    const QFileInfo partial(partial_);
    return partial.isDir() && !partial.isSymLink();
}

bool EntryFiles::prepare(QString *error)
{
    if (!QFileInfo(partial_).isSymLink() && !QFileInfo::exists(partial_)) {
        QDir(folder_).mkdir(QString::fromUtf16(partial_folder_name));
        hide(partial_);
    }
    if (!partial_is_ours()) {
        *error = u"cannot use %1 for the files on the way to a download: it is not a folder"_s.arg(
            QDir::toNativeSeparators(partial_));
        return false;
    }
    remove_cut_conversions();
    return true;
}

QString EntryFiles::within_partial(const QString &path) const
{
    const QFileInfo info(QDir::cleanPath(path));
    if (!info.isAbsolute() || QDir::cleanPath(info.path()) != partial_)
        return {};
    return info.fileName();
}

QString EntryFiles::unfinished_output(const QString &input) const
{
    const QString name = within_partial(input);
    if (name.isEmpty() || name.endsWith(final_suffix_))
        return {}; // nothing to convert: the file is what it becomes
    return QDir(partial_).filePath(QFileInfo(name).completeBaseName() + final_suffix_);
}

QStringList EntryFiles::take_results(const ResultRecord &record)
{
    QStringList moved;
    const QList<ResultRecord::Video> &videos = record.videos();
    for (qsizetype i = looked_at_; i < videos.size(); ++i) {
        if (videos[i].result.isEmpty() || taken_.contains(i))
            continue;
        // A conversion that failed leaves the file it started from: no result.
        const QString name = within_partial(videos[i].result);
        const QFileInfo result(QDir(partial_).filePath(name));
        if (name.isEmpty() || !name.endsWith(final_suffix_) || !partial_is_ours() ||
            !plain_file(result) || result.size() == 0) {
            taken_.insert(i, Taken::not_moved);
            continue;
        }
        const QString target = QDir(folder_).filePath(name);
        QString error;
        switch (move_without_replacing(result.filePath(), target, &error)) {
        case Moved::done:
            taken_.insert(i, Taken::moved);
            moved_names_.insert(name);
            moved.append(target);
            break;
        case Moved::name_held:
            // The same video, in the folder before or moved there earlier in this entry: the
            // tool's copy goes. A file that took the name meanwhile is no result of this one.
            if (was_there(name) || moved_names_.contains(name)) {
                QFile::remove(result.filePath());
                taken_.insert(i, Taken::name_held);
            } else {
                taken_.insert(i, Taken::not_moved);
                not_moved_.append(u"%1: a file of that name came into the folder meanwhile"_s.arg(
                    QDir::toNativeSeparators(result.filePath())));
            }
            break;
        case Moved::failed:
            taken_.insert(i, Taken::not_moved);
            not_moved_.append(u"%1: %2"_s.arg(QDir::toNativeSeparators(result.filePath()), error));
            break;
        }
    }
    // The tool finishes one video before it starts the next: only the last may still have
    // its result to come, and a list of thousands is looked through once.
    looked_at_ = std::max(looked_at_, videos.size() - 1);
    return moved;
}

bool EntryFiles::passed_over(const ResultRecord &record, qsizetype place,
                             const ResultRecord::Video *video) const
{
    // Passed over once the tool had looked at the video, or before, as a playlist's place.
    if (video && video->result.isEmpty() && ids_.contains(video->id))
        return true;
    const std::optional<QList<qsizetype>> taken = record.taken_places();
    return playlist_ && taken && !taken->contains(place);
}

void EntryFiles::remove_partial(const QString &prefix)
{
    if (!partial_is_ours())
        return;
    const QDir partial(partial_);
    for (const QString &name : plain_files(partial))
        if (name.startsWith(prefix))
            QFile::remove(partial.filePath(name));
}

void EntryFiles::remove_cut_conversions()
{
    // Conversions write under the result's name, merges under ".temp."; format files keep
    // their ".fID." and parts their ".part". A result found here at the start of an entry
    // was never moved out: the program ended before it could be.
    static const QRegularExpression temporary(u"\\.temp\\.[^.]+$"_s);
    static const QRegularExpression format_file(u"\\.f[\\w-]+\\.[^.]+$"_s);
    if (!partial_is_ours())
        return;
    const QDir partial(partial_);
    for (const QString &name : plain_files(partial)) {
        const bool cut = temporary.match(name).hasMatch() ||
                         (name.endsWith(final_suffix_) && !format_file.match(name).hasMatch());
        if (cut)
            QFile::remove(partial.filePath(name));
    }
}

EntryFiles::Count EntryFiles::finish(const ResultRecord &record, End end)
{
    take_results(record);
    const QList<ResultRecord::Video> &videos = record.videos();
    playlist_ = record.playlist_size().has_value() ||
                std::any_of(videos.begin(), videos.end(),
                            [](const ResultRecord::Video &video) { return video.number > 0; });

    // A playlist's videos by their place in it; a single video's by their order.
    qsizetype size = playlist_ ? record.playlist_size().value_or(0) : 1;
    qsizetype last_started = 0;
    for (qsizetype i = 0; i < videos.size(); ++i) {
        last_started = playlist_ ? std::max(videos[i].number, last_started) : i + 1;
        size = std::max(size, last_started);
    }
    const auto index_at = [&](qsizetype place) -> qsizetype {
        for (qsizetype i = videos.size() - 1; i >= 0; --i)
            if ((playlist_ ? videos[i].number : i + 1) == place)
                return i;
        return -1;
    };

    Count count;
    bool last_was_there = false;
    for (qsizetype place = 1; place <= size; ++place) {
        const qsizetype index = index_at(place);
        const ResultRecord::Video *video = index >= 0 ? &videos[index] : nullptr;
        const Taken taken = taken_.value(index, Taken::not_moved);
        if (video && taken != Taken::not_moved) {
            const QString name = QFileInfo(video->result).fileName();
            last_was_there = taken == Taken::name_held && was_there(name);
            ++(last_was_there ? count.already_there : count.downloaded);
            remove_partial(QFileInfo(name).completeBaseName() + u'.');
            continue;
        }
        if (passed_over(record, place, video)) {
            last_was_there = true;
            ++count.already_there;
        } else if (end == End::stopped && (place >= last_started || (!video && !ids_.isEmpty()))) {
            // A place the stopped tool said nothing of may have been passed over too.
            ++count.not_downloaded;
        } else {
            ++count.failed;
        }
    }
    // A tool that failed with every video in place still failed: its last one takes it.
    if (end == End::failed && count.failed == 0 && count.not_downloaded == 0 &&
        count.downloaded + count.already_there > 0) {
        --(last_was_there ? count.already_there : count.downloaded);
        ++count.failed;
    }
    remove_cut_conversions();
    return count;
}
