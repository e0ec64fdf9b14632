/*
 * Gives the installed README's full path for use in messages, or plain words when no such file
 * exists.
 */
#include "tool/readme_location.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString readme_reference(const QString &app_dir)
{
    const QString installed =
        QDir::cleanPath(app_dir + u"/../../share/doc/velsamo-downloader/README.md"_s);
    return QFileInfo(installed).isFile() ? QDir::toNativeSeparators(installed) : u"the README"_s;
}
