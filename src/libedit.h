// The functions of libedit that the line editor (libedit.cpp) calls. A
// program linked statically has them linked in (libedit_linked.cpp); one
// linked dynamically opens libedit only when a person types at a terminal
// (libedit_loaded.cpp), so that a piped run never binds it.
#pragma once

#include <histedit.h>

struct Libedit {
    decltype(&el_init) init;
    decltype(&el_set) set;
    decltype(&el_source) source;
    decltype(&el_gets) gets;
    decltype(&el_push) push;
    decltype(&el_line) line;
    decltype(&el_cursor) cursor;
    decltype(&el_deletestr) deleteString;
    decltype(&history_init) historyInit;
    decltype(&::history) historyCommand;
};

// Fills `calls` with libedit's functions; false where libedit or one of them
// cannot be had, and the terminal is then read in its own line mode.
bool bindLibedit(Libedit &calls);
