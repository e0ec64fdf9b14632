/*
 * Checks an incremental SHA-256 against published digests, with the input added in pieces of
 * several sizes, and then checks the file helper against that same incremental hash. The second
 * test leans on the first: it compares two results of the same code, and the table is what ties
 * them to the standard.
 */
#include "release/sha256.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSha256 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matches_the_standard_vectors_data();
    void matches_the_standard_vectors();
    void hashes_a_file_and_reports_an_unreadable_one();
};

void TestSha256::matches_the_standard_vectors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("piece"); // fed in pieces of this size, as a fetch hands them over
    QTest::addColumn<QByteArray>("hex");
    const QByteArray empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    const QByteArray abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    const QByteArray million = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
    // With no bytes the loop does not run, so this is the digest of a hash that was given nothing.
    QTest::newRow("nothing") << QByteArray() << 1 << empty;
    QTest::newRow("abc") << QByteArray("abc") << 3 << abc;
    QTest::newRow("abc, a byte at a time") << QByteArray("abc") << 1 << abc;
    // 4097 is one more than a multiple of SHA-256's 64-byte block, so the pieces end at shifting
    // places within a block. There are 244 full pieces and a last one of 332 bytes.
    QTest::newRow("a million a's, uneven pieces") << QByteArray(1'000'000, 'a') << 4097 << million;
}

void TestSha256::matches_the_standard_vectors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, piece);
    QFETCH(QByteArray, hex);
    Sha256 hash;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        hash.add(
            QByteArrayView(bytes.constData() + at, std::min<qsizetype>(piece, bytes.size() - at)));
    QCOMPARE(hash.hex(), hex);
}

void TestSha256::hashes_a_file_and_reports_an_unreadable_one()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"a"_s));
    // Larger than one read, so that the pieces are joined.
    const QByteArray bytes(3 * 1024 * 1024 + 5, 'a');
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing flushes what QFile still buffers; the helper opens the file again by name and would
    // otherwise hash less than was written.
    file.close();
    Sha256 whole;
    whole.add(bytes);
    QCOMPARE(Sha256::hex_of_file(file.fileName()), whole.hex());
    // A missing file gives an empty array, which cannot be mistaken for a digest, since even empty
    // input has one of 64 digits.
    QCOMPARE(Sha256::hex_of_file(dir.filePath(u"missing"_s)), QByteArray());
}

QTEST_GUILESS_MAIN(TestSha256)
#include "test_sha256.moc"
