/*
 * Reads the JSON lines the tool appends to a file and folds them into one record per started
 * video. read_more continues from the offset where the last call stopped and hands each complete
 * line to take, which goes by the kind in the first field. A "start" line creates the Video; later
 * kinds fill in the newest one with the same id, so they depend on that line having come first.
 * The kinds and field positions in print_templates must match those take reads.
 */
#include "ytdlp/result_record.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A count as the tool prints a field that may be missing: a number, or (2023.03.04) the
// default as a string.
std::optional<qsizetype> count_of(const QJsonValue &value)
{
    if (value.isDouble() && value.toDouble() >= 1)
        return qsizetype(value.toDouble());
    return std::nullopt;
}

// A text field, or (2023.03.04) the default for a missing one, "null", as a string.
bool is_text(const QJsonValue &value)
{
    return value.isString() && value.toString() != u"null";
}

} // namespace

QStringList ResultRecord::print_templates()
{
    return {
        u"pre_process:[\"start\",%(id)j,%(playlist_autonumber|null)j,%(n_entries|null)j]"_s,
        u"post_process:[\"input\",%(id)j,%(filepath)j]"_s,
        u"after_move:[\"done\",%(id)j,%(filepath)j]"_s,
        u"after_move:[\"cover\",%(id)j,%(thumbnail|null)j,%(thumbnails.:.filepath|null)j]"_s,
        u"after_move:[\"tracks\",%(id)j,%(language|null)j,%(requested_subtitles|null)j]"_s,
        u"playlist:[\"playlist\",%(playlist_count|null)j,%(requested_entries|null)j]"_s,
    };
}

bool ResultRecord::read_more()
{
    QFile file(path_);
    // A file that can't be opened, perhaps because it doesn't exist yet, counts as nothing new;
    // offset_ is unchanged, so the next call tries again.
    if (!file.open(QIODevice::ReadOnly) || file.size() <= offset_ || !file.seek(offset_))
        return false;
    const QByteArray added = file.readAll();
    // What follows the last newline may be a line still being written. With "ab\ncd" added, end is
    // 2 and offset_ grows by 3, so "cd" is read again once its newline has arrived.
    const qsizetype end = added.lastIndexOf('\n');
    if (end < 0)
        return false;
    offset_ += end + 1;
    for (const QByteArray &line : added.first(end).split('\n'))
        take(line);
    return true;
}

ResultRecord::Video *ResultRecord::last_with_id(const QString &id)
{
    // Searched from the end, so that when an id was started more than once the latest start gets
    // the fields. The pointer is into videos_ and may dangle after the next append.
    for (qsizetype i = videos_.size() - 1; i >= 0; --i)
        if (videos_[i].id == id)
            return &videos_[i];
    return nullptr;
}

void ResultRecord::take(const QByteArray &line)
{
    // A line that doesn't parse gives an empty array, whose missing fields read as empty strings;
    // the id check below then drops it.
    const QJsonArray fields = QJsonDocument::fromJson(line).array();
    const QString kind = fields.at(0).toString();
    const QString id = fields.at(1).toString();
    // Must come before the id check: the second field is a count here, so id is empty.
    if (kind == u"playlist") {
        playlist_size_ = count_of(fields.at(1));
        // Anything but an array leaves taken_places_ as it was.
        if (fields.at(2).isArray()) {
            QList<qsizetype> places;
            for (const QJsonValue &place : fields.at(2).toArray())
                if (const std::optional<qsizetype> number = count_of(place))
                    places.append(*number);
            taken_places_ = places;
        }
        return;
    }
    if (id.isEmpty())
        return;
    if (kind == u"start") {
        const std::optional<qsizetype> number = count_of(fields.at(2));
        videos_.append(Video{.id = id, .number = number.value_or(0)});
        if (const std::optional<qsizetype> size = count_of(fields.at(3)))
            playlist_size_ = size;
        return;
    }
    Video *video = last_with_id(id);
    if (!video)
        return;
    if (kind == u"input") {
        video->input = fields.at(2).toString();
    } else if (kind == u"done") {
        video->result = fields.at(2).toString();
    } else if (kind == u"cover") {
        video->cover_named = is_text(fields.at(2));
        const QJsonArray written = fields.at(3).toArray();
        // One written file is enough: nulls in the list fail is_text and are passed over.
        video->cover_fetched = std::any_of(written.begin(), written.end(), is_text);
    } else if (kind == u"tracks") {
        video->tracks_recorded = true;
        video->audio_language = is_text(fields.at(2)) ? fields.at(2).toString() : QString();
        // The languages are the object's keys; a null here has none and gives an empty list.
        video->subtitle_languages = fields.at(3).toObject().keys();
    }
}
