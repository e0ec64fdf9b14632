#include "jobs/tool_sources.h"

using namespace Qt::StringLiterals;

extern const char yt_dlp_release_key[];

namespace {

// A zip of one file of these bytes is never longer than this: deflate's own bound (zlib's
// deflateBound) and the zip's headers.
constexpr qint64 most_zip_bytes_of(qint64 entry_bytes)
{
    return entry_bytes + (entry_bytes >> 12) + (entry_bytes >> 14) + 4096;
}

} // namespace

ToolSources ToolSources::official()
{
    ToolSources sources;
    sources.yt_dlp_releases = QUrl(u"https://github.com/yt-dlp/yt-dlp/releases"_s);
    sources.yt_dlp_nightly_releases =
        QUrl(u"https://github.com/yt-dlp/yt-dlp-nightly-builds/releases"_s);
    sources.release_key = QByteArray(yt_dlp_release_key);
    sources.release_key_fingerprint = u"AC0CBBE6848D6A873464AF4E57CF65933B5A7581"_s;
    sources.deno_version = u"2.9.1"_s;
#ifdef Q_OS_WIN
    sources.yt_dlp_asset = u"yt-dlp.exe"_s;
    sources.deno_zip = QUrl(
        u"https://github.com/denoland/deno/releases/download/v2.9.1/deno-x86_64-pc-windows-msvc.zip"_s);
    sources.deno_zip_sha256 = "ab310b4232cca207d40ffa41867e93aaf9f893802bc76756e74f486a6b21b371";
    sources.deno_entry = u"deno.exe"_s;
    sources.deno_entry_sha256 = "3819117e301d48a6931f9a1a4fb5e4a10c464163189bcff8fce5d75025d6f2a0";
    sources.deno_zip_most_bytes = 42'707'941; // its size
#else
    sources.yt_dlp_asset = u"yt-dlp_linux"_s;
    sources.deno_zip = QUrl(
        u"https://github.com/denoland/deno/releases/download/v2.9.1/deno-x86_64-unknown-linux-gnu.zip"_s);
    sources.deno_zip_sha256 = "710c54d63477d1100844ef4818f19507ce0dbf40510903b1d883f19e394446a2";
    sources.deno_entry = u"deno"_s;
    sources.deno_entry_sha256 = "b800d071246591b733221412747ac7bc5f80c07098416a0cb2a4284508a9d312";
    sources.deno_zip_most_bytes = most_zip_bytes_of(106'293'808); // the entry's size is pinned
#endif
    // GitHub's own, and where it serves release files from.
    sources.fetch.allowed_hosts = {u"github.com"_s, u"objects.githubusercontent.com"_s,
                                   u"release-assets.githubusercontent.com"_s};
    return sources;
}
