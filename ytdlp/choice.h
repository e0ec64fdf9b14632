#pragma once

#include <QString>

// One item of a choice list: the value the program acts on and hands yt-dlp, and the label
// the form shows for it. Nothing reads a label back: the form hands on the value.
template <typename T> struct Choice {
    T value;
    QString label;
};
