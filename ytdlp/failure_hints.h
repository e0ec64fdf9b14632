#pragma once

#include "ytdlp/tool_output.h"

#include <QString>
#include <QStringList>

// What to do about the known signs of a failure in the tool's output (which tool_output reads
// as yt-dlp prints them), one hint a sign.
class FailureHints {
public:
    // A tool known to be current (its version checked) is not blamed for what its age would
    // explain otherwise. The folder is the run's download folder, named by a hint.
    FailureHints(bool tool_known_current, QString folder)
        : tool_known_current_(tool_known_current), folder_(std::move(folder))
    {}

    // Notes the signs in one line of the tool's output for the entry under way.
    void note(const QList<FailureSign> &signs);
    // The "Hint:" lines for the failed entry's signs, each at most once in a run; the
    // signs noted are forgotten, ready for the next entry.
    QStringList take_for_failed_entry();
    // The entry succeeded: its signs are forgotten.
    void forget_entry();
    // A hint given in this run blamed the tool: its age, or a missing JavaScript runtime.
    bool blamed_the_tool() const { return blamed_the_tool_; }

private:
    bool tool_known_current_;
    QString folder_;
    QList<FailureSign> seen_; // in this entry
    QStringList given_;       // hints already logged in this run
    bool blamed_the_tool_ = false;
};
