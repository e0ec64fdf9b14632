#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What one entry's yt-dlp says it did, read line by line: the videos of a playlist, the
// files it wrote, those it found already there, and the conversion step under way. Files
// that were in the folder before the tool started are the user's: never written by it,
// whatever it prints.
class EntryRecord {
public:
    // Made before the tool starts: what the download folder holds then is the user's.
    explicit EntryRecord(const QString &folder);

    // One trimmed line of the tool's output.
    void note(const QString &line);

    // The file the conversion step under way writes when this tool made it, else empty.
    QString unfinished_output() const { return unfinished_; }
    // The entry's share done, 0 to 100, for a stream's percentage: within a playlist, the
    // video's place in it.
    double entry_percent(double stream_percent) const;
    bool is_playlist() const { return playlist_size_ > 0; }

    struct Count {
        qsizetype downloaded = 0;
        qsizetype already_there = 0; // found in the folder, nothing downloaded
        qsizetype failed = 0;
        qsizetype not_downloaded = 0; // cut off by a stop
    };
    // Judges the videos once the tool has ended: a video fails with an error of its own, and
    // a tool that failed takes its last video down with it unless another was to blame.
    Count finish(bool tool_succeeded, bool tool_killed);
    // The same for a tool the user stopped: its last video, unless it had failed already,
    // was not downloaded.
    Count finish_stopped();
    // What the tool wrote on the way to the results of the videos that ended well: format
    // files, a merged file converted afterwards. After finish().
    QStringList leftovers() const;

private:
    struct Video {
        QStringList written; // in the order announced
        QString result;
        bool downloaded = false;
        bool already_there = false;
        bool error = false;
        bool failed = false;
        bool cut_off = false; // by a stop
        bool said_anything() const { return !written.isEmpty() || already_there || error; }
    };

    Count judge();
    QString path_key(const QString &path) const;
    void wrote(const QString &path);

    QSet<QString> files_before_;
    QList<Video> videos_{Video{}};
    qsizetype playlist_size_ = 0;
    qsizetype playlist_position_ = 0;
    QString unfinished_;
};
