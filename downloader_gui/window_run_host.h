#pragma once

#include "downloader_gui/bridge.h"

#include "tool/run_host.h"

class YouTubeDownloaderGUI;

// The window's side of a background run: each call is one step through the bridge.
// Steps capture only copies and the controller, which outlives every background thread.
class WindowRunHost : public RunHost {
public:
    WindowRunHost(Bridge bridge, YouTubeDownloaderGUI *gui) : bridge_(std::move(bridge)), gui_(gui)
    {}

    bool log(const QString &message) override;
    bool log_progress(const QString &line, double percent) override;
    bool set_status(const QString &text) override;
    bool set_progress(double percent) override;
    std::optional<QString> read(Choice which) override;
    bool show_box(BoxKind kind, const QString &title, const QString &text) override;
    void run_ended(bool any_succeeded) override;

protected:
    Bridge bridge_;
    YouTubeDownloaderGUI *gui_;
};

// A format listing's side: its closing status leaves a running download's status alone.
class ListingRunHost final : public WindowRunHost {
public:
    using WindowRunHost::WindowRunHost;
    bool set_status(const QString &text) override;
};
