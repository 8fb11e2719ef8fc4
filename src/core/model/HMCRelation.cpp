#include "model/HMCRelation.h"

IMPLEMENT_SERIAL(HMCRelation, CObject, 1)
