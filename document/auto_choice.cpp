#include "document/auto_choice.h"

#include <set>
#include <vector>

#include "cells/cables.h"
#include "cells/cell.h"
#include "cells/pass_links.h"
#include "core/band_systems.h"
#include "core/globals.h"
#include "document/grid.h"
#include "document/project.h"
#include "document/report_pages.h"

namespace {

constexpr const char* NotRegular =
    "La rete non ha una struttura sufficientemente regolare per essere dimensionata automaticamente "
    "utilizzando i componenti selezionati. Verificare i risultati tramite i calcoli di rete.";

const TFinestra* InputWindow(const TCella& cell, int32_t output, int32_t band) {
    const TCella* next = OutputNeighbour(cell, output);
    return next ? WindowAt(next->InputLevels, OutputNeighbourPort(cell, output), band) : nullptr;
}

// Nothing downstream asks the band: blocked on the way, or no outlet.
bool AsksNothing(const TFinestra& w) { return w.Min == LevelReqUnlimited || w.Min == LevelNone; }

// Where an unknown window starts: the deepest cell along the line whose
// input window is unknown while nothing it feeds has one; its own loss in
// the band has no value. (A run stands in the walk by its head.)
TCella* UnknownFrom(TCella* cell, int32_t band, std::set<const TCella*>& seen) {
    if (!seen.insert(cell).second) return nullptr;
    for (int32_t j = 0; j < cell->NumOutputs; ++j) {
        const TFinestra* w = InputWindow(*cell, j, band);
        if (!w || w->Min != LevelReqUndefined) continue;
        if (TCella* deeper = UnknownFrom(OutputNeighbour(*cell, j), band, seen)) return deeper;
    }
    return cell;
}

// The component that keeps the band from the outlets of a line that asks
// nothing: an outlet that does not take it, or a cell that feeds a part of
// the network asking for it and does not pass it on. None when the line has
// no outlet at all.
TCella* StopFrom(TCella* cell, int32_t band, const std::set<const TCella*>& outlets,
                 std::set<const TCella*>& seen) {
    if (!seen.insert(cell).second) return nullptr;
    if (outlets.count(cell)) return cell;
    for (int32_t j = 0; j < cell->NumOutputs; ++j) {
        const TFinestra* w = InputWindow(*cell, j, band);
        if (!w) continue;
        if (!AsksNothing(*w)) return cell;
        if (TCella* found = StopFrom(OutputNeighbour(*cell, j), band, outlets, seen)) return found;
    }
    return nullptr;
}

AnsiString NameOf(const TCella& cell) {
    if (dynamic_cast<const TNCavo*>(&cell)) return "il cavo " + cell.GetShortCode();
    return "il componente " + Trim(cell.GetTypeName()) + " " + cell.GetShortCode();
}

}  // namespace

AnsiString AutoChoiceRefusal(TProgetto& project, int32_t band) {
    TCella* anchor = project.NetworkGrid ? project.NetworkGrid->Anchor : nullptr;
    if (!anchor || band < 0 || band >= BandSlots) return NotRegular;
    const TSistemaBande* system = SistemaBandeCorrente;
    const bool named = system && band < static_cast<int32_t>(system->bands.size());
    const AnsiString bandName = named ? system->bands[static_cast<size_t>(band)].bandName : IntToStr(band);
    const float frequency = named ? system->bands[static_cast<size_t>(band)].reference : 0.0f;
    const AnsiString head =
        "Determinazione componenti con calcolo a " + FloatToStr(frequency) + " MHz non completata: ";
    const AnsiString tail = " Verificare i risultati tramite i calcoli di rete.";

    std::set<const TCella*> outlets;
    for (TCella* o = project.NetworkGrid->FirstOutlet; o; o = o->NextOutlet) outlets.insert(o);

    bool empty = false;
    const int32_t lines = anchor->NumThroughOutputs;
    if (lines <= 0) return NotRegular;
    for (int32_t line = 0; line < lines; ++line) {
        const TFinestra* w = WindowAt(anchor->InputLevels, line, band);
        if (w && IsRealLevel(w->Min) && w->Min > 0.0f) continue;
        if (w && w->Min == LevelReqEmpty) {
            empty = true;
            continue;
        }
        TCella* first = OutputNeighbour(*anchor, line);
        std::set<const TCella*> seen;
        if (w && w->Min == LevelReqUndefined && first) {
            TCella* from = UnknownFrom(first, band, seen);
            if (LacksLength(from))
                return head + "manca la lunghezza del cavo " + from->GetShortCode() +
                       " (Trova > Cavo non definito)." + tail;
            return head + NameOf(*from) + " non ha un valore di attenuazione in banda " + bandName + "." +
                   tail;
        }
        if (!w || !IsRealLevel(w->Min)) {
            TCella* stop = first ? StopFrom(first, band, outlets, seen) : nullptr;
            return head + "nessuna presa dell'uscita " + IntToStr(line + 1) +
                   " del Terminale di Testa riceve la banda " + bandName +
                   (stop ? ": " + NameOf(*stop) + " non la fa passare." : AnsiString(".")) + tail;
        }
        empty = true;  // a level of 0 dB or less: no level the outlets can take
    }
    return empty ? AnsiString(NotRegular) : AnsiString();
}
