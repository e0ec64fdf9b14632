#pragma once

#include "ytdlp/result_record.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The files of one entry of a run, and what became of its videos. What the download folder
// holds before the tool starts is the user's, and the tool never sees it: all of its work,
// each result too, is done in the run's own partial folder, and the program moves each
// finished result out into the folder under its name, never over a file there. A video
// whose result the folder held is passed over by the tool (by its id, whatever the file's
// name now), or, where the tool made it again all the same, its copy goes. The names come
// from the tool's record, never from its human output, and a name is only ever taken within
// the partial folder, never through a symbolic link.
class EntryFiles {
public:
    struct Count {
        qsizetype downloaded = 0;
        qsizetype already_there = 0; // its result was in the folder before
        qsizetype failed = 0;
        qsizetype not_downloaded = 0; // cut off by a stop
    };
    enum class End { succeeded, failed, stopped };

    // Before the tool starts; final_extension is the run's result's, "mp4" or "mp3".
    EntryFiles(const QString &folder, const QString &final_extension);

    // The ids of the videos whose result ("Title [ID].EXT") the folder holds, sorted: the
    // tool is to pass them over.
    QStringList ids_in_folder() const;

    // Makes the partial folder, and removes from it what a conversion cut off by a stop or
    // a crash left under a result's name. False, with the reason, when it is not a folder.
    bool prepare(QString *error);

    // The file a conversion of input writes, to remove should the tool not end by itself;
    // empty when it is not this entry's.
    QString unfinished_output(const QString &input) const;

    // Moves each result the record says is finished out of the partial folder into the
    // folder, as the tool finishes it; a name the folder holds is left as it is, and the
    // tool's copy goes. The full paths moved by this call.
    QStringList take_results(const ResultRecord &record);
    // The results the folder could not take, each "path: why", once finished.
    QStringList not_moved() const { return not_moved_; }

    // Judges each video once the tool has ended, takes its last results, and removes this
    // entry's own files: all of a video that ended well, only what a cut conversion left of
    // the others (their parts and format files stay for a later run to go on from).
    Count finish(const ResultRecord &record, End end);
    bool was_playlist() const { return playlist_; }

private:
    enum class Taken { moved, name_held, not_moved };

    // The partial folder is a folder, not a link to one elsewhere: checked again before
    // anything in it or bound for it is touched.
    bool partial_is_ours() const;
    QString within_partial(const QString &path) const; // the name, if directly in it
    bool was_there(const QString &name) const { return before_.contains(name); }
    bool passed_over(const ResultRecord &record, qsizetype place,
                     const ResultRecord::Video *video) const;
    void remove_partial(const QString &prefix);
    void remove_cut_conversions();

    QString folder_;
    QString partial_;
    QString final_suffix_; // ".mp4"
    QSet<QString> before_;
    QSet<QString> ids_;
    bool playlist_ = false;
    QHash<qsizetype, Taken> taken_; // by the video's index in the record
    QSet<QString> moved_names_;
    qsizetype looked_at_ = 0; // the videos before it have had their results taken
    QStringList not_moved_;
};
