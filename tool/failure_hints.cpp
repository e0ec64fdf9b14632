/*
 * Turns known phrases in the tool's output into advice for the user. Each line goes through
 * note(), which remembers the table rows it matches. When an entry fails, take_for_failed_entry()
 * makes hints of those rows; forget_entry() drops them instead. Hints handed out are remembered
 * across entries, so a second failure of the same kind does not repeat the same text.
 */
#include "tool/failure_hints.h"

#include "tool/readme_location.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// What a hint's %1 stands for.
enum class Fill { nothing, readme, folder };

struct Sign {
    const char16_t *text;
    const char16_t *hint;
    const char16_t *hint_for_a_current_tool; // none: the same hint
    Fill fill = Fill::nothing;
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
    u"you are not "
    u"a bot), which this program can't give. Try again later or from another network.";

const char16_t no_such_quality[] =
    u"Hint: the video has no stream at the chosen quality. Choose another quality or "
    u"\"Best Quality\".";

// %1: the download folder.
const char16_t disk_full[] = u"Hint: the disk is full: free some space in %1.";

// Matching is by substring and case, so a phrase must stand here just as the tool prints it. One
// line may match several rows.
const Sign signs[] = {
    {u"HTTP Error 403", update, nullptr, Fill::readme},
    // A current tool says so when the video has nothing the selector allows.
    {u"Requested format is not available", update, no_such_quality, Fill::readme},
    {u"nsig extraction failed", update, nullptr, Fill::readme},
    {u"No supported JavaScript runtime could be found", javascript, nullptr},
    {u"Sign in to confirm you", sign_in, nullptr},
    // The system's own words, as Python gives them ("[Errno 28]") and as ffmpeg does.
    {u"No space left on device", disk_full, nullptr, Fill::folder},
};

} // namespace

void FailureHints::note(const QString &line)
{
    for (qsizetype row = 0; row < qsizetype(std::size(signs)); ++row) {
        // A row is kept once however often its phrase comes, and hints follow the order in which
        // the phrases first appeared, not the table's.
        if (!seen_.contains(row) && line.contains(QStringView(signs[row].text)))
            seen_.append(row);
    }
}

QStringList FailureHints::take_for_failed_entry()
{
    QStringList hints;
    for (const qsizetype row : seen_) {
        const Sign &sign = signs[row];
        // Unless the tool is known to be current, the ordinary hint is used: a missing format then
        // points to an update, not to another quality.
        const bool current_hint = tool_known_current_ && sign.hint_for_a_current_tool;
        QString hint = QString::fromUtf16(current_hint ? sign.hint_for_a_current_tool : sign.hint);
        // The hint for a current tool has no %1, and Qt prints a warning when arg() finds no place
        // to fill.
        if (sign.fill == Fill::readme && !current_hint)
            hint = hint.arg(readme_reference(QCoreApplication::applicationDirPath()));
        else if (sign.fill == Fill::folder)
            hint = hint.arg(QDir::toNativeSeparators(folder_));
        // Compared by finished text, not by row: a 403 and a failed nsig extraction share one
        // hint, which is given once.
        if (!given_.contains(hint)) {
            given_.append(hint);
            hints.append(hint);
        }
    }
    seen_.clear();
    return hints;
}

void FailureHints::forget_entry()
{
    seen_.clear();
}
