// The URL check on any text: it never crashes, and an accepted beginning stays accepted
// whatever follows it.
#include "urls/url_check.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!core::_is_valid_url(text))
        return 0;
    for (const QString &suffix :
         {QStringLiteral(" "), QStringLiteral("\n#"), QStringLiteral("--exec"), text})
        if (!core::_is_valid_url(text + suffix))
            std::abort();
    return 0;
}
