/*
 * Finds the output path in one line of the tool's text by its fixed wording, and gives nothing for
 * other lines or an empty path.
 */
#include "tool/conversion_output.h"

using namespace Qt::StringLiterals;

std::optional<QString> conversion_output(QStringView line)
{
    static constexpr QStringView destination = u"Destination: ";
    if (line.startsWith(u"[VideoConvertor] ") || line.startsWith(u"[ExtractAudio] ")) {
        const qsizetype at = line.indexOf(destination);
        if (at >= 0 && at + destination.size() < line.size())
            return line.mid(at + destination.size()).toString();
        return std::nullopt;
    }
    static constexpr QStringView merging = u"[Merger] Merging formats into \"";
    // The prefix ends in a quote itself, so the size test keeps the bare prefix, or an empty name,
    // from passing as a quoted path.
    if (line.startsWith(merging) && line.endsWith(u'"') && line.size() > merging.size() + 1)
        return line.sliced(merging.size()).chopped(1).toString();
    return std::nullopt;
}
