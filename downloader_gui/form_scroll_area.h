#pragma once

#include <QList>
#include <QScrollArea>
#include <QSize>

// The form inside a scroll area that has nothing to scroll at ordinary sizes: it asks the
// window for the form's own minimum, cut to the screen's available area, so that the form
// scrolls only on a screen too small for it (a large scale factor on a small screen). The
// control that gets the focus is scrolled into view, whole.
class FormScrollArea : public QScrollArea {
public:
    explicit FormScrollArea(QWidget *form);

    // The screen's available area: the window may be made as small as that, the form scrolling.
    void set_available(QSize available);
    // The form's minimum has changed (rows shown or hidden).
    void form_changed() { updateGeometry(); }
    // While a run goes, these groups of the form's widgets stay in view with the control that
    // has the focus, as far as the height allows: each group whole, the first before the
    // next, the focused control before them all. Empty: the focused control alone. Returns
    // whether the first group is whole in view with the focused control.
    bool keep_in_view(const QList<QList<QWidget *>> &groups);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Whether the first group kept is whole in view with it.
    bool bring_into_view(QWidget *focused);

    QSize available_{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    QList<QList<QWidget *>> kept_;
};
