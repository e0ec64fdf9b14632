#pragma once

#include <QStringList>

#include <functional>

class LineReader;
class ToolProcess;

// Reads a running child program's output to its end as it arrives, and hands each read's whole
// lines to `take` at once; a partial last line waits for the next read. Returns false when the
// output is not valid UTF-8 (reader.error() says where): the lines before it have been
// handed on, and reading has stopped. Each second the program says nothing, `quiet` is
// called, if given: a step that takes minutes in silence (a conversion) can show it goes on.
bool read_output_lines(ToolProcess &tool, LineReader &reader,
                       const std::function<void(const QStringList &)> &take,
                       const std::function<void()> &quiet = {});
