#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// What yt-dlp prints that this program reads, and what it means: every word of the tool's
// own output that the program takes anything from is in tool_output.cpp, and nowhere else.
// These lines fill the log, move the bar and give hints; they never name a file or count a
// result (a title can forge them): that comes from the tool's JSON record (ResultRecord).
// Checked against what both releases print (tests/core/ytdlp/transcripts/, made by
// scripts/record-transcripts): a new release is one new folder of transcripts there.

// The known signs of a failure, which FailureHints turns into advice.
enum class FailureSign {
    http_forbidden,        // "HTTP Error 403": the service refused an old tool's requests
    format_unavailable,    // "Requested format is not available"
    signature_failed,      // "nsig extraction failed", "Signature extraction failed"
    no_javascript_runtime, // "No supported JavaScript runtime could be found"
    sign_in,               // "Sign in to confirm you're not a bot" / "... your age"
    challenge_failed,      // "n challenge solving failed", "Signature solving failed"
    unable_to_extract,     // "Unable to extract …": a page not as the tool knows it
    no_player_response,    // "Failed to extract any player response"
    only_images,           // "Only images are available for download"
    disk_full,             // "No space left on device", as Python and ffmpeg say it
    cookies_expired,       // "The provided YouTube account cookies are no longer valid"
    cookies_unreadable,    // "Failed to decrypt with DPAPI", "cannot decrypt v11 cookies"
    cookies_locked,        // "Could not copy Chrome cookie database": the browser runs
    no_browser_profile,    // "could not find firefox cookies database in ..."
    cookie_entry_skipped,  // "skipping cookie file entry": a line of the cookies file unread
};

// "[download] Downloading item 2 of 5": the video of a playlist under way.
struct PlaylistItem {
    qsizetype position = 0;
    qsizetype size = 0;
};

// One line of the tool's output, as LineReader gives it, trimmed.
struct OutputLine {
    // A download's progress: "[download]  42.0% of ~ 1.20MiB at 2.00MiB/s ETA 00:05".
    std::optional<double> percent;
    std::optional<PlaylistItem> item;
    // The line from "ERROR:" on, wherever it stands: the tool writes it straight after a
    // progress line that had no line end.
    QString error;
    QList<FailureSign> signs;
    // "[MetadataParser] Did not find '\\/' in title", "Changed title to: …": what the
    // program's own renaming rules print for every video, and "[info] Writing '["…' to: …":
    // the tool announcing the program's own record; not shown.
    bool quiet = false;
    // The line as the log shows it, where that is not the line itself: a skipped entry of
    // the cookies file without the entry, which holds the cookie's value.
    std::optional<QString> shown_instead;
    // "[download] TITLE does not pass filter (FILTER), skipping ..": the tool passed over a
    // video by the program's filter, as its result is in the folder. TITLE as the tool wrote
    // it, for the log, which leaves out the filter: every id in the folder.
    std::optional<QString> passed_over;
    // "ERROR: [youtube:tab] ID: YouTube said: The playlist does not exist.": the service has
    // no playlist of that id, or keeps it private; what a listing's box says in its own words.
    bool no_such_playlist = false;
};

OutputLine read_output_line(const QString &line);

// The percentage a progress line reports: only lines holding "%" and "ETA" count, and the
// value is the first decimal number directly followed by "%".
std::optional<double> progress_percent(QStringView line);

// The release date in what "yt-dlp --version" answers: "2023.03.04", or
// "2026.08.19.232541" for a nightly build.
std::optional<QDate> yt_dlp_release_date(const QString &version);

// yt-dlp's two builds: its releases, and the nightly builds of its newest code, which a fix
// for the video service reaches first.
enum class YtDlpChannel { stable, nightly };

// Which build answered this version: a nightly's adds the time it was built, six digits
// ("2026.08.19.232541"); a release's is the day, rarely with a short revision
// ("2022.08.18.36"). Nothing for an answer that is no version.
std::optional<YtDlpChannel> yt_dlp_channel_of(const QString &version);

// Whether version a was built after version b, both versions: by the day, then by what
// follows it.
bool built_after(const QString &a, const QString &b);
