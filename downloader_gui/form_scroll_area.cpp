#include "downloader_gui/form_scroll_area.h"

#include <QApplication>
#include <QLayout>

FormScrollArea::FormScrollArea(QWidget *form)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Only the form's own controls take the focus. Qt scrolls the one that gets it into view
    // by Tab only: a mnemonic, a click on a label or the program hands it on too.
    setFocusPolicy(Qt::NoFocus);
    setWidget(form);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && widget() && widget()->isAncestorOf(now))
            ensureWidgetVisible(now);
    });
}

void FormScrollArea::set_available(QSize available)
{
    available_ = available;
    updateGeometry();
    // At once: the window's minimum follows, also for a resize that comes before the
    // next event.
    if (QWidget *window = parentWidget(); window && window->layout())
        window->layout()->activate();
}

QSize FormScrollArea::minimumSizeHint() const
{
    return widget()->minimumSizeHint().boundedTo(available_);
}

QSize FormScrollArea::sizeHint() const
{
    return widget()->sizeHint();
}
