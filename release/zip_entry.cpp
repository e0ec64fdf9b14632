#include "release/zip_entry.h"

using namespace Qt::StringLiterals;

#ifdef Q_OS_WIN
#include "release/sha256.h"
#include "release/write_all.h"

#include <QFile>

#include <QtGui/private/qzipreader_p.h>

// Debian has no libarchive for Windows to build against; Qt's own zip reader does there.
// It holds the entry in memory (deno.exe is about 100 MB) and checks nothing of it: the
// getter compares the entry's SHA-256 with its pin.
QString extract_only_entry(const QString &zip_path, const QString &entry_name,
                           const QString &out_path, QByteArray *sha256)
{
    QZipReader zip(zip_path);
    if (!zip.isReadable() || zip.status() != QZipReader::NoError)
        return u"unreadable archive"_s;
    // Qt's reader gives each name cleaned ("../deno.exe" reads as "deno.exe"); that is
    // harmless here, as the entry goes only to out_path and must match its pin.
    const QList<QZipReader::FileInfo> entries = zip.fileInfoList();
    for (const QZipReader::FileInfo &entry : entries) {
        if (entry.filePath != entry_name || entries.size() > 1)
            return u"the archive holds \"%1\", not only \"%2\""_s.arg(
                entry.filePath != entry_name ? entry.filePath : entries.last().filePath,
                entry_name);
        if (!entry.isFile)
            return u"the archive's \"%1\" is not a plain file"_s.arg(entry.filePath);
    }
    if (entries.isEmpty())
        return u"the archive holds no \"%1\""_s.arg(entry_name);
    const QByteArray data = zip.fileData(entry_name);
    if (zip.status() != QZipReader::NoError)
        return u"unreadable archive"_s;
    QFile out(out_path);
    // Unbuffered: a refused write says why at once, not as Qt's "Unknown error" at flush.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return out.errorString();
    if (!write_all(out, data)) {
        const QString error = out.errorString();
        out.remove();
        return error;
    }
    out.close();
    Sha256 hash;
    hash.add(data);
    *sha256 = hash.hex();
    return {};
}
#else
#include "release/library_function.h"
#include "release/sha256.h"
#include "release/write_all.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

// libarchive is loaded when deno's zip is opened, not when the program starts: only getting
// the tools reads an archive, and loading it with its own libraries took about 16 ms of
// every start.
struct Libarchive {
    decltype(&archive_read_new) read_new = nullptr;
    decltype(&archive_read_support_format_zip) support_format_zip = nullptr;
    decltype(&archive_read_open_filename) open_filename = nullptr;
    decltype(&archive_read_next_header) next_header = nullptr;
    decltype(&archive_read_data) read_data = nullptr;
    decltype(&archive_read_free) read_free = nullptr;
    decltype(&archive_error_string) error_string = nullptr;
    decltype(&archive_entry_pathname) entry_pathname = nullptr;
    decltype(&archive_entry_filetype) entry_filetype = nullptr;
    QString error; // why it could not be loaded; empty: loaded

    static const Libarchive &get()
    {
        static const Libarchive loaded = load();
        return loaded;
    }

private:
    static Libarchive load()
    {
        Libarchive functions;
        // libarchive.so.13 (its soname since 3.0); never unloaded, so that the functions
        // stay valid for the program's life.
        static QLibrary library(u"archive"_s, 13);
        const auto resolve = [&](auto &function, const char *name) {
            if (!resolve_function(library, function, name) && functions.error.isEmpty())
                functions.error =
                    u"libarchive could not be loaded: %1"_s.arg(library.errorString());
        };
        resolve(functions.read_new, "archive_read_new");
        resolve(functions.support_format_zip, "archive_read_support_format_zip");
        resolve(functions.open_filename, "archive_read_open_filename");
        resolve(functions.next_header, "archive_read_next_header");
        resolve(functions.read_data, "archive_read_data");
        resolve(functions.read_free, "archive_read_free");
        resolve(functions.error_string, "archive_error_string");
        resolve(functions.entry_pathname, "archive_entry_pathname");
        resolve(functions.entry_filetype, "archive_entry_filetype");
        return functions;
    }
};

struct ArchiveClose {
    void operator()(archive *reader) const { Libarchive::get().read_free(reader); }
};

QString archive_error(archive *reader)
{
    const char *text = Libarchive::get().error_string(reader);
    return text ? QString::fromLocal8Bit(text) : u"unreadable archive"_s;
}

} // namespace

QString extract_only_entry(const QString &zip_path, const QString &entry_name,
                           const QString &out_path, QByteArray *sha256)
{
    const Libarchive &la = Libarchive::get();
    if (!la.error.isEmpty())
        return la.error;
    const std::unique_ptr<archive, ArchiveClose> reader(la.read_new());
    la.support_format_zip(reader.get());
    if (la.open_filename(reader.get(), QFile::encodeName(zip_path).constData(), 64 * 1024) !=
        ARCHIVE_OK)
        return archive_error(reader.get());
    QFile out(out_path);
    Sha256 hash;
    bool found = false;
    archive_entry *entry = nullptr;
    for (int status; (status = la.next_header(reader.get(), &entry)) != ARCHIVE_EOF;) {
        if (status != ARCHIVE_OK)
            return archive_error(reader.get());
        const QString name = QString::fromUtf8(la.entry_pathname(entry));
        if (found || name != entry_name || la.entry_filetype(entry) != AE_IFREG) {
            out.remove();
            return u"the archive holds \"%1\", not only \"%2\""_s.arg(name, entry_name);
        }
        found = true;
        // Unbuffered: a refused write says why at once, not as Qt's "Unknown error" at flush.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return out.errorString();
        char buffer[64 * 1024];
        for (la_ssize_t read; (read = la.read_data(reader.get(), buffer, sizeof buffer)) != 0;) {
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
#endif
