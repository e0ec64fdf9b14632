/*
 * Finds the installed README relative to the program's folder, and falls back to a plain phrase
 * for messages.
 */
#include "ytdlp/readme_location.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString installed_readme(const QString &app_dir)
{
    // An app_dir of /usr/lib/velsamo-downloader climbs two levels to /usr, then goes down into
    // share/doc.
    const QString installed =
        QDir::cleanPath(app_dir + u"/../../share/doc/velsamo-downloader/README.md"_s);
    return QFileInfo(installed).isFile() ? installed : QString();
}

QString readme_reference(const QString &app_dir)
{
    const QString installed = installed_readme(app_dir);
    return installed.isEmpty() ? u"the README"_s : QDir::toNativeSeparators(installed);
}
