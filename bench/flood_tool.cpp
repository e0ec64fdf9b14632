// Stands in for yt-dlp at full speed: realistic progress lines, a bare CR between them,
// as the real tool writes them to a pipe. The line count comes from FLOOD_LINES.
#include <cstdio>
#include <cstdlib>

int main()
{
    const char *count_text = std::getenv("FLOOD_LINES");
    const long count = count_text ? std::atol(count_text) : 200000;
    std::printf("[info] flood: Downloading 1 format(s): 0\n");
    for (long i = 0; i < count; ++i) {
        const double percent = 100.0 * double(i) / double(count);
        std::printf(
            "\r[download] %5.1f%% of ~ 100.00MiB at   10.00MiB/s ETA 00:%02ld (frag %ld/%ld)",
            percent, (count - i) * 60 / count % 60, i, count);
    }
    std::printf("\r[download] 100%% of 100.00MiB in 00:00:10 at 10.00MiB/s\n");
    return 0;
}
