#include "tool/failure_hints.h"

using namespace Qt::StringLiterals;

namespace {

struct Sign {
    const char16_t *text;
    const char16_t *hint;
};

const char16_t update[] = u"Hint: this is how an out-of-date yt-dlp fails; the video service "
                          u"changes often. Install a current "
                          u"yt-dlp (see \"Getting a current yt-dlp\" in the README).";
const char16_t javascript[] = u"Hint: yt-dlp needs a JavaScript runtime for the video service: "
                              u"install deno and put it on the PATH "
                              u"(on Windows, deno.exe beside yt-dlp.exe).";
const char16_t sign_in[] =
    u"Hint: the video service wants a signed-in user for this video (to confirm your age or that "
    u"you are not "
    u"a bot), which this program can't give. Try again later or from another network.";

const Sign signs[] = {
    {u"HTTP Error 403", update},
    {u"Requested format is not available", update},
    {u"nsig extraction failed", update},
    {u"No supported JavaScript runtime could be found", javascript},
    {u"Sign in to confirm you", sign_in},
};

} // namespace

void FailureHints::note(const QString &line)
{
    for (qsizetype row = 0; row < qsizetype(std::size(signs)); ++row) {
        if (!seen_.contains(row) && line.contains(QStringView(signs[row].text)))
            seen_.append(row);
    }
}

QStringList FailureHints::take_for_failed_entry()
{
    QStringList hints;
    for (const qsizetype row : seen_) {
        const QString hint = QString::fromUtf16(signs[row].hint);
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
