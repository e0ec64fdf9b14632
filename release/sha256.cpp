#include "release/sha256.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>

#include <bcrypt.h>
#else
#include "release/library_function.h"

#include <QCryptographicHash>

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
    BCryptDestroyHash(state_->hash);
    BCryptCloseAlgorithmProvider(state_->algorithm, 0);
}

void Sha256::add(QByteArrayView bytes)
{
    // CNG takes at most 4 GiB at a time.
    for (qsizetype at = 0; at < bytes.size();) {
        const ULONG part = ULONG(std::min<qsizetype>(bytes.size() - at, 1 << 30));
        BCryptHashData(state_->hash, PUCHAR(bytes.data() + at), part, 0);
        at += part;
    }
}

QByteArray Sha256::hex()
{
    QByteArray digest(32, Qt::Uninitialized);
    BCryptFinishHash(state_->hash, PUCHAR(digest.data()), ULONG(digest.size()), 0);
    return digest.toHex();
}
#else
namespace {

// libcrypto is loaded at the first hash, not when the program starts: only getting the tools
// hashes. Without it (it comes with Qt's TLS, so that is unlikely) Qt's own hash serves.
struct Libcrypto {
    decltype(&EVP_MD_CTX_new) context_new = nullptr;
    decltype(&EVP_MD_CTX_free) context_free = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;

    // Null: not loaded.
    static const Libcrypto *get()
    {
        static const Libcrypto loaded = load();
        return loaded.final ? &loaded : nullptr;
    }

private:
    static Libcrypto load()
    {
        Libcrypto functions;
        // libcrypto.so.3; never unloaded, so that the functions stay valid.
        static QLibrary library(QStringLiteral("crypto"), 3);
        const auto resolve = [](auto &function, const char *name) {
            return resolve_function(library, function, name);
        };
        if (!(resolve(functions.context_new, "EVP_MD_CTX_new") &&
              resolve(functions.context_free, "EVP_MD_CTX_free") &&
              resolve(functions.sha256, "EVP_sha256") &&
              resolve(functions.init, "EVP_DigestInit_ex") &&
              resolve(functions.update, "EVP_DigestUpdate") &&
              resolve(functions.final, "EVP_DigestFinal_ex")))
            functions.final = nullptr;
        return functions;
    }
};

} // namespace

struct Sha256::State {
    const Libcrypto *crypto = Libcrypto::get();
    EVP_MD_CTX *context = nullptr;
    QCryptographicHash fallback{QCryptographicHash::Sha256};
};

// A fault here means the system cannot hash at all: nothing the getter could check.
Sha256::Sha256() : state_(std::make_unique<State>())
{
    const Libcrypto *crypto = state_->crypto;
    if (crypto && (!(state_->context = crypto->context_new()) ||
                   crypto->init(state_->context, crypto->sha256(), nullptr) != 1))
        std::abort();
}

Sha256::~Sha256()
{
    if (state_->context)
        state_->crypto->context_free(state_->context);
}

void Sha256::add(QByteArrayView bytes)
{
    if (!state_->crypto)
        state_->fallback.addData(bytes);
    else
        state_->crypto->update(state_->context, bytes.data(), size_t(bytes.size()));
}

QByteArray Sha256::hex()
{
    if (!state_->crypto)
        return state_->fallback.result().toHex();
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int size = 0;
    state_->crypto->final(state_->context, reinterpret_cast<unsigned char *>(digest.data()), &size);
    digest.truncate(size);
    return digest.toHex();
}
#endif

QByteArray Sha256::hex_of_file(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Sha256 hash;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (qint64 read; (read = file.read(buffer.data(), buffer.size())) != 0;) {
        if (read < 0)
            return {};
        hash.add(QByteArrayView(buffer.constData(), read));
    }
    return hash.hex();
}
