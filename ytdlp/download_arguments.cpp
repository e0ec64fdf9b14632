#include "ytdlp/download_arguments.h"

#include "ytdlp/result_record.h"
#include "ytdlp/subtitles_choice.h"
#include "ytdlp/tool_version.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The field of the file's name: a copy of the title, then yt-dlp's three-byte look-alikes in
// place of the characters a file name can't hold ("/" becomes "⧸", "?" becomes "？"). The tool
// would put them in only after cutting the title to its share of the name's bytes, and a
// long title could then outgrow the 255-byte name; made before the cut, every name is what
// the tool would have made of it. The title itself is left as the page has it, to embed.
QStringList name_field_rules()
{
    QStringList rules{u"--parse-metadata"_s, u"title:(?s)(?P<velsamo_name>.*)"_s};
    const auto rule = [&rules](QChar character, QChar look_alike) {
        rules << u"--replace-in-metadata"_s << u"velsamo_name"_s << u"\\"_s + character
              << QString(look_alike);
    };
    rule(u'/', QChar(0x29F8));
    rule(u'\\', QChar(0x29F9));
    for (const QChar character : u"\"*:<>?|"_s)
        rule(character, QChar(character.unicode() + 0xFEE0));
    return rules;
}

// The file's name is a template to the tool, which also expands "~" and variables in it.
QString as_template(QString path)
{
    return path.replace(u'%', u"%%"_s).replace(u'$', u"$$"_s);
}

// An id as a regular expression that matches it alone: every ASCII character but a letter, a
// digit and "_" escaped (Python reads "\" before such a character as that character, and no
// other character is special to it).
QString as_pattern(const QString &id)
{
    QString pattern;
    for (const QChar character : id) {
        const bool plain = character.unicode() >= 0x80 ||
                           (character >= u'a' && character <= u'z') ||
                           (character >= u'A' && character <= u'Z') ||
                           (character >= u'0' && character <= u'9') || character == u'_';
        if (!plain)
            pattern += u'\\';
        pattern += character;
    }
    return pattern;
}

} // namespace

QStringList download_arguments(const Invocation &invocation, const EntryRequest &entry)
{
    const ToolsInUse &tools = invocation.tools;
    QStringList arguments = invocation_arguments(invocation);
    arguments << QStringList{
        u"-P"_s,
        QDir::toNativeSeparators(
            QDir(invocation.choices.folder).filePath(QString::fromUtf16(partial_folder_name))),
        u"--ignore-errors"_s,
        u"-N"_s,
        u"8"_s,
        u"--fragment-retries"_s,
        u"20"_s,
        u"--abort-on-unavailable-fragments"_s,
        u"--no-playlist"_s};
    if (QFileInfo(tools.ffmpeg_path).isFile())
        arguments << u"--ffmpeg-location"_s << tools.ffmpeg_path;
    const bool audio = invocation.choices.type == DownloadType::audio;
    if (audio)
        arguments << u"-x"_s << u"--audio-format"_s << u"mp3"_s << u"--audio-quality"_s
                  << entry.audio_quality;
    else
        arguments << u"--recode-video"_s << u"mp4"_s;
    // A cover in WebP, as the service mostly gives it, goes into neither file as it is.
    arguments << u"--embed-metadata"_s << u"--embed-thumbnail"_s << u"--convert-thumbnails"_s
              << u"jpg"_s << u"--embed-chapters"_s;
    // Subtitles go into the MP4 (as mov_text, with their language); an MP3 holds none.
    if (!audio)
        arguments << subtitles_arguments(invocation.choices.subtitles);
    const QString record = as_template(entry.record_file);
    for (const QString &print : ResultRecord::print_templates())
        arguments << u"--print-to-file"_s << print << record;
    if (!entry.passed_over_file.isEmpty())
        arguments << u"--config-locations"_s << entry.passed_over_file;
    if (released_since(tools.yt_dlp_version, progress_delta_since))
        arguments << u"--progress-delta"_s << u"1"_s;
    arguments << name_field_rules() << u"-o"_s << QString::fromUtf16(output_template) << u"-f"_s
              << entry.format_selector;
    if (!audio)
        arguments << u"-S"_s << QString::fromUtf16(video_sort_order);
    arguments << u"--"_s << entry.url;
    return arguments;
}

QByteArray passed_over_configuration(const QStringList &ids)
{
    QStringList patterns;
    for (const QString &id : ids) {
        const bool writable = !id.isEmpty() && std::none_of(id.begin(), id.end(), [](QChar c) {
            return c.unicode() < 0x20 || c.unicode() == 0x7f;
        });
        if (writable)
            patterns.append(as_pattern(id));
    }
    if (patterns.isEmpty())
        return {};
    // The filter's own quotes hold the pattern; the file is read as a shell reads words, so
    // its "\" and '"' are escaped once more.
    const QString filter = u"id!~=\"^(?:%1)$\""_s.arg(patterns.join(u'|'));
    QString word = filter;
    word.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    return "\xEF\xBB\xBF--match-filters \"" + word.toUtf8() + "\"\n";
}
