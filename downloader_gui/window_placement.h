#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

// Where a window of this size stands in the middle of the screen; each half is rounded
// down on its own, and a window larger than the screen gets negative offsets.
inline QPoint centred_position(QSize window, QSize screen)
{
    return {screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2};
}

// A window that doesn't fit the screen's available area (the screen less its panels) takes
// that whole area, maximized, so that its title bar stays on the screen; one that fits
// keeps its size and is centred on the whole screen.
inline bool fits_on_screen(QSize window, QRect available)
{
    return window.width() <= available.width() && window.height() <= available.height();
}

// Shows the window at its place on a screen of this geometry and available area.
inline void show_placed(QWidget &window, QRect screen, QRect available)
{
    const QSize size = window.size();
    if (fits_on_screen(size, available)) {
        window.setGeometry(QRect(screen.topLeft() + centred_position(size, screen.size()), size));
        window.show();
    } else {
        window.setGeometry(available);
        window.showMaximized();
    }
}
