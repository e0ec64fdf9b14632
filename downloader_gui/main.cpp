#include "termination_signals.h"
#include "window_placement.h"
#include "youtube_downloader_gui.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QStyleFactory>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget root;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    YouTubeDownloaderGUI gui(&root);
    close_on_termination_signals(&root);

    root.ensurePolished();
    if (root.layout())
        root.layout()->activate();
    const QSize size = root.size();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    root.setGeometry(QRect(centred_position(size, screen), size));
    root.show();
    return app.exec();
}
