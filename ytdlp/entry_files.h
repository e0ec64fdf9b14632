#pragma once

#include "ytdlp/result_record.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

// The files of one entry of a run, and what became of its videos. What the download folder
// holds before the tool starts is the user's: never removed, and a result that was there
// then, unchanged, was already there. Everything on the way to a result is written into the
// run's own partial folder; what the program removes lies there, or is a file this tool
// moved into the folder on its way to a result (yt-dlp moves what "-k" keeps beside the
// result). The names come from the tool's record, never from its human output, and a name
// is only ever taken within the folder, never through a symbolic link.
class EntryFiles {
public:
    struct Count {
        qsizetype downloaded = 0;
        // The result was in the folder before, the same file, or was made from a file of
        // the user's that was (yt-dlp takes "Title [id].webm" as downloaded and converts it).
        qsizetype already_there = 0;
        qsizetype failed = 0;
        qsizetype not_downloaded = 0; // cut off by a stop
    };
    enum class End { succeeded, failed, stopped };

    // Before the tool starts; final_extension is the run's result's, "mp4" or "mp3".
    EntryFiles(const QString &folder, const QString &final_extension);

    // Whether the folder held a result of the video with this id before the tool started
    // (any result, for an id not known): one yt-dlp would take as downloaded.
    bool held_a_result_of(const QString &id) const;

    // Makes the partial folder, and removes from it what a conversion cut off by a stop or
    // a crash left under a result's name. False, with the reason, when it is not a folder.
    bool prepare(QString *error);

    // The file a conversion of input writes, to remove should the tool not end by itself;
    // empty when it is not this entry's.
    QString unfinished_output(const QString &input) const;

    // Judges each video once the tool has ended, and removes this entry's own files: all of
    // a video that ended well, only what a cut conversion left of the others (their parts
    // and format files stay for a later run to go on from).
    Count finish(const ResultRecord &record, End end);
    bool was_playlist() const { return playlist_; }
    // What finish() removed of what the tool had moved into the folder, by full path.
    QStringList removed_moves() const { return removed_moves_; }
    // The user's files that results were made from, by name, once finished.
    QStringList made_from_theirs() const { return made_from_theirs_; }

private:
    struct Stamp {
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp &) const = default;
    };

    // The partial folder is a folder, not a link to one elsewhere: checked again before
    // anything in it or bound for it is touched.
    bool partial_is_ours() const;
    QString within_folder(const QString &path) const; // the name, if directly in the folder
    bool verified_result(const ResultRecord::Video &video) const;
    bool was_there(const QString &name) const;
    void remove_moved_over(const ResultRecord::Video &video);
    void remove_partial(const QString &prefix);
    void remove_cut_conversions();

    QString folder_;
    QString partial_;
    QString final_suffix_; // ".mp4"
    QHash<QString, Stamp> before_;
    bool playlist_ = false;
    QStringList made_from_theirs_;
    QStringList removed_moves_;
};
