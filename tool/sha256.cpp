/*
 * Computes SHA-256 digests as lower-case hex, with CNG on Windows and OpenSSL elsewhere, each
 * behind its own State. Bytes go in through any number of add() calls, then hex() finishes the
 * hash, so it is called once and last. hex_of_file() runs that sequence over a file in pieces.
 */
#include "tool/sha256.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>

#include <bcrypt.h>
#else
#include <openssl/evp.h>
#endif

#include <algorithm>
#include <cstdlib>

#ifdef Q_OS_WIN
struct Sha256::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
};

// A fault here means the system cannot hash at all: nothing the getter could check.
Sha256::Sha256() : state_(std::make_unique<State>())
{
    if (!BCRYPT_SUCCESS(
            BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
        !BCRYPT_SUCCESS(
            BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0, nullptr, 0, 0)))
        std::abort();
}

Sha256::~Sha256()
{
    // The hash was created from the provider, so it goes first.
    BCryptDestroyHash(state_->hash);
    BCryptCloseAlgorithmProvider(state_->algorithm, 0);
}

void Sha256::add(QByteArrayView bytes)
{
    // CNG takes at most 4 GiB at a time.
    for (qsizetype at = 0; at < bytes.size();) {
        // A part is at most 1 GiB, which fits a ULONG: 2.5 GiB go in as 1, 1 and 0.5.
        const ULONG part = ULONG(std::min<qsizetype>(bytes.size() - at, 1 << 30));
        BCryptHashData(state_->hash, PUCHAR(bytes.data() + at), part, 0);
        at += part;
    }
}

QByteArray Sha256::hex()
{
    // CNG wants the exact digest length: 32 bytes, which become 64 hex digits.
    QByteArray digest(32, Qt::Uninitialized);
    BCryptFinishHash(state_->hash, PUCHAR(digest.data()), ULONG(digest.size()), 0);
    return digest.toHex();
}
#else
struct Sha256::State {
    EVP_MD_CTX *context = EVP_MD_CTX_new();
};

// A fault here means the system cannot hash at all: nothing the getter could check.
Sha256::Sha256() : state_(std::make_unique<State>())
{
    if (!state_->context || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1)
        std::abort();
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(state_->context);
}

void Sha256::add(QByteArrayView bytes)
{
    EVP_DigestUpdate(state_->context, bytes.data(), size_t(bytes.size()));
}

QByteArray Sha256::hex()
{
    // Room for the largest digest OpenSSL has; the call reports the 32 bytes it filled, and the
    // rest is cut off before the conversion.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int size = 0;
    EVP_DigestFinal_ex(state_->context, reinterpret_cast<unsigned char *>(digest.data()), &size);
    digest.truncate(size);
    return digest.toHex();
}
#endif

// Empty when the file can't be opened or read; an empty file still gets a digest.
QByteArray Sha256::hex_of_file(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Sha256 hash;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    // 0 is the end of the file and a negative count an error, so a partly read file gives no
    // digest.
    for (qint64 read; (read = file.read(buffer.data(), buffer.size())) != 0;) {
        if (read < 0)
            return {};
        hash.add(QByteArrayView(buffer.constData(), read));
    }
    return hash.hex();
}
