// The last stage of a run: the design drawn is checked as the calculation
// pages check it, and refused with the first thing that would not work.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "autodesign/engine.h"
#include "cells/cell.h"
#include "cells/pass_links.h"
#include "core/band_systems.h"
#include "core/channel_list.h"
#include "core/channels.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/reporter.h"
#include "document/grid.h"
#include "document/project.h"
#include "platform/stdctrls.h"

namespace {

constexpr double LevelTolerance = 0.001;  // dB
// The bands the designer designs for: band I to band V and the four
// satellite bands up to 2150 MHz. What else a source brings along (band
// slot 0, the satellite band above 2150 MHz) no level of the design aims at.
constexpr int32_t FirstDesignedBand = 1, LastDesignedBand = BandSlotSat;
bool Designed(int32_t band) { return band >= FirstDesignedBand && band <= LastDesignedBand; }

// Lists what a reporter is told for as long as it lives, and gives the
// reporter back where it was sending, whether it was on, and its once-only
// mode after.
class TCollectedMessages {
public:
    explicit TCollectedMessages(TGestoreErrori* reporter) : reporter_(reporter) {
        if (!reporter_) return;
        target_ = reporter_->target;
        enabled_ = reporter_->enabled;
        once_ = reporter_->reportOnce;
        reporter_->SetTarget(&list_);
    }
    ~TCollectedMessages() {
        if (!reporter_) return;
        reporter_->target = target_;
        reporter_->enabled = enabled_;
        reporter_->reportOnce = once_;
    }
    TCollectedMessages(const TCollectedMessages&) = delete;
    TCollectedMessages& operator=(const TCollectedMessages&) = delete;
    AnsiString First() const { return list_.Items->Count() > 0 ? list_.Items->Strings(0) : AnsiString(); }
    int Count() const { return list_.Items->Count(); }
    AnsiString At(int i) const { return list_.Items->Strings(i); }

private:
    TGestoreErrori* reporter_;
    TListBox list_;
    TListBox* target_ = nullptr;
    bool enabled_ = false, once_ = false;
};

// A level and the limit it passes, each with its unit.
std::pair<AnsiString, AnsiString> Levels(double level, double limit) {
    const std::vector<AnsiString> f = FormatPastLimit(level, limit);
    return {f[0] + "dB", f[1] + "dB"};
}

// The first cell of a grid the calculation pages would find without its component.
TCella* Undescribed(const TGridData* grid) {
    for (TCella* cell = grid ? grid->Anchor : nullptr; cell; cell = cell->NextCell)
        if (!cell->Described && !cell->NeedsNoDescription()) return cell;
    return nullptr;
}

// The terminal lines an outlet hangs from: the network terminal's outputs
// reached going upstream through every input.
std::set<int32_t> LinesOf(TCella* outlet, const TCella* terminal) {
    std::set<int32_t> lines;
    std::set<const TCella*> seen;
    std::vector<TCella*> open{outlet};
    while (!open.empty()) {
        TCella* cell = open.back();
        open.pop_back();
        if (!seen.insert(cell).second) continue;
        for (int32_t i = 0; i < static_cast<int32_t>(cell->InputCell.size()); ++i) {
            TCella* up = InputNeighbour(*cell, i);
            if (!up) continue;
            if (up == terminal)
                lines.insert(InputNeighbourPort(*cell, i));
            else
                open.push_back(up);
        }
    }
    return lines;
}

// The least and greatest signal the options allow at an outlet for a channel.
double Least(const TCanale& c) { return Opzioni->OutletLeast(c.band, c.signalType == SignalDigital); }
double Most(const TCanale& c) { return Opzioni->OutletMost(c.band, c.signalType == SignalDigital); }

// What keeps an outlet from working: a channel of its lines, in a band the
// outlet handles, that does not reach it, or one that reaches it outside the
// options' window. Empty when it works; a channel below its least signal is
// named beside the words.
struct TOutletFault {
    AnsiString text;
    const TCanale* low = nullptr;
};

const TListaCanali* Received(const TCella& outlet) {
    return outlet.ChannelLists.empty() ? nullptr : outlet.ChannelLists.back().get();
}

TOutletFault OutletFault(TCella& outlet, const TCella& terminal, const AnsiString& place) {
    const TListaCanali* received = Received(outlet);
    const AnsiString name = "La presa " + outlet.GetShortCode() + place;
    outlet.ComputeBandMask();
    for (int32_t line : LinesOf(&outlet, &terminal)) {
        const TListaCanali* carried = OutputList(terminal, line);
        for (const TCanale* c = carried ? carried->head : nullptr; c; c = c->next) {
            if (!Designed(c->band) || !(outlet.BandMask & (1u << c->band))) continue;
            if (!received || !received->FindByFrequency(*c))
                return {name + " non riceve il canale " + c->name + " della linea " + IntToStr(line + 1) +
                        "."};
        }
    }
    for (const TCanale* c = received ? received->head : nullptr; c; c = c->next) {
        if (!Designed(c->band) || !Opzioni) continue;
        if (c->levelMin < Least(*c) - LevelTolerance) {
            const auto [level, least] = Levels(c->levelMin, Least(*c));
            return {name + ": il livello del canale " + c->name + " è troppo basso (" + level +
                        ", minimo consentito " + least + ").",
                    c};
        }
        if (c->levelMax > Most(*c) + LevelTolerance) {
            const auto [level, most] = Levels(c->levelMax, Most(*c));
            return {name + ": il livello del canale " + c->name + " è troppo alto (" + level +
                    ", massimo consentito " + most + ")."};
        }
    }
    return {};
}

// The level a channel leaves a cell's output with, none when it does not.
double LevelOut(const TCella* cell, int32_t output, const TCanale& channel) {
    const TListaCanali* list = cell ? OutputList(*cell, output) : nullptr;
    const TCanale* c = list ? list->FindByFrequency(channel) : nullptr;
    return c ? double(c->levelMin) : LevelNone;
}

// One step of the way a channel comes down to a cell: the cell, and the
// neighbour and output it takes the channel from.
struct TFeed {
    TCella* cell;
    TCella* up;
    int32_t upOutput;
};

// The way a channel comes to a cell from the terminal, the cell first: at
// each cell the input that brings it loudest. Empty when it does not come
// from the terminal.
std::vector<TFeed> WayFrom(const TCella* terminal, TCella* cell, const TCanale& channel) {
    std::vector<TFeed> way;
    std::set<const TCella*> seen;
    while (cell && cell != terminal && seen.insert(cell).second) {
        TFeed step{cell, nullptr, -1};
        double loudest = LevelNone;
        for (int32_t i = 0; i < static_cast<int32_t>(cell->InputCell.size()); ++i) {
            TCella* up = InputNeighbour(*cell, i);
            const int32_t port = InputNeighbourPort(*cell, i);
            const double level = LevelOut(up, port, channel);
            if (up && level > loudest) step = {cell, up, port}, loudest = level;
        }
        if (!step.up) return {};
        way.push_back(step);
        cell = step.up;
    }
    return cell == terminal ? way : std::vector<TFeed>{};
}

bool IsAmplifier(const TCella* cell) {
    return cell && (cell->TypeCode == CodeAmplificatore || cell->TypeCode == CodeAmplificatoreRegolato);
}

// The text between two others in a message, empty when either is missing.
AnsiString Between(const AnsiString& text, const AnsiString& before, const AnsiString& after) {
    const size_t from = text.find(before);
    if (from == AnsiString::npos) return AnsiString();
    const size_t start = from + before.size(), end = text.find(after, start);
    return end == AnsiString::npos ? AnsiString() : text.substr(start, end - start);
}

// The name of a band of the present band system, its slot number without one.
AnsiString BandLabel(int32_t band) {
    const TSistemaBande* system = SistemaBandeCorrente;
    if (system && band >= 0 && band < static_cast<int32_t>(system->bands.size()) &&
        !system->bands[static_cast<size_t>(band)].bandName.empty())
        return system->bands[static_cast<size_t>(band)].bandName;
    return IntToStr(band);
}

}  // namespace

AnsiString TCreaAuto::ActiveOverload(bool headEnd, double* gap) {
    TGridData* grid = !Project ? nullptr : headEnd ? Project->HeadEndGrid : Project->NetworkGrid;
    if (!grid) return AnsiString();
    Project->NumberCells();
    const AnsiString tooHigh = " è troppo alto";
    TCollectedMessages cells(GestoreErrori);
    {
        const TCollectedMessages engine(Reporter != GestoreErrori ? Reporter : nullptr);
        Project->RunChannelPass(0);
    }
    for (int i = 0; i < cells.Count(); ++i) {
        const AnsiString finding = cells.At(i);
        if (finding.find(tooHigh) == AnsiString::npos) continue;
        const AnsiString code = finding.substr(0, finding.find(':'));
        TCella* cell = grid->Anchor;
        while (cell && cell->GetShortCode() != code) cell = cell->NextCell;
        if (!cell) continue;
        // The level the channel leaves the cell with, on the output named or the first.
        const AnsiString channel = Between(finding, "del canale ", tooHigh);
        const AnsiString output = Between(finding, "sull'uscita ", " (");
        int number = 1;
        const size_t port = TryStrToInt(output, number) && number > 1 ? static_cast<size_t>(number - 1) : 0;
        const TListaCanali* list =
            port < cell->ChannelLists.size() ? cell->ChannelLists[port].get() : nullptr;
        double level = LevelNone;
        for (const TCanale* c = list ? list->head : nullptr; c; c = c->next)
            if (c->name == channel) level = std::max(level, double(c->levelMax));
        // Its rating comes down with the count of the channels it receives.
        const TCella* up = InputNeighbour(*cell, 0);
        const int32_t upPort = InputNeighbourPort(*cell, 0);
        const TListaCanali* received = up && upPort >= 0 && size_t(upPort) < up->ChannelLists.size()
                                           ? up->ChannelLists[size_t(upPort)].get()
                                           : list;
        AnsiString most = Between(finding, "massimo consentito ", "dB)");
        AnsiString text = "L'amplificatore " + cell->Code +
                          (headEnd ? " della centrale di testa" : " della rete") +
                          " dovrebbe dare il canale " + channel;
        // The level given and the rating, in one sentence: the same decimals.
        if (double rating = 0.0; level > LevelNone && TryStrToFloat(most, rating)) {
            const std::vector<AnsiString> f = FormatFigures({level, rating});
            text += " a " + f[0] + " dBµV";
            most = f[1];
            if (gap) *gap = PrintedDifference(f[0], f[1]);
        } else if (level > LevelNone) {
            text += " a " + FormatFloat("0.0", level) + " dBµV";
        }
        text += ", più dei " + most + " dBµV che regge";
        const int32_t count = received ? received->Count() : 0;
        text += count > 1    ? " con i " + IntToStr(count) + " canali che riceve."
                : count == 1 ? AnsiString(" con il solo canale che riceve.")
                             : AnsiString(".");
        return text;
    }
    return AnsiString();
}

bool TCreaAuto::NetworkActivesWithinRating() {
    if (!Project || !Settings->DesignNetwork || !Settings->DesignHeadEnd) return true;
    const AnsiString more = MultiswitchStaircase && Settings->SatelliteCables < 4
                                ? AnsiString(" Scegliere \"Multiswitch 4 cavi\".")
                                : AnsiString();
    double gap = -1.0;
    const AnsiString overload = ActiveOverload(false, &gap);
    if (overload.empty()) return true;
    // The line amplifiers take what the head end sends and the network
    // asks; two cables along the staircase have no groups between the floors
    // to share the levels with.
    const AnsiString text =
        "Non è possibile dimensionare le scale in quanto è richiesto un segnale troppo elevato dalla "
        "centrale "
        "di testa. " +
        overload + more;
    if (gap < 0.0)
        Report(text);
    else
        Report(text, overload, gap);
    return false;
}

bool TCreaAuto::OutletSpreadWithinLimit() {
    if (!Project || !Settings->DesignNetwork || !Opzioni) return true;
    TCella* lowest = nullptr;
    TCella* highest = nullptr;
    int32_t band = 0;
    // The network page's own comparison of the outlets' levels, band by band,
    // on the windows its required-level pass leaves.
    Project->ComputeOutletLevels();
    if (Project->CheckSignalDifference(lowest, highest, band) || !lowest || !highest) return true;
    const auto socketMin = [band](const TCella& outlet) {
        const int32_t port = outlet.NumThroughOutputs;
        if (!outlet.OutputLevels.Allocated() || port < 0 || port >= outlet.OutputLevels.Ports()) return 0.0;
        return double(outlet.OutputLevels[port][static_cast<size_t>(band)].Min);
    };
    const double spread = socketMin(*highest) - socketMin(*lowest);
    // Two cables along the staircase have no amplifier group between the
    // floors to bring the nearest outlets down towards the farthest.
    const AnsiString choice = MultiswitchStaircase && Settings->SatelliteCables < 4
                                  ? AnsiString(" Scegliere \"Multiswitch 4 cavi\".")
                                  : ServingChoice();
    const std::vector<AnsiString> f =
        FormatFigures({socketMin(*highest), socketMin(*lowest), spread, Opzioni->limits[band][LimitDiffMax]});
    Report(AnsiString("Non è possibile dimensionare le scale in quanto le prese richiedono livelli troppo "
                      "diversi tra loro: "
                      "nessun segnale in testa alla scala le porta tutte entro i livelli ammessi. ") +
           "La presa " + highest->GetShortCode() + OutletPlace(*highest) + " riceve " + f[0] +
           " dBµV, la presa " + lowest->GetShortCode() + OutletPlace(*lowest) + " " + f[1] +
           " dBµV: " + f[2] + " dB di differenza in banda " + BandLabel(band) + ", più dei " + f[3] +
           " dB consentiti." + choice);
    return false;
}

bool TCreaAuto::DesignStands() {
    return NetworkActivesWithinRating() && OutletSpreadWithinLimit() && CheckDesign();
}

bool TCreaAuto::CheckDesign() {
    if (!Project) return true;
    TGridData* network = Settings->DesignNetwork ? Project->NetworkGrid : nullptr;
    TGridData* headEnd = Settings->DesignHeadEnd ? Project->HeadEndGrid : nullptr;
    const AnsiString refused = "Il progetto ottenuto non funzionerebbe e viene scartato. ";
    // The codes the pages will show.
    Project->NumberCells();

    // The calculation pages come only with every component described.
    for (TGridData* grid : {network, headEnd})
        if (TCella* cell = Undescribed(grid)) {
            const AnsiString code = cell->GetShortCode();
            Report(refused + "Il componente " + (code.empty() ? AnsiString() : code + " ") +
                   (grid == network ? "della rete" : "della testa") + " è rimasto senza articolo.");
            return false;
        }
    if (!headEnd) return true;

    // "Calcoli canali": the channel pass with whatever the cells report.
    AnsiString finding;
    {
        TCollectedMessages cells(GestoreErrori);
        TCollectedMessages engine(Reporter != GestoreErrori ? Reporter : nullptr);
        Project->RunChannelPass(0);
        finding = cells.First();
        if (finding.empty()) finding = engine.First();
    }
    if (!finding.empty()) {
        Report(refused + "Calcoli canali: " + finding + ServingChoice());
        return false;
    }
    TCella* terminal = network ? network->Anchor : nullptr;
    if (!terminal) return true;
    for (TCella* outlet = network->FirstOutlet; outlet; outlet = outlet->NextOutlet)
        if (const TOutletFault fault = OutletFault(*outlet, *terminal, OutletPlace(*outlet));
            !fault.text.empty()) {
            if (fault.low && RefuseShortAtRiserHead(*outlet, *fault.low)) return false;
            Report(refused + fault.text + ServingChoice());
            return false;
        }
    return true;
}

bool TCreaAuto::RefuseShortAtRiserHead(TCella& outlet, const TCanale& channel) {
    TGridData* network = Project ? Project->NetworkGrid : nullptr;
    const TCella* terminal = network ? network->Anchor : nullptr;
    if (!terminal || !Opzioni) return false;
    // The riser's head: the first cell of the staircase the channel meets
    // past the runs from the head end, where the sizing measured what the
    // riser piece asks.
    const std::vector<TFeed> way = WayFrom(terminal, &outlet, channel);
    const TFeed* head = nullptr;
    for (const TFeed& step : way)
        if (step.cell->Row >= EntryRow && step.cell->TypeCode != CodeCable) head = &step;
    int32_t s = -1, floor = -1;
    if (!head) return false;
    StaircaseFloorAt(*head->cell, s, floor);
    if (s < 0) return false;
    const int32_t top = std::clamp(Settings->Building->Staircases[s].FloorCount, 0, DesignFloorsMax) - 1;
    // Above the rows of the floors: the staircase's own head.
    if (floor < 0) floor = top;
    const TListaCanali* atHead = OutputList(*head->up, head->upOutput);
    const TCanale* reaching = atHead ? atHead->FindByFrequency(channel) : nullptr;
    if (!reaching || !IsRealLevel(reaching->levelMin)) return false;
    const double arriving = reaching->levelMin;
    // What the outlets the head feeds this channel to lack under their least
    // signal, and the room they keep under their greatest.
    // The calculation takes no level below 0 dBµV: a channel that met it on
    // its way to the head or to an outlet may have lost more than that
    // shows, and what the outlets lack is then not read from their levels.
    const bool headFloored = MetTheFloor(*reaching);
    bool floored = headFloored;
    double lacking = LevelNone, room = -LevelNone;
    for (TCella* o = network->FirstOutlet; o; o = o->NextOutlet) {
        const TListaCanali* received = Received(*o);
        const TCanale* c = received ? received->FindByFrequency(channel) : nullptr;
        if (!c || !Designed(c->band)) continue;
        const std::vector<TFeed> down = o == &outlet ? way : WayFrom(terminal, o, channel);
        if (std::none_of(down.begin(), down.end(), [&](const TFeed& f) { return f.cell == head->cell; }))
            continue;
        floored = floored || MetTheFloor(*c);
        lacking = std::max(lacking, Least(*c) - c->levelMin);
        room = std::min(room, Most(*c) - c->levelMax);
    }
    if (!(lacking > LevelTolerance)) return false;
    const bool sat = channel.band > BandSlotTer;
    // A riser in one piece has its head at the staircase's.
    const bool split = RiserBreakCount[s][0] != 0 || RiserBreakCount[s][1] != 0;
    const AnsiString piece = StaircasePieceName(s, floor, !split || floor == top);
    const char* const kind = sat ? " (satellite)" : " (terrestre)";
    // Who brings the riser's head its level: the multiswitch lines, a line
    // amplifier on the way, or the head end itself.
    const bool lines = MultiswitchSat && (sat || TerOnMultiswitch);
    const bool amplified =
        std::any_of(head + 1, way.data() + way.size(), [](const TFeed& f) { return IsAmplifier(f.cell); });
    const TRiserFeeder feeder = lines       ? TRiserFeeder::SwitchLines
                                : amplified ? TRiserFeeder::LineAmplifier
                                            : TRiserFeeder::HeadEnd;
    if (floored) {
        // What the head asks, from the window the required-level pass left
        // at the input the channel comes in by, against what reaches it
        // where that never met the floor on its way.
        const TCella& cell = *head->cell;
        const TFinestra* window = nullptr;
        for (int32_t i = 0; i < static_cast<int32_t>(cell.InputCell.size()) && !window; ++i)
            if (InputNeighbour(cell, i) == head->up && InputNeighbourPort(cell, i) == head->upOutput)
                window = WindowAt(cell.InputLevels, i, channel.band);
        if (!window || !IsRealLevel(window->Min)) {
            Report(StaircaseSignalTooHigh);
        } else {
            const double asked = window->Min;
            std::optional<double> gap;
            const AnsiString figures = RiserHeadShortFigures(
                piece, asked,
                !headFloored && asked > arriving ? std::optional<double>(arriving) : std::nullopt, kind,
                feeder, &gap);
            Report(StaircaseSignalTooHigh + (" " + figures), figures, gap);
        }
        return true;
    }
    if (lacking > room) {
        // Raised by what the farthest lacks, the nearest would pass its greatest.
        double gap = 0.0;
        const AnsiString figures =
            RiserHeadApartFigures(piece, arriving + lacking, arriving + room, kind, &gap);
        Report(StaircaseLevelsApart + (" " + figures), figures, gap);
        return true;
    }
    std::optional<double> gap;
    const AnsiString figures = RiserHeadShortFigures(piece, arriving + lacking, arriving, kind, feeder, &gap);
    Report(StaircaseSignalTooHigh + (" " + figures), figures, gap);
    return true;
}

bool TCreaAuto::StaircaseFloorAt(const TCella& cell, int32_t& s, int32_t& f) const {
    // The staircases stand side by side from the left, their floors from the
    // top one down.
    const int32_t staircases = std::clamp(Settings->Building->StaircaseCount, 0, DesignStaircasesMax);
    s = f = -1;
    for (int32_t i = 0; i < staircases; ++i)
        if (StaircaseColumn[i] <= cell.Column && (s < 0 || StaircaseColumn[i] >= StaircaseColumn[s])) s = i;
    if (s < 0) return false;
    const int32_t row = cell.Row - EntryRow;
    const int32_t floors = std::clamp(Settings->Building->Staircases[s].FloorCount, 0, DesignFloorsMax);
    for (int32_t i = 0; i < floors; ++i)
        if (FloorRow[s][i] <= row && (f < 0 || FloorRow[s][i] > FloorRow[s][f])) f = i;
    return f >= 0;
}

AnsiString TCreaAuto::OutletPlace(const TCella& outlet) const {
    // A floor's apartments stand one under the other.
    int32_t s = -1, f = -1;
    StaircaseFloorAt(outlet, s, f);
    if (s < 0) return AnsiString();
    if (f < 0) return " (scala " + IntToStr(s + 1) + ")";
    const int32_t row = outlet.Row - EntryRow;
    // Apartments in pairs down the floor: the even one right of the riser,
    // the odd one left.
    const int32_t n = ApartmentsOfFloor(s, f);
    int32_t pair = 0;
    for (int32_t i = 0; 2 * i < n; ++i)
        if (FloorRow[s][f] + ApartmentOffset[s][f][2 * i] <= row) pair = i;
    const int32_t riser = RiserEntryColumn[s][TapNetwork[0] ? 0 : 1];
    const bool left = outlet.Column - StaircaseColumn[s] < riser;
    const int32_t a = std::clamp(2 * pair + (left ? 1 : 0), 0, std::max(n - 1, 0));
    return " (scala " + IntToStr(s + 1) + ", piano " + IntToStr(f + 1) + ", appartamento " + IntToStr(a + 1) +
           ")";
}

AnsiString TCreaAuto::ServingChoice() const {
    // The modular head end sets every channel on its own; the switches along
    // the staircase take amplifier groups between the floors.
    if (Settings->Terrestrial && Settings->Wideband) return " Scegliere \"Modulare\".";
    if (MultiswitchSat && !MultiswitchStaircase) return " Scegliere \"Multiswitch lungo scala\".";
    return AnsiString();
}
