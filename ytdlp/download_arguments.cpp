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
// long title could then outgrow the 255-byte name (a 100-character Japanese title with a few
// slashes failed: "File name too long"); made before the cut, every name is what the tool
// would have made of it. The title itself, which is embedded, stays the page's ("AC/DC", not
// "AC⧸DC"). The lines these rules print for every video ("[MetadataParser] Parsed …", "Did
// not find …", "Changed velsamo_name to: …") stay out of the log.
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
    // "-N 8" and "--fragment-retries 20": the service sends a video in many small fragments;
    // eight at once, each retried, makes a download both fast and robust.
    // "--abort-on-unavailable-fragments": yt-dlp would skip a fragment the server no longer
    // has and merge what is left into a cut video; with it the video fails, its ".part" kept
    // to resume. "--no-playlist": a watch link copied from inside a playlist
    // ("watch?v=ID&list=...") downloads its one video; a "playlist?list=" link still
    // downloads its playlist.
    // The folder is the form's, resolved once when the run starts (resolve_download_folder).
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
    // Only when one lies there (beside the program); else yt-dlp finds the PATH's itself.
    if (QFileInfo(tools.ffmpeg_path).isFile())
        arguments << u"--ffmpeg-location"_s << tools.ffmpeg_path;
    const bool audio = invocation.choices.type == DownloadType::audio;
    if (audio)
        arguments << u"-x"_s << u"--audio-format"_s << u"mp3"_s << u"--audio-quality"_s
                  << entry.audio_quality;
    else
        arguments << u"--recode-video"_s << u"mp4"_s;
    // Title, artist, date, description, cover and chapters inside the file, always: the file
    // they go into is the tool's own, in the partial folder. A cover in WebP, as the service
    // mostly gives it, goes into neither file as it is.
    arguments << u"--embed-metadata"_s << u"--embed-thumbnail"_s << u"--convert-thumbnails"_s
              << u"jpg"_s << u"--embed-chapters"_s;
    // Subtitles go into the MP4 (as mov_text, with their language); an MP3 holds none.
    if (!audio)
        arguments << subtitles_arguments(invocation.choices.subtitles);
    // The tool's own record of each video, every value escaped as JSON (ResultRecord): a line
    // when a video starts (with its place in a playlist), when a file is handed to a
    // conversion, when the result is finished (a second line with the cover the page names and
    // whether it was written, a third with its audio's language and the subtitles taken) and
    // when a playlist ends (its size and the places the tool took up). The human output
    // carries the page's words (titles, descriptions, the server's errors), any line of which
    // whoever publishes a video can forge: it fills the log, moves the bar and gives hints,
    // and is never read to count a video or to name a file.
    const QString record = as_template(entry.record_file);
    for (const QString &print : ResultRecord::print_templates())
        arguments << u"--print-to-file"_s << print << record;
    // The videos whose results are in the folder ("Title [ID].mp4" of a video run, ".mp3" of
    // an audio run), by id whatever their titles now: the tool passes them over, a playlist's
    // before it fetches them. Its line ("TITLE does not pass filter (FILTER), skipping ..") is
    // shown without the filter. A video so passed over is already in the folder: one the tool
    // looked at starts in the record without a result, and a playlist's place the tool left
    // out is missing from the places its "playlist" line records.
    if (!entry.passed_over_file.isEmpty())
        arguments << u"--config-locations"_s << entry.passed_over_file;
    // A progress line a second, where yt-dlp writes one a fragment (16,236 for a 3-hour video).
    // The log thins them for every release all the same (ProgressLog).
    if (released_since(tools.yt_dlp_version, progress_delta_since))
        arguments << u"--progress-delta"_s << u"1"_s;
    arguments << name_field_rules() << u"-o"_s << QString::fromUtf16(output_template) << u"-f"_s
              << entry.format_selector;
    if (!audio)
        arguments << u"-S"_s << QString::fromUtf16(video_sort_order);
    // After "--", so that nothing in a URL can be read as an option.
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
