// "Strumenti > Determinazione automatica componenti" on networks drawn or
// designed, run from the menu with the frequency picked in its form: what
// the message says of the head end's outputs, of the outlets and of the
// components the choice changed, and what it leaves modified.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "autodesign/wizard.h"
#include "cells/cables.h"
#include "cells/custom_cell.h"
#include "cells/head_end.h"
#include "cells/library_cells.h"
#include "cells/outlets.h"
#include "cells/pass_links.h"
#include "core/band_systems.h"
#include "core/globals.h"
#include "core/libraries.h"
#include "core/options.h"
#include "document/grid.h"
#include "document/project.h"
#include "platform/application.h"
#include "support/default_library_folder.h"
#include "support/design_components.h"
#include "support/library_program.h"
#include "support/program_fixture.h"

namespace {

TScript& Script() { return Application->Script(); }

// The article of the default library with that code.
std::unique_ptr<TCella> Article(const char* code) {
    TLibreria* library = Librerie->Find(DefaultLibraryName);
    if (!library || !library->Open(false)) return nullptr;
    std::unique_ptr<TCella> cell = ReadLibraryCell(*library, code);
    library->Close();
    return cell;
}

// An article placed on a square of a grid, as the codes panel places it.
TCella* Place(TGridData& grid, std::unique_ptr<TCella> cell, int32_t column, int32_t row) {
    if (!cell) return nullptr;
    cell->Owner = &grid;
    cell->Column = column;
    cell->Row = row;
    TCella* placed = cell.get();
    return grid.InsertCell(std::move(cell), false, 0) ? placed : nullptr;
}

TCella* Place(TGridData& grid, const char* code, int32_t column, int32_t row) {
    return Place(grid, Article(code), column, row);
}

TCella* Named(TGridData& grid, const AnsiString& shortCode) {
    for (TCella* c = grid.Anchor; c; c = c->NextCell)
        if (c->GetShortCode() == shortCode) return c;
    return nullptr;
}

// The band the picker's item calculates at (the item before it in the list).
int BandOfItem(int item) { return item + 1; }

// The command from the menu, the picker's item chosen and "Ok": the one
// message it shows ("" when none).
std::string ChooseComponents(TAntenne& f, int item) {
    Script().Reset();
    Script().AnswerShowModal<TAutoProgetto>([item](TAutoProgetto& w) {
        w.FrequencyPicker->ItemIndex = item;
        w.BAvanti->Click();
    });
    f.Speciali1->Click();  // the menu opens before its item is chosen
    EXPECT_TRUE(f.DetAutComp1->Enabled);
    f.DetAutComp1->Click();
    EXPECT_LE(Script().MessageBoxes.size(), 1u);
    return Script().MessageBoxes.empty() ? std::string() : Script().MessageBoxes.back().Text;
}

// A new project with the default library in the program's folder, its
// head-end terminal given two lines.
TTesta* TwoLineTerminal(ScopedProgram& program, TAntenne& f) {
    CopyDefaultLibrary(program);
    EndSplash();
    auto* terminal = dynamic_cast<TTesta*>(f.CurrentProject->NetworkGrid->Anchor);
    if (terminal) terminal->SetLineCount(2);
    return terminal;
}

std::string Head(int item) {
    return "Determinazione componenti con calcolo a " +
           FloatToStr(SistemaBandeCorrente->bands[static_cast<size_t>(BandOfItem(item))].reference) + " MHz ";
}

constexpr const char* Other = " Verificare i risultati nelle altre bande tramite i calcoli di rete.";
constexpr int ItemBandV = 4;  // 862 MHz
constexpr int ItemSat3 = 7;   // 1750 MHz

}  // namespace

// A head-end terminal of two lines, the first one run with a cable to an
// outlet four rows below it and nothing on the second: the second asks
// nothing. The outlet without an article gets one, the message says so and
// the run succeeds; run again, nothing changes, and the message says that
// too.
TEST(AutoChoice, AutoChoiceUnusedOutputAsksNothing) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    TTesta* terminal = TwoLineTerminal(program, f);
    ASSERT_NE(terminal, nullptr);
    TProgetto& project = *f.CurrentProject;
    TGridData& grid = *project.NetworkGrid;
    const int32_t column = terminal->Column + 1;  // where line 1 leaves
    for (int32_t row = 1; row <= 3; ++row)
        ASSERT_NE(Place(grid, std::make_unique<TNCavo>(&grid, 0, 0, column, row, 0, 0), column, row),
                  nullptr);
    ASSERT_NE(
        Place(grid, std::make_unique<TPresaD>(&grid, 0, 0, column, 4, CodeTerminatedOutlet, 1), column, 4),
        nullptr);
    grid.SetModified(ModAll);
    ConfirmNextStep(f);
    ASSERT_EQ(project.Step, 2);
    auto* cable = dynamic_cast<TNCavo*>(OutputNeighbour(*terminal, 0));
    ASSERT_NE(cable, nullptr);
    ASSERT_TRUE(ReadLibraryCell(*Librerie, DefaultLibraryName, *cable, "GCX-10"));
    cable->SetLength(10.0f);
    cable->Described = 1;
    ASSERT_EQ(OutputNeighbour(*terminal, 1), nullptr);
    TCella* outlet = grid.FirstOutlet;
    ASSERT_NE(outlet, nullptr);
    ASSERT_FALSE(outlet->Described);

    project.Modified = false;
    const std::string first = ChooseComponents(f, ItemSat3);
    ASSERT_TRUE(outlet->Described);
    ASSERT_FALSE(outlet->Code.empty());
    EXPECT_EQ(first, Head(ItemSat3) + "completata con successo. Cambiato 1 componente: " +
                         outlet->GetShortCode() + " (" + outlet->Code + ")." + Other);
    EXPECT_TRUE(project.Modified);
    EXPECT_TRUE(f.FindPage(PageCalcoliRete));

    project.Modified = false;
    const std::string again = ChooseComponents(f, ItemBandV);
    EXPECT_EQ(again, Head(ItemBandV) + "completata con successo. Nessun articolo è stato cambiato." + Other);
    EXPECT_FALSE(project.Modified);
}

// The custom component of the guide (CP-1-2 with the end tap GDN-2-10 in
// its structure) under the first of the terminal's two lines, a GP-T1-T on
// each of its outputs; its footprint stands also under the second line,
// which has no input there and feeds nothing. Both outlets get the band
// through the component: the choice succeeds, naming no line, and changes
// nothing. With the second outlet's article taken away, the choice gives it
// one.
TEST(AutoChoice, AutoChoiceNamesTheRightLine) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    TTesta* terminal = TwoLineTerminal(program, f);
    ASSERT_NE(terminal, nullptr);
    TProgetto& project = *f.CurrentProject;
    TGridData& grid = *project.NetworkGrid;
    const int32_t column = terminal->Column + 1;
    auto* custom = dynamic_cast<TCellaCustom*>(Place(grid, "CP-1-2", column, 1));
    ASSERT_NE(custom, nullptr);
    ASSERT_GE(custom->FootprintColumns, 2);  // under both lines
    TGridData& structure = *GridOf(custom->Structure.get());
    TCella* splitter = structure.CellAt(1, 1);
    ASSERT_TRUE(splitter && splitter->Code == "GS-2");
    ASSERT_TRUE(structure.RemoveCell(splitter, false, 0));
    ASSERT_NE(Place(structure, "GDN-2-10", 1, 1), nullptr);
    custom->MapAnchors();
    TCella* outlets[2] = {Place(grid, "GP-T1-T", column, 3), Place(grid, "GP-T1-T", column + 1, 3)};
    for (TCella* o : outlets) ASSERT_NE(o, nullptr);
    for (TCella* o : outlets) o->Described = 1;
    custom->Described = 1;
    grid.SetModified(ModAll);
    ConfirmNextStep(f);
    ASSERT_EQ(project.Step, 2);
    ASSERT_EQ(OutputNeighbour(*terminal, 0), custom);

    for (int item : {ItemBandV, ItemSat3}) {
        SCOPED_TRACE(item);
        project.Modified = false;
        EXPECT_EQ(ChooseComponents(f, item),
                  Head(item) + "completata con successo. Nessun articolo è stato cambiato." + Other);
        EXPECT_FALSE(project.Modified);
        EXPECT_EQ(custom->Code, "CP-1-2");
    }

    // The second outlet without its article: the choice reaches it through
    // the component's second output.
    TCella* second = outlets[1];
    const AnsiString article = second->Code;
    second->Code = "";
    second->Described = 0;
    grid.SetModified(ModAll);
    const std::string message = ChooseComponents(f, ItemBandV);
    EXPECT_TRUE(second->Described);
    EXPECT_EQ(second->Code, article);
    EXPECT_EQ(message, Head(ItemBandV) + "completata con successo. Cambiato 1 componente: " +
                           second->GetShortCode() + " (" + article + ")." + Other);
}

namespace {

// The wizard's terrestrial network of one staircase of floors floors of
// apartments flats, each with one outlet.
void DesignRiser(TAntenne& f, int floors, int apartments) {
    Script().Reset();
    Script().AnswerShowModal<TAutoProgetto>([floors, apartments](TAutoProgetto& w) {
        SetBuilding(w, 1, floors, apartments, TAppartamento{1, 0, 0, 0, 5, 5}, 0);
        ChooseAndFinish(w, {ChoiceTerrestre, ChoiceRete});
    });
    f.Autoprogetto1->Click();
}

std::string FileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// A wizard design whose riser cables are lengthened to the most the form
// takes: the taps the choice changes are named with their new articles and
// stay so; the band, the output and the two outlets that no one level
// serves are named with the level the farther asks and the most the nearer
// bears, as the outlets' attenuations give them. The design as it came
// changes nothing: it is not modified, and its file stays byte for byte.
TEST(AutoChoice, AutoChoiceSaysWhatChanged) {
    const struct {
        int floors, apartments;
        std::vector<const char*> risers;
    } cases[] = {{3, 2, {"C1", "C4", "C7"}}, {2, 1, {"C1", "C4"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.floors) + " floors");
        ScopedProgram program;
        TAntenne& f = program.Start();
        CopyDefaultLibrary(program);
        EndSplash();
        DesignRiser(f, c.floors, c.apartments);
        TProgetto& project = *f.CurrentProject;
        ASSERT_EQ(project.Step, 2);
        TGridData& grid = *project.NetworkGrid;

        // As designed: nothing to change, nothing modified, the file the same.
        const std::string file = program.Dir().File("riser.ant");
        Script().Reset();
        Script().AnswerFileDialog(file);
        f.SalvaconNome1->Click();
        const std::string saved = FileBytes(file);
        ASSERT_FALSE(saved.empty());
        ASSERT_FALSE(project.Modified);
        EXPECT_EQ(ChooseComponents(f, ItemBandV),
                  Head(ItemBandV) + "completata con successo. Nessun articolo è stato cambiato." + Other);
        EXPECT_FALSE(project.Modified);
        f.Salva1->Click();
        EXPECT_EQ(FileBytes(file), saved);

        for (const char* name : c.risers) {
            auto* riser = dynamic_cast<TNCavo*>(Named(grid, name));
            ASSERT_NE(riser, nullptr) << name;
            riser->SetLength(200.0f);
        }
        grid.SetModified(ModAll);
        std::vector<std::pair<AnsiString, AnsiString>> taps;
        for (TCella* cell = grid.Anchor->NextCell; cell; cell = cell->NextCell)
            if (cell->GetShortCode()[0] == 'R') taps.push_back({cell->GetShortCode(), cell->Code});
        ASSERT_FALSE(taps.empty());

        const int band = BandOfItem(ItemBandV);
        const std::string message = ChooseComponents(f, ItemBandV);
        SCOPED_TRACE(message);
        // The taps that took another article, as the message lists them.
        std::string changed;
        int count = 0;
        for (const auto& [name, code] : taps) {
            TCella* tap = Named(grid, name);
            ASSERT_NE(tap, nullptr);
            if (tap->Code == code) continue;
            changed += (changed.empty() ? "" : ", ") + name + " (" + tap->Code + ")";
            ++count;
        }
        ASSERT_GT(count, 0);
        const size_t last = changed.rfind(", ");
        if (last != std::string::npos) changed.replace(last, 2, " e ");
        EXPECT_NE(message.find((count == 1 ? "Cambiato 1 componente, che resta come scelto: "
                                           : "Cambiati " + std::to_string(count) +
                                                 " componenti, che restano come scelti: ") +
                               changed + ". Verificare i risultati tramite i calcoli di rete."),
                  std::string::npos);
        EXPECT_EQ(
            message.rfind(Head(ItemBandV) + "eseguita, ma in banda " +
                              SistemaBandeCorrente->bands[static_cast<size_t>(band)].bandName +
                              ", all'uscita 1 del Terminale di Testa, nessun livello porta tutte le sue "
                              "prese entro i livelli ammessi: ",
                          0),
            0u);
        EXPECT_EQ(message.find("non completata"), std::string::npos);
        EXPECT_EQ(message.find("struttura"), std::string::npos);
        EXPECT_TRUE(project.Modified);

        // The figures: the least level the outlet of the greatest attenuation
        // asks, and the most the outlet of the least attenuation bears, at
        // the output, as "Calcoli rete" works them out.
        TAttenuazioniPrese a;
        project.ComputeOutletAttenuations(a);
        const double asks = double(Opzioni->limits[band][LimitSigMin]) + a.GreatestAttenuation[0][band];
        const double bears = double(Opzioni->limits[band][LimitSigMax]) + a.LeastAttenuation[0][band];
        ASSERT_GT(asks, bears);
        const std::vector<AnsiString> figures = FormatFigures({asks, bears});
        const std::string far = "P" + std::to_string(a.GreatestAt[0][band]);
        const std::string near = "P" + std::to_string(a.LeastAt[0][band]);
        EXPECT_NE(message.find("la presa " + far + " chiede all'uscita almeno " + figures[0] +
                               " dBµV, la presa " + near + " ne sopporta al più " + figures[1] + " dBµV."),
                  std::string::npos);

        // The file saved holds the taps the message names.
        f.Salva1->Click();
        EXPECT_NE(FileBytes(file), saved);
    }
}
