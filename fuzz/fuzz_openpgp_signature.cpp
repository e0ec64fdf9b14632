// The Windows build's signature check on any bytes. As a signature of a file under the pinned
// yt-dlp release key: none passes (only the key's holder can make one). As a key of its own
// (the first input byte chooses), with the fingerprint it has and any signature: every RSA
// and packet path runs, and nothing crashes.
#include "release/openpgp_signature.h"
#include "release/signature_check.h"

#include <QCryptographicHash>

#include <cstdint>
#include <cstdlib>

extern const char yt_dlp_release_key[];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray release_key = dearmor(QByteArray(yt_dlp_release_key));
    static const QString release_fingerprint = u"AC0CBBE6848D6A873464AF4E57CF65933B5A7581"_qs;
    const QByteArray document = "4f81405  yt-dlp.exe\n";
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if ((data[0] & 1) == 0) {
        if (check_openpgp_signature(release_key, release_fingerprint, rest, document).isEmpty())
            std::abort();
        return 0;
    }
    // A public key packet of the input's own body (a two-byte length, then the body), and
    // what follows it as the signature.
    if (rest.size() < 2)
        return 0;
    const qsizetype body = qMin(qsizetype(quint8(rest[0]) << 8 | quint8(rest[1])), rest.size() - 2);
    const QByteArray key =
        QByteArray("\x99", 1) + char(body >> 8) + char(body & 0xff) + rest.mid(2, body);
    const QString fingerprint = QString::fromLatin1(
        QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().toUpper());
    check_openpgp_signature(key, fingerprint, rest.mid(2 + body), document);
    return 0;
}
