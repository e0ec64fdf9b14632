#pragma once

#include <QTest>

// How long a test waits for what a sound program does soon: a child started, a run ended, a box
// shown. A tool's start takes seconds on a loaded machine or under a sanitizer, past Qt's 5 s
// default, which then fails a sound run; a fault still fails here, at this bound, with Qt's
// message of what it waited for.
inline constexpr int wait_limit_ms = 15'000;

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, wait_limit_ms)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, message) QTRY_VERIFY2_WITH_TIMEOUT(expr, message, wait_limit_ms)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, wait_limit_ms)
