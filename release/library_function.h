#pragma once

#include <QLibrary>

// Points function at the C function of that name in a library loaded at run time, typed as
// it is declared (decltype(&name)); false when the library or the function is missing.
template <typename Pointer>
bool resolve_function(QLibrary &library, Pointer &function, const char *name)
{
    function = reinterpret_cast<Pointer>(library.resolve(name));
    return function != nullptr;
}
