// Stands in for libedit as a library of that name that lacks its functions,
// found first through LD_LIBRARY_PATH: the program that opens it must go on
// without a line editor. Opening it creates the file that
// DIAGONALA_TEST_OPENED names, so that a test tells whether it was opened.
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

__attribute__((constructor)) static void opened()
{
    if (const char *path = std::getenv("DIAGONALA_TEST_OPENED"))
        close(open(path, O_WRONLY | O_CREAT, 0600));
}
