// SPDX-License-Identifier: GPL-3.0-or-later
// Alg_Sugiyama's pipeline: the steps in order, on the document or on the working copy.
#include "layout/Alg_Sugiyama.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <set>
#include <sys/resource.h>
#include <tuple>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_MergeRelations.h"
#include "layout/LayoutMemory.h"
#include "layout/LevelRow.h"
#include "layout/TrackAssignment.h"
#include "layout/Alg_SugiyamaPhases.h"
#include "layout/LayoutPipeline.h"

IMPLEMENT_DYNAMIC(Alg_Sugiyama, Alg_Base)

Alg_Sugiyama::Alg_Sugiyama(CHarrisMatrixDoc* doc, Alg_SugiyamaOptions options)
    : Alg_Base(doc),
      m_nLargeFrom(options.largeFrom),
      m_clock(std::move(options.onStep)),
      m_bCheckPhases(options.checkPhases)
{
}

bool Alg_Sugiyama::LargeLayout() const { return m_g.obj.size() >= m_nLargeFrom; }

void Alg_Sugiyama::Run()
{
    StartTimer();
    m_clock.Restart();
    HM_LayoutPipeline<Alg_Sugiyama> pipeline;
    pipeline.Add(std::make_unique<Alg_SugiyamaAssignLevels>());
    pipeline.Add(std::make_unique<Alg_SugiyamaRouteRelations>());
    pipeline.Add(std::make_unique<Alg_SugiyamaReduceCrossings>());
    pipeline.Add(std::make_unique<Alg_SugiyamaPlaceHorizontally>());
    pipeline.Add(std::make_unique<Alg_SugiyamaRoutingTracks>());
    pipeline.SetCheckPhases(m_bCheckPhases);
    // Generate is not offered for cancelling: it is quick, and it changes the document as it goes.
    HM_LayoutProgress uncancellable(false);
    pipeline.Run(*this, uncancellable);
    m_strFault = pipeline.GetFault();
    m_bGraphCurrent = false;
    StopTimer();
}

void Alg_Sugiyama::CollectStrata()
{
    m_strata.clear();
    for (HMCObject* node : m_pDoc->m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node))
            m_strata.push_back(s);
}
