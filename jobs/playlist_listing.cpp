/*
 * Runs the tool once over a playlist link, turns its standard output into entries that go to the
 * window batch by batch, and logs whatever else it says. The entry point at the end turns away
 * links without a playlist and Mixes, prepares the invocation and hands it to a Listing. There,
 * run() starts the tool, read() drains both streams until they end or a limit is hit, and run()
 * maps that and the tool's own outcome to a job result. Entries and hints gathered on the way go
 * into each result run() returns, failures included.
 */
#include "jobs/playlist_listing.h"

#include "jobs/prepared_invocation.h"
#include "process/line_reader.h"
#include "process/process_groups.h"
#include "process/tool_process.h"
#include "urls/playlist_link.h"
#include "ytdlp/cookies.h"
#include "ytdlp/failure_hints.h"
#include "ytdlp/playlist_listing.h"
#include "ytdlp/tool_output.h"

#include <QDeadlineTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// How often the reading wakes while the tool says nothing on standard output: its warnings
// and errors on the other stream reach the log within this.
constexpr int tick_ms = 1000;

const QString box_title = u"Choose Videos"_s;
const QString could_not_list = u"The playlist could not be listed. Check the log for details."_s;

QString so_far(qsizetype count)
{
    return count == 1 ? u"Listing the playlist: 1 video so far…"_s
                      : u"Listing the playlist: %1 videos so far…"_s.arg(count);
}

// Good for one run: the entries, hints and half-read lines pile up in its members and are not
// reset. The host and the process set are held by reference and must outlive it.
class Listing {
public:
    Listing(RunHost &host, ProcessGroups &groups, const Invocation &invocation)
        : host_(host), groups_(groups), tool_(groups, ToolProcess::Channels::separate),
          // A listing writes nothing: no folder for a hint to name.
          hints_(invocation.tools.known_current, QString(), invocation.tools.yt_dlp_version)
    {
        // Before the tool rewrites the file.
        hints_.cookies_handed(invocation.choices.any_cookies(),
                              cookie_lines(invocation.choices.cookies_file));
    }

    JobResult<ListedPlaylist> run(const Invocation &invocation, const QString &playlist,
                                  int silence_limit_ms);

private:
    // closed: the job was cancelled, or the program is closing.
    enum class Read { ended, closed, window_gone, bad_output, silent, too_many };

    Read read(int silence_limit_ms);
    // The tool's own words (a warning, an error, anything not an entry): logged and noted.
    bool said(const QString &line);
    JobResult<ListedPlaylist> fail(const QString &message);
    // Copies the entries and the offer as they stand at the call, so it comes after the last line
    // has been noted.
    JobResult<ListedPlaylist> ended(JobOutcome outcome) const
    {
        return {outcome, {listed_, hints_.offer()}};
    }

    RunHost &host_;
    ProcessGroups &groups_;
    ToolProcess tool_;
    FailureHints hints_;
    LineReader output_;
    LineReader errors_;
    QList<PlaylistEntry> listed_;
    bool no_such_playlist_ = false;
};

// False means only that the window is gone; a blank line counts as said. The no-such-playlist sign
// stays set once seen, since run() asks for it only after the tool has ended.
bool Listing::said(const QString &raw)
{
    const QString line = raw.trimmed();
    if (line.isEmpty())
        return true;
    const OutputLine read = read_output_line(line);
    hints_.note(read.signs);
    no_such_playlist_ = no_such_playlist_ || read.no_such_playlist;
    return host_.log(read.shown_instead.value_or(line));
}

Listing::Read Listing::read(int silence_limit_ms)
{
    // Only a batch of entries restarts this clock, not a warning or an error. With a limit of
    // 60,000 ms, an entry at 45 s moves the deadline to 105 s, while a tool that prints nothing
    // but warnings is given up at 60 s.
    QDeadlineTimer silence(silence_limit_ms);
    for (bool more = true; more;) {
        // The wait is cut to what is left of the limit: with 300 ms to go it lasts 300 ms, not a
        // whole tick.
        const ToolProcess::Output waited =
            tool_.wait_for_output(int(std::min<qint64>(tick_ms, silence.remainingTime())));
        // Nothing more is handed on once the job is cancelled, whatever the pipe still holds.
        if (groups_.closed())
            return Read::closed;
        more = waited != ToolProcess::Output::ended;
        // What is left on both streams comes once the tool has ended; one that closed its
        // output and goes on is hung as much as a silent one.
        const bool exited =
            more || tool_.wait_for_end(int(std::max<qint64>(0, silence.remainingTime())));
        QStringList errors;
        QStringList lines;
        // finish() is called in the last pass alone, once no more bytes can come. A failure in one
        // reader skips the steps after it, but is acted on only after the loops below, so lines
        // already handed out still reach the log and the list.
        const bool decoded =
            errors_.feed(tool_.read_errors(), errors) && (more || errors_.finish(errors)) &&
            output_.feed(tool_.read_output(), lines) && (more || output_.finish(lines));
        for (const QString &line : errors)
            if (!said(line))
                return Read::window_gone;
        QList<PlaylistEntry> batch;
        for (const QString &line : lines) {
            if (const std::optional<PlaylistEntry> entry = playlist_entry_of(line))
                batch.append(*entry);
            else if (!said(line))
                return Read::window_gone;
        }
        if (!batch.isEmpty()) {
            listed_.append(batch);
            if (!host_.add_playlist_entries(batch) || !host_.set_status(so_far(listed_.size())))
                return Read::window_gone;
            silence.setRemainingTime(silence_limit_ms);
        }
        if (!decoded)
            return Read::bad_output;
        // Checked after the batch is handed on, so exactly 50,000 entries pass, and a batch that
        // crosses the limit is still in the window and in the result.
        if (listed_.size() > playlist_listing_entry_limit)
            return Read::too_many;
        // In the last pass the clock no longer counts if the tool has exited: a listing that ends
        // just at its deadline is complete, not silent.
        if (!exited || (more && silence.hasExpired()))
            return Read::silent;
    }
    return Read::ended;
}

// An empty message means the log already has the tool's own words, and only the hints and the box
// follow.
JobResult<ListedPlaylist> Listing::fail(const QString &message)
{
    if (!message.isEmpty() && !host_.log(message))
        return ended(JobOutcome::window_gone);
    for (const QString &hint : hints_.take_for_failed_entry())
        if (!host_.log(hint))
            return ended(JobOutcome::window_gone);
    if (!host_.show_box(BoxKind::error, u"Error"_s, could_not_list))
        return ended(JobOutcome::window_gone);
    return ended(JobOutcome::failed);
}

JobResult<ListedPlaylist> Listing::run(const Invocation &invocation, const QString &playlist,
                                       int silence_limit_ms)
{
    if (!host_.set_status(u"Listing the playlist…"_s))
        return ended(JobOutcome::window_gone);
    // The link is built from the playlist's id, not taken from the user, so a watch link with
    // "list=" lists the whole playlist too.
    if (!tool_.start(invocation.tools.yt_dlp_path,
                     playlist_listing_arguments(invocation, playlist_link(playlist))))
        return tool_.outcome() == ToolOutcome::cancelled ? ended(JobOutcome::cancelled)
                                                         : fail(u"Error: "_s + tool_.error());
    const Read read = this->read(silence_limit_ms);
    if (read != Read::ended)
        tool_.end();
    // A cancel can end the tool, and with it the streams, before read() sees the set closed, so
    // the tool's outcome is asked as well. This comes before any message or box, which keeps a
    // cancelled job quiet.
    if (read == Read::closed || tool_.outcome() == ToolOutcome::cancelled)
        return ended(groups_.ending() ? JobOutcome::cancelled : JobOutcome::window_gone);
    // However the tool ended, the entries it gave come in playlist order.
    std::stable_sort(
        listed_.begin(), listed_.end(),
        [](const PlaylistEntry &a, const PlaylistEntry &b) { return a.index < b.index; });
    // The sort had to come first, as the results below all carry the list; being stable, it leaves
    // entries of equal index in the order they arrived.
    switch (read) {
    case Read::closed:
    case Read::window_gone:
        return ended(JobOutcome::window_gone);
    case Read::bad_output:
        // Errors are fed first and a failure stops the pass, so if the output reader failed, the
        // error reader had not.
        return fail(u"Error: "_s + (output_.failed() ? output_.error() : errors_.error()));
    case Read::silent:
        return fail(
            u"Timeout: the tool listed no video for %1 seconds"_s.arg(silence_limit_ms / 1000.0));
    case Read::too_many:
        return fail(
            u"Error: the playlist goes on past %L1 videos, more than can be chosen from"_s.arg(
                playlist_listing_entry_limit));
    case Read::ended:
        break;
    }
    if (tool_.outcome() != ToolOutcome::succeeded) {
        // Once any entry was read the playlist plainly exists, so the sign then counts as an
        // ordinary failure, with hints and the error box.
        if (no_such_playlist_ && listed_.isEmpty()) {
            const bool told =
                host_.show_box(BoxKind::information, box_title,
                               empty_listing_text(EmptyListing::no_such_playlist, QString()));
            return ended(told ? JobOutcome::failed : JobOutcome::window_gone);
        }
        return fail(tool_.outcome() == ToolOutcome::failed ? QString()
                                                           : u"Error: the tool was ended"_s);
    }
    if (listed_.isEmpty()) {
        const bool told = host_.show_box(BoxKind::information, box_title,
                                         empty_listing_text(EmptyListing::no_videos, QString()));
        return ended(told ? JobOutcome::failed : JobOutcome::window_gone);
    }
    return ended(JobOutcome::done);
}

} // namespace

JobResult<ListedPlaylist> core::_list_playlist(RunHost &host, ProcessGroups &groups,
                                               const Invocation &asked, const QString &url,
                                               int silence_limit_ms)
{
    const QString playlist = playlist_id_in(url);
    // Refused before anything runs: what a Mix lists now is not what a run would find.
    if (playlist.isEmpty() || is_mix(playlist)) {
        const EmptyListing why =
            playlist.isEmpty() ? EmptyListing::no_such_playlist : EmptyListing::mix;
        // A refusal the user has been told of is a failed job with no entries.
        return {host.show_box(BoxKind::information, box_title, empty_listing_text(why, url))
                    ? JobOutcome::failed
                    : JobOutcome::window_gone};
    }
    // The tool's copy of the user's cookies, in a folder of the listing's own.
    const PreparedInvocation prepared(host, groups, asked, PreparedInvocation::Folder::for_cookies);
    if (prepared.window_gone())
        return {JobOutcome::window_gone};
    if (!prepared.error().isEmpty()) {
        const bool told = host.log(u"Error: %1"_s.arg(prepared.error())) &&
                          host.show_box(BoxKind::error, u"Error"_s, could_not_list);
        return {told ? JobOutcome::failed : JobOutcome::window_gone};
    }
    // Declared after the prepared invocation and so destroyed before it: the folder with the
    // cookies copy outlasts the tool that uses it.
    Listing listing(host, groups, prepared.invocation());
    return listing.run(prepared.invocation(), playlist, silence_limit_ms);
}
