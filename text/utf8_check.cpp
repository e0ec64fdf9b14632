#include "text/utf8_check.h"

namespace {

// Length of the sequence that a lead byte starts, or 0 for a byte that can't start one.
int sequence_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The range the second byte must fall in, which rules out overlong forms,
// surrogates and code points past U+10FFFF.
bool second_byte_fits(unsigned char lead, unsigned char second)
{
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return second >= 0x80 && second <= 0xBF;
    }
}

bool is_continuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// How many bytes from `at` form a valid prefix of the sequence starting there.
int valid_prefix(QByteArrayView bytes, qsizetype at, int length)
{
    int valid = 1;
    for (int k = 1; k < length && at + k < bytes.size(); ++k) {
        const auto byte = static_cast<unsigned char>(bytes[at + k]);
        const bool fits = k == 1 ? second_byte_fits(static_cast<unsigned char>(bytes[at]), byte)
                                 : is_continuation(byte);
        if (!fits)
            break;
        ++valid;
    }
    return valid;
}

} // namespace

std::optional<qsizetype> first_invalid_utf8(QByteArrayView bytes)
{
    qsizetype at = 0;
    const qsizetype size = bytes.size();
    while (at < size) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        const int length = sequence_length(lead);
        if (length == 0 || valid_prefix(bytes, at, length) != length)
            return at;
        at += length;
    }
    return std::nullopt;
}

QString decode_checked_utf8(QByteArrayView bytes)
{
    // fromUtf8 drops one mark at the start, so every leading one is put back by hand.
    QString text;
    while (bytes.startsWith("\xEF\xBB\xBF")) {
        text.append(QChar(0xFEFF));
        bytes = bytes.sliced(3);
    }
    return text + QString::fromUtf8(bytes);
}
