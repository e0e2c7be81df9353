// A build without a line editor: a terminal is read in its own line mode.
#include "input.h"

const bool terminalEditsLines = false;

Input *lineEditor()
{
    return nullptr;
}
