/* Closes its output early, reads past its input and writes bytes that are
   not text. */
#include <stdio.h>
#include <unistd.h>
int main(void)
{
    char block[4096];
    fputs("Matricea\t patratica\r\x01\xff", stdout);
    fflush(stdout);
    close(1);
    while (read(0, block, sizeof block) > 0)
        ;
    return 0;
}
