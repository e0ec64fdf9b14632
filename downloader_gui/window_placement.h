#pragma once

#include <QPoint>
#include <QSize>

// Where a window of this size stands in the middle of the screen; each half is rounded
// down on its own, and a window larger than the screen gets negative offsets.
inline QPoint centred_position(QSize window, QSize screen)
{
    return {screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2};
}
