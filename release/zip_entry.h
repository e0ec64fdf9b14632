#pragma once

#include <QByteArray>
#include <QString>

// Takes the one entry of a zip archive out, under the name given, into out_path. The
// archive must hold exactly that entry, a plain file named without a folder: an archive
// whose entries name other paths is refused, nothing written. Empty when done; else why
// not. sha256: the entry's, as written.
QString extract_only_entry(const QString &zip_path, const QString &entry_name,
                           const QString &out_path, QByteArray *sha256);
