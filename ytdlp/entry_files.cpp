#include "ytdlp/entry_files.h"

#include "ytdlp/download_arguments.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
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

} // namespace

EntryFiles::EntryFiles(const QString &folder, const QString &final_extension)
    : folder_(QDir::cleanPath(folder)),
      partial_(QDir(folder_).filePath(QString::fromUtf16(partial_folder_name))),
      final_suffix_(u"."_s + final_extension)
{
    const QFileInfoList entries = QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden |
                                                              QDir::System | QDir::NoDotAndDotDot);
    before_.reserve(entries.size());
    for (const QFileInfo &entry : entries)
        before_.insert(entry.fileName(), Stamp{entry.size(), entry.lastModified()});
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

QString EntryFiles::within_folder(const QString &path) const
{
    const QFileInfo info(QDir::cleanPath(path));
    if (!info.isAbsolute() || QDir::cleanPath(info.path()) != folder_)
        return {};
    return info.fileName();
}

bool EntryFiles::was_there(const QString &name) const
{
    return before_.contains(name);
}

bool EntryFiles::held_a_result_of(const QString &id) const
{
    // Every result is named "Title [ID].EXT".
    const QString end =
        id.isEmpty() ? u"]"_s + final_suffix_ : u" ["_s + id + u"]"_s + final_suffix_;
    return std::any_of(before_.keyBegin(), before_.keyEnd(),
                       [&end](const QString &name) { return name.endsWith(end); });
}

QString EntryFiles::unfinished_output(const QString &input) const
{
    const QFileInfo from(QDir::cleanPath(input));
    if (!from.isAbsolute() || from.fileName().endsWith(final_suffix_))
        return {}; // nothing to convert: the file is what it becomes
    const QString name = from.completeBaseName() + final_suffix_;
    const QString dir = QDir::cleanPath(from.path());
    if (dir == partial_)
        return QDir(partial_).filePath(name);
    if (dir == folder_ && !was_there(name))
        return QDir(folder_).filePath(name);
    return {};
}

bool EntryFiles::verified_result(const ResultRecord::Video &video) const
{
    const QString name = within_folder(video.result);
    if (name.isEmpty() || !name.endsWith(final_suffix_))
        return false; // a conversion that failed leaves the file it started from
    // A file that took the name while the tool worked keeps it, and the tool's own result
    // stays in the partial folder: what lies in the folder is not this video.
    if (QFileInfo::exists(QDir(partial_).filePath(name)))
        return false;
    const QFileInfo result(QDir(folder_).filePath(name));
    return plain_file(result) && result.size() > 0;
}

void EntryFiles::remove_moved_over(const ResultRecord::Video &video)
{
    // "No longer in the partial folder" means moved only in a folder of the program's.
    if (!partial_is_ours())
        return;
    const QString result = QFileInfo(video.result).fileName();
    QStringList made = video.format_files;
    made.append(video.input);
    for (const QString &path : made) {
        const QFileInfo file(QDir::cleanPath(path));
        const QString name = file.fileName();
        // Only what the tool moved out of the partial folder: a name taken in the folder
        // leaves the tool's file where it was.
        if (name.isEmpty() || name == result || QDir::cleanPath(file.path()) != partial_ ||
            was_there(name) || QFileInfo::exists(file.filePath()))
            continue;
        const QFileInfo moved(QDir(folder_).filePath(name));
        if (plain_file(moved) && QFile::remove(moved.filePath()))
            removed_moves_.append(moved.filePath());
    }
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
    // their ".fID." and parts their ".part".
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
    const auto video_at = [&](qsizetype place) -> const ResultRecord::Video * {
        for (qsizetype i = videos.size() - 1; i >= 0; --i)
            if ((playlist_ ? videos[i].number : i + 1) == place)
                return &videos[i];
        return nullptr;
    };

    Count count;
    made_from_theirs_.clear();
    removed_moves_.clear();
    bool last_was_there = false;
    for (qsizetype place = 1; place <= size; ++place) {
        const ResultRecord::Video *video = video_at(place);
        if (video && verified_result(*video)) {
            const QFileInfo result(video->result);
            // Converted from a file of the user's: nothing was downloaded.
            const QString source = within_folder(video->input);
            const bool made_from_theirs =
                !source.isEmpty() && source != result.fileName() && was_there(source);
            if (made_from_theirs)
                made_from_theirs_.append(source);
            last_was_there = made_from_theirs || (was_there(result.fileName()) &&
                                                  before_.value(result.fileName()) ==
                                                      Stamp{result.size(), result.lastModified()});
            ++(last_was_there ? count.already_there : count.downloaded);
            remove_moved_over(*video);
            remove_partial(result.completeBaseName() + u'.');
            continue;
        }
        if (video) {
            // A conversion that failed moved its input into the folder: back where a later
            // run goes on from it, out of the user's way.
            const QString name = within_folder(video->result);
            const QString kept = QDir(partial_).filePath(name);
            if (!name.isEmpty() && !was_there(name) && !QFileInfo::exists(kept) &&
                plain_file(QFileInfo(QDir(folder_).filePath(name))) && partial_is_ours())
                QFile::rename(QDir(folder_).filePath(name), kept);
        }
        if (end == End::stopped && place >= last_started)
            ++count.not_downloaded;
        else
            ++count.failed;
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
