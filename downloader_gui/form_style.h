#pragma once

#include <QProxyStyle>

// Fusion, with the frame of a group box drawn rather than read from Fusion's image: the
// first image read makes Qt load every image-format plugin it has (and the SVG library),
// 3 to 5 ms before the first frame. The frame looks as Fusion's image does.
class FormStyle : public QProxyStyle {
public:
    FormStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
