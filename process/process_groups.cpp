/*
 * Keeps a locked set of running children, mirrored into its parent, so any thread can end them
 * all.
 */
#include "process/process_groups.h"

#include "process/platform_process.h"

bool ProcessGroups::add(qint64 pid)
{
    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock as the insert, so no child slips in after end_all().
        if (ending_)
            return false;
        pids_.insert(pid);
    }
    // Child before parent, always in this order: no two locks are ever taken the other way.
    if (parent_ && !parent_->add(pid)) {
        // The parent refused, so this set forgets the child too.
        remove(pid);
        return false;
    }
    return true;
}

void ProcessGroups::remove(qint64 pid)
{
    {
        std::lock_guard lock(mutex_);
        pids_.erase(pid);
    }
    if (parent_)
        parent_->remove(pid);
}

void ProcessGroups::end_all()
{
    std::lock_guard lock(mutex_);
    ending_ = true;
    for (const qint64 pid : pids_)
        ChildPlatform::end_tree(pid);
}

bool ProcessGroups::ending() const
{
    std::lock_guard lock(mutex_);
    return ending_;
}

bool ProcessGroups::closed() const
{
    return ending() || (parent_ && parent_->closed());
}
