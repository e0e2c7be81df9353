// The matrix's size. Its largest order is named once, here: it sizes the
// matrix, and every text of the program that states it is built from it
// (the texts outside the program are checked against it).
#pragma once

constexpr int largestOrder = 10;
