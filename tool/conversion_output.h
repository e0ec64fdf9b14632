#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The file a conversion step of the tool announces it will write: the destination of the
// video converter or the audio extractor, or the file formats are merged into. These
// steps write under the final name, so one cut off leaves a broken file that the tool
// would take for a finished download next time.
std::optional<QString> conversion_output(QStringView line);
