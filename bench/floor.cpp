// The floor of bench/page: a program for the page that only writes the
// first prompt, as the page's own program does, and does nothing more. What
// it costs to reach its prompt is what the toolchain and the page cost.
#include <emscripten.h>

EM_JS(void, pageShows, (const char *bytes, long count),
      { Module.write(1, HEAPU8.slice(bytes, bytes + count)); });

int main()
{
    static const char order[] = "Matricea patratica de ordin ";
    pageShows(order, sizeof order - 1);
}
