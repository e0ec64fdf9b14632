#pragma once

#include <algorithm>
#include <vector>

// The middle value of an odd number of measurements.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
