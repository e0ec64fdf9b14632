#pragma once

#include "ytdlp/invocation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The title is cut to a number of bytes (yt-dlp's "B" width, never inside a character) so that
// the longest name the tool makes fits the 255 bytes of a file name (ext4; NTFS counts 255
// UTF-16 units, never more than the bytes): beside the title, " [" an 11-character id "]",
// a format file's ".f251-drc.webm" and ".part-Frag12345" while its fragments arrive take
// 43 bytes. Shorter titles keep their names exactly. The title of the name is a field of
// the program's own, a copy of the title with the file name's look-alikes in it: the title
// itself is embedded as the page has it.
inline constexpr char16_t output_template[] = u"%(velsamo_name).212B [%(id)s].%(ext)s";

// Sorted by height, then frame rate, then H.264 first: at the height the selector allows,
// an H.264 stream merges straight into MP4, where VP9 or AV1 would be re-encoded whole.
inline constexpr char16_t video_sort_order[] = u"res,fps,vcodec:h264";

// The run's own folder inside the download folder, where yt-dlp does all of its work: parts,
// format files, covers, the result itself. The program moves each finished result out into
// the download folder, never over a file there, so the tool never writes, converts or tags a
// file of the user's. A later run of the same video goes on from what is left there, and
// nothing in it is the user's. Within the folder, so that moving a result out is a rename.
inline constexpr char16_t partial_folder_name[] = u".velsamo-partial";

// One entry of a run: what the invocation's tools and choices don't say.
struct EntryRequest {
    QString format_selector{}; // worked out for this entry
    QString audio_quality{};   // "--audio-quality" value, for the audio type
    QString url{};
    QString record_file{}; // where the tool writes its record of each video (ResultRecord)
    // A configuration file of the run's own (passed_over_configuration): the videos already
    // in the folder, which the tool passes over. Empty: none.
    QString passed_over_file{};
};

// The arguments after the program, in the order the tool gets them: the invocation's own
// (invocation_arguments), then the download's; the URL comes last, after "--", so that no
// URL can be taken for an option. "-P": the partial folder is the tool's only one.
// "--no-playlist": a watch link names one video, also when it was copied from inside a
// playlist. "--abort-on-unavailable-fragments": a fragment the server no longer has fails the
// video instead of leaving a cut one. "--print-to-file": the tool's own record of each video,
// JSON-escaped (ResultRecord), which no title can forge. "--ffmpeg-location": only when one
// lies there (beside the program); else yt-dlp finds the PATH's itself. "--progress-delta": a
// progress line a second, where the release takes it; a long video printed one a fragment.
QStringList download_arguments(const Invocation &invocation, const EntryRequest &entry);

// What the passed-over file holds: a filter for the tool ("--match-filters") that passes
// over every video with one of these ids, each matched whole and as it is written. In a file,
// as thousands of ids would outgrow a command line on Windows (32,767 characters); in UTF-8
// with its mark, which yt-dlp reads as such on every system. An id with a control character
// can't be written there and is left out: its video is downloaded again, and kept only
// where its name is free.
QByteArray passed_over_configuration(const QStringList &ids);
