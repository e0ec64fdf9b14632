#pragma once

#include "downloader_gui/bridge.h"

#include "tool/run_host.h"

class YouTubeDownloaderGUI;

// The window's side of a background run: each call is one step through the bridge.
// Steps capture only copies and the controller, which outlives every background thread.
class WindowRunHost : public RunHost {
public:
    // rows: the handle of the list rows the run's entries are (EntryRows), or -1 for none.
    WindowRunHost(Bridge bridge, YouTubeDownloaderGUI *gui, int rows = -1)
        : bridge_(std::move(bridge)), gui_(gui), rows_(rows)
    {}

    bool log(const QString &message) override;
    bool log_progress(const QString &line, double percent, double entry_percent) override;
    bool set_status(const QString &text) override;
    bool set_progress(double percent) override;
    std::optional<QString> read(Choice which) override;
    bool show_box(BoxKind kind, const QString &title, const QString &text) override;
    bool set_entry_state(qsizetype entry, EntryState state, const QString &detail) override;
    void run_ended(double progress, bool stopped) override;

protected:
    Bridge bridge_;
    YouTubeDownloaderGUI *gui_;
    int rows_;
    qsizetype entry_ = -1; // the entry under way; the run's own thread only
};

// A format listing's side: its closing status leaves a running download's status alone.
class ListingRunHost final : public WindowRunHost {
public:
    using WindowRunHost::WindowRunHost;
    bool set_status(const QString &text) override;
};
