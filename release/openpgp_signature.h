#pragma once

#include <QByteArray>
#include <QString>

// What gpgv checks of a yt-dlp release where there is no gpgv (the Windows build): that
// signature (a binary OpenPGP detached signature, version 4, of a binary document) is
// valid for signed_data under the primary key of key (binary OpenPGP key packets), and
// that key's fingerprint is the given one (40 hex digits, upper case). Only RSA keys, as the
// yt-dlp release key is one, and SHA-256, SHA-384 or SHA-512 as the hash; the RSA check is
// the system's (release/rsa_verify.h). Empty when valid; else why not. On Linux the program
// has gpgv; this check is built there for its tests, beside gpgv, and its fuzz target.
QString check_openpgp_signature(const QByteArray &key, const QString &fingerprint,
                                const QByteArray &signature, const QByteArray &signed_data);
