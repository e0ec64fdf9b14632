/*
 * Reads the folder's record into memory once and rewrites it whole for each tool noted, so a line
 * the reader skips is gone after the next write.
 */
#include "jobs/got_tools.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// A line no reader of "HASH NAME" lines takes for one: it has no space after 64 characters.
constexpr QByteArrayView nightly_line = "channel yt-dlp nightly";

} // namespace

GotTools::GotTools(const QString &folder) : path_(QDir(folder).filePath(record_name()))
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : file.read(64 * 1024).split('\n')) {
        // The space is at index 64 and the name starts at 65, so a line of just 65 characters has
        // no name and is skipped.
        if (line.size() > 65 && line[64] == ' ')
            sha256_.insert(QString::fromUtf8(line.mid(65)), line.left(64));
        else if (line == nightly_line)
            channel_ = YtDlpChannel::nightly;
    }
}

void GotTools::record(const QString &name, const QByteArray &sha256,
                      std::optional<YtDlpChannel> channel)
{
    sha256_.insert(name, sha256);
    if (channel)
        channel_ = *channel;
    QByteArray lines;
    for (auto tool = sha256_.cbegin(); tool != sha256_.cend(); ++tool)
        lines += tool.value() + ' ' + tool.key().toUtf8() + '\n';
    if (channel_ == YtDlpChannel::nightly)
        lines += nightly_line.toByteArray() + '\n';
    // The old record stays in place until the commit, so a failed or short write leaves it whole.
    QSaveFile file(path_);
    if (file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size())
        file.commit();
}
