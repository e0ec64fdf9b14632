#pragma once

#include <QString>

#include <optional>

// Which of a download's progress lines the log shows: the first after any other line, then
// about one a second, and the last before the next other line, so that a video of hours
// leaves some thousands of lines in the log, not a line for each of its fragments. The bar
// takes every one. The times are milliseconds of any steady clock.
class ProgressLog {
public:
    // Whether to log this progress line now; one that is not is held, the latest of them.
    bool shows(const QString &line, qint64 now);
    // Before any other line: the progress line held back, to log first.
    std::optional<QString> take_held();

private:
    std::optional<qint64> last_shown_;
    std::optional<QString> held_;
};
