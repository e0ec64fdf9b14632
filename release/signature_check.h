#pragma once

#include <QByteArray>
#include <QString>

class ProcessGroups;

// Checks that signature_file is a valid signature of signed_file by the key given (armored)
// with the given fingerprint: by gpgv, against a keyring made of that key alone in a
// folder of its own, never the user's keys (on Windows, which has no gpgv, by
// check_openpgp_signature). Empty when it is; else why not.
QString check_signature(ProcessGroups &groups, const QString &gpgv, const QByteArray &armored_key,
                        const QString &fingerprint, const QString &signature_file,
                        const QString &signed_file);

// The binary key in an ASCII-armored block (RFC 4880's radix-64 with its checksum line);
// empty when the block is not one.
QByteArray dearmor(const QByteArray &armored);
