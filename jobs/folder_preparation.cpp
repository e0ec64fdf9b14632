#include "jobs/folder_preparation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

QString create_download_folder(const QString &folder)
{
    if (folder.isEmpty())
        return u"no folder is given"_s;
    // The first of the folder and its parents that is there must be a folder.
    for (QFileInfo existing(folder);; existing.setFile(existing.path())) {
        if (existing.exists() || existing.isSymLink()) {
            if (!existing.isDir())
                return u"%1 is a file, not a folder"_s.arg(
                    QDir::toNativeSeparators(existing.filePath()));
            break;
        }
        if (existing.path() == existing.filePath())
            break;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
    if (!error)
        return {};
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return u"you have no permission to create it there"_s;
    if (error == std::errc::read_only_file_system)
        return u"the disk is read-only"_s;
    return QString::fromLocal8Bit(error.message());
}

QString check_writable(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(u".velsamo-write-check-XXXXXX"_s));
    if (probe.open())
        return {};
    // As creating it says of the same disk.
    if (QStorageInfo(folder).isReadOnly())
        return u"the disk is read-only"_s;
    if (!QFileInfo(folder).isWritable())
        return u"you have no permission to write there"_s;
    return u"it takes no new files (%1)"_s.arg(probe.errorString());
}

QString download_folder_lock_path(const QString &folder)
{
    // Every name of the folder (a link to it, another case on Windows) is one folder.
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
#ifdef Q_OS_WIN
    canonical = canonical.toLower();
#endif
    const QByteArray key =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QDir(QDir::tempPath()).filePath(u"velsamo-folder-%1.lock"_s.arg(QLatin1StringView(key)));
}

std::unique_ptr<QLockFile> lock_download_folder(const QString &folder, bool *held_elsewhere)
{
    auto lock = std::make_unique<QLockFile>(download_folder_lock_path(folder));
    // A run lasts hours: only a lock whose program is gone is stale, never an old one.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    *held_elsewhere = lock->error() == QLockFile::LockFailedError;
    return nullptr;
}
