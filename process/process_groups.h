#pragma once

#include <QtGlobal>

#include <mutex>
#include <set>

// The child programs of one job that are running right now (their process groups), so
// that the job can be stopped, with whatever they started themselves, from any thread. A
// job's set may be nested in a wider one (the program's), which then holds its children
// too: ending the wider set ends every job's, ending a job's ends only that job's.
class ProcessGroups {
public:
    ProcessGroups() = default;
    // The parent must outlive this set.
    explicit ProcessGroups(ProcessGroups &parent) : parent_(&parent) {}
    ProcessGroups(const ProcessGroups &) = delete;
    ProcessGroups &operator=(const ProcessGroups &) = delete;

    // False once ending has begun here or in a parent: the caller must end the child it
    // just started.
    bool add(qint64 pid);
    void remove(qint64 pid);
    // Ends every registered child and refuses new ones from now on.
    void end_all();
    // end_all() was called on this set itself.
    bool ending() const;
    // On this set or a wider one: the job is cancelled, or the program is closing. What a
    // job waits on that is no child program (a download) ends then too.
    bool closed() const;

private:
    ProcessGroups *parent_ = nullptr;
    mutable std::mutex mutex_;
    std::set<qint64> pids_;
    bool ending_ = false;
};
