/*
 * Makes throwaway keys and signatures with gpg, then puts each through two checks, one working on
 * bytes in memory and one running gpgv on files, and compares both answers with a table. The setup
 * runs once and leaves its keys, signed files and signatures in one temporary folder, from which
 * the table rows pick by name. In both checks an empty string means valid and other text is the
 * reason for refusal. A row passes only if both give the expected answer and the in-memory check
 * has accepted nothing that gpgv refused.
 */
#include "process/process_groups.h"
#include "release/openpgp_signature.h"
#include "release/signature_check.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as failure, so a truncated file is not taken for a good one.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The Windows build's own signature check, built here against OpenSSL, run beside gpgv (what
// the program uses on Linux) on signatures gpg makes at test time: it takes no signature gpgv
// refuses, and refuses the forms the release never has.
class TestOpenpgpSignature : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void beside_gpgv_data();
    void beside_gpgv();
    void cleanupTestCase();

private:
    // gpg with a home of the test's own for the key named.
    QByteArray gpg(const QString &home, const QStringList &arguments);
    QString fingerprint(const QString &home);

    QTemporaryDir dir_;
};

// Runs gpg to its end and returns what it printed on standard output. The exit status is not
// looked at: a failed run shows up later, as a missing file or an empty result in the caller's
// checks.
QByteArray TestOpenpgpSignature::gpg(const QString &home, const QStringList &arguments)
{
    const QString folder = dir_.filePath(home);
    QDir().mkpath(folder);
    // gpg complains about a home folder that others can access, so it is narrowed to its owner.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess process;
    // Callers name files such as "sums" relative to the temporary folder, which works because gpg
    // runs there.
    process.setWorkingDirectory(dir_.path());
    // Batch mode with loopback pinentry keeps gpg from opening a prompt, which would block an
    // unattended run.
    process.start(u"gpg"_s, QStringList{u"--homedir"_s, folder, u"--batch"_s, u"--pinentry-mode"_s,
                                        u"loopback"_s, u"--passphrase"_s, QString()} +
                                arguments);
    process.waitForFinished(120000);
    return process.readAllStandardOutput();
}

// Takes the first "fpr" record of gpg's colon-separated listing, which is the primary key's; the
// multiline option lets ^ match at the start of that line. Without a match the result is empty,
// which beside_gpgv() catches by its length check.
QString TestOpenpgpSignature::fingerprint(const QString &home)
{
    static const QRegularExpression fpr(u"^fpr:+([0-9A-F]{40}):"_s,
                                        QRegularExpression::MultilineOption);
    return fpr.match(QString::fromLatin1(gpg(home, {u"--with-colons"_s, u"--list-keys"_s})))
        .captured(1);
}

void TestOpenpgpSignature::initTestCase()
{
    QVERIFY(dir_.isValid());
    // RSA, as the yt-dlp release key is; a foreign one; and one of a kind the check takes not.
    gpg(u"release"_s, {u"--quick-gen-key"_s, u"Release <release@test.invalid>"_s, u"rsa3072"_s,
                       u"sign"_s, u"never"_s});
    gpg(u"foreign"_s, {u"--quick-gen-key"_s, u"Foreign <foreign@test.invalid>"_s, u"rsa3072"_s,
                       u"sign"_s, u"never"_s});
    gpg(u"edwards"_s, {u"--quick-gen-key"_s, u"Edwards <edwards@test.invalid>"_s, u"ed25519"_s,
                       u"sign"_s, u"never"_s});
    // The foreign key is not exported because no row pins it: its fingerprint and its signature
    // are used, but not its key file.
    for (const QString &home : {u"release"_s, u"edwards"_s})
        QVERIFY(write(dir_.filePath(home + u".asc"_s), gpg(home, {u"--armor"_s, u"--export"_s})));
    QVERIFY(write(dir_.filePath(u"sums"_s), "4f81405  yt-dlp.exe\n"));
    // Only "sums" gets signed. "changed" starts with the same line and adds another, so a
    // signature over "sums" must fail on it.
    QVERIFY(write(dir_.filePath(u"changed"_s), "4f81405  yt-dlp.exe\n0000  deno.exe\n"));
    // Makes a detached signature over "sums" in a file of its own; the options in how come before
    // the command, as gpg expects.
    const auto sign = [&](const QString &home, const QString &out, const QStringList &how) {
        gpg(home, how + QStringList{u"--detach-sign"_s, u"-o"_s, out, u"sums"_s});
    };
    sign(u"release"_s, u"sha256.sig"_s, {u"--digest-algo"_s, u"SHA256"_s});
    sign(u"release"_s, u"sha512.sig"_s, {u"--digest-algo"_s, u"SHA512"_s});
    sign(u"release"_s, u"text.sig"_s, {u"--textmode"_s});
    sign(u"release"_s, u"armored.sig"_s, {u"--armor"_s});
    sign(u"foreign"_s, u"foreign.sig"_s, {});
    sign(u"edwards"_s, u"edwards.sig"_s, {});
    // A byte of the signature's value changed: its first two bytes of hash still match.
    QByteArray damaged = read(dir_.filePath(u"sha256.sig"_s));
    // Guards the index below, and would also catch a signature that gpg failed to write, since
    // read() then gives no bytes.
    QVERIFY(damaged.size() > 100);
    // Flipping the lowest bit guarantees a different byte whatever it was, for instance 0x41
    // becomes 0x40. Five bytes from the end lies inside the RSA value, so the packet still parses
    // and the failure has to come from the arithmetic.
    damaged[damaged.size() - 5] = char(damaged[damaged.size() - 5] ^ 1);
    QVERIFY(write(dir_.filePath(u"damaged.sig"_s), damaged));
}

void TestOpenpgpSignature::beside_gpgv_data()
{
    QTest::addColumn<QString>("key"); // whose key is pinned
    QTest::addColumn<QString>("fingerprint_of");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ours"); // what this check says; empty: valid
    QTest::addColumn<bool>("gpgv_valid");

    const QString no = u"not signed by the yt-dlp release key"_s;
    QTest::newRow("valid, SHA-256")
        << u"release"_s << u"release"_s << u"sha256.sig"_s << u"sums"_s << QString() << true;
    QTest::newRow("valid, SHA-512")
        << u"release"_s << u"release"_s << u"sha512.sig"_s << u"sums"_s << QString() << true;
    QTest::newRow("the file changed")
        << u"release"_s << u"release"_s << u"sha256.sig"_s << u"changed"_s << no << false;
    QTest::newRow("a damaged signature")
        << u"release"_s << u"release"_s << u"damaged.sig"_s << u"sums"_s << no << false;
    QTest::newRow("another key's")
        << u"release"_s << u"release"_s << u"foreign.sig"_s << u"sums"_s << no << false;
    // The signed text itself is passed as the signature, so this is input that is no OpenPGP
    // packet.
    QTest::newRow("no signature") << u"release"_s << u"release"_s << u"sums"_s << u"sums"_s << no
                                  << false;
    // The signature is good and made by the key handed over, yet both checks must refuse because
    // that key does not have the pinned fingerprint.
    QTest::newRow("the pin's fingerprint is another key's")
        << u"release"_s << u"foreign"_s << u"sha256.sig"_s << u"sums"_s
        << u"the pinned key is not the one its fingerprint names"_s << false;
    // What gpgv takes and the release never has: this check is the stricter.
    QTest::newRow("a text-mode signature")
        << u"release"_s << u"release"_s << u"text.sig"_s << u"sums"_s << no << true;
    QTest::newRow("an armored signature")
        << u"release"_s << u"release"_s << u"armored.sig"_s << u"sums"_s << no << true;
    // Key, fingerprint and signature agree here, and gpgv accepts them; the refusal is about the
    // kind of key alone.
    QTest::newRow("an Ed25519 key") << u"edwards"_s << u"edwards"_s << u"edwards.sig"_s << u"sums"_s
                                    << u"the pinned key is not a version 4 RSA key"_s << true;
}

void TestOpenpgpSignature::beside_gpgv()
{
    QFETCH(QString, key);
    QFETCH(QString, fingerprint_of);
    QFETCH(QString, signature);
    QFETCH(QString, file);
    QFETCH(QString, ours);
    QFETCH(bool, gpgv_valid);

    const QByteArray armored = read(dir_.filePath(key + u".asc"_s));
    const QString pinned = fingerprint(fingerprint_of);
    // An empty fingerprint from a failed gpg run stops the row here instead of reaching the
    // checks.
    QCOMPARE(pinned.size(), 40);
    // This check takes the key without its armor and the contents of the files, while the one
    // beside it takes the armored key and the paths.
    const QString said = check_openpgp_signature(
        dearmor(armored), pinned, read(dir_.filePath(signature)), read(dir_.filePath(file)));
    QCOMPARE(said, ours);
    ProcessGroups groups;
    const QString by_gpgv = check_signature(groups, u"gpgv"_s, armored, pinned,
                                            dir_.filePath(signature), dir_.filePath(file));
    // On a mismatch the text gpgv's check gave is printed.
    QVERIFY2(by_gpgv.isEmpty() == gpgv_valid, qPrintable(by_gpgv));
    // Never valid where gpgv refuses.
    QVERIFY(!said.isEmpty() || by_gpgv.isEmpty());
}

// gpg started an agent for each home: none outlives the test.
void TestOpenpgpSignature::cleanupTestCase()
{
    // The agents are found through their home folders, which still exist at this point because
    // dir_ is removed with the test object.
    for (const QString &home : {u"release"_s, u"foreign"_s, u"edwards"_s})
        QProcess::execute(u"gpgconf"_s,
                          {u"--homedir"_s, dir_.filePath(home), u"--kill"_s, u"gpg-agent"_s});
}

QTEST_GUILESS_MAIN(TestOpenpgpSignature)
#include "test_openpgp_signature.moc"
