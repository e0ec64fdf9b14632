/*
 * Pumps a tool's output through a LineReader until the output ends or proves invalid, calling back
 * with lines or on silence.
 */
#include "process/output_lines.h"

#include "process/line_reader.h"
#include "process/tool_process.h"

namespace {

constexpr int quiet_ms = 1000;

} // namespace

bool read_output_lines(ToolProcess &tool, LineReader &reader,
                       const std::function<void(const QStringList &)> &take,
                       const std::function<void()> &quiet)
{
    QStringList lines;
    for (bool more = true; more;) {
        const ToolProcess::Output waited = tool.wait_for_output(quiet ? quiet_ms : -1);
        if (waited == ToolProcess::Output::quiet) {
            quiet();
            continue;
        }
        more = waited == ToolProcess::Output::arrived;
        lines.clear();
        // The final pass still feeds what is left before finish() releases a last line without an
        // end.
        const bool read = reader.feed(tool.read_output(), lines) && (more || reader.finish(lines));
        // Called before the failure check, so lines ahead of a bad byte aren't lost; the list may
        // be empty.
        take(lines);
        if (!read)
            return false;
    }
    return true;
}
