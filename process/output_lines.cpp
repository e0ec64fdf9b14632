#include "process/output_lines.h"

#include "process/line_reader.h"
#include "process/tool_process.h"

bool read_output_lines(ToolProcess &tool, LineReader &reader,
                       const std::function<void(const QStringList &)> &take)
{
    QStringList lines;
    for (bool more = true; more;) {
        more = tool.wait_for_output();
        lines.clear();
        const bool read = reader.feed(tool.read_output(), lines) && (more || reader.finish(lines));
        take(lines);
        if (!read)
            return false;
    }
    return true;
}
