/*
 * Checks a detached OpenPGP signature, leaving only the RSA step to rsa_pkcs1_verifies().
 * check_openpgp_signature() first gets the RSA numbers from the key through primary_key(), which
 * compares the fingerprint before it parses further. It then splits the signature packet into
 * fields, rebuilds the digest the signer made and hands it on with the signature value. Reader and
 * next_packet() do the parsing for both, and a field that cannot be read ends in a reason, not in
 * the empty string that means valid.
 */
#include "release/openpgp_signature.h"

#include "release/rsa_verify.h"

#include <QCryptographicHash>

#include <optional>

using namespace Qt::StringLiterals;

// RFC 4880: packets, multiprecision integers, the version 4 key and signature.
namespace {

constexpr int public_key_tag = 6;
constexpr int signature_tag = 2;
constexpr quint8 binary_document = 0x00;

// A bounds-checked cursor over bytes it does not own. number() and take() leave the position where
// it was when they fail, so a later, smaller read may still succeed: callers must check each
// result, not just the last.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}
    bool at_end() const { return at_ >= bytes_.size(); }
    qsizetype position() const { return at_; }
    std::optional<quint32> number(int size)
    {
        if (size > bytes_.size() - at_)
            return {};
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | quint8(bytes_[at_++]);
        return value;
    }
    std::optional<QByteArrayView> take(qsizetype size)
    {
        if (size < 0 || size > bytes_.size() - at_)
            return {};
        const QByteArrayView taken = bytes_.sliced(at_, size);
        at_ += size;
        return taken;
    }
    // A multiprecision integer: its bit count, then its bytes, most significant first.
    std::optional<QByteArrayView> integer()
    {
        const auto bits = number(2);
        // Rounded up to whole bytes: 17 bits take (17 + 7) / 8 = 3.
        return bits ? take((*bits + 7) / 8) : std::nullopt;
    }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
};

// body is a view into the reader's bytes, which must outlive it.
struct Packet {
    int tag = -1;
    QByteArrayView body;
};

// The next packet, in the old or the new format; partial and indeterminate lengths, which
// neither a key nor a detached signature needs, are refused.
std::optional<Packet> next_packet(Reader &reader)
{
    const auto first = reader.number(1);
    if (!first || !(*first & 0x80))
        return {};
    Packet packet;
    std::optional<quint32> length;
    if (*first & 0x40) {
        packet.tag = int(*first & 0x3f);
        const auto octet = reader.number(1);
        if (!octet)
            return {};
        if (*octet < 192) {
            length = *octet;
        } else if (*octet < 224) {
            const auto second = reader.number(1);
            // Octets 193 and 10 give (1 << 8) + 10 + 192 = 458; adding 192 starts this form where
            // the one-octet form stops.
            if (second)
                length = ((*octet - 192) << 8) + *second + 192;
        } else if (*octet == 255) {
            length = reader.number(4);
        }
    } else {
        packet.tag = int(*first >> 2 & 0x0f);
        const quint32 type = *first & 0x03;
        // Types 0, 1 and 2 have a length field of 1, 2 and 4 bytes; type 3 has none and leaves
        // length empty.
        if (type < 3)
            length = reader.number(type == 2 ? 4 : int(type) + 1);
    }
    const auto body = length ? reader.take(*length) : std::nullopt;
    if (!body)
        return {};
    packet.body = *body;
    return packet;
}

struct RsaKey {
    QByteArray modulus;
    QByteArray exponent;
};

// Reads only the first packet of key and ignores whatever follows it. Sets *why on every failure.
std::optional<RsaKey> primary_key(const QByteArray &key, const QString &fingerprint, QString *why)
{
    Reader reader(key);
    const auto packet = next_packet(reader);
    if (!packet || packet->tag != public_key_tag) {
        *why = u"the pinned key is not an OpenPGP key"_s;
        return {};
    }
    // The version 4 fingerprint: SHA-1 of the packet as 0x99, a two-byte length, the body.
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    const quint16 size = quint16(packet->body.size());
    const char header[] = {char(0x99), char(size >> 8), char(size & 0xff)};
    sha1.addData(QByteArrayView(header, 3));
    sha1.addData(packet->body);
    // Compared as upper-case hex without separators, so a fingerprint written in lower case or
    // with spaces does not match.
    if (QString::fromLatin1(sha1.result().toHex().toUpper()) != fingerprint) {
        *why = u"the pinned key is not the one its fingerprint names"_s;
        return {};
    }
    Reader body(packet->body);
    const auto version = body.number(1);
    const auto created = body.number(4);
    const auto algorithm = body.number(1);
    // 1: RSA, 3: RSA for signing only.
    if (!version || *version != 4 || !created || !algorithm ||
        (*algorithm != 1 && *algorithm != 3)) {
        *why = u"the pinned key is not a version 4 RSA key"_s;
        return {};
    }
    const auto modulus = body.integer();
    const auto exponent = body.integer();
    if (!modulus || !exponent || modulus->isEmpty() || exponent->isEmpty()) {
        *why = u"the pinned key is damaged"_s;
        return {};
    }
    return RsaKey{modulus->toByteArray(), exponent->toByteArray()};
}

struct Hash {
    QCryptographicHash::Algorithm qt;
    SignatureHash rsa;
};

// An id not listed here gives no hash, and the caller then refuses the signature before anything
// is digested.
std::optional<Hash> hash_of(quint32 id)
{
    switch (id) {
    case 8:
        return Hash{QCryptographicHash::Sha256, SignatureHash::sha256};
    case 9:
        return Hash{QCryptographicHash::Sha384, SignatureHash::sha384};
    case 10:
        return Hash{QCryptographicHash::Sha512, SignatureHash::sha512};
    default:
        return {};
    }
}

} // namespace

QString check_openpgp_signature(const QByteArray &key, const QString &fingerprint,
                                const QByteArray &signature, const QByteArray &signed_data)
{
    QString why;
    const std::optional<RsaKey> rsa = primary_key(key, fingerprint, &why);
    if (!rsa)
        return why;
    const QString not_signed = u"not signed by the yt-dlp release key"_s;
    Reader reader(signature);
    const auto packet = next_packet(reader);
    // Exactly one packet: a second one, or stray bytes after the first, is refused.
    if (!packet || packet->tag != signature_tag || !reader.at_end())
        return not_signed;
    Reader body(packet->body);
    const auto version = body.number(1);
    const auto type = body.number(1);
    const auto algorithm = body.number(1);
    const auto hash_id = body.number(1);
    const auto hashed_size = body.number(2);
    const auto hashed = hashed_size ? body.take(*hashed_size) : std::nullopt;
    // Where the part covered by the signature stops: 6 bytes of fields plus the hashed subpackets,
    // so 35 for a hashed size of 29. Taken before the unhashed area, which the signature does not
    // protect. It means something only once hashed is known to be there.
    const qsizetype hashed_end = body.position();
    const auto unhashed_size = body.number(2);
    const auto unhashed = unhashed_size ? body.take(*unhashed_size) : std::nullopt;
    const auto left16 = body.take(2);
    const auto value = body.integer();
    const std::optional<Hash> hash = hash_id ? hash_of(*hash_id) : std::nullopt;
    if (!version || *version != 4 || !type || *type != binary_document || !algorithm ||
        (*algorithm != 1 && *algorithm != 3) || !hash || !hashed || !unhashed || !left16 ||
        !value || !body.at_end())
        return not_signed;
    // A critical subpacket this check does not know (any but the creation time) makes the
    // signature one it cannot vouch for, as the standard asks.
    for (Reader subpackets(*hashed); !subpackets.at_end();) {
        const auto first = subpackets.number(1);
        std::optional<quint32> size = first;
        // Unlike in packet lengths, first octets 224 to 254 start a two-octet length here too.
        if (first && *first >= 192 && *first < 255) {
            const auto second = subpackets.number(1);
            size = second ? std::optional<quint32>(((*first - 192) << 8) + *second + 192)
                          : std::nullopt;
        } else if (first && *first == 255) {
            size = subpackets.number(4);
        }
        // The size counts the type octet, so 0 is refused and front() below has a byte to read.
        const auto content = size && *size > 0 ? subpackets.take(*size) : std::nullopt;
        if (!content)
            return not_signed;
        // The top bit marks a subpacket critical and the rest is its type: 0x82 passes, 0x83 is
        // refused, and 0x03 passes as not critical.
        if ((quint8(content->front()) & 0x80) && (quint8(content->front()) & 0x7f) != 2)
            return not_signed;
    }
    // The document, then the signature's hashed part and its trailer.
    QCryptographicHash digest(hash->qt);
    digest.addData(signed_data);
    digest.addData(packet->body.first(hashed_end));
    // For 35 hashed bytes the trailer is 4, 0xff, 0, 0, 0, 35; its own six bytes are not counted.
    const quint32 size = quint32(hashed_end);
    const char trailer[] = {4,
                            char(0xff),
                            char(size >> 24),
                            char(size >> 16 & 0xff),
                            char(size >> 8 & 0xff),
                            char(size & 0xff)};
    digest.addData(QByteArrayView(trailer, 6));
    const QByteArray result = digest.result();
    // The two leading digest bytes are a cheap early test; the RSA check is what decides.
    if (result.first(2) != left16->toByteArray() ||
        !rsa_pkcs1_verifies(rsa->modulus, rsa->exponent, hash->rsa, result, *value))
        return not_signed;
    return {};
}
