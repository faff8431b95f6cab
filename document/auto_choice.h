#pragma once
// What the automatic choice of the components of a drawn network says once
// its models are chosen: the required-level walk of the band of the
// calculation must leave a level above 0 at every output of the head-end
// terminal. Where one has none, the windows the walk left along that
// output's line tell why, and the message names it.
#include <cstdint>

#include "platform/sysutils.h"

class TProgetto;

// The message of a choice whose required-level walk (in band) left an
// output of the network's head-end terminal without a level: the run
// without a length or the component without a value in the band that
// leaves the window unknown, the output whose outlets the band does not
// reach (and the component that stops it), or, only when the outlets ask
// windows that no one level meets, the network not regular enough for
// the components chosen. Empty when every output has its level.
AnsiString AutoChoiceRefusal(TProgetto& project, int32_t band);
