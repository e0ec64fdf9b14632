#pragma once

#include "release/release_fetch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

// Where a current yt-dlp and deno come from, and what each must match before it runs. The
// program uses official(); its tests serve their own release tree on 127.0.0.1 and build one
// of these, which nothing a user sets can do.
struct ToolSources {
    // The releases page: "latest" redirects to "tag/TAG", the files lie under "download/TAG/".
    QUrl yt_dlp_releases{};
    // The nightly builds, laid out the same, their sums signed by the same key.
    QUrl yt_dlp_nightly_releases{};
    QString yt_dlp_asset{}; // the standalone build: "yt-dlp_linux", "yt-dlp.exe"
    // The armored key that signs the release's SHA2-256SUMS, and its fingerprint (40 hex
    // digits, upper case).
    QByteArray release_key{};
    QString release_key_fingerprint{};
    // deno publishes no signature: the version is pinned, and so are the hashes of its zip
    // and of the zip's one entry (SHA-256, lower-case hex).
    QString deno_version{};
    QUrl deno_zip{};
    QByteArray deno_zip_sha256{};
    QString deno_entry{}; // "deno", "deno.exe"
    QByteArray deno_entry_sha256{};
    // The most bytes deno's zip can be: longer is not the pinned one, and is refused as it
    // arrives, not once the disk is full.
    qint64 deno_zip_most_bytes = 0;
    // Where the fetches may go, and how long each waits for a byte.
    FetchRules fetch{};

    static ToolSources official();
};
