/*
 * Runs the whole program headless for one test. The constructor captures every program-wide
 * pointer and the application title in Saved, points the settings variable at a file in the test's
 * own folder, drops forms and scripted answers left by an earlier program, and stores
 * "ProgramDir". Start then sets the command line, calls StartProgram and shows the main form. The
 * destructor frees the forms, puts back each captured global and the title, and restores or
 * removes the settings variable. The free helpers draw cells on a project's grids or click through
 * the design wizard for tests that need a drawn project.
 */
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/main_form.h"
#include "app/program.h"
#include "autodesign/wizard.h"
#include "cells/outlets.h"
#include "cells/prototypes.h"
#include "cells/sources.h"
#include "cells/taps.h"
#include "cells/terminations.h"
#include "core/globals.h"
#include "core/ini.h"
#include "document/grid.h"
#include "document/project.h"
#include "platform/application.h"

namespace {
constexpr const char* SettingsEnv = "ORDIVEX_VARNE_SETTINGS";
}

// The default member initialisers read the globals at the moment `new Saved` runs in the
// constructor's initialiser list, so they hold the values from before this program replaces them.
struct ScopedProgram::Saved {
    TIni* ini = Ini;
    TGestoreErrori* reporter = GestoreErrori;
    TCanalizzazioni* plans = Canalizzazioni;
    TCanalizzazione* italia = CanalizzazioneItalia;
    TCanalizzazione* europa = CanalizzazioneEuropa;
    TSistemiBande* systems = SistemiBande;
    TSistemaBande* system2 = SistemaBande2;
    TSistemaBande* system3 = SistemaBande3;
    TSistemaBande* current = SistemaBandeCorrente;
    TLibrerie* libraries = Librerie;
    TUltimiComponenti* prototypes = UltimiComponenti;
    TOpzioni* options = Opzioni;
    AnsiString title = Application->Title;
};

// settingsPath_ is built from dir_, which is declared before it in the class and so is already
// constructed.
ScopedProgram::ScopedProgram(bool defaultLibrary) : settingsPath_(dir_.File("settings")), saved_(new Saved) {
    if (const char* env = std::getenv(SettingsEnv)) {
        hadSettingsEnv_ = true;
        savedSettingsEnv_ = env;
    }
    ::setenv(SettingsEnv, settingsPath_.c_str(), 1);
    // Forms and scripted dialog answers from an earlier program in the same process are cleared
    // before the event loop is touched.
    Application->DestroyForms();
    Application->Script().Reset();
    // Headless, a run with no form returns at once and clears the ending an
    // earlier program asked for (Esci, the start-up wizard closed).
    if (!Application->Backend()) {
        Application->Run();
    } else if (Application->Terminated()) {
        // With a back end the loop runs until it is told to end: told at once.
        Application->Backend()->Post([] { Application->Backend()->Quit(); });
        Application->Run();
    }
    // Written only after the settings variable names the test's file, so the value lands in that
    // file and not in an earlier one.
    Store("ProgramDir", dir_.Path() + "/");
    // The temporary stream closes at the end of the statement, leaving an empty file.
    if (defaultLibrary) std::ofstream(dir_.File("Varne.alb")) << "";
}

ScopedProgram::~ScopedProgram() {
    Application->DestroyForms();
    Application->Script().Reset();
    // The arguments Start passed are cleared so a later program in the same process starts with
    // none.
    Application->SetCommandLine(0, nullptr);
    CommandLineFile.clear();
    Ini = saved_->ini;
    GestoreErrori = saved_->reporter;
    Canalizzazioni = saved_->plans;
    CanalizzazioneItalia = saved_->italia;
    CanalizzazioneEuropa = saved_->europa;
    SistemiBande = saved_->systems;
    SistemaBande2 = saved_->system2;
    SistemaBande3 = saved_->system3;
    SistemaBandeCorrente = saved_->current;
    Librerie = saved_->libraries;
    UltimiComponenti = saved_->prototypes;
    Opzioni = saved_->options;
    Application->Title = saved_->title;
    // Deleted only after every global and the title have been read back from it; copying is
    // deleted, so this object is its only owner.
    delete saved_;
    // A variable that was unset before the test is removed rather than left naming the test's
    // settings file.
    if (hadSettingsEnv_)
        ::setenv(SettingsEnv, savedSettingsEnv_.c_str(), 1);
    else
        ::unsetenv(SettingsEnv);
}

void ScopedProgram::Store(const AnsiString& name, const AnsiString& value) {
    TIni ini;
    ini.WriteString(name, value);
}

AnsiString ScopedProgram::Stored(const AnsiString& name) const {
    TIni ini;
    return ini.String(name);
}

TAntenne& ScopedProgram::Start(const std::vector<std::string>& arguments, bool startWizard) {
    // The first element stands for the program name, so the test's arguments follow from the
    // second on, as the entry point receives them.
    std::vector<const char*> argv{"ordivex-varne"};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    Application->SetCommandLine(static_cast<int>(argv.size()), argv.data());
    StartProgram();
    started_ = true;
    // Set before Show, so the first activation already knows whether to offer the wizard.
    Antenne->FirstActivation = startWizard;
    Antenne->Show();
    return *Antenne;
}

void DrawTwoTaps(TProgetto& project, bool closed, bool described) {
    constexpr int32_t column = 37;  // the terminal's line leaves here
    TGridData& grid = *project.NetworkGrid;
    // Rows 1 and 2 each get a tap at the terminal's column and its outlet one column to the right;
    // the termination goes on row 3, below both.
    for (int32_t row : {1, 2}) {
        auto tapOwned = std::make_unique<TDerivatore>(&grid, 0, 0, column, row, 1, 1);
        auto* tap = tapOwned.get();
        tap->Described = described;
        // InsertCell takes the cell over; the raw pointer was kept only to set Described before
        // the move, and a refused insert fails the test without stopping it.
        EXPECT_TRUE(grid.InsertCell(std::move(tapOwned), false, 0));
        auto outletOwned = std::make_unique<TPresaD>(&grid, 3, 0, column + 1, row, CodeEndOutlet, 1);
        auto* outlet = outletOwned.get();
        outlet->Described = described;
        EXPECT_TRUE(grid.InsertCell(std::move(outletOwned), false, 0));
    }
    if (closed) {
        auto terminationOwned = std::make_unique<TChiusura>(&grid, 0, 0, column, 3, 1);
        auto* termination = terminationOwned.get();
        termination->Described = 1;
        EXPECT_TRUE(grid.InsertCell(std::move(terminationOwned), false, 0));
    }
    grid.SetModified(ModAll);
}

TCella* DrawHeadEndAntenna(TProgetto& project) {
    TGridData& headEnd = *project.HeadEndGrid;
    // Rows - 2 is the row above the terminal's: in a grid of 10 rows the antenna goes on row 8.
    auto owned = std::make_unique<TAntenna>(&headEnd, 0, 0, 37, headEnd.Rows - 2);
    TCella* antenna = owned.get();
    antenna->Described = 1;
    // The pointer stays valid because the grid now owns the cell; null when InsertCell refused it.
    return headEnd.InsertCell(std::move(owned), false, 0) ? antenna : nullptr;
}

void ConfirmNextStep(TAntenne& form) {
    Application->Script().AnswerShowModal<TAutoProgetto>([](TAutoProgetto& w) {
        // Page by page to "Fine", changing nothing (a wizard not yet shown
        // since the project was made opens on its first page).
        for (int page = 0; page < WizardPages && w.ModalResult.Get() == mrNone; ++page) w.BAvanti->Click();
        // If the pages ran out before "Fine", the result is still mrNone and this check fails.
        EXPECT_EQ(w.ModalResult.Get(), WizardDone);
        EXPECT_FALSE(w.Opz().DesignRequested);
    });
    // The answer is registered before the click because the click opens the wizard modally and the
    // script answers it at that moment.
    form.NextButton->Click();
}
