#pragma once

#include <QString>

#include <optional>

// One entry of a playlist as its flat listing names it: what the picker shows and what a run
// of the chosen entries downloads. The run goes by id, not by index, so that a playlist
// reordered between the listing and the run still gives the videos chosen.
struct PlaylistEntry {
    int index = 0; // its place in the playlist, from 1
    QString id{};
    QString title{};
    std::optional<int> duration_seconds{}; // unknown for some entries (a live stream)
    // Why it can't be downloaded ("private", "deleted", "members only", "live", "upcoming"),
    // in the form's words; empty when it can.
    QString unavailable{};

    bool can_download() const { return unavailable.isEmpty(); }
    bool operator==(const PlaylistEntry &) const = default;
};
