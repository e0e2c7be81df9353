// libedit opened by its soname when a person types, and its functions taken
// by name: a program linked dynamically then names only the C library, and a
// run through a pipe starts without loading the line editor and what it
// brings (libtinfo, libbsd, libmd).
#include "libedit.h"

#include <dlfcn.h>

namespace
{

// The versioned name, which the package's libedit2 provides; the unversioned
// libedit.so comes only with the -dev package.
constexpr const char *soname = "libedit.so.2";

template <typename Function> bool take(void *library, const char *name, Function &function)
{
    void *found = dlsym(library, name);
    function = reinterpret_cast<Function>(found);
    return found != nullptr;
}

} // namespace

bool bindLibedit(Libedit &calls)
{
    void *library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    // Every one of them, or none: a libedit without one is no line editor.
    if (take(library, "el_init", calls.init) && take(library, "el_set", calls.set) &&
        take(library, "el_source", calls.source) && take(library, "el_gets", calls.gets) &&
        take(library, "el_push", calls.push) && take(library, "el_line", calls.line) &&
        take(library, "el_cursor", calls.cursor) &&
        take(library, "el_deletestr", calls.deleteString) &&
        take(library, "history_init", calls.historyInit) &&
        take(library, "history", calls.historyCommand))
        return true;
    dlclose(library);
    return false;
}
