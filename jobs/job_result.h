#pragma once

// How a background job of the window ended: each job's body returns it, exactly once.
// done: it did what it was for; failed: it could not (and said why); cancelled: its own
// process set was ended (Stop); window_gone: nobody is left to tell.
enum class JobOutcome { done, failed, cancelled, window_gone };

// What a job's body returns, once: how it ended, and what it has for the window (the version
// the tool answered, what the tools notice should offer, the entries a listing found). The
// window's end of the job takes it on the UI thread, so that no value is handed over through
// memory the job's thread writes. The value is what the body had when it ended, however it
// ended: a failed run still says what to offer. A copy goes to the window, so T is a value
// type (a QString, a QList).
template <class T> struct JobResult {
    JobOutcome outcome = JobOutcome::failed;
    T value{};

    bool done() const { return outcome == JobOutcome::done; }
};

// A job with nothing to hand back but how it ended.
template <> struct JobResult<void> {
    JobOutcome outcome = JobOutcome::failed;

    bool done() const { return outcome == JobOutcome::done; }
};
