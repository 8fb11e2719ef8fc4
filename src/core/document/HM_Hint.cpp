#include "document/HM_Hint.h"

IMPLEMENT_DYNAMIC(HM_Hint, CObject)
