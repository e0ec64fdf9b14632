#pragma once

#include <QtGlobal>

class QProcess;

// What running a tool and ending it with everything it started takes on each platform.
// On Unix the tool leads a process group of its own; on Windows it runs without a console
// window, writes UTF-8 to its pipe, and sits in a job object. The Windows side can't be
// built or run here: it is kept to this one file pair.
void prepare_tool_process(QProcess &process);
void tool_started(qint64 pid);
void end_tool_tree(qint64 pid);
void tool_reaped(qint64 pid);
