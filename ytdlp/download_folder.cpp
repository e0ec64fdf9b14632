/*
 * Turns the folder as typed into the absolute path the run uses, without touching the disk. The
 * home goes in first, then the variables, and only then is the text tested for being relative,
 * since "$HOME/x" shows itself absolute only once expanded. The check for unset variables shares
 * the same pattern and the same test, so what it reports is just what an expansion leaves as
 * written.
 */
#include "ytdlp/download_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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
    // A null string, not an empty one, tells the caller that the user is unknown.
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
    // For "~ann/x" end is 4, so the user is "ann"; for a bare "~" it is 1, and the empty name
    // means one's own home.
    QString home = home_of(folder.sliced(1, end - 1));
    if (home.isNull())
        return folder;
    // The rest starts with its own separator: "/home/ann/" and "/x" must give "/home/ann/x".
    while (home.size() > 1 && home.endsWith(u'/'))
        home.chop(1);
    return home + folder.sliced(end);
}

// A variable as os.path.expandvars finds it: its name, or none.
struct Variable {
    QString name;
    bool is_set() const
    {
        // A variable set to nothing counts as set: "a/$X/b" becomes "a//b". "${}" has no name and
        // stays as it is.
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
    // One pass over the original text: a "$NAME" inside a variable's value is not expanded again.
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

QString unset_variable(const QString &folder)
{
    for (QRegularExpressionMatchIterator it = variables().globalMatch(folder); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!variable_of(match).is_set())
            return match.captured();
    }
    return {};
}
