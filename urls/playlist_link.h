#pragma once

#include <QString>

// The playlist a link names, for "Choose Videos…": a playlist link's, or that of a watch
// link (or a short link) with a "list=" parameter, as the service's share button and a
// video played from a playlist give it. Empty for any other text, and for a link that the
// URL check refuses. Callers trim the text first.
QString playlist_id_in(const QString &url);

// The playlist's own page, which a listing asks for whatever link named it: a watch link's
// video is not part of the question, and the tool lists a playlist link the same in both
// releases.
QString playlist_link(const QString &playlist_id);

// A Mix ("RD…"): a playlist the service makes for each viewer and makes again at each visit,
// endless, so that what was listed is not what a later run would find.
bool is_mix(const QString &playlist_id);

// A video's own watch link, by its id: how a run of a playlist's chosen entries names each, so
// that a playlist reordered since its listing still gives the videos chosen.
QString video_link(const QString &video_id);
