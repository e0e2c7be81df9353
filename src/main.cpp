// diagonala: asks for the order n (at most largestOrder) of a square matrix of integers
// and for its n*n elements, row by row, then says whether the elements of the
// secondary diagonal ("DP") are all 1, none 1 or only some, and whether the
// other elements are all 0, none 0 or only some.
//
// Standard input holds whitespace-separated decimal integers: the order, then
// the elements. An answer that is not a whole decimal int, an order above the
// largest and input that ends too early are reported in one line on standard
// error.
// At a terminal a refused answer is asked for again, and the answers typed
// before it on its line are taken back; anywhere else the run
// stops there with exit status 1 and no verdict, so that a script never gets
// a verdict on numbers it did not mean.
//
// Piped output is always the same bytes; only a terminal gets a dialogue
// shaped for a person.
#include "dialogue.h"
#include "drawing.h"
#include "matrix.h"
#include "reader.h"
#include "text.h"

#include <climits>

int main(int argc, char *argv[])
{
    int a[largestOrder][largestOrder], n, i, j, k, h;

    const Options options = readCommandLine(argc, argv);
    if (options.help || options.version)
        return options.help ? answerHelp() : answerVersion();
    standardInput.start(startMedium()); // a line editor starts here, reading ~/.editrc
    k = 0;
    h = 0;

    // A mistyped answer at a terminal takes back its whole line, the order
    // too: the questions are then asked again from the first that line
    // answered.
    do {
        n = askOrExit("Matricea patratica de ordin ", "ordinul", largestOrder);
        for (i = 0; i < n; i++)
            for (j = 0; j < n; j++) {
                const Label entry = Label("a[") + (i + 1) + "][" + (j + 1) + "]";
                a[i][j] = askOrExit(entry + "=", entry, INT_MAX);
            }
    } while (answersTakenBack());

    if (options.explain)
        draw(a, n);
    showSteps(options.steps);

    // One pass over the block: k counts the ones on the secondary diagonal,
    // h the zeros among the n*n - n elements off it.
    for (i = 0; i < n; i++)
        for (j = 0; j < n; j++) {
            if (j == n - 1 - i)
                k += a[i][j] == 1;
            else
                h += a[i][j] == 0;
            step(i, j, a[i][j], j == n - 1 - i, k, h);
        }

    if (tested(k == 0, "k == 0", k, 0))
        verdict("Toate elementele de pe DP sunt diferite de 1");
    else if (tested(k == n, "k == n", k, n))
        verdict("Toate elementele de pe DP au valoarea 1");
    else
        verdict("DP nu are toate elemente egale cu 1");

    // n is at most largestOrder but has no lower bound: when it is 0 or
    // less, no element was read and h is 0, so n * n - n is never reached.
    if (tested(h == 0, "h == 0", h, 0))
        verdict("Restul elementelor sunt diferite de 0");
    else if (tested(h >= n * n - n, "h >= n*n-n", h, n * n - n))
        verdict("Restul elementelor au valoarea 0");
    else
        verdictWithoutLineBreak("Restul elementelor au si valori diferite de 0");

    return finish();
}
