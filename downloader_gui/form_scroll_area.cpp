#include "downloader_gui/form_scroll_area.h"

FormScrollArea::FormScrollArea(QWidget *form)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Only the form's own controls take the focus; Qt scrolls the one that gets it into
    // view, by Tab and by mnemonic alike.
    setFocusPolicy(Qt::NoFocus);
    setWidget(form);
}

void FormScrollArea::set_available(QSize available)
{
    available_ = available;
    updateGeometry();
}

QSize FormScrollArea::minimumSizeHint() const
{
    return widget()->minimumSizeHint().boundedTo(available_);
}

QSize FormScrollArea::sizeHint() const
{
    return widget()->sizeHint();
}
