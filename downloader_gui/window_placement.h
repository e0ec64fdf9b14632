#pragma once

#include <QPoint>
#include <QSize>

// Where a window of this size goes to stand in the middle of the screen; each half is
// rounded down on its own, and a window larger than the screen gets negative offsets.
inline QPoint centred_position(QSize window, QSize screen)
{
    const auto half = [](int length) { return length >= 0 ? length / 2 : -((-length + 1) / 2); };
    return {half(screen.width()) - half(window.width()), half(screen.height()) - half(window.height())};
}
