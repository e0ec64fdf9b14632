#pragma once

#include <QString>

// The video service's hosts, compared literally.
inline constexpr char16_t service_main_domain[] = u"youtube.com";
inline constexpr char16_t service_short_domain[] = u"youtu.be";

namespace core {
// True when the text begins with a watch, short or playlist link of the service.
// Only the beginning is looked at; callers trim the text first.
bool _is_valid_url(const QString &url);
} // namespace core

// The video's id in a watch or short link ("watch?v=ID", "youtu.be/ID"): the one yt-dlp
// names the file by. Empty for a playlist link, and for anything else.
QString video_id_in(const QString &url);
