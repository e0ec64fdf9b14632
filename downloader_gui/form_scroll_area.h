#pragma once

#include <QScrollArea>
#include <QSize>

// The form inside a scroll area that has nothing to scroll at ordinary sizes: it asks the
// window for the form's own minimum, cut to the screen's available area, so that the form
// scrolls only on a screen too small for it (a large scale factor on a small screen).
class FormScrollArea : public QScrollArea {
public:
    explicit FormScrollArea(QWidget *form);

    // The screen's available area: the window may be made as small as that, the form scrolling.
    void set_available(QSize available);
    // The form's minimum has changed (rows shown or hidden).
    void form_changed() { updateGeometry(); }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

private:
    QSize available_{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
};
