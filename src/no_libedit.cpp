// A build without a line editor: a terminal is read in its own line mode.
#include "reader.h"

const bool terminalEditsLines = false;

Medium *startLineEditor()
{
    return nullptr;
}
