#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What yt-dlp records of each video in a file of the run's own (its "--print-to-file"), one
// JSON array a line: a video started, the file about to be converted, the result finished,
// its cover, its tracks, a playlist's size and the places it took up. Every value is escaped
// by the tool as JSON, so a title can't add a line, a video or a path; the human output carries the
// web page's words and is never read for any of this.
class ResultRecord {
public:
    struct Video {
        QString id{};
        qsizetype number = 0;       // its place in a playlist, from 1; 0 outside one
        QString input{};            // the file handed to the conversion, once there is one
        QString result{};           // where the result was finished, once it was
        bool cover_named = false;   // the page names a thumbnail for it
        bool cover_fetched = false; // and the tool wrote it, to embed
        // Once the result is finished: its audio's language ("de"; empty where the track
        // names none) and the subtitle languages taken ("en", "en-orig").
        bool tracks_recorded = false;
        QString audio_language{};
        QStringList subtitle_languages{};
    };

    // The templates to hand the tool, each "WHEN:TEMPLATE".
    static QStringList print_templates();

    explicit ResultRecord(QString path) : path_(std::move(path)) {}

    // Takes in what the tool has added since the last call: false when nothing. Only whole
    // lines count; a line that is not what the templates make is skipped.
    bool read_more();

    const QList<Video> &videos() const { return videos_; }
    // The number of videos of a playlist, once the tool has said; none for a single video.
    std::optional<qsizetype> playlist_size() const { return playlist_size_; }
    // Once a playlist has ended: the places of its videos the tool took up, where it passed
    // over any (by the program's filter, before it looked at them); none where it took all.
    std::optional<QList<qsizetype>> taken_places() const { return taken_places_; }

private:
    void take(const QByteArray &line);
    Video *last_with_id(const QString &id);

    QString path_;
    qint64 offset_ = 0;
    QList<Video> videos_;
    std::optional<qsizetype> playlist_size_;
    std::optional<QList<qsizetype>> taken_places_;
};
