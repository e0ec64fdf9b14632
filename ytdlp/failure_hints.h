#pragma once

#include "ytdlp/tool_output.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the tools notice offers once a run or a listing has failed.
enum class ToolOffer {
    none,
    current, // the newest of the build in use, and deno: the tool's age or runtime was blamed
    nightly, // a recent release could not read the service: its nightly build mends that first
};

// What to do about the known signs of a failure in the tool's output (which tool_output reads
// as yt-dlp prints them), one hint a sign. A refusal of the video service's (a 403, its bot
// check) to a tool not known current may be the tool's age or the want of cookies, which the
// program can't tell apart: both hints, the update's first. A cookies file of which yt-dlp
// skipped every line, or that has none, sent no cookie: that is said in place of the
// cookies' hint.
class FailureHints {
public:
    // A tool known to be current (its version checked) is not blamed for what its age would
    // explain otherwise: a sign that its code for the service is behind means the service
    // has changed. The folder is the run's download folder, named by a hint; the version is
    // what the tool answered, which tells a release from a nightly build.
    FailureHints(bool tool_known_current, QString folder, QString tool_version)
        : tool_known_current_(tool_known_current), folder_(std::move(folder)),
          tool_version_(std::move(tool_version))
    {}

    // The cookies the entry's tool is handed: a browser's or a file's, and for a file how
    // many of its lines yt-dlp takes for cookies (cookie_lines). None until told.
    void cookies_handed(bool any, std::optional<qsizetype> file_entries)
    {
        cookies_in_use_ = any;
        cookie_file_entries_ = file_entries;
    }

    // Notes the signs in one line of the tool's output for the entry under way.
    void note(const QList<FailureSign> &signs);
    // The "Hint:" lines for the failed entry's signs, each at most once in a run; the
    // signs noted are forgotten, ready for the next entry.
    QStringList take_for_failed_entry();
    // The entry succeeded: its signs are forgotten.
    void forget_entry();
    // What the hints given in this run call for: the current tools when one blamed the tool
    // (its age, a missing JavaScript runtime), the nightly build when one said that the
    // service changed under a current release.
    ToolOffer offer() const;

private:
    // The sign's own hint, noting whether it blames the tool.
    QString hint_text(FailureSign sign);

    bool tool_known_current_;
    QString folder_;
    QString tool_version_;
    bool cookies_in_use_ = false;
    std::optional<qsizetype> cookie_file_entries_;
    QList<FailureSign> seen_;       // in this entry
    qsizetype skipped_cookies_ = 0; // in this entry
    QStringList given_;             // hints already logged in this run
    bool blamed_the_tool_ = false;
    bool service_changed_ = false;
};
