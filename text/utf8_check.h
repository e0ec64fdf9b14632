#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Offset of the first byte that does not belong to well-formed UTF-8 (no overlong forms,
// no surrogates, nothing above U+10FFFF), or nothing when all of it is well-formed.
// A sequence cut off by the end of the bytes counts as invalid at its first byte.
std::optional<qsizetype> first_invalid_utf8(QByteArrayView bytes);

// Decodes bytes already checked to be well-formed. Unlike QString::fromUtf8, a leading
// byte-order mark is kept as the character U+FEFF.
QString decode_checked_utf8(QByteArrayView bytes);
