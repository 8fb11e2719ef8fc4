// SPDX-License-Identifier: GPL-3.0-or-later
// Alg_Sugiyama's pipeline: the phases in order, and their steps one by one on the document.
#include "layout/Alg_Sugiyama.h"

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_SugiyamaPhases.h"

IMPLEMENT_DYNAMIC(Alg_Sugiyama, Alg_Base)

Alg_Sugiyama::Alg_Sugiyama(CHarrisMatrixDoc* doc, Alg_SugiyamaOptions options)
    : Alg_Base(doc), m_state(doc, options.largeFrom, std::move(options.onStep))
{
    auto levels = std::make_unique<Alg_SugiyamaAssignLevels>();
    m_pLevels = levels.get();
    auto crossings = std::make_unique<Alg_SugiyamaReduceCrossings>();
    m_pCrossings = crossings.get();
    auto placement = std::make_unique<Alg_SugiyamaPlaceHorizontally>();
    m_pPlacement = placement.get();
    m_pipeline.Add(std::move(levels));
    m_pipeline.Add(std::make_unique<Alg_SugiyamaRouteRelations>());
    m_pipeline.Add(std::move(crossings));
    m_pipeline.Add(std::move(placement));
    m_pipeline.Add(std::make_unique<Alg_SugiyamaRoutingTracks>());
    m_pipeline.SetCheckPhases(options.checkPhases);
    // Room for the arrays crossing reduction and placement keep by node is taken with the
    // routes' (Alg_SugiyamaMemory.h).
    m_state.memory.SetReserve([this](std::size_t count, const Alg_SugiyamaMemory::AddArray& add) {
        auto range = [&add](const auto& array) {
            add({const_cast<void*>(static_cast<const void*>(array.data())), array.capacity() * sizeof(array[0])});
        };
        m_pCrossings->Reserve(count, range);
        m_pPlacement->Reserve(count, range);
    });
}

Alg_Sugiyama::~Alg_Sugiyama() = default;

void Alg_Sugiyama::Run()
{
    StartTimer();
    m_state.clock.Restart();
    // Generate is not offered for cancelling: it is quick, and it changes the document as it goes.
    HM_LayoutProgress uncancellable(false);
    m_pipeline.Run(m_state, uncancellable);
    m_strFault = m_pipeline.GetFault();
    m_state.graphCurrent = false;
    StopTimer();
}

void Alg_Sugiyama::CollectStrata()
{
    Alg_SugiyamaAssignLevels::CollectStrata(m_state);
}

void Alg_Sugiyama::AssignLevels()
{
    m_pLevels->AssignLevels(m_state);
}

void Alg_Sugiyama::RouteRelations(bool allowBulk)
{
    Alg_SugiyamaRouteRelations::RouteOnDocument(m_state, allowBulk);
}

void Alg_Sugiyama::ReduceCrossings()
{
    m_pCrossings->ReduceOnDocument(m_state);
}

void Alg_Sugiyama::PlaceHorizontally()
{
    m_pPlacement->PlaceOnDocument(m_state);
}

uint32_t Alg_Sugiyama::Weight(std::vector<uint32_t>& values, int32_t heuristic, uint32_t k)
{
    return Alg_SugiyamaReduceCrossings::Weight(values, heuristic, k);
}

const std::vector<uint32_t>& Alg_Sugiyama::GetPassTotals() const
{
    return m_pCrossings->GetPassTotals();
}

float Alg_Sugiyama::MeasureCrowding(int32_t level)
{
    return m_state.crowding.MeasureLevel(m_state.graph, level, m_pDoc->m_nLevels);
}
