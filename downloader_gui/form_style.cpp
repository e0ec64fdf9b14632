/*
 * Paints group box frames as two nested rounded rectangles, the outer one filled, and passes every
 * other primitive on to the Fusion style it wraps.
 */
#include "downloader_gui/form_style.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace {

// Fusion's own measures and colours of the frame.
constexpr int group_box_top_margin = 3;
const QColor outline(0x75, 0x75, 0x75, 0x32);
const QColor inner_edge(0, 0, 0, 0x07);
const QColor fill(0, 0, 0, 0x03);

} // namespace

FormStyle::FormStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void FormStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                              QPainter *painter, const QWidget *widget) const
{
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The frame starts below the title, where Fusion starts it.
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    // The title height is 0 only for an uncheckable box without a title. A null widget, or one
    // that is no QGroupBox, gives a null box and takes the indicator or font height.
    const int title = box && !box->isCheckable() && box->title().isEmpty()
                          ? 0
                          : std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                     option->fontMetrics.height());
    // The half pixels put the one-pixel pen on pixel centres: a rect 100 wide at x 0 gives a frame
    // from 1.5 to 99.5.
    const QRectF frame = QRectF(option->rect.adjusted(0, title + group_box_top_margin, 0, 0))
                             .adjusted(1.5, 1.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(outline);
    painter->setBrush(fill);
    painter->drawRoundedRect(frame, 1, 1);
    painter->setPen(inner_edge);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(frame.adjusted(1, 1, -1, -1), 1, 1);
    painter->restore();
}
