/* Starts a child that sleeps on, and ends at once with the answer's first
   prompt: the child must not outlive the test. */
#include <stdio.h>
#include <unistd.h>
int main(void)
{
    if (fork() == 0) {
        sleep(1000);
        return 0;
    }
    fputs("Matricea patratica de ordin ", stdout);
    return 0;
}
