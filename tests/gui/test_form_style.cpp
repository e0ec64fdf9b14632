/*
 * Renders one titled group box through FormStyle and again through Qt's own Fusion style, then
 * compares the two images pixel by pixel. The check for a loaded image plugin sits between the two
 * renderings, since plain Fusion may load one itself and would spoil the answer.
 */
#include "downloader_gui/form_style.h"

#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QStyleFactory>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

QImage group_box_drawn_with(QStyle *style)
{
    QGroupBox box(QStringLiteral("Download Type"));
    // setStyle() takes no ownership: the style must outlive the box, which is gone when this
    // function returns.
    box.setStyle(style);
    box.resize(200, 60);
    QImage image(box.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    box.render(&image);
    return image;
}

bool image_plugin_loaded()
{
    // Linux lists the files mapped into the process here, so a loaded plugin shows by its folder's
    // name.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

// The form's style: Fusion, with no image read to draw a group box.
class TestFormStyle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void a_group_box_looks_as_fusion_draws_it_without_an_image();
};

void TestFormStyle::a_group_box_looks_as_fusion_draws_it_without_an_image()
{
    FormStyle form_style;
    const QImage drawn = group_box_drawn_with(&form_style);
    QVERIFY2(!image_plugin_loaded(), "drawing the frame loaded an image-format plugin");

    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QImage fusions = group_box_drawn_with(fusion.get());
    QCOMPARE(drawn.size(), fusions.size());
    // The corners' antialiasing may differ by a shade; no pixel by more.
    int largest = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = fusions.pixel(x, y);
            // The widest gap in a single colour channel counts, not the sum: 16 in red, green and
            // blue together still passes, 17 in one fails.
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)),
                                std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    QVERIFY2(largest <= 16, qPrintable(QStringLiteral("a pixel differs by %1").arg(largest)));
}

QTEST_MAIN(TestFormStyle)
#include "test_form_style.moc"
