/*
 * Thins progress lines by time, holding only the latest one refused.
 */
#include "jobs/progress_log.h"

#include <utility>

namespace {

constexpr qint64 shown_every_ms = 1000;

} // namespace

bool ProgressLog::shows(const QString &line, qint64 now)
{
    if (last_shown_ && now - *last_shown_ < shown_every_ms) {
        held_ = line;
        return false;
    }
    last_shown_ = now;
    held_.reset();
    return true;
}

std::optional<QString> ProgressLog::take_held()
{
    // With no last time, the next progress line shows at once.
    last_shown_.reset();
    return std::exchange(held_, std::nullopt);
}
