#pragma once

#include <QByteArrayView>

// The one step of an OpenPGP signature check that is the system's: an RSA PKCS #1 v1.5
// signature over a digest of the given hash, under the public key (modulus, exponent: big
// endian). Windows' own CNG in the Windows build; OpenSSL's libcrypto on Linux, where only
// the tests and the fuzz target check signatures this way (the program uses gpgv there).
enum class SignatureHash { sha256, sha384, sha512 };

bool rsa_pkcs1_verifies(QByteArrayView modulus, QByteArrayView exponent, SignatureHash hash,
                        QByteArrayView digest, QByteArrayView signature);
