#include "downloader_gui/form_scroll_area.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>

#include <algorithm>

namespace {

// Room kept around the focused control, so that its neighbours show it is not the edge.
constexpr int focus_margin = 10;

} // namespace

FormScrollArea::FormScrollArea(QWidget *form)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Only the form's own controls take the focus. Qt scrolls the one that gets it into view
    // by Tab only: a mnemonic, a click on a label or the program hands it on too.
    setFocusPolicy(Qt::NoFocus);
    setWidget(form);
    form->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { bring_into_view(now); });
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

bool FormScrollArea::keep_in_view(const QList<QList<QWidget *>> &groups)
{
    kept_ = groups;
    return bring_into_view(QApplication::focusWidget());
}

QSize FormScrollArea::minimumSizeHint() const
{
    return widget()->minimumSizeHint().boundedTo(available_);
}

QSize FormScrollArea::sizeHint() const
{
    return widget()->sizeHint();
}

bool FormScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // Rows shown or hidden move what is kept.
    if (watched == widget() && event->type() == QEvent::Resize && !kept_.isEmpty())
        bring_into_view(QApplication::focusWidget());
    return QScrollArea::eventFilter(watched, event);
}

void FormScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (!kept_.isEmpty())
        bring_into_view(QApplication::focusWidget());
}

bool FormScrollArea::bring_into_view(QWidget *focused)
{
    QWidget *form = widget();
    const bool in_form = focused && form && form->isAncestorOf(focused);
    if (kept_.isEmpty()) {
        if (in_form)
            ensureWidgetVisible(focused);
        return true;
    }
    // The scroll values that show each span whole, narrowed span by span; a span that can't
    // be shown whole with those before it is shown as far as it may be.
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    int low = 0;
    int high = bar->maximum();
    const auto keep = [&](int top, int bottom) {
        const int from = std::max(low, bottom - page);
        const int to = std::min(high, top);
        if (from <= to) {
            low = from;
            high = to;
            return true;
        }
        const int nearest = top < low ? low : bottom - page > high ? high : top;
        low = high = std::clamp(nearest, low, high);
        return false;
    };
    const auto span_of = [form](const QList<QWidget *> &widgets) {
        QRect span;
        for (const QWidget *widget : widgets)
            if (widget->isVisibleTo(form))
                span |= QRect(widget->mapTo(form, QPoint(0, 0)), widget->size());
        return span;
    };
    if (in_form) {
        const QRect shown = span_of({focused});
        keep(shown.top() - focus_margin, shown.bottom() + 1 + focus_margin);
    }
    bool first_whole = true;
    for (qsizetype i = 0; i < kept_.size(); ++i) {
        const QRect span = span_of(kept_[i]);
        const bool whole = !span.isValid() || keep(span.top(), span.bottom() + 1);
        if (i == 0)
            first_whole = whole;
    }
    bar->setValue(std::clamp(bar->value(), low, high));
    return first_whole;
}
