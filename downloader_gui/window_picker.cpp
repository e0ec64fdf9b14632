/*
 * Turns a playlist's link into a run of some of its videos. A modal dialog opens empty, a
 * background job lists the playlist into it, and the entries accepted there go to the controller
 * as URLs and list rows. Either the dialog or the job may end first: listing_ and picker_ tell
 * each one's handler whether the other is still there, and both are touched on the UI thread
 * alone. The controller is asked once before the listing and again before the run, since another
 * job may have started in between.
 */
#include "downloader_gui/window_picker.h"

#include "downloader_gui/choose_videos_dialog.h"
#include "downloader_gui/download_form.h"
#include "downloader_gui/form_job_window.h"
#include "downloader_gui/log_view.h"
#include "downloader_gui/window_boxes.h"
#include "downloader_gui/window_run_host.h"
#include "downloader_gui/window_tools.h"

#include "jobs/listed_playlist.h"
#include "jobs/playlist_listing.h"
#include "urls/playlist_link.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

WindowPicker::WindowPicker(QWidget *root, DownloadForm &form, WindowBoxes &boxes, WindowJobs &jobs,
                           Bridge bridge, FormJobWindow &job_window, WindowTools &window_tools,
                           Controller controller)
    : root_(root), form_(form), boxes_(boxes), jobs_(jobs), bridge_(std::move(bridge)),
      job_window_(job_window), window_tools_(window_tools), controller_(std::move(controller)),
      url_(form.entry_value(form.url_entry)), status_(form.status_value())
{
    connect(form_.url_entry, &QLineEdit::textChanged, this, [this](const QString &url) {
        form_.choose_videos_btn->setEnabled(!playlist_id_in(url.trimmed()).isEmpty());
    });
    connect(form_.choose_videos_btn, &QPushButton::clicked, this, &WindowPicker::choose_videos);
}

void WindowPicker::choose_videos()
{
    const QString url = url_.get().trimmed();
    // The button is disabled for such text, but the controller can call this method directly, so
    // the link is checked here too.
    if (playlist_id_in(url).isEmpty()) {
        boxes_.show(BoxKind::warning, u"Warning"_s,
                    u"Please enter the link of a playlist, or of a video played from one"_s);
        return;
    }
    if (const QString refusal = controller_.listing_refusal(); !refusal.isEmpty()) {
        boxes_.show(BoxKind::warning, u"Warning"_s, refusal);
        return;
    }
    // The picker is modal to the window: nothing else starts while it is open.
    if (listing_ || picker_)
        return;
    form_.log_text->append_line(u"Listing the playlist of: %1"_s.arg(url));
    auto *picker = new ChooseVideosDialog(root_);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker_ = picker;
    // Set before the job starts, so that its first entries already have a dialog to go to; the
    // finished handler takes it back before the dialog is deleted.
    job_window_.list_into(picker);
    connect(picker, &QDialog::finished, this, [this, picker](int result) {
        job_window_.list_into(nullptr);
        // Cancel, or a choice made before the listing ended: nothing more of it is wanted.
        if (listing_)
            jobs_.cancel(listing_job_);
        if (result == QDialog::Accepted)
            download_chosen(picker->chosen_entries());
    });
    // Stays true after a Cancel until the job has really ended, so a second press in that time
    // does nothing.
    listing_ = true;
    listing_job_ = jobs_.start<ListedPlaylist>(
        std::make_unique<WindowRunHost>(bridge_, &job_window_),
        [url, invocation = Invocation{.tools = window_tools_.tools, .choices = form_.choices()}](
            RunHost &host, ProcessGroups &group) {
            return core::_list_playlist(host, group, invocation, url);
        },
        [this](JobResult<ListedPlaylist> listed) {
            // Cleared first: reject() below runs the finished handler at once, which must find no
            // listing left to cancel.
            listing_ = false;
            // A run started meanwhile keeps its own status.
            if (!controller_.running())
                status_.set(u"Ready to download"_s);
            // Nothing to choose from: the box has said why.
            if (!listed.done() && picker_)
                picker_->reject();
            else if (picker_)
                picker_->show_listing(
                    listed.value.entries.size() == 1
                        ? u"The playlist is listed: 1 video."_s
                        : u"The playlist is listed: %1 videos."_s.arg(listed.value.entries.size()));
            window_tools_.offer_after_failure(listed.value.offer);
        });
    picker->open();
}

void WindowPicker::download_chosen(const QList<PlaylistEntry> &entries)
{
    if (const QString refusal = controller_.run_refusal(); !refusal.isEmpty()) {
        boxes_.show(BoxKind::warning, u"Warning"_s, refusal);
        return;
    }
    QStringList urls;
    QStringList rows;
    for (const PlaylistEntry &entry : entries) {
        urls.append(video_link(entry.id));
        // Numbered by entry.index, not by the place in the choice: entries with index 2 and 5 give
        // rows starting "2." and "5.".
        rows.append(u"%1. %2"_s.arg(entry.index).arg(entry.title));
    }
    controller_.start_run(urls, rows);
}
