#pragma once

#include "ytdlp/invocation.h"
#include "ytdlp/playlist_entry.h"

#include <QString>
#include <QStringList>

#include <optional>

// The flat listing of a playlist, from which "Choose Videos…" fills its rows: a request for
// each page of about a hundred entries, and none for any video ("--flat-playlist").
// "--lazy-playlist": each entry is printed as its page arrives, so the rows fill as they come
// and a long listing is seen to go on; without it both releases read every page before they
// print the first entry. Each entry is one line on standard output, a JSON object of the
// fields read, which leaves out what the tool doesn't know (a live stream's duration): a
// title holds the page's words, tabs, line ends and quotes among them, which JSON escapes,
// and every character beyond ASCII with them. The URL comes last, after "--".
QStringList playlist_listing_arguments(const Invocation &invocation, const QString &playlist_link);

// One line of the listing's output as an entry; nothing for a line that is none (a line
// end's half, a word of the tool's own). The entry's id is the service's (ASCII letters,
// digits, "_" and "-"), as a watch link is made from it; its title is one line, control
// characters as spaces.
std::optional<PlaylistEntry> playlist_entry_of(const QString &line);

// Why a listing has nothing to choose from, which the tool's own words don't say to a window
// user: a playlist of no videos, or none at all (the tool said "The playlist does not
// exist"), or a Mix, which the program does not list.
enum class EmptyListing { no_videos, no_such_playlist, mix };

// The words of a message box; url is the link as the user gave it.
QString empty_listing_text(EmptyListing why, const QString &url);

// The log's line when a watch link with "list=" is downloaded: the video alone, and where
// the playlist's other videos are. Empty for any other link, and for a Mix's video, which
// has no list to choose from.
QString playlist_of_video_note(const QString &url);
