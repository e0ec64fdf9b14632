#pragma once

#include <QtGlobal>

#include <mutex>
#include <set>

// The tools running right now, so that closing the window can end every one of them,
// with whatever they started themselves, from any thread.
class ProcessGroups {
public:
    // False once ending has begun: the caller must end the tool it just started.
    bool add(qint64 pid);
    void remove(qint64 pid);
    // Ends every registered tool and refuses new ones from now on.
    void end_all();

private:
    std::mutex mutex_;
    std::set<qint64> pids_;
    bool ending_ = false;
};
