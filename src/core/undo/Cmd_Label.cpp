#include "undo/Cmd_Label.h"

IMPLEMENT_DYNAMIC(Cmd_Label, CObject)
