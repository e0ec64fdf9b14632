#pragma once

#include <QDate>
#include <QString>

// The first release that takes "--js-runtimes" (and needs a runtime for the video service).
inline constexpr int js_runtimes_since[] = {2025, 11, 12};
// The first release that takes "--progress-delta".
inline constexpr int progress_delta_since[] = {2024, 4, 9};

// Whether a yt-dlp that answered this version is the release of that day or a later one;
// false for an answer that is no version.
bool released_since(const QString &version, const int (&since)[3]);

// Whether a yt-dlp that answered this version takes "--js-runtimes".
bool takes_js_runtimes(const QString &version);

// yt-dlp is known to stop working with the video service within weeks of a change there.
inline constexpr int yt_dlp_days_current = 90;

// The "Warning:" line for what "yt-dlp --version" answered, judged on the given day;
// empty for a current tool that has what it needs. runtime_at_hand: a deno for it to run
// (the program's own, or one on the PATH, where yt-dlp finds it itself).
QString version_warning(const QString &answer, QDate today, bool runtime_at_hand);

// How the log names the yt-dlp that answered this version: "yt-dlp 2026.12.08", and a
// nightly as one, "yt-dlp 2026.12.16.232512, nightly build".
QString yt_dlp_named(const QString &version);
// The same as a sentence's subject: "yt-dlp 2026.12.16.232512, nightly build, is …".
QString yt_dlp_as_subject(const QString &version);

// What to do about a tool that is old or does not run, for the warnings' ends.
QString current_tool_advice();
