#pragma once

#include <QStringView>

#include <optional>

// The percentage a progress line of the tool reports: only lines holding "%" and "ETA" count,
// and the value is the first decimal number directly followed by "%".
std::optional<double> progress_percent(QStringView line);
