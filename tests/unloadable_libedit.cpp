// Stands in for libedit, found first through LD_LIBRARY_PATH, as a library
// of that name that lacks its functions or, built with
// DIAGONALA_EDITOR_NEVER_STARTS, one that has them all but whose line editor
// never starts: either way the program that opens it must go on without a
// line editor. Opening it creates the file that DIAGONALA_TEST_OPENED names,
// so that a test tells whether it was opened.
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

__attribute__((constructor)) static void opened()
{
    if (const char *path = std::getenv("DIAGONALA_TEST_OPENED"))
        close(open(path, O_WRONLY | O_CREAT, 0600));
}

#ifdef DIAGONALA_EDITOR_NEVER_STARTS
#include <histedit.h>

EditLine *el_init(const char *, FILE *, FILE *, FILE *)
{
    return nullptr;
}
int el_set(EditLine *, int, ...)
{
    return -1;
}
int el_source(EditLine *, const char *)
{
    return -1;
}
const char *el_gets(EditLine *, int *count)
{
    *count = -1;
    return nullptr;
}
void el_push(EditLine *, const char *) {}
const LineInfo *el_line(EditLine *)
{
    return nullptr;
}
int el_cursor(EditLine *, int)
{
    return 0;
}
void el_deletestr(EditLine *, int) {}
History *history_init()
{
    return nullptr;
}
int history(History *, HistEvent *, int, ...)
{
    return -1;
}
#endif
