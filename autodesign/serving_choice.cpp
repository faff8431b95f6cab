// The choice that serves: a building refused with the choices of the wizard
// is designed again, aside from the window, with the others the person could
// click, and the refusal names the first that designs it; or says that none
// does, names the one that came nearest with its figures, and says what the
// person can still change on the pages for that building.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "autodesign/aside_window.h"
#include "autodesign/engine.h"
#include "cells/cell.h"
#include "cells/factory.h"
#include "cells/record.h"
#include "core/libraries.h"
#include "core/reporter.h"
#include "document/design_settings.h"
#include "document/project.h"
#include "platform/classes.h"
#include "platform/stdctrls.h"

namespace {

// The refusals that name a limit of the choices: the levels the risers,
// the staircases or the outlets ask for, and those that name a choice.
const char* const AdvisedRefusals[] = {
    "Non è possibile dimensionare le scale",
    "L'impianto multiswitch richiesto non può essere realizzato senza spezzature.",
    "Il progetto ottenuto non funzionerebbe e viene scartato.",
    "Non è possibile realizzare la centrale di testa terrestre.",
    "Problemi nella selezione della serie dei componenti della centrale di testa",
};
const char* const AdviceStart = " Scegliere \"";
const char* const NoChoiceServes = " Nessun'altra scelta della procedura guidata progetta questo edificio";

// The wizard's choices a design rests on, as its page sets them.
struct TWizardChoice {
    bool Wideband = false;
    int32_t Cables = 1;
    bool Separate = false;
    bool AlongStaircase = true, Radial = false;

    bool operator==(const TWizardChoice&) const = default;
    static TWizardChoice Of(const TOpzProgetto& o) {
        return {o.Wideband, o.SatelliteCables, o.SeparateDistributions, o.MultiswitchAlongStaircase,
                o.Radial};
    }
    void Into(TOpzProgetto& o) const {
        o.Wideband = Wideband;
        o.SatelliteCables = Cables;
        o.SeparateDistributions = Separate;
        o.MultiswitchAlongStaircase = AlongStaircase;
        o.Radial = Radial;
    }
};

// The placements of the multiswitch the page offers ("in appartamento" it
// keeps hidden): along the staircase, radial.
constexpr bool Placements[][2] = {{true, false}, {false, true}};

// The captions of a choice's groups that differ from another's, in the
// order of the page.
std::vector<AnsiString> Differences(const TOpzProgetto& o, const TWizardChoice& from,
                                    const TWizardChoice& to) {
    std::vector<AnsiString> names;
    if (o.Terrestrial && o.DesignHeadEnd && to.Wideband != from.Wideband)
        names.push_back(to.Wideband ? "Larga banda" : "Modulare");
    if (o.Satellite && to.Cables != from.Cables)
        names.push_back(to.Cables == 1 ? AnsiString("Monocavo")
                                       : "Multiswitch " + IntToStr(to.Cables) + " cavi");
    if (o.Terrestrial && o.Satellite && to.Separate != from.Separate)
        names.push_back(to.Separate ? "Separate" : "Unite");
    if (o.Satellite && to.Cables >= 2 &&
        (to.AlongStaircase != from.AlongStaircase || to.Radial != from.Radial))
        names.push_back(to.Radial           ? "Radiale"
                        : to.AlongStaircase ? "Multiswitch lungo scala"
                                            : "Multiswitch in appartamento");
    return names;
}

// " Scegliere "A", "B" e "C"."
AnsiString Advice(const std::vector<AnsiString>& names) { return " Scegliere " + QuotedNames(names) + "."; }

// The choice a refusal's advice names, applied to the run's: none when it
// names none, or a caption the page does not have.
bool NamedChoice(const AnsiString& refusal, TWizardChoice& choice) {
    size_t at = refusal.find(AdviceStart);
    if (at == AnsiString::npos) return false;
    for (at = refusal.find('"', at); at != AnsiString::npos; at = refusal.find('"', at)) {
        const size_t end = refusal.find('"', at + 1);
        if (end == AnsiString::npos) return false;
        const AnsiString name = refusal.substr(at + 1, end - at - 1);
        if (name == "Modulare" || name == "Larga banda") {
            choice.Wideband = name == "Larga banda";
        } else if (name == "Monocavo") {
            choice.Cables = 1, choice.Radial = false;
        } else if (name == "Multiswitch 2 cavi" || name == "Multiswitch 4 cavi" ||
                   name == "Multiswitch 8 cavi") {
            choice.Cables = name[12] - '0';
        } else if (name == "Separate" || name == "Unite") {
            choice.Separate = name == "Separate";
        } else if (name == "Multiswitch lungo scala") {
            choice.AlongStaircase = true, choice.Radial = false;
        } else if (name == "Radiale") {
            choice.AlongStaircase = false, choice.Radial = true;
        } else {
            return false;
        }
        at = end + 1;
    }
    return true;
}

// The choices the page offers beside the run's, the fewest groups changed
// first, and the installation kept as far as it goes: the head end, then
// the placement of the switches, then joint or separate, then the cables
// (four, eight, two, one).
std::vector<TWizardChoice> OtherChoices(const TOpzProgetto& o, const TWizardChoice& run) {
    std::vector<bool> heads{run.Wideband};
    if (o.Terrestrial && o.DesignHeadEnd) heads.push_back(!run.Wideband);
    std::vector<int32_t> cables{run.Cables};
    if (o.Satellite)
        for (int32_t n : {4, 8, 2, 1})
            if (n != run.Cables) cables.push_back(n);
    std::vector<bool> separate{run.Separate};
    if (o.Terrestrial && o.Satellite) separate.push_back(!run.Separate);
    std::vector<std::pair<bool, bool>> placements{{run.AlongStaircase, run.Radial}};
    for (const auto& p : Placements)
        if (p[0] != run.AlongStaircase || p[1] != run.Radial) placements.push_back({p[0], p[1]});

    std::vector<std::pair<int, TWizardChoice>> found;
    for (size_t ci = 0; ci < cables.size(); ++ci)
        for (size_t si = 0; si < separate.size(); ++si)
            for (size_t pi = 0; pi < placements.size(); ++pi)
                for (size_t hi = 0; hi < heads.size(); ++hi) {
                    TWizardChoice c{heads[hi], cables[ci], separate[si], placements[pi].first,
                                    placements[pi].second};
                    // One cable has no placement: the page keeps the one
                    // before, radial cleared.
                    if (c.Cables == 1) c.AlongStaircase = run.AlongStaircase, c.Radial = false;
                    if (c.Cables == 1 && pi > 0) continue;
                    if (c == run) continue;
                    if (std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.second == c; }))
                        continue;
                    found.push_back({int(Differences(o, run, c).size()), c});
                }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TWizardChoice> choices;
    for (const auto& f : found) choices.push_back(f.second);
    return choices;
}

// A gap in dB as the closing sentence says it: the difference of the two
// figures its refusal prints, with as many decimals as they have (to the
// tenth, or more where the figures needed more to read apart).
AnsiString GapText(double gap) {
    AnsiString text;
    for (const char* format : {"0.0", "0.00", "0.000"}) {
        text = FormatFloat(format, gap);
        double read = 0.0;
        if (TryStrToFloat(text, read) && std::abs(read - gap) < 1e-6) break;
    }
    return text;
}

// The outlets of each apartment, and how they lie, per kind.
struct TOutletRows {
    int32_t Outlets[2];
    int32_t Layout[2];
};

}  // namespace

TCreaAuto::TComponentRecords TCreaAuto::RecordComponents() const {
    TComponentRecords records;
    for (TCella* cell = Components->head; cell; cell = cell->NextInList) {
        TMemoryStream bytes;
        SaveCellRecord(*cell, bytes, LibraryVersion);
        records.push_back({cell->TypeCode, cell->Inputs, cell->ThroughOutputs, cell->TapOutputs,
                           cell->Described, bytes.Bytes()});
    }
    return records;
}

void TCreaAuto::RestoreComponents(const TComponentRecords& records) {
    Components->Clear();
    for (const TComponentRecord& r : records) {
        std::unique_ptr<TCella> cell =
            NewCella(nullptr, r.TypeCode, 0, 0, r.Inputs, r.ThroughOutputs, r.TapOutputs);
        if (!cell) continue;
        cell->TypeCode = r.TypeCode;
        TMemoryStream bytes(r.Bytes);
        bytes.SetPosition(RecordHeadBytes);
        if (!LoadCellRecord(*cell, bytes, LibraryVersion)) continue;
        cell->Described = r.Described;
        Components->Append(std::move(cell));
    }
}

AnsiString TCreaAuto::WithServingChoice(const AnsiString& refusal, const TComponentRecords& chosen) {
    const bool advised = refusal.find(AdviceStart) != AnsiString::npos ||
                         std::any_of(std::begin(AdvisedRefusals), std::end(AdvisedRefusals),
                                     [&](const char* start) { return refusal.rfind(start, 0) == 0; });
    if (!advised || !Window) return refusal;
    TOpzProgetto& o = *Settings;
    const TWizardChoice run = TWizardChoice::Of(o);
    std::vector<TWizardChoice> choices = OtherChoices(o, run);
    // The choice the refusal names is tried first: where it designs, the
    // refusal stays as it is.
    if (TWizardChoice named = run; NamedChoice(refusal, named) && !(named == run)) {
        std::erase(choices, named);
        choices.insert(choices.begin(), named);
    }

    // The outlet counts the person typed: the page takes them on the row of
    // each kind it enables, one row for both kinds on one network.
    auto rows = [&o](const TWizardChoice& c) {
        const bool joint = o.Terrestrial && o.Satellite && !c.Separate;
        return std::pair<bool, bool>{o.Terrestrial && (!joint || c.Cables < 2),
                                     o.Satellite && (!joint || c.Cables >= 2)};
    };
    TPalazzo& building = *o.Building;
    std::vector<TOutletRows> typed;
    for (const TScala& staircase : building.Staircases)
        for (const TPiano& floor : staircase.Floors)
            for (const TAppartamento& a : floor.Apartments)
                typed.push_back({{a.TerrOutlets, a.SatOutlets}, {a.TerrLayout, a.SatLayout}});
    auto putOutlets = [&](const TWizardChoice& c) {
        const auto [ter, sat] = rows(run);
        const auto [terThen, satThen] = rows(c);
        size_t i = 0;
        for (TScala& staircase : building.Staircases)
            for (TPiano& floor : staircase.Floors)
                for (TAppartamento& a : floor.Apartments) {
                    const TOutletRows& t = typed[i++];
                    // A row the person did not fill takes the other's.
                    const int from = ter ? 0 : sat ? 1 : -1;
                    a.TerrOutlets = terThen && !ter && from >= 0 ? t.Outlets[from] : t.Outlets[0];
                    a.TerrLayout = terThen && !ter && from >= 0 ? t.Layout[from] : t.Layout[0];
                    a.SatOutlets = satThen && !sat && from >= 0 ? t.Outlets[from] : t.Outlets[1];
                    a.SatLayout = satThen && !sat && from >= 0 ? t.Layout[from] : t.Layout[1];
                }
    };

    // Each choice tried aside, its messages dropped, until one designs the
    // building; those refused are kept with how near they came, where their
    // refusals measure it.
    struct TRefused {
        TWizardChoice Choice;
        std::optional<TRefusalGap> Gap;
    };
    std::vector<TRefused> refused{{run, RefusalGap}};
    TDesignWindow* window = Window;
    TAsideDesignWindow trial;
    TListBox dropped;
    const TWizardChoice* serving = nullptr;
    Window = &trial;
    HeldMessages = &dropped;
    for (const TWizardChoice& c : choices) {
        c.Into(o);
        putOutlets(c);
        RestoreComponents(chosen);
        const bool designed = RunOnce();
        dropped.Items->Clear();
        if (designed) {
            serving = &c;
            break;
        }
        refused.push_back({c, RefusalGap});
    }

    // None serves: what the person can change with the run's choices, and
    // the nearest choice that some change of the pages designs. The
    // choices are taken by how near they came (those whose refusals do not
    // measure it last), the run's first among equals: a gap no change of
    // the pages closes names no choice.
    std::vector<TRemedy> runRemedies;
    const TRefused* nearest = nullptr;
    std::vector<TRemedy> nearestRemedies;
    if (!serving) {
        TRemedyTrials trials;
        run.Into(o);
        putOutlets(run);
        const std::optional<double> runGap =
            refused.front().Gap ? std::optional<double>(refused.front().Gap->Db) : std::nullopt;
        runRemedies = Remedies(chosen, trials, false, runGap);
        std::stable_sort(refused.begin(), refused.end(), [](const TRefused& a, const TRefused& b) {
            if (a.Gap.has_value() != b.Gap.has_value()) return a.Gap.has_value();
            return a.Gap && a.Gap->Db < b.Gap->Db;
        });
        for (const TRefused& r : refused) {
            if (r.Choice == run) {
                if (runRemedies.empty()) continue;
                nearest = &r;
                break;
            }
            r.Choice.Into(o);
            putOutlets(r.Choice);
            if (Remedies(chosen, trials, true).empty()) continue;
            nearestRemedies =
                Remedies(chosen, trials, false, r.Gap ? std::optional<double>(r.Gap->Db) : std::nullopt);
            nearest = &r;
            break;
        }
    }
    run.Into(o);
    putOutlets(run);
    RestoreComponents(chosen);
    HeldMessages = nullptr;
    Window = window;
    // Nothing of the designs tried stays: the engine starts from nothing,
    // on the window's project.
    Reset();
    Project = Window->CurrentProject();

    const size_t advice = refusal.find(AdviceStart);
    const AnsiString figures = advice == AnsiString::npos ? refusal : refusal.substr(0, advice);
    if (serving) return figures + Advice(Differences(o, run, *serving));
    // None serves: what the person can change, and the nearest choice.
    AnsiString closing = NoChoiceServes;
    const bool runNearest = nearest && nearest->Choice == run;
    if (runNearest && nearest->Gap)
        closing += " né vi si avvicina di più: a questa mancano " + GapText(nearest->Gap->Db) + " dB.";
    else
        closing += ".";
    closing += RemediesSentence(runRemedies);
    if (nearest && !runNearest) {
        const AnsiString names = QuotedNames(Differences(o, run, nearest->Choice));
        closing += nearest->Gap ? " La più vicina è " + names + ", a cui mancano " + GapText(nearest->Gap->Db) +
                                      " dB. " + nearest->Gap->Figures
                                : " Lo progetta " + names + " con una modifica delle pagine.";
        closing += OtherChoiceRemedies(nearestRemedies);
    } else if (!nearest && runRemedies.empty()) {
        closing += " Nessuna scelta lo progetta con una sola di queste modifiche.";
    }
    return figures + closing;
}
