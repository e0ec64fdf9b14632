// Under wine: the Windows-only checks of the getter, against files check_windows_bundle.sh
// makes. Each row ends with the answer expected ("valid", or the reason); prints PASS or
// FAIL a row and "N failed" last; the exit code counts the failures.
//   core_rows signature KEY FINGERPRINT (SIGNATURE SIGNED EXPECTED)...
//     the program's own signature check, against signatures gpg made;
//   core_rows zip (ZIP ENTRY EXPECTED)...
//     deno's zip taken apart by Qt's zip reader, into a file beside the zip.
#include "release/openpgp_signature.h"
#include "release/sha256.h"
#include "release/signature_check.h"
#include "release/zip_entry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <functional>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rows of three from `first` on: the answer to the first two against the third.
int rows(const QStringList &arguments, qsizetype first,
         const std::function<QString(const QString &, const QString &)> &answer)
{
    if (arguments.size() <= first || (arguments.size() - first) % 3 != 0) {
        std::printf("FAIL: rows of three expected\n");
        return 1;
    }
    int failures = 0;
    for (qsizetype row = first; row < arguments.size(); row += 3) {
        const QString given = answer(arguments[row], arguments[row + 1]);
        const QString seen = given.isEmpty() ? QStringLiteral("valid") : given;
        const bool passed = seen == arguments[row + 2];
        failures += passed ? 0 : 1;
        std::printf("%s: %s: %s\n", passed ? "PASS" : "FAIL", qPrintable(arguments[row]),
                    qPrintable(seen));
    }
    return failures;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString kind = arguments.value(1);
    int failures = 1;
    if (kind == u"signature" && arguments.size() > 3) {
        const QByteArray key = dearmor(contents(arguments[2]));
        failures = rows(arguments, 4, [&](const QString &signature, const QString &signed_file) {
            return check_openpgp_signature(key, arguments[3], contents(signature),
                                           contents(signed_file));
        });
    } else if (kind == u"zip") {
        failures = rows(arguments, 2, [](const QString &zip, const QString &entry) {
            const QString out = zip + QStringLiteral(".out");
            QByteArray sha256;
            const QString why = extract_only_entry(zip, entry, out, &sha256);
            // Taken out with the hash of what was written, or nothing written at all.
            if (why.isEmpty() && sha256 != Sha256::hex_of_file(out))
                return QStringLiteral("the hash is not the written file's");
            if (!why.isEmpty() && QFileInfo::exists(out))
                return why + QStringLiteral(", and a file was left");
            return why;
        });
    } else {
        std::printf("FAIL: usage: core_rows signature KEY FINGERPRINT ROWS... | zip ROWS...\n");
    }
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
