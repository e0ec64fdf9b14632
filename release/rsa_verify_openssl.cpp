/*
 * Builds an RSA public key from its two numbers and has libcrypto check one signature with it. The
 * numbers go through a parameter builder into a key, the key into a checking context, and the
 * signature is brought to the modulus's length before it is compared with the ready-made digest.
 * Each libcrypto object belongs to a unique_ptr, so an early return frees what exists by then. A
 * step that fails gives false, the same answer as a signature that does not match.
 */
#include "release/rsa_verify.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <QByteArray>

#include <memory>

namespace {

// Makes a deleter type out of a libcrypto free function; unique_ptr calls it only for a pointer
// that is not null.
template <auto free_it> struct Freed {
    template <typename T> void operator()(T *pointer) const { free_it(pointer); }
};

const unsigned char *bytes(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char *>(view.data());
}

} // namespace

bool rsa_pkcs1_verifies(QByteArrayView modulus, QByteArrayView exponent, SignatureHash hash,
                        QByteArrayView digest, QByteArrayView signature)
{
    // Keeps the count of padding bytes below from going negative.
    if (signature.size() > modulus.size())
        return false;
    const std::unique_ptr<BIGNUM, Freed<BN_free>> n(
        BN_bin2bn(bytes(modulus), int(modulus.size()), nullptr));
    const std::unique_ptr<BIGNUM, Freed<BN_free>> e(
        BN_bin2bn(bytes(exponent), int(exponent.size()), nullptr));
    // The builder refers to n and e until the parameters are made from it, so both must live that
    // long.
    const std::unique_ptr<OSSL_PARAM_BLD, Freed<OSSL_PARAM_BLD_free>> build(OSSL_PARAM_BLD_new());
    if (!n || !e || !build ||
        !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
        !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, e.get()))
        return false;
    const std::unique_ptr<OSSL_PARAM, Freed<OSSL_PARAM_free>> params(
        OSSL_PARAM_BLD_to_param(build.get()));
    const std::unique_ptr<EVP_PKEY_CTX, Freed<EVP_PKEY_CTX_free>> from(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    // Filled in by EVP_PKEY_fromdata, and owned by key from then on.
    EVP_PKEY *made = nullptr;
    if (!params || !from || EVP_PKEY_fromdata_init(from.get()) <= 0 ||
        EVP_PKEY_fromdata(from.get(), &made, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
        return false;
    const std::unique_ptr<EVP_PKEY, Freed<EVP_PKEY_free>> key(made);
    const std::unique_ptr<EVP_PKEY_CTX, Freed<EVP_PKEY_CTX_free>> check(
        EVP_PKEY_CTX_new(key.get(), nullptr));
    const EVP_MD *md = hash == SignatureHash::sha256   ? EVP_sha256()
                       : hash == SignatureHash::sha384 ? EVP_sha384()
                                                       : EVP_sha512();
    // The digest is what was signed; a value shorter than the modulus is as OpenPGP keeps
    // it, without its leading zeros.
    QByteArray value(modulus.size() - signature.size(), '\0');
    // A 254-byte value under a 256-byte modulus gets two zero bytes in front.
    value += signature.toByteArray();
    // The padding and the hash can be set only after the init. EVP_PKEY_verify gives 1 for a
    // match, 0 for a mismatch and a negative number for a fault, hence the comparison with 1.
    return check && EVP_PKEY_verify_init(check.get()) > 0 &&
           EVP_PKEY_CTX_set_rsa_padding(check.get(), RSA_PKCS1_PADDING) > 0 &&
           EVP_PKEY_CTX_set_signature_md(check.get(), md) > 0 &&
           EVP_PKEY_verify(check.get(), bytes(value), size_t(value.size()), bytes(digest),
                           size_t(digest.size())) == 1;
}
