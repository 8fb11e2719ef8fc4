#include "model/HMCComposite.h"
#include "model/HMCConRelation.h"
#include "model/HMCDummy.h"
#include "model/HMCRelation.h"
#include "model/HMCSubRelation.h"

// Placeholder until the .hm object bodies land.
void HMCDummy::Serialize(CArchive&) {}
void HMCStratum::Serialize(CArchive&) {}
void HMCComposite::Serialize(CArchive&) {}
void HMCRelation::Serialize(CArchive&) {}
void HMCSubRelation::Serialize(CArchive&) {}
void HMCConRelation::Serialize(CArchive&) {}
