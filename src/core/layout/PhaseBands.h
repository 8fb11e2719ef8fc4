// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which strata a layout keeps in their phase's band of levels. A band holds a stratum's phase
// p (0 the latest) only where no stratum reachable below it through the relations belongs to a
// later phase (below p): then every band can lie above the bands of the earlier phases. A
// stratum the relations put above a later phase's stratum loses its band and goes where its
// relations put it, as unphased strata do; so do the members of a contemporary group whose
// strata are in different phases, and strata on or below a cycle of a damaged file.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CHarrisMatrixDoc;

struct HM_PhaseBandInput {
    // By stratum: its class (strata of one contemporary group share one) and its phase index,
    // -1 for none.
    std::vector<int32_t> classOf;
    std::vector<int32_t> phase;
    int32_t classes = 0;
    // Relations as (later, earlier) stratum indexes.
    std::vector<int32_t> later, earlier;
};

// The band of every stratum (its class's phase, which unphased members of a phased group share),
// -1 for a stratum without one.
std::vector<int32_t> HM_ComputePhaseBands(const HM_PhaseBandInput& input);

// The check of a layout's result: given (band, level) of every stratum kept in a band, empty
// when each band lies below every band before it, else the first fault.
std::string HM_CheckBandLevels(const std::vector<std::pair<int32_t, int32_t>>& bandLevels);

// True when the document's layouts keep phases in bands: bands are on and some stratum in the
// node list belongs to a phase.
bool HM_LayoutUsesPhases(const CHarrisMatrixDoc& doc);
