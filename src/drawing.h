// The matrix drawn for a person (--explain): a row a line, the numbers in
// right-aligned columns, the secondary diagonal marked in the text itself,
// and at a terminal that takes colour, coloured by what decides the verdicts.
// The pass step by step (--steps): a line an element as the pass visits it,
// and the comparisons that choose each verdict, as they are made.
#pragma once

#include "matrix.h"

// Draws the n by n block of `a`; nothing for an order of 0 or less.
void draw(const int a[largestOrder][largestOrder], int n);

// Writes the steps from here on (--steps), or none.
void showSteps(bool shown);

// The pass has visited a[i][j] (counted from 0), `value`, on the secondary
// diagonal or off it; `k` and `h` are the counts after it. Costs a piped run
// without --steps nothing but the test.
extern bool stepsShown;
void writeStep(int i, int j, int value, bool onDiagonal, int k, int h);
inline void step(int i, int j, int value, bool onDiagonal, int k, int h)
{
    if (stepsShown)
        writeStep(i, j, value, onDiagonal, k, h);
}

// A comparison that chooses a verdict, `left` against `right` as `what`
// names them ("k == 0"): gives `result`, written as a step.
bool tested(bool result, const char *what, int left, int right);
