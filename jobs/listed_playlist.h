#pragma once

#include "ytdlp/failure_hints.h"
#include "ytdlp/playlist_entry.h"

#include <QList>

// What a playlist's listing hands the window when it ends: the entries it read, in playlist
// order (those read before a failure too), and what its hints call for the tools notice to
// offer.
struct ListedPlaylist {
    QList<PlaylistEntry> entries{};
    ToolOffer offer = ToolOffer::none;
};
