#include "model/HMCConRelation.h"

IMPLEMENT_SERIAL(HMCConRelation, CObject, 2)
