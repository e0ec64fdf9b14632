// The links-file reader on any bytes: every entry passes the URL check, refused lines are
// numbered in increasing order within the file, and CR LF reads like LF.
#include "urls/links_file.h"
#include "urls/url_check.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const LinksFile file = parse_links(bytes);
    if (!file.error.isEmpty()) {
        if (!file.entries.isEmpty() || !file.refused.isEmpty())
            std::abort();
        return 0;
    }
    for (const QString &entry : file.entries)
        if (!core::_is_valid_url(entry) || entry != entry.trimmed() || entry.startsWith(u'#'))
            std::abort();
    qsizetype last = 0;
    for (const RefusedLine &line : file.refused) {
        if (line.line_number <= last || core::_is_valid_url(line.text))
            std::abort();
        last = line.line_number;
    }
    if (!bytes.contains('\r')) {
        QByteArray crlf = bytes;
        crlf.replace("\n", "\r\n");
        const LinksFile again = parse_links(crlf);
        if (again.entries != file.entries || again.refused.size() != file.refused.size())
            std::abort();
    }
    return 0;
}
