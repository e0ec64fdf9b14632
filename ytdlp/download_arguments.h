#pragma once

#include "ytdlp/invocation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The title is cut to a number of bytes (yt-dlp's "B" width, never inside a character) so that
// the longest name the tool makes fits the 255 bytes of a file name (ext4; NTFS counts 255
// UTF-16 units, never more than the bytes): beside the title, " [" an 11-character id "]",
// a format file's ".f251-drc.webm" and ".part-Frag12345" while its fragments arrive take
// 43 bytes. A 100-character title in Japanese is 300 bytes; every title up to 212 bytes
// keeps its name exactly. The title of the name is a field of the program's own
// (name_field_rules in download_arguments.cpp).
inline constexpr char16_t output_template[] = u"%(velsamo_name).212B [%(id)s].%(ext)s";

// Sorted by height, then frame rate, then H.264 first. The service offers most heights both
// as H.264 and as VP9 or AV1, and yt-dlp's own order prefers the latter, which can't go into
// MP4 as they are: "--recode-video mp4" would re-encode the whole video (minutes of full CPU
// for a 10-minute video, and a loss of quality). At the height the selector allows, H.264
// merges straight into MP4 ("already is in target format mp4"); where only VP9 or AV1 has
// the height (often "Best Quality"), it is converted, as it must be.
inline constexpr char16_t video_sort_order[] = u"res,fps,vcodec:h264";

// "-P": the run's own hidden folder inside the download folder, the tool's only one. All
// that yt-dlp writes lies there: ".part" files, format files ("Title [id].f137.mp4"), a
// merged ".mkv" before its conversion, ".temp.mp4", the cover, and the finished result, which
// the program moves out as soon as the record says it is finished, by a rename the system
// refuses where a file has the name (jobs/entry_files), and logs "Saved: PATH". So the tool
// never takes a file of the user's for its own download, converts it, deletes it after a
// conversion or embeds into it, and a cut file never lies under a result's name. After a
// Stop, a failure or a crash what the tool can go on from stays there for the next run of
// the same video; once a video has ended well its files go, and the folder once it is empty.
// The program creates it and refuses one that is a link or a file. Within the download
// folder, so that moving a result out is a rename.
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
// (invocation_arguments), then the download's, the URL last. Each item's reason stands beside
// it (download_arguments.cpp; the constants above).
QStringList download_arguments(const Invocation &invocation, const EntryRequest &entry);

// What the passed-over file holds: a filter for the tool ("--match-filters") that passes
// over every video with one of these ids, each matched whole and as it is written. In a file,
// as thousands of ids would outgrow a command line on Windows (32,767 characters); in UTF-8
// with its mark, which both releases read as such on every system. An id with a control
// character can't be written there and is left out: its video is downloaded again, and kept
// only where its name is free.
QByteArray passed_over_configuration(const QStringList &ids);
