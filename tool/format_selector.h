#pragma once

#include <QString>

#include <optional>

// The "-f" selector for a download type ("video" or "audio") and the quality chosen for it.
QString format_selector(const QString &download_type, const QString &quality);

class RunHost;

// The selector for the choices the window shows right now; only the quality of the
// current type is read. Nothing when the window is gone.
std::optional<QString> _get_format_string(RunHost &host);
