#pragma once

#include "tool/download_type.h"

#include <QString>

#include <optional>

// The "-f" selector for a download type and the quality chosen for it.
QString format_selector(DownloadType type, const QString &quality);

// The "--audio-quality" value for an audio quality choice: "0" (the best VBR setting) for
// the best choice, else the chosen bit rate such as "192K", so that the MP3 has that rate.
QString audio_quality_setting(const QString &quality);

class RunHost;

// What one entry passes to the tool for its format, worked out from the quality choice of
// the run's type as the window shows it now.
struct EntryFormat {
    QString selector{};
    QString audio_quality{};
};

namespace core {
// Only the quality of the run's type is read, so that switching the type mid-run never
// puts an audio selector under video conversion. Nothing when the window is gone.
std::optional<EntryFormat> _get_format_string(RunHost &host, DownloadType run_type);
} // namespace core
