/*
 * Turns the failure signs noted in yt-dlp's output for one entry into hint lines for the user, and
 * works out which build of the tool those hints call for. Signs gather in note until
 * take_for_failed_entry makes them into text or forget_entry drops them, so one of the two has to
 * run at the end of an entry, or its signs count towards the next. The hints already given and the
 * two flags behind offer last for the object's life, so offer has its answer only once the hints
 * have been taken.
 */
#include "ytdlp/failure_hints.h"

#include "ytdlp/download_arguments.h"
#include "ytdlp/readme_location.h"
#include "ytdlp/tool_version.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// What a hint's %1 stands for (the folder: %2 its partial folder).
enum class Fill { nothing, readme, folder };

// The texts are pointers to the named arrays below, and hint_text compares the pointers, not the
// words, to see whether a hint blames the tool. A row therefore has to name the shared array, not
// repeat its text.
struct Hint {
    FailureSign sign;
    const char16_t *hint;
    const char16_t *hint_for_a_current_tool; // none: the same hint
    Fill fill = Fill::nothing;
    // A sign that the tool's code for the service is behind it: from a current tool, the
    // service has changed (the hint for a current tool, if any, comes first).
    bool service_changed = false;
};

// %1: where the README is.
const char16_t update[] = u"Hint: this is how an out-of-date yt-dlp fails; the video service "
                          u"changes often. Install a current "
                          u"yt-dlp (see \"Getting a current yt-dlp\" in %1).";
const char16_t javascript[] = u"Hint: yt-dlp needs a JavaScript runtime for the video service: "
                              u"install deno and put it on the PATH "
                              u"(on Windows, deno.exe beside yt-dlp.exe).";
const char16_t sign_in[] =
    u"Hint: the video service wants a signed-in user for this video (to confirm your age or that "
    u"you are not a bot). Under \"Cookies from:\" choose a browser in which you are signed in "
    u"to the video service, or a cookies file exported from it, and try again.";
// A current tool refused: the service wants to know who asks.
const char16_t forbidden_to_a_current_tool[] =
    u"Hint: the video service refused yt-dlp's requests. Under \"Cookies from:\" choose a "
    u"browser in which you are signed in to the video service, or a cookies file exported from "
    u"it, and try again.";
// After the update's, where the program can't tell the tool's age from the want of cookies.
const char16_t refused_an_old_tool[] =
    u"Hint: if a current yt-dlp is refused as well, the video service wants to know who asks: "
    u"under \"Cookies from:\" choose a browser in which you are signed in to the video "
    u"service, or a cookies file exported from it, and try again.";
// Not in the table: take_for_failed_entry gives it in place of a refusal's own hint. It is logged
// unfilled, so it must hold no %1.
const char16_t no_usable_cookie[] =
    u"Hint: the cookies file holds no cookie yt-dlp can use (a warning above names each line it "
    u"skipped): a cookie is a line of seven fields apart by tabs, as a browser's export in "
    u"Netscape's format writes it (see \"Cookies\" in the README). Export it again, or choose "
    u"the browser itself under \"Cookies from:\".";
const char16_t cookies_expired[] =
    u"Hint: the video service no longer takes these cookies: it renews them in the browser's open "
    u"tabs. Export them again from a private window, and close that window at once (see "
    u"\"Cookies\" in the README), or choose the browser itself under \"Cookies from:\".";
#ifdef Q_OS_WIN
const char16_t cookies_unreadable[] =
    u"Hint: yt-dlp can't read this browser's cookies on Windows: Chrome, Edge and the other "
    u"Chromium browsers lock them away. Choose Firefox under \"Cookies from:\", or a cookies "
    u"file exported from your browser.";
#else
const char16_t cookies_unreadable[] =
    u"Hint: yt-dlp can't read this browser's cookies: their key is in the desktop's keyring, "
    u"which yt-dlp reaches through python3-secretstorage (sudo apt install "
    u"python3-secretstorage). Or choose Firefox under \"Cookies from:\", or a cookies file.";
#endif
const char16_t cookies_locked[] =
    u"Hint: the browser keeps its cookies locked while it runs: close it and try again, or "
    u"choose a cookies file under \"Cookies from:\".";
const char16_t no_browser_profile[] =
    u"Hint: the browser chosen under \"Cookies from:\" has no profile here: choose the browser "
    u"you use, or a cookies file.";

const char16_t challenge[] =
    u"Hint: yt-dlp could not solve the video service's challenges: it needs a current release "
    u"and its JavaScript runtime (deno).";

const char16_t no_such_quality[] =
    u"Hint: the video has no stream at the chosen quality. Choose another quality or "
    u"\"Best Quality\".";

// %1: the download folder; %2: its partial folder, hidden, where the parts take space.
const char16_t disk_full[] =
    u"Hint: the disk is full: free some space in %1. Unfinished downloads take space in its "
    u"hidden folder %2; you may delete that folder while no download runs.";

// %1: the yt-dlp in use, as a sentence's subject.
const char16_t service_changed_for_a_release[] =
    u"Hint: %1 is a recent stable release, and it could not read this video: the video "
    u"service has changed. Fixes reach yt-dlp's nightly builds first, often within a day: "
    u"\"Get the nightly yt-dlp\" at the top of the window gets one, checked as a release is.";
const char16_t service_changed_for_a_nightly[] =
    u"Hint: %1 could not read this video: the video service has changed. Fixes reach the "
    u"nightly builds first, often within a day: \"Get the current yt-dlp\" at the top of the "
    u"window gets the newest.";

// A fill of readme applies to the first text only, so a text for a current tool must hold no %1.
// The order of the rows doesn't matter: hints come out in the order the signs were seen.
const Hint hints[] = {
    // Every format refused to a current tool: the service wants cookies, or has changed.
    {FailureSign::http_forbidden, update, forbidden_to_a_current_tool, Fill::readme, true},
    // A current tool says so when the video has nothing the selector allows.
    {FailureSign::format_unavailable, update, no_such_quality, Fill::readme},
    {FailureSign::signature_failed, update, nullptr, Fill::readme, true},
    {FailureSign::no_javascript_runtime, javascript, nullptr},
    {FailureSign::sign_in, sign_in, nullptr},
    {FailureSign::challenge_failed, challenge, nullptr, Fill::nothing, true},
    {FailureSign::unable_to_extract, update, nullptr, Fill::readme, true},
    {FailureSign::no_player_response, update, nullptr, Fill::readme, true},
    {FailureSign::only_images, update, nullptr, Fill::readme, true},
    {FailureSign::disk_full, disk_full, nullptr, Fill::folder},
    {FailureSign::cookies_expired, cookies_expired, nullptr},
    {FailureSign::cookies_unreadable, cookies_unreadable, nullptr},
    {FailureSign::cookies_locked, cookies_locked, nullptr},
    {FailureSign::no_browser_profile, no_browser_profile, nullptr},
};

// The sign must have a row in the table, as the search's result is used without a check for the
// end. A sign without one, such as cookie_entry_skipped, has to be passed over by the caller.
const Hint &hint_for(FailureSign sign)
{
    return *std::find_if(std::begin(hints), std::end(hints),
                         [sign](const Hint &hint) { return hint.sign == sign; });
}

} // namespace

void FailureHints::note(const QList<FailureSign> &signs)
{
    // Counted with its repeats, unlike the signs kept in seen_, because the number is compared
    // with the file's count of cookie lines.
    skipped_cookies_ += signs.count(FailureSign::cookie_entry_skipped);
    for (const FailureSign sign : signs) {
        if (!seen_.contains(sign))
            seen_.append(sign);
    }
}

QStringList FailureHints::take_for_failed_entry()
{
    QStringList hints;
    // Compares the finished text, not the sign: signature_failed and unable_to_extract share the
    // update's text, so an entry with both gets one line, and a later entry in the run doesn't get
    // it again.
    const auto give = [&](const QString &hint) {
        if (!given_.contains(hint)) {
            given_.append(hint);
            hints.append(hint);
        }
    };
    // Without a channel for the version, even a tool known to be current gets the sign's ordinary
    // hint through hint_text, since the texts on a changed service differ by channel.
    const std::optional<YtDlpChannel> channel = yt_dlp_channel_of(tool_version_);
    // With 5 cookie lines, 5 skipped make this true and 4 don't. A file with no cookie line counts
    // as well (0 >= 0), while without a file the optional is empty and this is false.
    const bool cookies_unusable = cookie_file_entries_ && skipped_cookies_ >= *cookie_file_entries_;
    for (const FailureSign seen : seen_) {
        if (seen == FailureSign::cookie_entry_skipped)
            continue;
        // The video has no stream but images: no other quality has one either.
        if (seen == FailureSign::format_unavailable && seen_.contains(FailureSign::only_images))
            continue;
        const bool refused = seen == FailureSign::http_forbidden || seen == FailureSign::sign_in;
        // The tool's age first: the cookies' hint follows.
        if (refused && !tool_known_current_)
            give(hint_text(FailureSign::http_forbidden));
        // The file's own trouble replaces the advice to choose cookies, which the user has already
        // done. For a tool not known to be current, the update's hint has been given just before.
        if (refused && cookies_unusable) {
            give(QString::fromUtf16(no_usable_cookie));
            continue;
        }
        const Hint &sign = hint_for(seen);
        // A 403 from a current stable release gives two lines: first the cookies' hint for a
        // current tool, then that the service has changed. Leaving by continue keeps hint_text
        // from blaming the tool's age.
        if (tool_known_current_ && sign.service_changed && channel) {
            if (sign.hint_for_a_current_tool)
                give(QString::fromUtf16(sign.hint_for_a_current_tool));
            give(QString::fromUtf16(*channel == YtDlpChannel::stable
                                        ? service_changed_for_a_release
                                        : service_changed_for_a_nightly)
                     .arg(yt_dlp_as_subject(tool_version_)));
            service_changed_ = true;
            continue;
        }
        // For a 403 from a tool not known to be current this is the update's text a second time,
        // which give drops.
        give(hint_text(seen));
        // Left out when cookies were handed over, and when a sign_in sign was noted too, since
        // that sign's own hint already tells the user to choose cookies.
        if (seen == FailureSign::http_forbidden && !tool_known_current_ && !cookies_in_use_ &&
            !seen_.contains(FailureSign::sign_in))
            give(QString::fromUtf16(refused_an_old_tool));
    }
    // After the loop, so that an unusable cookies file is named even when no refusal was seen. If
    // the loop has said it, give drops the repeat.
    if (cookies_unusable)
        give(QString::fromUtf16(no_usable_cookie));
    seen_.clear();
    skipped_cookies_ = 0;
    return hints;
}

ToolOffer FailureHints::offer() const
{
    // Blame on the tool goes before a changed service: where one entry lacked a JavaScript runtime
    // and another met a changed service, the current tools are offered.
    if (blamed_the_tool_)
        return ToolOffer::current;
    if (!service_changed_)
        return ToolOffer::none;
    // A nightly build's newest is the current one of its kind.
    return yt_dlp_channel_of(tool_version_) == YtDlpChannel::nightly ? ToolOffer::current
                                                                     : ToolOffer::nightly;
}

// Sets blamed_the_tool_ as a side effect, even when give then drops the text as a repeat.
QString FailureHints::hint_text(FailureSign seen)
{
    const Hint &sign = hint_for(seen);
    const bool current_hint = tool_known_current_ && sign.hint_for_a_current_tool;
    QString hint = QString::fromUtf16(current_hint ? sign.hint_for_a_current_tool : sign.hint);
    // Only a text with placeholders is filled, as QString::arg warns when it finds none. The
    // folder's two values go in by one call, so a "%2" within the folder's own name is not taken
    // for a placeholder.
    if (sign.fill == Fill::readme && !current_hint)
        hint = hint.arg(readme_reference(QCoreApplication::applicationDirPath()));
    else if (sign.fill == Fill::folder)
        hint = hint.arg(QDir::toNativeSeparators(folder_),
                        QDir::toNativeSeparators(
                            QDir(folder_).filePath(QString::fromUtf16(partial_folder_name))));
    // Once set it stays set. The update's row counts only if its own text was chosen:
    // format_unavailable from a current tool speaks of the quality and blames nothing.
    blamed_the_tool_ = blamed_the_tool_ || (sign.hint == update && !current_hint) ||
                       sign.hint == javascript || sign.hint == challenge;
    return hint;
}

// Leaves given_ and the flags alone: they belong to the run, and a later success doesn't withdraw
// an offer.
void FailureHints::forget_entry()
{
    seen_.clear();
    skipped_cookies_ = 0;
}
