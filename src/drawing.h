// The matrix drawn for a person (--explain): a row a line, the numbers in
// right-aligned columns, the secondary diagonal marked in the text itself,
// and at a terminal that takes colour, coloured by what decides the verdicts.
#pragma once

#include "matrix.h"

// Draws the n by n block of `a`; nothing for an order of 0 or less.
void draw(const int a[largestOrder][largestOrder], int n);
