/* Writes without end. */
#include <stdio.h>
int main(void) { for (;;) fputs("Matricea patratica de ordin ", stdout); }
