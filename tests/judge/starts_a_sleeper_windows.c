/* Windows: starts itself again to sleep on, and ends at once with the
   answer's first prompt: the child must not outlive the test. */
#include <stdio.h>
#include <windows.h>
int main(int argc, char *argv[])
{
    char line[MAX_PATH + 16];
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    (void)argv;
    if (argc > 1) {
        Sleep(1000000);
        return 0;
    }
    GetModuleFileNameA(NULL, line + 1, MAX_PATH);
    line[0] = '"';
    strcat(line, "\" sleep");
    CreateProcessA(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process);
    fputs("Matricea patratica de ordin ", stdout);
    return 0;
}
