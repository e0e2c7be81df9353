// libedit linked into the program, as a static program must have it.
#include "libedit.h"

bool bindLibedit(Libedit &calls)
{
    calls = {el_init, el_set,    el_source,    el_gets,      el_push,
             el_line, el_cursor, el_deletestr, history_init, history};
    return true;
}
