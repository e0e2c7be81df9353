// A terminal in its own line mode, without a line editor: the terminal echoes
// what is typed, and the program gets a line at a time. Lines typed or
// pasted ahead are on the screen already, so the reader writes no prompt in
// front of them (see Reader::refill).
#include "reader.h"

Medium lineMode(true);
