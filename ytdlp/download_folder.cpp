#include "ytdlp/download_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <pwd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString home_of(const QString &user)
{
    if (user.isEmpty())
        return QDir::homePath();
#ifdef Q_OS_WIN
    // Python takes another user's home as a sibling of one's own.
    return QFileInfo(QDir::homePath()).dir().filePath(user);
#else
    const QByteArray name = user.toLocal8Bit();
    const passwd *entry = ::getpwnam(name.constData());
    return entry ? QString::fromLocal8Bit(entry->pw_dir) : QString();
#endif
}

// os.path.expanduser: "~" or "~user" up to the first separator.
QString with_user_expanded(const QString &folder)
{
    if (!folder.startsWith(u'~'))
        return folder;
    qsizetype end = folder.indexOf(u'/');
#ifdef Q_OS_WIN
    const qsizetype backslash = folder.indexOf(u'\\');
    if (backslash >= 0 && (end < 0 || backslash < end))
        end = backslash;
#endif
    if (end < 0)
        end = folder.size();
    QString home = home_of(folder.sliced(1, end - 1));
    if (home.isNull())
        return folder;
    while (home.size() > 1 && home.endsWith(u'/'))
        home.chop(1);
    return home + folder.sliced(end);
}

// A variable as os.path.expandvars finds it: its name, or none.
struct Variable {
    QString name;
    bool is_set() const
    {
        const QByteArray key = name.toLocal8Bit();
        return !name.isEmpty() && qEnvironmentVariableIsSet(key.constData());
    }
};

Variable variable_of(const QRegularExpressionMatch &match)
{
    QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    if (name.startsWith(u'{'))
        name = name.sliced(1).chopped(1);
    return {name};
}

const QRegularExpression &variables()
{
#ifdef Q_OS_WIN
    static const QRegularExpression variable(u"\\$(\\w+|\\{[^}]*\\})|%([^%]+)%"_s);
#else
    static const QRegularExpression variable(u"\\$(\\w+|\\{[^}]*\\})"_s);
#endif
    return variable;
}

// os.path.expandvars.
QString with_variables_expanded(const QString &folder)
{
    QString result;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = variables().globalMatch(folder); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const Variable variable = variable_of(match);
        result += folder.sliced(from, match.capturedStart() - from);
        const QByteArray key = variable.name.toLocal8Bit();
        result += variable.is_set() ? qEnvironmentVariable(key.constData()) : match.captured();
        from = match.capturedEnd();
    }
    return result + folder.sliced(from);
}

} // namespace

QString resolve_download_folder(const QString &folder, const QString &working_folder)
{
    if (folder.isEmpty())
        return folder; // nothing to create: the caller reports it
    const QString expanded = with_variables_expanded(with_user_expanded(folder));
    // Joined, not cleaned: ".." is the system's to resolve, for us as for the tool.
    return QDir::isAbsolutePath(expanded) ? expanded : QDir(working_folder).filePath(expanded);
}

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

QString unset_variable(const QString &folder)
{
    for (QRegularExpressionMatchIterator it = variables().globalMatch(folder); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!variable_of(match).is_set())
            return match.captured();
    }
    return {};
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
