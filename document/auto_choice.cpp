#include "document/auto_choice.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "cells/cables.h"
#include "cells/cell.h"
#include "cells/pass_links.h"
#include "core/band_systems.h"
#include "core/globals.h"
#include "core/levels.h"
#include "core/options.h"
#include "core/record_versions.h"
#include "document/grid.h"
#include "document/project.h"
#include "document/report_pages.h"
#include "platform/classes.h"

namespace {

constexpr const char* NotRegularText =
    "La rete non ha una struttura sufficientemente regolare per essere dimensionata automaticamente "
    "utilizzando i componenti selezionati.";
constexpr const char* CheckText = " Verificare i risultati tramite i calcoli di rete.";
// The changed cells a message names one by one; the rest are counted.
constexpr size_t NamedChanges = 5;

std::string RecordOf(TCella& cell) {
    TMemoryStream s;
    cell.Save(s, CurrentVersion);
    return s.Bytes();
}

const TFinestra* InputWindow(const TCella& cell, int32_t output, int32_t band) {
    const TCella* next = OutputNeighbour(cell, output);
    return next ? WindowAt(next->InputLevels, OutputNeighbourPort(cell, output), band) : nullptr;
}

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

// The outlets of one line of the head-end terminal, and the cells on the
// way to any of them, found by the links every output of every cell has.
class TLine {
public:
    TLine(TCella* first, const std::set<const TCella*>& outlets) : outlets_(outlets) {
        if (first) Leads(first);
    }
    bool FeedsOutlets() const { return !reached_.empty(); }
    bool Feeds(const TCella* outlet) const {
        return std::find(reached_.begin(), reached_.end(), outlet) != reached_.end();
    }
    // An outlet is below the cell.
    bool Leads(TCella* cell) {
        if (!cell) return false;
        const auto known = leads_.find(cell);
        if (known != leads_.end()) return known->second;
        leads_[cell] = false;  // a loop leads nowhere new
        bool leads = outlets_.count(cell) > 0;
        if (leads && std::find(reached_.begin(), reached_.end(), cell) == reached_.end())
            reached_.push_back(cell);
        for (int32_t j = 0; j < cell->NumOutputs; ++j)
            if (Leads(OutputNeighbour(*cell, j))) leads = true;
        leads_[cell] = leads;
        return leads;
    }

private:
    const std::set<const TCella*>& outlets_;
    std::map<const TCella*, bool> leads_;
    std::vector<TCella*> reached_;
};

bool Carries(const TFinestra* w) { return w && w->Max >= 0.0f; }

const TFinestra* SocketWindow(const TCella& outlet, int32_t band) {
    return WindowAt(outlet.OutputLevels, outlet.NumThroughOutputs, band);
}

// With the line fed alone: the component that the band reaches and that
// passes it on to none of the outlets below it (an outlet whose socket
// does not give it, or a cell whose outputs towards outlets carry nothing).
TCella* SignalStop(TCella* cell, int32_t band, TLine& line, const std::set<const TCella*>& outlets,
                   std::set<const TCella*>& seen) {
    if (!seen.insert(cell).second) return nullptr;
    if (outlets.count(cell)) return Carries(SocketWindow(*cell, band)) ? nullptr : cell;
    bool passed = false;
    for (int32_t j = 0; j < cell->NumOutputs; ++j) {
        TCella* next = OutputNeighbour(*cell, j);
        if (!next || !line.Leads(next) || !Carries(WindowAt(cell->OutputLevels, j, band))) continue;
        passed = true;
        if (TCella* stop = SignalStop(next, band, line, outlets, seen)) return stop;
    }
    return passed ? nullptr : cell;
}

AnsiString NameOf(const TCella& cell) {
    if (dynamic_cast<const TNCavo*>(&cell)) return "il cavo " + cell.GetShortCode();
    return "il componente " + Trim(cell.GetTypeName()) + " " + cell.GetShortCode();
}

// The two outlets of a line that no one level at its head serves in band,
// with the line fed alone: the one that asks the most at the head to reach
// its least level, and the one that bears the least there under its
// greatest. Empty when the levels show no such pair.
AnsiString ApartOutlets(TCella& anchor, int32_t line, int32_t band, const TLine& outlets, TProgetto& project,
                        const AnsiString& where) {
    if (!Opzioni || band < 0 || band >= BandSlots) return AnsiString();
    const double least = Opzioni->limits[band][LimitSigMin];
    const double most = Opzioni->limits[band][LimitSigMax];
    anchor.SelectOutputLevel(line);
    const TFinestra* fed = WindowAt(anchor.OutputLevels, line, band);
    if (!fed || !IsRealLevel(fed->Max)) return AnsiString();
    const double probe = fed->Max;
    project.RunSignalLevelPass();
    const TCella* asking = nullptr;
    const TCella* bearing = nullptr;
    double asks = 0.0, bears = 0.0;
    // The outlets in their numbering, as the calculation pages take them.
    for (const TCella* outlet = project.NetworkGrid->FirstOutlet; outlet; outlet = outlet->NextOutlet) {
        if (!outlets.Feeds(outlet)) continue;
        const TFinestra* w = SocketWindow(*outlet, band);
        if (!w || w->Min < 0.0f || w->Max < 0.0f) continue;
        const double ask = least + (probe - w->Min);
        const double bear = most + (probe - w->Max);
        if (!asking || ask > asks) {
            asking = outlet;
            asks = ask;
        }
        if (!bearing || bear < bears) {
            bearing = outlet;
            bears = bear;
        }
    }
    if (!asking || !bearing || !(asks > bears)) return AnsiString();
    const std::vector<AnsiString> f = FormatFigures({asks, bears});
    const AnsiString bearer =
        bearing == asking ? AnsiString("la stessa presa") : "la presa " + bearing->GetShortCode();
    return where + " nessun livello porta tutte le sue prese entro i livelli ammessi: la presa " +
           asking->GetShortCode() + " chiede all'uscita almeno " + f[0] + " dBµV, " + bearer +
           " ne sopporta al più " + f[1] + " dBµV.";
}

AnsiString Plural(size_t n, const char* one, const char* many) { return n == 1 ? one : many; }

// The cells a choice changed: how many and which, with their new articles.
AnsiString ChangesText(const std::vector<TCella*>& changed, bool kept) {
    const size_t n = changed.size();
    if (n == 0) return "Nessun articolo è stato cambiato.";
    AnsiString text =
        Plural(n, "Cambiato ", "Cambiati ") + IntToStr(static_cast<int>(n)) +
        Plural(n, " componente", " componenti") +
        (kept ? Plural(n, ", che resta come scelto: ", ", che restano come scelti: ") : AnsiString(": "));
    for (size_t i = 0; i < n && i < NamedChanges; ++i) {
        const TCella& cell = *changed[i];
        const AnsiString article = Trim(cell.Code);
        if (i > 0) text += (i + 1 == n ? " e " : ", ");
        text += cell.GetShortCode() + (article.empty() ? AnsiString() : " (" + article + ")");
    }
    if (n > NamedChanges) {
        const size_t rest = n - NamedChanges;
        text += rest == 1 ? AnsiString(" e un altro") : " e altri " + IntToStr(static_cast<int>(rest));
    }
    return text + ".";
}

}  // namespace

TAutoChoiceBefore::TAutoChoiceBefore(TGridData& grid) {
    for (TCella* cell = grid.Anchor; cell; cell = cell->NextCell) records_[cell->Serial()] = RecordOf(*cell);
}

std::vector<TCella*> TAutoChoiceBefore::Changed(TGridData& grid) const {
    std::vector<TCella*> changed;
    for (TCella* cell = grid.Anchor; cell; cell = cell->NextCell) {
        const auto was = records_.find(cell->Serial());
        if (was == records_.end() || was->second != RecordOf(*cell)) changed.push_back(cell);
    }
    return changed;
}

TAutoChoiceCause AutoChoiceRefusal(TProgetto& project, int32_t band) {
    TCella* anchor = project.NetworkGrid ? project.NetworkGrid->Anchor : nullptr;
    if (!anchor || band < 0 || band >= BandSlots) return {AnsiString(), true};
    const TSistemaBande* system = SistemaBandeCorrente;
    const bool named = system && band < static_cast<int32_t>(system->bands.size());
    const AnsiString bandName = named ? system->bands[static_cast<size_t>(band)].bandName : IntToStr(band);

    std::set<const TCella*> outlets;
    for (TCella* o = project.NetworkGrid->FirstOutlet; o; o = o->NextOutlet) outlets.insert(o);

    bool notRegular = false;
    const int32_t lines = anchor->NumThroughOutputs;
    for (int32_t line = 0; line < lines; ++line) {
        TCella* first = OutputNeighbour(*anchor, line);
        TLine fed(first, outlets);
        // An output that feeds no outlet asks nothing of the choice.
        if (!fed.FeedsOutlets()) continue;
        const TFinestra* w = WindowAt(anchor->InputLevels, line, band);
        if (w && IsRealLevel(w->Min) && w->Min > 0.0f && w->Min <= w->Max) continue;
        const AnsiString output = "dell'uscita " + IntToStr(line + 1) + " del Terminale di Testa";
        if (w && w->Min == LevelReqUndefined) {
            std::set<const TCella*> seen;
            TCella* from = UnknownFrom(first, band, seen);
            if (LacksLength(from))
                return {"manca la lunghezza del cavo " + from->GetShortCode() +
                        " (Trova > Cavo non definito)."};
            return {NameOf(*from) + " non ha un valore di attenuazione in banda " + bandName + "."};
        }
        if (!w || !IsRealLevel(w->Min)) {
            if (w && w->Min == LevelReqEmpty) {
                const AnsiString apart = ApartOutlets(*anchor, line, band, fed, project,
                                                      "in banda " + bandName + ", all'uscita " +
                                                          IntToStr(line + 1) + " del Terminale di Testa,");
                if (!apart.empty()) return {apart};
                notRegular = true;
                continue;
            }
            // Nothing on the line asks the band: the line fed alone shows
            // where it stops.
            anchor->SelectOutputLevel(line);
            project.RunSignalLevelPass();
            std::set<const TCella*> seen;
            TCella* stop = first && Carries(WindowAt(anchor->OutputLevels, line, band))
                               ? SignalStop(first, band, fed, outlets, seen)
                               : nullptr;
            if (!stop) {
                notRegular = true;
                continue;
            }
            return {"nessuna presa " + output + " riceve la banda " + bandName + ": " + NameOf(*stop) +
                    " non la fa passare."};
        }
        // A level of 0 dB or less, or a window closed on itself: no level the
        // outlets can take.
        const AnsiString apart = ApartOutlets(
            *anchor, line, band, fed, project,
            "in banda " + bandName + ", all'uscita " + IntToStr(line + 1) + " del Terminale di Testa,");
        if (!apart.empty()) return {apart};
        notRegular = true;
    }
    return {AnsiString(), notRegular};
}

AnsiString AutoChoiceMessage(float frequency, bool chosen, const TAutoChoiceCause& cause,
                             const std::vector<TCella*>& changed) {
    const AnsiString head = "Determinazione componenti con calcolo a " + FloatToStr(frequency) + " MHz ";
    if (!chosen) {
        if (changed.empty()) return AnsiString();
        return head + "interrotta. " + ChangesText(changed, true) + CheckText;
    }
    if (cause.Ok())
        return head + "completata con successo. " + ChangesText(changed, false) +
               " Verificare i risultati nelle altre bande tramite i calcoli di rete.";
    if (cause.Text.empty()) return AnsiString(NotRegularText) + " " + ChangesText(changed, true) + CheckText;
    // A choice that changed articles was made: what it did not reach is said
    // of it, never that it was not made.
    return head + (changed.empty() ? "non completata: " : "eseguita, ma ") + cause.Text + " " +
           ChangesText(changed, true) + CheckText;
}
