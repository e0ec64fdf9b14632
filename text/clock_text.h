#pragma once

#include <QString>

// A span of time as the program writes it everywhere, the log's elapsed time as the
// playlist's durations: "0:07", "12:30", "1:02:03".
QString clock_text(qint64 seconds);
