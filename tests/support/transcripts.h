#pragma once

#include "process/line_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// What the real releases printed (tests/core/ytdlp/transcripts/), which the stand-in plays
// for a real run: its "ok" is "merge" (or "audio"), "already" "already-there", "fail"
// "failure", "playlist" "playlist", a playlist link's "listing-NAME" its own flat listing (the
// video service's playlists), of the release STANDIN_RELEASE names, the newest by default.
inline QString transcripts_folder()
{
#ifdef STANDIN_TOOL
    return QFileInfo(QStringLiteral(STANDIN_TOOL)).absolutePath() +
           QStringLiteral("/../core/ytdlp/transcripts");
#else
    return qEnvironmentVariable("STANDIN_TRANSCRIPTS"); // where no shell stand-in runs
#endif
}

inline QString played_release()
{
    const QString named = qEnvironmentVariable("STANDIN_RELEASE");
    return named.isEmpty() ? QStringLiteral("2026.08.19") : named;
}

// Lines as the run reads them: through LineReader, trimmed, no blanks.
inline QStringList lines_of(const QByteArray &bytes)
{
    LineReader reader;
    QStringList lines;
    if (!reader.feed(bytes, lines) || !reader.finish(lines))
        return {QStringLiteral("unreadable: ") + reader.error()};
    QStringList trimmed;
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty())
            trimmed.append(line.trimmed());
    return trimmed;
}

// What the release printed in the scenario, its folder and ids as recorded.
inline QByteArray transcript(const QString &release, const QString &scenario)
{
    QFile file(transcripts_folder() + u'/' + release + u'/' + scenario);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The releases recorded, oldest first.
inline const QStringList recorded_releases{QStringLiteral("2023.03.04"),
                                           QStringLiteral("2026.08.19")};

// The lines the stand-in plays for the scenario, as the run reads them.
inline QStringList played_lines(const QString &scenario, const QString &release = played_release())
{
    return lines_of(transcript(release, scenario + QStringLiteral(".out")));
}

// The last line starting "ERROR:" of those: what a failed entry is told by.
inline QString played_error(const QString &scenario, const QString &release = played_release())
{
    const QStringList lines = played_lines(scenario, release);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (line->startsWith(QStringLiteral("ERROR:")))
            return *line;
    return {};
}
