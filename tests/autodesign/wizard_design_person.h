#pragma once
// The designer as a person reaches it: File > "Nuovo", the wizard's pages
// filled by clicks and typing (only the choices the wizard enables, its own
// defaults for everything else), "Fine", and then the main window's own
// calculation pages. A building is either designed or refused with a message
// that names what stopped it. A designed one works: every cell has its
// component (the calculation pages and the estimate are offered), "Calcoli
// rete" says "Ok" to both checks, "Calcoli canali" lists no message, and
// every outlet receives every channel of the bands it serves inside the
// window of the options. A refusal holds a figure: the level asked against
// the most there is, the outputs asked against the most there are, or where
// an outlet stands.
//
// Each design writes what it saw under the build folder
// (test-artefacts/design-sweep/<case>.txt, and <case>.refused for a refusal),
// so that the list of what the designer refuses can be read from a run.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class TAntenne;

// The sanitizers' designs are several times slower: the sweep and the grids
// take fewer buildings there.
#if defined(__SANITIZE_ADDRESS__)
#define OV_SWEEP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_SWEEP_SANITIZED 1
#endif
#endif

namespace design_sweep {

enum TKind { Ter, Sat, TerSat };
// The multiswitch option the person clicks; Default leaves the wizard's own.
// "In appartamento" stands hidden on the page: a preselection or a loaded
// project brings it, which the sweep does through the button's handler.
enum TSwitchOption { Default, AlongStaircase, Radial, InApartment };

// The channels the person ticks for the first antenna (plan "Europa"):
// 21 to 25 unless the case says otherwise.
enum TChannelLoad {
    Channels21To25,
    Channel21,
    Channel60,
    Channels21To23,
    Channels21To40,
    Channels21To60,
    Channels21To69
};

struct TSweepCase {
    TKind kind;
    bool wideband;  // "Larga banda", else "Modulare" (terrestrial head ends)
    int cables;     // 1 "Monocavo", 2/4/8 "Multiswitch n cavi"
    bool separate;  // "Separate", else "Unite" (terrestrial and satellite)
    TSwitchOption option;
    int staircases, floors, flats, outlets;
    TChannelLoad channels = Channels21To25;
    // "Distanza centrale - testa scala (m.)" typed; -1 leaves the wizard's own.
    int headEndDistance = -1;
    // The first channelsKept of the load ticked; -1 all of them.
    int channelsKept = -1;
    // "Distanza testa scala - ultimo piano (m.)", "Distanza antenne - centrale
    // (m.)" and "Distanza LNB - centrale (m.)" typed; -1 the wizard's own.
    int topFloorDistance = -1, antennaDistance = -1, lnbDistance = -1;
};

// The case's name: variant (with the channels when they are not 21 to 25),
// then staircases x floors x flats x outlets (and the channels kept and the
// distances when typed).
std::string Name(const TSweepCase& c);
// The name without its building.
std::string VariantName(const TSweepCase& c);
// gtest names a case by its building and variant.
void PrintTo(const TSweepCase& c, std::ostream* os);

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct TOutcome {
    bool designed = false;
    std::string refusal;
    std::string served;  // what the outlets received, for the record of the run
    std::vector<std::string> faults;
    void Fault(const std::string& what) {
        if (faults.size() < 40) faults.push_back(what);
    }
};

// One building designed in a program of its own, and its record written.
TOutcome Design(const TSweepCase& c);
// The same, and then what the person looks at in the main window while the
// program is still there.
TOutcome Design(const TSweepCase& c, const std::function<void(TAntenne&)>& looked);

}  // namespace design_sweep
