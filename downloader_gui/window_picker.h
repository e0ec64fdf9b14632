#pragma once

#include "downloader_gui/bound_value.h"
#include "downloader_gui/bridge.h"
#include "downloader_gui/window_jobs.h"

#include "ytdlp/playlist_entry.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class ChooseVideosDialog;
class DownloadForm;
class FormJobWindow;
class QWidget;
class WindowBoxes;
class WindowTools;

// The window's "Choose Videos": the playlist the URL names listed into the picker, which opens
// at once and fills as the entries come, and the entries chosen there handed to a run. The
// controller owns it and keeps what is not the picker's: whether a listing or a run may start
// now (which jobs exclude which is its to say, beside its other jobs) and the run itself.
// Apart from the controller so that the listing, the dialog's life and what its buttons do
// are read in one place. UI thread only.
class WindowPicker : public QObject {
public:
    // What the controller decides for it.
    struct Controller {
        // Why a listing, or a run, can't start now; empty when it can.
        std::function<QString()> listing_refusal;
        std::function<QString()> run_refusal;
        // Whether a run is under way: it keeps its own status when a listing ends.
        std::function<bool()> running;
        // A run of the URLs, its own list showing the rows (one a URL).
        std::function<void(const QStringList &urls, const QStringList &rows)> start_run;
    };

    // Connects the form's "Choose Videos…", which only a playlist's link enables.
    WindowPicker(QWidget *root, DownloadForm &form, WindowBoxes &boxes, WindowJobs &jobs,
                 Bridge bridge, FormJobWindow &job_window, WindowTools &window_tools,
                 Controller controller);

    // "Choose Videos…": lists the playlist the URL names into the picker; its Cancel ends the
    // listing, its "Download N Videos" runs the entries chosen. Nothing while one is open.
    void choose_videos();

private:
    // The picker's "Download N Videos": a run of the entries chosen, in playlist order.
    void download_chosen(const QList<PlaylistEntry> &entries);

    QWidget *root_;
    DownloadForm &form_;
    WindowBoxes &boxes_;
    WindowJobs &jobs_;
    Bridge bridge_;
    FormJobWindow &job_window_;
    WindowTools &window_tools_;
    Controller controller_;
    BoundValue<QString> url_;
    BoundValue<QString> status_;
    WindowJobs::Id listing_job_ = 0;      // under way or last
    bool listing_ = false;                // the listing is under way
    QPointer<ChooseVideosDialog> picker_; // open while its entries are listed and chosen
};
