/*
 * Spreads one stream's percentage over the whole playlist, from the last item noted.
 */
#include "ytdlp/playlist_progress.h"

void PlaylistProgress::note(const std::optional<PlaylistItem> &item)
{
    if (!item)
        return;
    position_ = item->position;
    size_ = item->size;
}

double PlaylistProgress::entry_percent(double stream_percent) const
{
    if (size_ <= 0)
        return stream_percent;
    // Item 2 of 5 at 50 percent: (100 + 50) / 5 = 30.
    return ((position_ - 1) * 100 + stream_percent) / double(size_);
}
