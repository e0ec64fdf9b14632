#include "ytdlp/download_arguments.h"

#include "ytdlp/result_record.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// yt-dlp cuts the title to its share of the name's bytes first and then puts three-byte
// look-alikes in place of the characters a file name can't hold ("/" becomes "⧸", "?"
// becomes "？"), so a long title could outgrow the 255-byte name and fail. These rules make
// the same replacements in the title beforehand: the cut then counts the name's own bytes,
// and every name is what the tool would have made of it.
QStringList look_alike_rules()
{
    QStringList rules;
    const auto rule = [&rules](QChar character, QChar look_alike) {
        rules << u"--replace-in-metadata"_s << u"title"_s << u"\\"_s + character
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

} // namespace

QStringList download_arguments(const Invocation &invocation, const EntryRequest &entry)
{
    const QString name_template = QString::fromUtf16(output_template);
    const ToolsInUse &tools = invocation.tools;
    QStringList arguments = invocation_arguments(invocation);
    arguments << QStringList{u"-P"_s,
                             invocation.choices.folder,
                             u"-P"_s,
                             u"temp:"_s + QString::fromUtf16(partial_folder_name),
                             u"-P"_s,
                             u"thumbnail:"_s + QString::fromUtf16(partial_folder_name),
                             u"--ignore-errors"_s,
                             u"-N"_s,
                             u"8"_s,
                             u"--fragment-retries"_s,
                             u"20"_s,
                             u"--abort-on-unavailable-fragments"_s,
                             u"--no-playlist"_s,
                             u"-k"_s,
                             u"--no-overwrites"_s};
    if (QFileInfo(tools.ffmpeg_path).isFile())
        arguments << u"--ffmpeg-location"_s << tools.ffmpeg_path;
    const bool audio = invocation.choices.type == DownloadType::audio;
    if (audio)
        arguments << u"-x"_s << u"--audio-format"_s << u"mp3"_s << u"--audio-quality"_s
                  << entry.audio_quality;
    else
        arguments << u"--recode-video"_s << u"mp4"_s;
    // A cover in WebP, as the service mostly gives it, goes into neither file as it is.
    if (entry.embed)
        arguments << u"--embed-metadata"_s << u"--embed-thumbnail"_s << u"--convert-thumbnails"_s
                  << u"jpg"_s << u"--embed-chapters"_s;
    const QString record = as_template(entry.record_file);
    for (const QString &print : ResultRecord::print_templates())
        arguments << u"--print-to-file"_s << print << record;
    arguments << look_alike_rules() << u"-o"_s << name_template << u"-f"_s << entry.format_selector;
    if (!audio)
        arguments << u"-S"_s << QString::fromUtf16(video_sort_order);
    arguments << u"--"_s << entry.url;
    return arguments;
}
