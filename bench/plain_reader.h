#pragma once

#include "process/line_reader.h"
#include "process/output_lines.h"
#include "process/process_groups.h"
#include "process/tool_process.h"

// The baseline reader: runs the tool and splits its output into lines with the run's own
// read loop, and nobody looks at them. Returns whether the tool succeeded.
inline bool run_and_discard_output(const QString &program, const QStringList &arguments)
{
    ProcessGroups groups;
    ToolProcess tool(groups, ToolProcess::Channels::merged);
    if (!tool.start(program, arguments))
        return false;
    LineReader reader;
    read_output_lines(tool, reader, [](const QStringList &) {});
    tool.wait_for_end(-1);
    return tool.outcome() == ToolOutcome::succeeded;
}
