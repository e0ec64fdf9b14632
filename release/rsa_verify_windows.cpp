/*
 * Lays the public key out as the blob CNG imports and has CNG check one signature with it. The
 * signature is first filled up with leading zeros to the modulus's length. The provider is opened
 * before the key is imported, and both are given back in the opposite order whether the check
 * succeeds or not. A failed call leaves the answer at false.
 */
#include "release/rsa_verify.h"

#include <QByteArray>

#include <windows.h>

#include <bcrypt.h>

bool rsa_pkcs1_verifies(QByteArrayView modulus, QByteArrayView exponent, SignatureHash hash,
                        QByteArrayView digest, QByteArrayView signature_value)
{
    if (signature_value.size() > modulus.size())
        return false;
    QByteArray signature(modulus.size() - signature_value.size(), '\0');
    signature += signature_value.toByteArray();
    // The blob is this header, then the exponent, then the modulus, with the sizes in the header
    // saying where each ends. A 256-byte modulus gives a BitLength of 2048.
    BCRYPT_RSAKEY_BLOB header{};
    header.Magic = BCRYPT_RSAPUBLIC_MAGIC;
    header.BitLength = ULONG(modulus.size() * 8);
    header.cbPublicExp = ULONG(exponent.size());
    header.cbModulus = ULONG(modulus.size());
    QByteArray blob(reinterpret_cast<const char *>(&header), sizeof header);
    blob += exponent.toByteArray() + modulus.toByteArray();

    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_RSA_ALGORITHM, nullptr, 0)))
        return false;
    BCRYPT_KEY_HANDLE handle = nullptr;
    bool valid = false;
    if (BCRYPT_SUCCESS(BCryptImportKeyPair(algorithm, nullptr, BCRYPT_RSAPUBLIC_BLOB, &handle,
                                           reinterpret_cast<PUCHAR>(blob.data()),
                                           ULONG(blob.size()), 0))) {
        BCRYPT_PKCS1_PADDING_INFO padding{hash == SignatureHash::sha256 ? BCRYPT_SHA256_ALGORITHM
                                          : hash == SignatureHash::sha384
                                              ? BCRYPT_SHA384_ALGORITHM
                                              : BCRYPT_SHA512_ALGORITHM};
        // CNG takes pointers to non-const bytes, so the digest is handed over as a copy.
        QByteArray digest_copy = digest.toByteArray();
        valid = BCRYPT_SUCCESS(BCryptVerifySignature(
            handle, &padding, reinterpret_cast<PUCHAR>(digest_copy.data()),
            ULONG(digest_copy.size()), reinterpret_cast<PUCHAR>(signature.data()),
            ULONG(signature.size()), BCRYPT_PAD_PKCS1));
        // The key goes before the provider it was made with.
        BCryptDestroyKey(handle);
    }
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return valid;
}
