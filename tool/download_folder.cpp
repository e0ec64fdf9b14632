/*
 * Prepares the folder that downloads go to: one function expands a leading "~", the other creates
 * the folder and reports failure as text.
 */
#include "tool/download_folder.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

QString with_home_expanded(const QString &folder)
{
    // "~/Videos" becomes the home path plus "/Videos", since only the "~" is cut; "~name" comes
    // back unchanged.
    if (folder == u"~" || folder.startsWith(u"~/"))
        return QDir::homePath() + folder.sliced(1);
    return folder;
}

QString create_download_folder(const QString &folder)
{
    const auto system_words = [](std::errc error) {
        return QString::fromLocal8Bit(std::make_error_code(error).message());
    };
    if (folder.isEmpty())
        return system_words(std::errc::no_such_file_or_directory);
    // std::filesystem calls a file in the way "Not a directory"; the system says "File exists".
    const QFileInfo existing(folder);
    if (existing.exists() && !existing.isDir())
        return system_words(std::errc::file_exists);
    std::error_code error;
    // With an error code passed in, file system failures don't throw. The returned bool is ignored
    // because it is also false for a folder already there.
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
    return error ? QString::fromLocal8Bit(error.message()) : QString();
}
