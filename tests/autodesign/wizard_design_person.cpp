// The person at the wizard and what the program shows afterwards: the
// design of one building through the wizard's pages and its checks through
// the main window's calculation pages, with the record of what was seen.
#include "wizard_design_person.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "autodesign/channel_panel.h"
#include "autodesign/engine.h"
#include "autodesign/wizard.h"
#include "cells/cell.h"
#include "cells/outlets.h"
#include "cells/sources.h"
#include "core/channel_plans.h"
#include "core/channels.h"
#include "core/globals.h"
#include "core/options.h"
#include "document/design_settings.h"
#include "document/grid.h"
#include "document/project.h"
#include "platform/application.h"
#include "platform/comctrls.h"
#include "platform/stdctrls.h"
#include "support/default_library_folder.h"
#include "support/library_program.h"
#include "support/printed_figures.h"
#include "support/program_fixture.h"

namespace design_sweep {

namespace {

// The application's script: DesignAsAPerson resets it before each design, queues the answers to
// the wizard on it, and afterwards reads from it the modal forms and message boxes that came.
TScript& Script() { return Application->Script(); }

// ---- The person at the wizard ----

// Clicks a choice of page 0, as the person can only when it is offered.
void Choose(TAutoProgetto& w, int choice) {
    TRadioButton* button = w.Choice[choice];
    // ASSERT returns from this helper at once, so a choice hidden or disabled is reported and
    // never clicked; the caller goes on with the next step.
    ASSERT_TRUE(button->Visible && button->Enabled) << "choice " << choice << " not offered";
    button->Click();
    EXPECT_TRUE(button->Checked) << "choice " << choice;
}

// Types a whole number over a field's text.
void Type(TEdit* field, int value) {
    ASSERT_TRUE(field->Enabled) << "field not enabled";
    field->UserFocus();
    // Selecting all first makes the typed digits replace the field's text instead of joining it,
    // so 12 typed over 4 reads 12, not 412 or 124.
    field->SelectAll();
    field->InsertTypedText(std::to_string(value));
    EXPECT_EQ(field->Text.Get(), std::to_string(value));
}

// The channels the person gives the first antenna (plan "Europa").
std::vector<std::string> LoadChannels(TChannelLoad load) {
    // Inclusive at both ends, as names: range(21, 23) gives "21", "22", "23".
    auto range = [](int first, int last) {
        std::vector<std::string> names;
        for (int n = first; n <= last; ++n) names.push_back(std::to_string(n));
        return names;
    };
    switch (load) {
        case Channel21: return {"21"};
        case Channel60: return {"60"};
        case Channels21To23: return range(21, 23);
        case Channels21To40: return range(21, 40);
        case Channels21To60: return range(21, 60);
        case Channels21To69: return range(21, 69);
        // This case breaks out of the switch and, with any value the cases do not name, gets
        // channels 21 to 25 below.
        case Channels21To25: break;
    }
    return range(21, 25);
}
std::vector<std::string> AntennaChannels(const TSweepCase& c) {
    std::vector<std::string> names = LoadChannels(c.channels);
    // A negative count, or one at or above the list's size, keeps every channel; otherwise the
    // list is cut: 21 to 23 kept at 1 gives "21" alone, and kept at 0 gives none.
    if (c.channelsKept >= 0 && c.channelsKept < static_cast<int>(names.size())) names.resize(c.channelsKept);
    return names;
}
// The antenna's code as the first channel panel lists it; the panel must offer it.
constexpr const char* AntennaCode = "GAN-UHF";

void FillFirstAntenna(TAutoProgetto& w, const TSweepCase& c) {
    TPannelloCanaliTer& panel = *w.ChannelPanels[0];
    // The code is sought only in this library, so the panel must open on it.
    ASSERT_EQ(panel.Library->Text.Get(), "Varne");
    // The focus comes before the lookup; IndexOf and SelectByUser below see the list that entering
    // gives.
    panel.Code->UserFocus();  // entering lists the library's antennas
    const int item = panel.Code->Items->IndexOf(AntennaCode);
    ASSERT_GE(item, 0) << "the panel offers no " << AntennaCode;
    panel.Code->SelectByUser(item);
    ASSERT_EQ(panel.Antenna().Code, AntennaCode);
    const std::vector<std::string> names = AntennaChannels(c);
    for (const std::string& name : names) {
        const int row = panel.Antenna().Plan->IndexOf(name);
        ASSERT_GE(row, 0) << name;
        // The plan's row is laid out across the grid: column row % ChannelGridColumns, row row /
        // ChannelGridColumns; if the grid had 8 columns, row 13 would sit at column 5, row 1. The
        // click lands in the cell's middle.
        const TRect r = panel.ChannelGrid->CellRect(row % ChannelGridColumns, row / ChannelGridColumns);
        panel.ChannelGrid->ClickAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // One channel chosen for each click: a click that chose nothing, or a name given twice, shows
    // here as a count that differs.
    ASSERT_EQ(panel.Antenna().Channels.Count(), static_cast<int>(names.size()));
}

// Package "Sky" alone, as the boxes are clicked.
void ChooseSky(TAutoProgetto& w) {
    for (int k = 0; k < PackageCount; ++k) {
        TCheckBox* box = w.PackageBox[k];
        if (!box->Visible) continue;
        // Each visible box is clicked only when its state differs from the wanted one, so box 0
        // ends checked and every other visible box unchecked; hidden boxes are left as they are.
        if (box->Checked != (k == 0)) box->Click();
        EXPECT_EQ(box->Checked.Get(), k == 0) << k;
    }
}

void DriveWizard(TAutoProgetto& w, const TSweepCase& c) {
    ASSERT_EQ(w.VisiblePage(), WizardTypePage);
    // Page 0 in the order a person goes down it: signals, central network, head end, cables, joint
    // or separate networks, then placement.
    Choose(w, c.kind == Ter ? ChoiceTerrestre : c.kind == Sat ? ChoiceSatellitare : ChoiceTerSat);
    Choose(w, ChoiceReteCentrale);
    // A satellite-only design gets no head end choice and a terrestrial-only one no cable count;
    // any count other than 1, 2 or 4 picks eight cables.
    if (c.kind != Sat) Choose(w, c.wideband ? ChoiceLargaBanda : ChoiceModulare);
    if (c.kind != Ter)
        Choose(w, c.cables == 1   ? ChoiceMonocavo
                  : c.cables == 2 ? ChoiceMs2
                  : c.cables == 4 ? ChoiceMs4
                                  : ChoiceMs8);
    if (c.kind == TerSat) Choose(w, c.separate ? ChoiceSeparate : ChoiceUnite);
    if (c.option == InApartment) {
        // Clicked through the page's handler, not Choose, so no check that the button is offered
        // applies to this placement.
        w.ChoiceClick(w.Choice[ChoiceInAppartamento]);
        EXPECT_TRUE(w.Choice[ChoiceInAppartamento]->Checked);
    } else if (c.option != Default) {
        Choose(w, c.option == Radial ? ChoiceRadiale : ChoiceLungoScala);
    }
    w.BAvanti->Click();

    ASSERT_EQ(w.VisiblePage(), WizardBuildingPage);
    Type(w.BuildingEdit[RowStaircases], c.staircases);
    Type(w.BuildingEdit[RowFloors], c.floors);
    // Distances are typed only when the case gives one (0 or more); otherwise the page's own
    // values stand.
    if (c.headEndDistance >= 0) Type(w.BuildingEdit[RowHeadEndDistance], c.headEndDistance);
    if (c.topFloorDistance >= 0) Type(w.BuildingEdit[RowTopFloorDistance], c.topFloorDistance);
    if (c.antennaDistance >= 0) Type(w.FeederEdit[0], c.antennaDistance);
    if (c.lnbDistance >= 0) Type(w.FeederEdit[1], c.lnbDistance);
    Type(w.BuildingEdit[RowApartments], c.flats);
    bool outletRow = false;
    // Every outlet row the page enables gets the same count; if none is enabled the building has
    // no outlets typed and the check below fails.
    for (const int row : {RowTerrOutlets, RowSatOutlets})
        if (w.BuildingEdit[row]->Enabled) {
            Type(w.BuildingEdit[row], c.outlets);
            outletRow = true;
        }
    EXPECT_TRUE(outletRow) << "no outlet count offered";
    w.BAvanti->Click();

    // Pages between the building and the components are passed with "Avanti", the channels and
    // packages filled when they come; the assert stops the loop when the button leaves the page
    // where it was.
    while (w.VisiblePage() != WizardComponentsPage) {
        const int page = w.VisiblePage();
        if (page == WizardChannelsPage) FillFirstAntenna(w, c);
        if (page == WizardPackagesPage) ChooseSky(w);
        w.BAvanti->Click();
        ASSERT_NE(w.VisiblePage(), page) << "\"Avanti >>\" stays on page " << page;
    }
    // On the last page the button reads "Fine", and clicking it must close the wizard with
    // WizardDone.
    EXPECT_EQ(w.BAvanti->Caption.Get(), "Fine");
    w.BAvanti->Click();
    EXPECT_EQ(w.ModalResult.Get(), WizardDone);
}

// ---- What the program shows afterwards ----

int TabIndex(const TAntenne& f, const char* caption) {
    // -1 when no tab has the caption; every caller tests for 0 or more before selecting.
    for (int i = 0; i < f.TabControl->Tabs->Count(); ++i)
        if (f.TabControl->Tabs->Strings(i) == caption) return i;
    return -1;
}

// A refusal names what stopped the design when it says more than that it
// could not design, with a figure: the level asked against the most there is,
// the outputs asked against the most there are, the outlet and where it stands.
bool NamesALimit(std::string message) {
    // Each internal error sentence is cut up to its next period, or to the end when none follows,
    // so the figures inside it count for nothing.
    for (size_t at; (at = message.find("Errore interno di calcolo")) != std::string::npos;)
        message.erase(at, message.find('.', at) - at);
    // Then the bare phrases that say only that the design failed are removed, wherever they stand.
    for (const char* generic : {"Errore di creazione disegno.", "Non riesco a progettare l'impianto.",
                                "Non riesco a dimensionare l'impianto.", "Errore interno di calcolo"}) {
        for (size_t at; (at = message.find(generic)) != std::string::npos;)
            message.erase(at, strlen(generic));
    }
    // A figure is any digit left after the cuts: "Livello 120 oltre 110" has one, "Non riesco a
    // progettare l'impianto. 3" keeps "3" as well.
    const bool figure =
        std::any_of(message.begin(), message.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    // With spaces, periods and digits gone, words must still remain: the second example above
    // leaves nothing and names no limit, the first leaves "Livellooltre" and does.
    message.erase(std::remove_if(message.begin(), message.end(),
                                 [](char ch) { return ch == ' ' || ch == '.' || (ch >= '0' && ch <= '9'); }),
                  message.end());
    return figure && !message.empty();
}

// Two decimals: a level of 87.456 prints "87.46".
std::string Db(float level) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", level);
    return text;
}

std::string Where(const TCella& cell) {
    // The cell's short code with its column and row, as every fault names a cell.
    return cell.GetShortCode() + " (" + std::to_string(cell.Column) + "," + std::to_string(cell.Row) + ")";
}

// The outlets and what they receive, read from their channel lists after
// "Calcoli canali" ran.
void CheckOutlets(const TProgetto& project, const TSweepCase& c, TOutcome& out) {
    // Outlets are the TPresaD cells met walking the network grid's list from its anchor.
    std::vector<const TCella*> outlets;
    for (const TCella* cell = project.NetworkGrid->Anchor; cell; cell = cell->NextCell)
        if (dynamic_cast<const TPresaD*>(cell)) outlets.push_back(cell);
    // The outlets the building asks for: one network for both signals, or
    // two beside each other.
    const int flats = c.staircases * c.floors * c.flats;
    const bool ter = c.kind != Sat, sat = c.kind != Ter;
    // 2 staircases x 4 floors x 2 flats give 16 flats; with 1 outlet each, 16 outlets, or 32 on
    // separate terrestrial and satellite networks.
    const int expected = (c.kind == TerSat && c.separate) ? 2 * flats * c.outlets : flats * c.outlets;
    if (static_cast<int>(outlets.size()) != expected)
        out.Fault("outlets drawn " + std::to_string(outlets.size()) + ", the building has " +
                  std::to_string(expected));

    // Bands 3 to 5 are taken as terrestrial and those from FirstSatSlot to BandSlotSat as
    // satellite; channels in other bands are skipped below.
    auto isTer = [](const TCanale& ch) { return ch.band >= 3 && ch.band <= 5; };
    auto isSat = [](const TCanale& ch) { return ch.band >= FirstSatSlot && ch.band <= BandSlotSat; };
    // The satellite channels distributed: whatever reaches any outlet; an
    // outlet that misses one of them is not served.
    std::set<std::string> satChannels;
    std::vector<const TListaCanali*> lists;
    for (const TCella* o : outlets) {
        // Only the last channel list of each outlet is read; an outlet without lists keeps a null
        // entry and receives nothing.
        const TListaCanali* list = o->ChannelLists.empty() ? nullptr : o->ChannelLists.back().get();
        lists.push_back(list);
        if (list)
            for (const TCanale* ch = list->head; ch; ch = ch->next)
                if (isSat(*ch)) satChannels.insert(ch->name + " " + ch->label);
    }
    if (sat && satChannels.empty()) out.Fault("no outlet receives any satellite channel");

    int terServed = 0, satServed = 0, outOfWindow = 0, unserved = 0;
    for (size_t i = 0; i < outlets.size(); ++i) {
        const TCella& o = *outlets[i];
        std::set<std::string> terHere, satHere;
        bool anySat = false, anyTer = false, inWindow = true;
        if (lists[i])
            for (const TCanale* ch = lists[i]->head; ch; ch = ch->next) {
                const bool t = isTer(*ch), s = isSat(*ch);
                if (!t && !s) continue;
                anyTer |= t;
                anySat |= s;
                (t ? terHere : satHere).insert(t ? ch->name : ch->name + " " + ch->label);
                const bool digital = ch->signalType == 'd';
                const auto& limits = Opzioni->limits[ch->band];
                // The window is the band's, for digital or analogue signals by the channel's type;
                // 0.001 dB of slack keeps a level printed at its limit from counting as outside.
                const float least = limits[digital ? LimitSigMinDig : LimitSigMin];
                const float most = limits[digital ? LimitSigMaxDig : LimitSigMax];
                if (ch->levelMin < least - 0.001f || ch->levelMax > most + 0.001f) {
                    inWindow = false;
                    out.Fault(Where(o) + ": channel " + ch->name + " " + ch->label + " at " +
                              Db(ch->levelMin) + "-" + Db(ch->levelMax) + " dBuV, window " + Db(least) + "-" +
                              Db(most));
                }
            }
        outOfWindow += !inWindow;
        // Which signals the outlet serves: on joint networks both, on
        // separate ones the network it stands on (the one whose channels
        // reach it; one that receives nothing counts for the terrestrial).
        const bool servesSat = sat && (!ter || !c.separate || anySat);
        const bool servesTer = ter && (!sat || !c.separate || !anySat);
        terServed += servesTer;
        satServed += servesSat;
        std::string missing;
        if (c.separate && anySat && anyTer)
            out.Fault(Where(o) + ": terrestrial and satellite on separate networks");
        // A terrestrial outlet must carry each channel given to the antenna, a satellite one each
        // satellite channel that reached any outlet.
        if (servesTer)
            for (const std::string& name : AntennaChannels(c))
                if (!terHere.count(name)) missing += " " + name;
        if (servesSat)
            for (const std::string& name : satChannels)
                if (!satHere.count(name)) missing += " " + name;
        if (!missing.empty()) {
            ++unserved;
            out.Fault(Where(o) + ": missing" + missing);
        }
    }
    // On separate networks each signal has half the outlets: 32 drawn, 16 terrestrial and 16
    // satellite; otherwise every outlet serves each signal.
    const int each = c.kind == TerSat && c.separate ? flats * c.outlets : expected;
    if (ter && terServed != each)
        out.Fault("terrestrial outlets " + std::to_string(terServed) + " of " + std::to_string(each));
    if (sat && satServed != each)
        out.Fault("satellite outlets " + std::to_string(satServed) + " of " + std::to_string(each));
    // The summary line WriteOutcome prints under a designed case.
    out.served = std::to_string(outlets.size()) + " outlets, " + std::to_string(unserved) +
                 " missing a channel, " + std::to_string(outOfWindow) +
                 " with a channel out of its window; " + std::to_string(satChannels.size()) +
                 " satellite channels distributed";
}

TOutcome DesignAsAPerson(TAntenne& f, const TSweepCase& c) {
    TOutcome out;
    // The answers go on the script before "Nuovo" is clicked, since the click is what brings the
    // wizard: the first answer drives it, the second closes it should it come back.
    Script().Reset();
    bool driven = false;
    Script().AnswerShowModal<TAutoProgetto>([&](TAutoProgetto& w) {
        DriveWizard(w, c);
        driven = true;
    });
    // A refused design brings the wizard back: the person closes it.
    Script().AnswerShowModal<TAutoProgetto>(WizardClosed);
    f.New1->Click();
    // Not driven means the first answer never ran, so nothing after the click is judged.
    if (!driven) {
        out.Fault("the wizard was not filled in");
        return out;
    }
    std::vector<std::string> messages;
    for (const TMessageBoxCall& m : Script().MessageBoxes) messages.push_back(m.Text);
    // A second modal form means the wizard came back; the messages shown are joined with " / "
    // into the refusal.
    if (Script().ModalForms.size() > 1) {
        // Refused.
        if (messages.empty()) out.Fault("refused without a message");
        for (const std::string& m : messages) out.refusal += (out.refusal.empty() ? "" : " / ") + m;
        if (!out.refusal.empty() && !NamesALimit(out.refusal))
            out.Fault("refused with a message that names no limit: " + out.refusal);
        // The calculation takes no level below 0 dBµV, and a refusal prints none.
        const std::vector<double> figures = PrintedFigures(out.refusal);
        if (std::any_of(figures.begin(), figures.end(), [](double f) { return f < 0.0; }))
            out.Fault("refused with a figure below 0: " + out.refusal);
        return out;
    }
    out.designed = true;
    // A design that shows any message at all is faulted for each one.
    for (const std::string& m : messages) out.Fault("message at the design: " + m);
    TProgetto& project = *f.CurrentProject;
    // Step 2 is the project shown calculated.
    if (project.Step != 2) out.Fault("the project is not shown calculated");
    // Every cell has its component: the pages come.
    for (const char* page : {PageCalcoliRete, PageCalcoliCanali, PagePreventivo})
        if (TabIndex(f, page) < 0) out.Fault(std::string("no page \"") + page + "\"");
    // Both grids are walked, the head end's as well as the network's; each cell must be described.
    for (const TGridData* grid : {project.NetworkGrid, project.HeadEndGrid})
        for (const TCella* cell = grid->Anchor; cell; cell = cell->NextCell)
            if (!cell->Described) out.Fault(Where(*cell) + " has no component");
    if (const int rete = TabIndex(f, PageCalcoliRete); rete >= 0) {
        f.TabControl->SelectByUser(rete);
        const std::string report = f.ReteReport.Report->Text.Get();
        // The page leaves unjudged the bands in which the head end gives a line
        // no admissible window, as it does in the bands a design carries no
        // signal in (the terrestrial bands of a satellite design, the
        // satellite lines of separate distributions); the channels the
        // outlets receive are judged above, one by one. Only that reason is
        // taken for the difference check: a cable without a length is not.
        const bool bandsOnly = Contains(report, "Controllo differenza segnale alle prese: Non verificato") &&
                               Contains(report, "non è verificata") && !Contains(report, "Manca la lunghezza");
        for (const char* check :
             {"Controllo separazione prese: Ok", "Controllo differenza segnale alle prese: Ok"})
            if (!Contains(report, check) && !(bandsOnly && Contains(check, "differenza"))) {
                std::string line = check;
                // "Ok" is cut off so the line is found whatever the report says after the colon; a
                // line not found is faulted with "?".
                line = line.substr(0, line.size() - 2);
                const size_t at = report.find(line);
                // The report's own line is quoted, up to its newline or to the end of the report.
                out.Fault("Calcoli rete: " + (at == std::string::npos
                                                  ? line + "?"
                                                  : report.substr(at, report.find('\n', at) - at)));
            }
        // The violation examples are quoted up to the next line that starts with "-".
        if (const size_t at = report.find("Esempi di violazioni"); at != std::string::npos)
            out.Fault("Calcoli rete: " + report.substr(at, report.find("\n-", at) - at));
        // Incomplete calculations are a fault unless only the unjudged bands explain them.
        if (const size_t at = report.find("Calcoli incompleti"); at != std::string::npos && !bandsOnly)
            out.Fault("Calcoli rete: " + report.substr(at, report.find("\n\n", at) - at));
    }
    if (const int canali = TabIndex(f, PageCalcoliCanali); canali >= 0) {
        f.TabControl->SelectByUser(canali);
        TStringList& items = *f.CanaliReport.Messages->Items;
        if (items.Count() > 0) {
            // Any message on this page is a fault; the lines below group them by kind.
            out.Fault("Calcoli canali: " + std::to_string(items.Count()) + " messages");
            // One line a kind of message: cell names and figures left out,
            // with how often it came and its first text.
            std::map<std::string, std::pair<int, std::string>> kinds;
            for (int i = 0; i < items.Count(); ++i) {
                const std::string text = items.Strings(i);
                const size_t colon = text.find(':');
                // The kind is the text after the first colon with each digit made "#", so "A1:
                // livello 93" and "B2: livello 95" count as one kind; the first text of each is
                // kept.
                std::string kind = colon == std::string::npos ? text : text.substr(colon + 1);
                for (char& ch : kind)
                    if (ch >= '0' && ch <= '9') ch = '#';
                auto& [count, first] = kinds[kind];
                if (count++ == 0) first = text;
            }
            for (const auto& [kind, seen] : kinds)
                out.Fault("  " + std::to_string(seen.first) + " x " + seen.second);
        }
        // The outlets are checked only once this page has been selected, their lists read after
        // the channel calculation.
        CheckOutlets(project, c, out);
    }
    return out;
}

void WriteOutcome(const std::string& name, const TOutcome& out) {
    // Written under the build folder; failures to create or remove are ignored.
    const std::filesystem::path folder =
        std::filesystem::path(OV_BUILD_DIR) / "test-artefacts" / "design-sweep";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // A ".refused" file left by an earlier run is removed first, so one remains only for a case
    // refused now; the ".txt" is rewritten each time.
    std::filesystem::remove(folder / (name + ".refused"), ignored);
    std::ofstream all(folder / (name + ".txt"));
    // "not designed" is a case neither designed nor giving a refusal text, as when the wizard was
    // never filled in.
    all << name << ": "
        << (out.designed          ? "designed"
            : out.refusal.empty() ? "not designed"
                                  : "refused")
        << "\n";
    if (!out.refusal.empty()) {
        all << "  refusal: " << out.refusal << "\n";
        // One line, name and refusal split by a tab.
        std::ofstream(folder / (name + ".refused")) << name << "\t" << out.refusal << "\n";
    }
    if (!out.served.empty()) all << "  " << out.served << "\n";
    for (const std::string& fault : out.faults) all << "  " << fault << "\n";
}
}  // namespace

// The case's name in the wizard's words, e.g. "TS_Modulare_Unite_Ms4_LungoScala_C21_2x8x4x1"; more
// than one cable with Default placement prints "_LungoScala" too, and channels 21 to 25 add
// nothing.
std::string Name(const TSweepCase& c) {
    std::ostringstream s;
    s << (c.kind == Ter ? "T" : c.kind == Sat ? "S" : "TS");
    if (c.kind != Sat) s << (c.wideband ? "_LargaBanda" : "_Modulare");
    if (c.kind == TerSat) s << (c.separate ? "_Separate" : "_Unite");
    if (c.kind != Ter) {
        if (c.cables == 1)
            s << "_Monocavo";
        else
            s << "_Ms" << c.cables
              << (c.option == Radial        ? "_Radiale"
                  : c.option == InApartment ? "_InAppartamento"
                                            : "_LungoScala");
    }
    switch (c.channels) {
        case Channel21: s << "_C21"; break;
        case Channel60: s << "_C60"; break;
        case Channels21To23: s << "_C21a23"; break;
        case Channels21To40: s << "_C21a40"; break;
        case Channels21To60: s << "_C21a60"; break;
        case Channels21To69: s << "_C21a69"; break;
        case Channels21To25: break;
    }
    s << "_" << c.staircases << "x" << c.floors << "x" << c.flats << "x" << c.outlets;
    if (c.channelsKept >= 0) s << "_K" << c.channelsKept;
    if (c.headEndDistance >= 0) s << "_D" << c.headEndDistance;
    if (c.topFloorDistance >= 0) s << "_Dt" << c.topFloorDistance;
    if (c.antennaDistance >= 0) s << "_Da" << c.antennaDistance;
    if (c.lnbDistance >= 0) s << "_Dl" << c.lnbDistance;
    return s.str();
}


std::string VariantName(const TSweepCase& c) {
    const std::string name = Name(c);
    // Everything up to the last "_", the building, when the case sets no kept count or distance:
    // "TS_Monocavo_C21_1x4x2x1" gives "TS_Monocavo_C21"; otherwise only the last of those is cut.
    return name.substr(0, name.rfind('_'));
}

// googletest prints a case's parameter with this, so failures show the name.
void PrintTo(const TSweepCase& c, std::ostream* os) { *os << Name(c); }

TOutcome Design(const TSweepCase& c) { return Design(c, nullptr); }

TOutcome Design(const TSweepCase& c, const std::function<void(TAntenne&)>& looked) {
    // Each design runs in a program of its own started with the default library, so no case sees
    // what another left.
    ScopedProgram program;
    TAntenne& f = StartWithDefaultLibrary(program);
    TOutcome out = DesignAsAPerson(f, c);
    // The outcome is written before the caller looks, and the caller looks while the program is
    // still alive; it ends when Design returns.
    WriteOutcome(Name(c), out);
    if (looked) looked(f);
    return out;
}

}  // namespace design_sweep
