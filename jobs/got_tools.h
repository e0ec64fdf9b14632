#pragma once

#include "ytdlp/tool_output.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// The getter's record of the tools it put in a folder (".velsamo-got-tools" there): each tool
// with the SHA-256 it had ("HASH NAME" lines), and which of yt-dlp's builds it got
// ("channel yt-dlp nightly"), so that a restart knows it. Only a file that still matches its
// line is removed when a newer one takes its place; anything else under the tool's name (a
// yt-dlp put there by hand, a link) is the user's, and is kept.
class GotTools {
public:
    // Read once; a folder without a record holds nothing the program put there.
    explicit GotTools(const QString &folder);

    static QString record_name() { return QStringLiteral(".velsamo-got-tools"); }
    // The SHA-256 the tool of that name had when it was put there; empty: none it put there.
    QByteArray sha256_of(const QString &name) const { return sha256_.value(name); }
    // The build of the yt-dlp it put there: a release unless it got a nightly build.
    YtDlpChannel yt_dlp_channel() const { return channel_; }

    // Notes a tool just put there, and for yt-dlp its build. Not being able to write the
    // record only means that the next newer tool keeps this one beside it.
    void record(const QString &name, const QByteArray &sha256,
                std::optional<YtDlpChannel> channel = std::nullopt);

private:
    QString path_;
    QMap<QString, QByteArray> sha256_; // name to SHA-256
    YtDlpChannel channel_ = YtDlpChannel::stable;
};
