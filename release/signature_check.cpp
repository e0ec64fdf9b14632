/*
 * Decides whether a file is signed by one given key, and says why when it is not. dearmor turns
 * the armored text into the key's bytes. In the Windows build these go to the check together with
 * the contents of both files; elsewhere they become a keyring in a temporary folder, and gpgv runs
 * over it. There both gpgv's outcome and a status line naming the fingerprint are needed before
 * the empty string comes back.
 */
#include "release/signature_check.h"

#include "process/tool_process.h"
#include "release/openpgp_signature.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// How long gpgv may run, 30 seconds, before it is ended.
constexpr int gpgv_time_limit_ms = 30'000;

} // namespace

QByteArray dearmor(const QByteArray &armored)
{
    const QList<QByteArray> lines = armored.split('\n');
    // Without a BEGIN line this index runs past the last line, the loops below do nothing, and the
    // result is empty.
    qsizetype at = 0;
    while (at < lines.size() && !lines[at].trimmed().startsWith("-----BEGIN PGP PUBLIC KEY BLOCK"))
        ++at;
    // Armor headers ("Version: ..."), up to the blank line.
    for (++at; at < lines.size() && !lines[at].trimmed().isEmpty(); ++at) {
        // A line without a colon before the blank line is no header, so the block is refused.
        if (!lines[at].contains(':'))
            return {};
    }
    QByteArray base64;
    for (++at; at < lines.size(); ++at) {
        const QByteArray line = lines[at].trimmed();
        // The checksum line starts with "=", while base64 padding stands at the end of a data
        // line, so the two are not mixed up.
        if (line.startsWith('=') || line.startsWith("-----END"))
            break;
        base64 += line;
    }
    // Stops at a foreign character instead of skipping it, which would give a different key.
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

#ifdef Q_OS_WIN
// Windows has no gpgv: the same check, made here.
QString check_signature(ProcessGroups &, const QString &, const QByteArray &armored_key,
                        const QString &fingerprint, const QString &signature_file,
                        const QString &signed_file)
{
    QFile signature(signature_file);
    QFile signed_data(signed_file);
    if (!signature.open(QIODevice::ReadOnly) || !signed_data.open(QIODevice::ReadOnly))
        return u"cannot read what was fetched: %1"_s.arg(
            signature.isOpen() ? signed_data.errorString() : signature.errorString());
    return check_openpgp_signature(dearmor(armored_key), fingerprint, signature.readAll(),
                                   signed_data.readAll());
}
#else
QString check_signature(ProcessGroups &groups, const QString &gpgv, const QByteArray &armored_key,
                        const QString &fingerprint, const QString &signature_file,
                        const QString &signed_file)
{
    const QByteArray key = dearmor(armored_key);
    if (key.isEmpty())
        return u"the pinned key is not an OpenPGP key"_s;
    // Removed with the keyring in it on return, so it has to outlive the gpgv run.
    const QTemporaryDir home;
    QFile keyring(home.filePath(u"release-key.gpg"_s));
    if (!home.isValid() || !keyring.open(QIODevice::WriteOnly) || keyring.write(key) != key.size())
        return u"cannot write a keyring: %1"_s.arg(keyring.errorString());
    // Flushes the key to the disk before gpgv reads it.
    keyring.close();

    ToolProcess tool(groups, ToolProcess::Channels::separate);
    // The status lines go to standard output, and the separate channels keep gpgv's messages out
    // of them. After "--" a file name that begins with a dash is not read as an option.
    tool.start(gpgv, {u"--homedir"_s, home.path(), u"--status-fd"_s, u"1"_s, u"--keyring"_s,
                      keyring.fileName(), u"--"_s, signature_file, signed_file});
    if (!tool.wait_for_end(gpgv_time_limit_ms))
        tool.end();
    switch (tool.outcome()) {
    case ToolOutcome::succeeded:
        break;
    case ToolOutcome::not_started:
        return u"gpgv could not be run: %1"_s.arg(tool.error());
    case ToolOutcome::cancelled:
        return u"cancelled"_s;
    default:
        return u"not signed by the yt-dlp release key"_s;
    }
    // "[GNUPG:] VALIDSIG FPR DATE ... PRIMARY-FPR": the signing key, or the primary key it
    // belongs to, must be the pinned one.
    for (const QByteArray &line : tool.read_output().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 3 && fields[0] == "[GNUPG:]" && fields[1] == "VALIDSIG" &&
            (QString::fromLatin1(fields[2]) == fingerprint ||
             QString::fromLatin1(fields.last()) == fingerprint))
            return {};
    }
    // A successful gpgv run without a matching VALIDSIG line ends here.
    return u"not signed by the yt-dlp release key"_s;
}
#endif
