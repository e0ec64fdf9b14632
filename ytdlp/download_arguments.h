#pragma once

#include "ytdlp/invocation.h"

#include <QString>
#include <QStringList>

// The title is cut to a number of bytes (yt-dlp's "B" width, never inside a character) so that
// the longest name the tool makes fits the 255 bytes of a file name (ext4; NTFS counts 255
// UTF-16 units, never more than the bytes): beside the title, " [" an 11-character id "]",
// a format file's ".f251-drc.webm" and ".part-Frag12345" while its fragments arrive take
// 43 bytes. Shorter titles keep their names exactly.
inline constexpr char16_t output_template[] = u"%(title).212B [%(id)s].%(ext)s";

// Sorted by height, then frame rate, then H.264 first: at the height the selector allows,
// an H.264 stream merges straight into MP4, where VP9 or AV1 would be re-encoded whole.
inline constexpr char16_t video_sort_order[] = u"res,fps,vcodec:h264";

// The run's own folder inside the download folder, where yt-dlp writes everything on the way
// to a result (parts, format files, a merged file before its conversion): a later run of
// the same video goes on from there, and nothing in it is the user's. Within the folder, so
// that moving a result out of it is a rename.
inline constexpr char16_t partial_folder_name[] = u".velsamo-partial";

// One entry of a run: what the invocation's tools and choices don't say.
struct EntryRequest {
    QString format_selector{}; // worked out for this entry
    QString audio_quality{};   // "--audio-quality" value, for the audio type
    QString url{};
    QString record_file{}; // where the tool writes its record of each video (ResultRecord)
    // The title, artist, date, description, cover and chapters into the result. Not where a
    // result of the entry may be in the folder already: yt-dlp embeds into a file it finds
    // there too, rewriting the user's own.
    bool embed = true;
};

// The arguments after the program, in the order the tool gets them: the invocation's own
// (invocation_arguments), then the download's; the URL comes last, after "--", so that no
// URL can be taken for an option. "--no-playlist": a watch link names one video, also when
// it was copied from inside a playlist. "-k": the tool would delete the file it converted
// from, which may be the user's own under the same name.
// "--no-overwrites": moving its files out of the partial folder, it would replace a file of
// the user's under the same name.
// "--abort-on-unavailable-fragments": a fragment the server no longer has fails the video
// instead of leaving a cut one under its final name. "--print-to-file": the tool's own
// record of each video, JSON-escaped (ResultRecord), which no title can forge.
// "--ffmpeg-location": only when one lies there (beside the program); else yt-dlp finds the
// PATH's itself.
// "-P thumbnail:": the cover is fetched into the partial folder, where "-k" leaves its
// original beside it (a ".webp" before its conversion to JPEG), not into the download folder.
QStringList download_arguments(const Invocation &invocation, const EntryRequest &entry);
