// Renders the program's SVG icon into the PNG sizes of the desktop's icon theme and into
// the "icon.ico" the window loads: make_icons <svg> <output folder> <size>...
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

namespace {

// Scales the drawing to fill the whole square, so an SVG that is not square comes out stretched.
QImage render(QSvgRenderer &svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show wherever the drawing leaves gaps.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // At least one size is required, even though icon.ico does not depend on the sizes. Wrong
    // usage returns 2, later failures 1.
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icons <svg> <output folder> <size>...\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "make_icons: %s is not a valid SVG\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        // Text that is not a number gives 0, hence a null image whose save fails below. Icons
        // already written stay.
        const int size = std::atoi(argv[i]);
        const QString path = out.filePath(QStringLiteral("icon-%1.png").arg(size));
        if (!render(svg, size).save(path)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    // Holds a single 64 pixel image, drawn afresh from the SVG. Qt writes ICO through an image
    // format plugin, so this fails where that is not installed.
    QImageWriter ico(out.filePath(QStringLiteral("icon.ico")), "ico");
    if (!ico.write(render(svg, 64))) {
        std::fprintf(stderr, "make_icons: cannot write icon.ico: %s\n",
                     qPrintable(ico.errorString()));
        return 1;
    }
    return 0;
}
