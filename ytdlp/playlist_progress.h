#pragma once

#include "ytdlp/tool_output.h"

#include <optional>

// Where the tool is within a playlist, for the bar alone: read from its human output, which
// a title can forge, so it moves the bar and never counts a video.
class PlaylistProgress {
public:
    // What one line of the tool's output said of the playlist, if anything.
    void note(const std::optional<PlaylistItem> &item);
    // The entry's share done, 0 to 100, for a stream's percentage.
    double entry_percent(double stream_percent) const;

private:
    qsizetype size_ = 0;
    qsizetype position_ = 0;
};
