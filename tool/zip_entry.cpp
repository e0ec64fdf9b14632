/*
 * Unpacks a zip that must hold exactly one regular file of a given name, streaming it to disk
 * through a 64 KiB buffer and hashing the unpacked bytes on the way. The walk over the entries
 * goes on past the wanted one, so that a second entry turns success into an error. An empty string
 * means success, and only then is the hash handed to the caller.
 */
#include "tool/zip_entry.h"

#include "tool/sha256.h"
#include "tool/write_all.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct ArchiveClose {
    void operator()(archive *reader) const { archive_read_free(reader); }
};

// libarchive may have no text for an error; the fallback keeps the message from being empty, which
// the caller would take for success.
QString archive_error(archive *reader)
{
    const char *text = archive_error_string(reader);
    return text ? QString::fromLocal8Bit(text) : u"unreadable archive"_s;
}

} // namespace

QString extract_only_entry(const QString &zip_path, const QString &entry_name,
                           const QString &out_path, QByteArray *sha256)
{
    const std::unique_ptr<archive, ArchiveClose> reader(archive_read_new());
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(zip_path).constData(),
                                   64 * 1024) != ARCHIVE_OK)
        return archive_error(reader.get());
    QFile out(out_path);
    Sha256 hash;
    bool found = false;
    archive_entry *entry = nullptr;
    for (int status; (status = archive_read_next_header(reader.get(), &entry)) != ARCHIVE_EOF;) {
        // Anything but ARCHIVE_OK ends the extraction, a mere ARCHIVE_WARN included.
        if (status != ARCHIVE_OK)
            return archive_error(reader.get());
        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        // A second entry is refused even under the same name; by then the first is written and
        // closed, so its file is removed again.
        if (found || name != entry_name || archive_entry_filetype(entry) != AE_IFREG) {
            out.remove();
            return u"the archive holds \"%1\", not only \"%2\""_s.arg(name, entry_name);
        }
        found = true;
        // Unbuffered: a refused write says why at once, not as Qt's "Unknown error" at flush.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return out.errorString();
        char buffer[64 * 1024];
        for (la_ssize_t read;
             (read = archive_read_data(reader.get(), buffer, sizeof buffer)) != 0;) {
            if (read < 0) {
                out.remove();
                return archive_error(reader.get());
            }
            hash.add(QByteArrayView(buffer, read));
            if (!write_all(out, QByteArrayView(buffer, read))) {
                const QString error = out.errorString();
                out.remove();
                return error;
            }
        }
        if (!out.flush()) {
            out.remove();
            return out.errorString();
        }
        out.close();
    }
    if (!found)
        return u"the archive holds no \"%1\""_s.arg(entry_name);
    *sha256 = hash.hex();
    return {};
}
