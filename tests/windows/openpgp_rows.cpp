// Under wine: the Windows build's own signature check against signatures gpg made
// (check_windows_bundle.sh makes them). Arguments: the armored key, its fingerprint, then
// rows of three: the signature file, the signed file, the answer expected ("valid", or the
// reason). Prints PASS or FAIL a row; the exit code counts the failures.
#include "tool/openpgp_signature.h"
#include "tool/signature_check.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    int failures = 0;
    if (arguments.size() < 6 || (arguments.size() - 3) % 3 != 0) {
        std::printf("usage: openpgp_rows KEY FINGERPRINT (SIGNATURE SIGNED EXPECTED)...\n");
        return 1;
    }
    const QByteArray key = dearmor(contents(arguments[1]));
    for (qsizetype row = 3; row < arguments.size(); row += 3) {
        const QString answer = check_openpgp_signature(key, arguments[2], contents(arguments[row]),
                                                       contents(arguments[row + 1]));
        const QString seen = answer.isEmpty() ? QStringLiteral("valid") : answer;
        const bool passed = seen == arguments[row + 2];
        failures += passed ? 0 : 1;
        std::printf("%s: %s: %s\n", passed ? "PASS" : "FAIL", qPrintable(arguments[row]),
                    qPrintable(seen));
    }
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
