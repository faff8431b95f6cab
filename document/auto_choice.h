#pragma once
// What the automatic choice of the components of a drawn network says once
// its models are chosen: which cells took another article, and whether the
// required-level walk of the band of the calculation leaves a level above 0
// at every output of the head-end terminal that feeds an outlet. Where one
// has none, the windows the walk left along that output's line and the
// levels that line brings to its outlets tell why, and the message names it.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sysutils.h"

class TCella;
class TGridData;
class TProgetto;

// The network's cells as the choice found them (each one's record as the
// project file holds it), to tell afterwards which the choice changed.
class TAutoChoiceBefore {
public:
    explicit TAutoChoiceBefore(TGridData& grid);
    // The cells whose record differs now, in the order of the grid's chain.
    std::vector<TCella*> Changed(TGridData& grid) const;

private:
    std::unordered_map<uint64_t, std::string> records_;
};

// What keeps the choice from serving every outlet in band: the run without
// a length or the component without a value in the band that leaves the
// window unknown, the output whose outlets the band does not reach and the
// component that stops it, or the two outlets of an output that no one level
// serves, with the level one asks and the most the other bears. Empty when
// every output that feeds an outlet has its level; NotRegular set (and the
// text empty) when a level is missing and no cause can be named.
struct TAutoChoiceCause {
    AnsiString Text;
    bool NotRegular = false;
    bool Ok() const { return Text.empty() && !NotRegular; }
};
TAutoChoiceCause AutoChoiceRefusal(TProgetto& project, int32_t band);

// The message of a choice at frequency (MHz) that went through (chosen) or
// stopped on a component it found no model for, with its cause and the
// cells it changed; empty for a choice that stopped and changed nothing
// (its reporter has said why).
AnsiString AutoChoiceMessage(float frequency, bool chosen, const TAutoChoiceCause& cause,
                             const std::vector<TCella*>& changed);
