#pragma once

#include "jobs/run_host.h"

#include <QList>
#include <QStringList>

#include <functional>

// A window stand-in for run bodies: it records every call and answers reads from a table.
class RecordingHost final : public RunHost {
public:
    struct Box {
        BoxKind kind;
        QString title;
        QString text;
    };

    RunChoices choices{}; // the form's at each start
    // Called after each logged line, to change choices mid-run; and after each status.
    std::function<void(RecordingHost &, const QString &)> on_log;
    std::function<void(RecordingHost &, const QString &)> on_status;
    // Once true, every call answers that the window is gone.
    bool window_gone = false;

    QStringList lines;
    QStringList statuses;
    QList<double> progress;
    QList<Box> boxes;
    struct State {
        qsizetype entry;
        EntryState state;
        QString detail;
    };
    QList<State> entry_states;
    QList<double> entry_progress;
    // Each batch of a listing's entries as it came.
    QList<QList<PlaylistEntry>> entry_batches;
    std::function<void(RecordingHost &)> on_entries;
    // What the body returned; the test sets it.
    std::optional<JobOutcome> outcome;

    bool log(const QString &message) override
    {
        if (window_gone)
            return false;
        lines.append(message);
        if (on_log)
            on_log(*this, message);
        return true;
    }
    bool log_progress(const QString &line, double percent, double entry_percent) override
    {
        entry_progress.append(entry_percent);
        return (line.isEmpty() || log(line)) && set_progress(percent);
    }
    bool set_entry_state(qsizetype entry, EntryState state, const QString &detail) override
    {
        if (window_gone)
            return false;
        entry_states.append({entry, state, detail});
        return true;
    }
    bool add_playlist_entries(const QList<PlaylistEntry> &entries) override
    {
        if (window_gone)
            return false;
        entry_batches.append(entries);
        if (on_entries)
            on_entries(*this);
        return true;
    }
    bool set_status(const QString &text) override
    {
        if (window_gone)
            return false;
        statuses.append(text);
        if (on_status)
            on_status(*this, text);
        return true;
    }
    bool set_progress(double percent) override
    {
        if (window_gone)
            return false;
        progress.append(percent);
        return true;
    }
    // Where among the progress values the bar went busy.
    QList<qsizetype> busy_after;
    bool set_progress_busy() override
    {
        if (window_gone)
            return false;
        busy_after.append(progress.size());
        return true;
    }
    std::optional<RunChoices> read_choices() override
    {
        if (window_gone)
            return std::nullopt;
        ++reads;
        return choices;
    }
    bool show_box(BoxKind kind, const QString &title, const QString &text) override
    {
        if (window_gone)
            return false;
        boxes.append({kind, title, text});
        return true;
    }
    // Answered with `answer`, and kept.
    bool answer = true;
    QList<Box> questions;
    std::optional<bool> ask(const QString &title, const QString &text) override
    {
        if (window_gone)
            return std::nullopt;
        questions.append({BoxKind::information, title, text});
        return answer;
    }
    int reads = 0; // of the choices
};
