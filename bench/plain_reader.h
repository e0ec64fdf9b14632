#pragma once

#include "process/line_reader.h"
#include "process/process_groups.h"
#include "process/tool_process.h"

// The baseline reader: runs the tool and splits its output into lines, which nobody looks
// at. Returns whether the tool succeeded.
inline bool run_and_discard_output(const QString &program, const QStringList &arguments)
{
    ProcessGroups groups;
    ToolProcess tool(groups, ToolProcess::Channels::merged);
    if (!tool.start(program, arguments))
        return false;
    LineReader reader;
    QStringList lines;
    bool more = true;
    while (more) {
        more = tool.wait_for_output();
        lines.clear();
        reader.feed(tool.read_output(), lines);
    }
    tool.wait_for_end(-1);
    return tool.succeeded();
}
