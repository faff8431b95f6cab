// The main menu headless: every item's caption and shortcut, the rules by
// which the menus open, and the commands.
#include <gtest/gtest.h>

#include <fstream>

#include "app/estimate_page.h"
#include "app/main_form.h"
#include "app/mast_page.h"
#include "app/program.h"
#include "autodesign/wizard.h"
#include "cells/cables.h"
#include "cells/outlets.h"
#include "cells/sources.h"
#include "cells/taps.h"
#include "cells/terminations.h"
#include "core/globals.h"
#include "core/options.h"
#include "dialogs/codes_palette.h"
#include "dialogs/component_palette.h"
#include "dialogs/customer_data.h"
#include "dialogs/mast_sizing.h"
#include "dialogs/options_form.h"
#include "dialogs/scheme_size.h"
#include "document/copy_buffer.h"
#include "document/copy_data.h"
#include "document/grid.h"
#include "document/project.h"
#include "platform/application.h"
#include "platform/comctrls.h"
#include "platform/utf8.h"
#include "support/program_fixture.h"
#include "view/draw_window.h"

namespace {

// Shorthand for the application's script, which holds the answers queued for dialogs, message
// boxes, modal forms and popups, and records each one the code shows.
TScript& Script() { return Application->Script(); }

// ---------------------------------------------------------------- captions

TEST(MainMenu, EveryItemHasItsCaptionAndShortcut) {
    // The program lives for this test's scope, and Start hands back the main form whose menu items
    // are read below.
    ScopedProgram program;
    TAntenne& f = program.Start();
    // One row per menu item: the item, its exact caption with the '&' that marks the access key,
    // and the text of its shortcut, where an empty text means the item has none.
    const struct {
        TMenuItem* item;
        const char* caption;
        const char* shortcut;
    } items[] = {
        {f.File1, "&File", ""},
        {f.New1, "&Nuovo", ""},
        {f.Open1, "&Apri", ""},
        {f.Salva1, "&Salva", ""},
        {f.SalvaconNome1, "Salva &con Nome", ""},
        {f.Daticommittente1, "Dati &progettuali", ""},
        {f.Nuovalibreria, "Nuova &libreria", ""},
        {f.Esci1, "&Esci", ""},
        {f.Stampa2, "&Stampa", ""},
        {f.SRete, "&Rete (disegno)", ""},
        {f.STesta, "&Testa (disegno)", ""},
        {f.SElencoRete, "Elenco componenti di ret&e", ""},
        {f.SElenco, "Elenco componenti di test&a", ""},
        {f.STutto, "&Schemi ed elenco", ""},
        {f.SCalcoli, "&Calcoli", ""},
        {f.SArea, "Area sele&zionata", ""},
        {f.SPreventivo, "&Preventivo", ""},
        {f.Impostastampante1, "&Imposta stampante", ""},
        {f.SRelazioneSostegno, "Relazione s&ostegno", ""},
        {f.SRelazioneScariche, "Relazione scariche at&mosferiche", ""},
        {f.SCapitolato, "Capito&lato", ""},
        {f.SDichiarazione, "&Dichiarazione di conformità", ""},
        {f.SSelezione, "Sele&zione", ""},
        {f.Modify1, "&Modifica", ""},
        {f.Annulla1, "&Annulla", ""},
        {f.Taglia1, "&Taglia", ""},
        {f.Copia1, "&Copia", ""},
        {f.Incolla1, "&Incolla", ""},
        {f.IncollaS, "Incolla &speculare", ""},
        {f.IncollaR, "Incolla &ruotato", ""},
        {f.Ruota90, "90°", ""},
        {f.Ruota180, "180°", ""},
        {f.Ruota270, "270°", ""},
        {f.Elimina1, "&Elimina", ""},
        {f.BEliminaPreventivo, "&Elimina linea preventivo", ""},
        {f.EliminaDescrizioni, "Elimina descrizioni componenti", ""},
        {f.EliminaDCavi, "Cavi", ""},
        {f.EliminaDPrese, "Prese", ""},
        {f.EliminaDTutti, "Tutti", ""},
        {f.Visualizza1, "&Visualizza", ""},
        {f.ZoomAvanti, "Zoom &avanti", "Ctrl+I"},
        {f.ZoomIndietro, "Zoom &indietro", "Ctrl+O"},
        {f.BarraStrumenti, "&Barra Strumenti", ""},
        {f.PannelloCodici, "Pannello codici", ""},
        {f.VisualizzaAttenuazioni, "Attenuazioni e &lunghezze", ""},
        {f.Informazioni, "Informazioni", ""},
        {f.Attiva, "Attiva", ""},
        {f.Attenuazioni, "Attenuazioni", ""},
        {f.SegnaliLimite, "Segnali richiesti", ""},
        {f.CanaliGenerati, "Canali generati", ""},
        {f.CanaliDistribuiti, "Canali distribuiti", ""},
        {f.Evidenzia, "Evidenzia", ""},
        {f.CaviND, "Cavi non definiti", ""},
        {f.ComponentiCND, "Componenti calcoli non definiti", ""},
        {f.ComponentiND, "Componenti non definiti", ""},
        {f.MDimensioneSchemi, "&Dimensione schemi", ""},
        {f.MOpzioni, "&Opzioni", ""},
        {f.Personalizzazione, "&Personalizzazione", ""},
        {f.Trova1, "&Trova", ""},
        {f.CavoND, "Cavo non definito", ""},
        {f.ComponenteCND, "Componente calcoli non definito", ""},
        {f.ComponenteND, "Componente non definito", ""},
        {f.Calcoli1, "&Calcoli", ""},
        {f.Segnalialleprese1, "&Attenuazione alle prese", ""},
        {f.Limititerminaleditesta1, "Segnali &richiesti ai componenti", ""},
        {f.Attenuazionetraleprese1, "Se&parazione tra le prese", ""},
        {f.CanaliComponenti, "Ca&nali ai componenti", ""},
        {f.Cancellacalcoli1, "&Cancella calcoli", ""},
        {f.Speciali1, "S&trumenti", ""},
        {f.DetAutComp1, "Determinazione automatica &componenti", ""},
        {f.DetAutSost, "Determinazione automatica &sostegno", ""},
        {f.Autoprogetto1, "Autoprogetto", ""},
        {f.GestioneLibrerie1, "Gestione librerie", ""},
        {f.Aiuto1, "&Aiuto", ""},
        {f.Info1, "&Info", ""},
    };
    // Captions are compared as stored, ampersands included; the shortcut check streams the caption
    // so a failing row names its item.
    for (const auto& i : items) {
        EXPECT_EQ(i.item->Caption.Get(), i.caption);
        EXPECT_EQ(ShortCutToText(i.item->ShortCut), i.shortcut) << i.caption;
    }
    // The menu bar must hold exactly eight top-level items, in this order; the count is asserted
    // first so the indexed loop cannot run past the end.
    const char* top[] = {"&File",  "&Stampa",  "&Modifica",  "&Visualizza",
                         "&Trova", "&Calcoli", "S&trumenti", "&Aiuto"};
    ASSERT_EQ(f.MainMenu->Items->Count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.MainMenu->Items->Items[i]->Caption.Get(), top[i]);
    // The shortcut reaches its item through the form.
    EXPECT_EQ(f.DrawWindow->DefaultColWidth.Get(), 42);
    f.Visualizza1->Click();
    f.HandleKeyDown('I', TShiftState{ssCtrl});
    EXPECT_EQ(f.DrawWindow->DefaultColWidth.Get(), 21);
}

// ---------------------------------------------------------------- menus opening

TEST(MainMenu, MenusOpenByTheProjectsState) {
    // Every test in this suite starts from a fresh program, so the first checks below see the
    // state straight after Start.
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    // The print items have their own suite (main_form_print_test).
    auto openAll = [&] {
        for (int i = 0; i < f.MainMenu->Items->Count(); ++i) f.MainMenu->Items->Items[i]->Click();
    };
    // Step 1 on "Rete", nothing modified.
    openAll();
    // A fresh project is unmodified, so "Salva" is off while "Salva con Nome" stays on.
    EXPECT_FALSE(f.Salva1->Enabled);
    EXPECT_TRUE(f.New1->Enabled && f.Open1->Enabled && f.SalvaconNome1->Enabled &&
                f.Daticommittente1->Enabled);
    EXPECT_TRUE(f.Nuovalibreria->Visible && f.Nuovalibreria->Enabled && f.GestioneLibrerie1->Enabled);
    EXPECT_TRUE(f.ZoomAvanti->Visible && f.ZoomAvanti->Enabled);
    // The view starts at the largest size, 42, so zooming out has no further step.
    EXPECT_FALSE(f.ZoomIndietro->Enabled);
    EXPECT_TRUE(f.BarraStrumenti->Enabled && f.MDimensioneSchemi->Enabled);
    // The attenuations and lengths are drawn only at step 2, so the item is off at step 1.
    EXPECT_FALSE(f.VisualizzaAttenuazioni->Enabled);
    EXPECT_FALSE(f.BarraStrumenti->Checked);  // the start turned it off
    EXPECT_FALSE(f.CavoND->Enabled || f.ComponenteCND->Enabled || f.ComponenteND->Enabled);
    EXPECT_FALSE(f.Segnalialleprese1->Enabled || f.Cancellacalcoli1->Enabled);
    EXPECT_TRUE(f.DetAutSost->Enabled && f.Info1->Enabled && f.Impostastampante1->Enabled);
    EXPECT_TRUE(f.Modify1->Visible);
    EXPECT_TRUE(f.Annulla1->Visible);
    // Nothing has been done yet, so undo is off and keeps its plain caption.
    EXPECT_FALSE(f.Annulla1->Enabled);
    EXPECT_EQ(f.Annulla1->Caption.Get(), "&Annulla");
    EXPECT_FALSE(f.EliminaDescrizioni->Visible);
    EXPECT_FALSE(f.BEliminaPreventivo->Visible);
    // The automatic choice of components is off at step 1 and turns on at step 2.
    EXPECT_FALSE(f.DetAutComp1->Enabled);
    EXPECT_TRUE(f.Autoprogetto1->Enabled);

    // A drawing edit: the undo item takes the popup's caption; modified enables "&Salva".
    DrawTwoTaps(project);
    // A cable is put in and taken out again through the grid's own calls; the drawing ends as it
    // was, but the undo item must now be enabled, as checked below.
    auto cableOwned = std::make_unique<TNCavo>(project.NetworkGrid, 0, 0, 40, 10, 0, 0);
    // The raw pointer is kept before ownership moves into the grid, so that RemoveCell can still
    // name the cell.
    auto* cable = cableOwned.get();
    ASSERT_TRUE(project.NetworkGrid->InsertCell(std::move(cableOwned), true, 0));
    ASSERT_TRUE(project.NetworkGrid->RemoveCell(cable, true, 0));
    // Modified is set by hand, because the "Salva" check rests on this flag.
    project.Modified = true;
    // A three by three selection, columns 30 to 32 and rows 5 to 7, is what turns on "Elimina",
    // "Taglia" and "Copia".
    f.DrawWindow->Selection = TGridRect{30, 5, 32, 7};
    openAll();
    EXPECT_TRUE(f.Salva1->Enabled);
    EXPECT_TRUE(f.Annulla1->Enabled);
    // The main menu's undo item copies its caption from the drawing window's popup item, so both
    // always describe the same step.
    EXPECT_EQ(f.Annulla1->Caption.Get(), f.DrawWindow->ItemUndo->Caption.Get());
    EXPECT_TRUE(f.Elimina1->Enabled && f.Taglia1->Enabled && f.Copia1->Enabled);
    EXPECT_FALSE(f.Incolla1->Enabled || f.IncollaS->Enabled || f.IncollaR->Enabled);  // nothing copied yet
    EXPECT_FALSE(f.DetAutComp1->Enabled);

    // Step 2: the finding and calculation items, the descriptions, no palette items.
    ConfirmNextStep(f);
    ASSERT_EQ(project.Step, 2);
    openAll();
    // At step 2 the palette and the scheme sizes are no longer offered.
    EXPECT_FALSE(f.BarraStrumenti->Enabled || f.MDimensioneSchemi->Enabled);
    EXPECT_TRUE(f.VisualizzaAttenuazioni->Enabled);
    EXPECT_TRUE(f.CavoND->Enabled && f.ComponenteCND->Enabled && f.ComponenteND->Enabled);
    EXPECT_TRUE(f.Segnalialleprese1->Enabled && f.Limititerminaleditesta1->Enabled &&
                f.Attenuazionetraleprese1->Enabled && f.Cancellacalcoli1->Enabled);
    EXPECT_TRUE(f.EliminaDescrizioni->Visible);
    for (TMenuItem* item : {f.Annulla1, f.Taglia1, f.Copia1, f.Incolla1, f.IncollaS, f.IncollaR, f.Elimina1})
        EXPECT_FALSE(item->Visible) << item->Caption.Get();  // the step-2 popup has no drawing commands
    EXPECT_TRUE(f.DetAutComp1->Enabled);                     // its own table: main_window_design_test

    // On "Preventivo": no drawing window, no zoom.
    f.SelectPage("Preventivo");
    openAll();
    EXPECT_TRUE(f.Modify1->Visible);
    EXPECT_FALSE(f.ZoomAvanti->Visible || f.ZoomIndietro->Visible);
    EXPECT_FALSE(f.Annulla1->Visible || f.Elimina1->Visible || f.EliminaDescrizioni->Visible);
    EXPECT_FALSE(f.VisualizzaAttenuazioni->Enabled);
    // A line added by hand and chosen: its removal is offered where the line
    // is seen, and not from the drawing, which keeps the edit menu.
    TVoceListino item;
    item.Code = "X-1";
    item.Quantity = "1";
    item.Price = "5,00";
    item.CurrencyName = "Euro";
    ASSERT_TRUE(f.EstimatePage->AddEstimateItem(item));
    TStringGrid& estimate = *f.EstimatePage->GridPreventivo;
    // One square is chosen, column 6 of the row before the last; CanRemoveSelectedRow must accept
    // it before the menus open, or the visibility check below would test nothing.
    estimate.Selection = TGridRect{6, estimate.RowCount - 2, 6, estimate.RowCount - 2};
    ASSERT_TRUE(f.EstimatePage->CanRemoveSelectedRow());
    openAll();
    EXPECT_TRUE(f.BEliminaPreventivo->Visible);
    // Back on "Rete" the estimate item disappears again, while the edit menu is still shown.
    f.SelectPage("Rete");
    openAll();
    EXPECT_TRUE(f.Modify1->Visible);
    EXPECT_FALSE(f.BEliminaPreventivo->Visible);
    // On "Sostegno" the edit menu is hidden by selecting the page alone, with no menu opened.
    f.SelectPage("Sostegno");
    EXPECT_FALSE(f.Modify1->Visible);
}

// ---------------------------------------------------------------- files

TEST(MainMenuFiles, SaveAsksForANameOnlyForAnUntitledProject) {
    // The project starts untitled, so "Salva" behaves like "Salva con Nome" and asks for a file;
    // the answer must be queued before the click that shows the dialog.
    ScopedProgram program;
    TAntenne& f = program.Start();
    const std::string file = program.Dir().File("impianto.ant");
    Script().AnswerFileDialog(file);
    f.Salva1->Click();
    ASSERT_EQ(Script().Dialogs.size(), 1u);
    EXPECT_EQ(Script().Dialogs[0].Kind, TDialogKind::Save);
    // The save dialog offers only project files, through this filter.
    EXPECT_EQ(Script().Dialogs[0].Filter, "Progetto di Ordivex Varne (*.ant)|*.ant");
    EXPECT_EQ(f.CurrentProject->Name, file);
    EXPECT_TRUE(FileExists(file));
    // Once saved, the form's caption shows the full path in square brackets.
    EXPECT_EQ(f.Caption.Get(), "Ordivex Varne - [" + file + "]");
    // Named now: written again at once.
    f.CurrentProject->Modified = true;
    f.Salva1->Click();
    EXPECT_EQ(Script().Dialogs.size(), 1u);
    EXPECT_FALSE(f.CurrentProject->Modified);
    EXPECT_TRUE(FileExists(program.Dir().File("impianto.bak")));
}

// Saving over an existing file asks first, and Cancel must leave both the file and the project's
// name unchanged.
TEST(MainMenuFiles, OverwritingAFileNeedsOk) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    const std::string file = program.Dir().File("esistente.ant");
    // The temporary stream writes and closes at the end of this statement, so the file exists
    // before the dialog is answered.
    std::ofstream(file) << "vecchio";
    Script().AnswerFileDialog(file);
    // Cancel is the answer to the overwrite question; the file dialog has been answered with the
    // existing path.
    Script().AnswerMessageBox(IDCANCEL);
    f.SalvaconNome1->Click();
    ASSERT_EQ(Script().MessageBoxes.size(), 1u);
    EXPECT_EQ(Script().MessageBoxes[0].Text, "Il file " + file + " è già esistente. Sovrascrivere?");
    // OK and Cancel buttons with the exclamation icon.
    EXPECT_EQ(Script().MessageBoxes[0].Flags, MB_OKCANCEL | MB_ICONEXCLAMATION);
    std::ifstream in(file);
    // Reads the whole file into a string, to prove the old text is still there.
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "vecchio");
    // A refused overwrite leaves the project untitled.
    EXPECT_EQ(f.CurrentProject->Name, UntitledProjectName);
}

// Each command that would close or replace a modified project asks to save first; Cancel must stop
// it, whichever command it was.
TEST(MainMenuFiles, CancelledSaveQuestionStopsEveryCommandThatReplacesTheProject) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    // A recent-file entry is stored so that FileName1 has a file to open.
    program.Store("FileName1", program.Dir().File("altro.ant"));
    DrawTwoTaps(*f.CurrentProject);
    f.CurrentProject->Modified = true;
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"Nuovo", [&] { f.New1->Click(); }},        {"Apri", [&] { f.Open1->Click(); }},
        {"recente", [&] { f.FileName1->Click(); }}, {"Esci", [&] { f.Esci1->Click(); }},
        {"chiusura", [&] { f.Close(); }},
    };
    // Reset clears the recorded dialogs and queued answers, so each command is judged by itself.
    for (const auto& c : commands) {
        Script().Reset();
        Script().AnswerMessageBox(IDCANCEL);
        c.run();
        // Exactly the save question is shown; no file dialog follows, the drawing and Modified are
        // kept, and neither "Esci" nor Close ends the application.
        EXPECT_EQ(Script().MessageBoxes.size(), 1u) << c.name;
        EXPECT_TRUE(Script().Dialogs.empty()) << c.name;
        EXPECT_TRUE(f.CurrentProject->NetworkGrid->HasComponents()) << c.name;
        EXPECT_TRUE(f.CurrentProject->Modified) << c.name;
        EXPECT_FALSE(Application->Terminated()) << c.name;
    }
    // A save that fails counts as a cancel.
    Script().Reset();
    // Yes is answered, but the file dialog gives a path in a subdirectory the test never creates,
    // so the write fails and the drawing must survive as it would after a cancel.
    Script().AnswerMessageBox(IDYES);
    Script().AnswerFileDialog(program.Dir().File("manca/progetto.ant"));
    f.New1->Click();
    EXPECT_TRUE(f.CurrentProject->NetworkGrid->HasComponents());
    // Not saved, then new: the wizard offers a new design on its first page;
    // closed, it leaves the drawing as it was (main_window_design_test runs
    // the design).
    Script().Reset();
    // No means the changes are thrown away; "Nuovo" then shows the design wizard on its type page,
    // and closing it leaves the drawing as it was.
    Script().AnswerMessageBox(IDNO);
    Script().AnswerShowModal<TAutoProgetto>([](TAutoProgetto& w) {
        EXPECT_EQ(w.VisiblePage(), WizardTypePage);
        w.Close();
    });
    f.New1->Click();
    // The modal form is told apart by its C++ type.
    ASSERT_EQ(Script().ModalForms.size(), 1u);
    EXPECT_EQ(Script().ModalForms[0].Type, std::type_index(typeid(TAutoProgetto)));
    EXPECT_TRUE(f.CurrentProject->NetworkGrid->HasComponents());
    EXPECT_FALSE(Application->Terminated());
}

// Saving puts the file at the head of the recent list, and opening it loads the project back at
// step 2.
TEST(MainMenuFiles, OpenAndRecentFiles) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    DrawTwoTaps(*f.CurrentProject);
    const std::string file = program.Dir().File("linea.ant");
    // SaveProject gives 0 on success; the current format is written.
    ASSERT_EQ(f.SaveProject(file, *f.CurrentProject, ProjectVersionCurrent), 0);
    EXPECT_TRUE(f.FileName1->Visible);
    // The recent item's caption is "&1 " followed by the shortened path.
    EXPECT_EQ(f.FileName1->Caption.Get(), "&1 " + ShortenPath(file));
    Script().Reset();

    Script().AnswerFileDialog(file);
    f.Open1->Click();
    EXPECT_EQ(Script().Dialogs[0].Kind, TDialogKind::Open);
    // The loaded project is at step 2 and has its "Calcoli rete" page.
    EXPECT_EQ(f.CurrentProject->Step, 2);
    EXPECT_TRUE(f.FindPage("Calcoli rete"));

    // A drawing stays a drawing when a recent file does not load.
    Script().Reset();
    // At step 2 the same confirmation goes back to step 1, as the assert shows, and the button
    // reads "Avanti >>" again.
    ConfirmNextStep(f);
    ASSERT_EQ(f.CurrentProject->Step, 1);
    // With the file deleted, the recent item can only fail, and the message box names the missing
    // file.
    std::remove(file.c_str());
    f.FileName1->Click();
    ASSERT_EQ(Script().MessageBoxes.size(), 1u);
    EXPECT_EQ(Script().MessageBoxes[0].Text, "Il file " + file + " è inesistente.");
    // The failed load changes neither the step nor the button, so the drawing stays a drawing.
    EXPECT_EQ(f.CurrentProject->Step, 1);
    EXPECT_EQ(f.NextButton->Caption.Get(), "Avanti >>");
}

// ---------------------------------------------------------------- customer data

TEST(CustomerData, TheFormShowsAndReturnsTheProjectTexts) {
    // Each header text is filled as "T" plus its index from 1, so every field can be matched to
    // its slot: T21 is HeaderTexts[20], T1 is HeaderTexts[0].
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    for (int i = 0; i < HeaderTextCount; ++i) project.HeaderTexts[i] = "T" + IntToStr(i + 1);
    // Slot 10 (the floor) holds eleven characters and must come back whole, even though the edit
    // shows it as given.
    project.HeaderTexts[10] = "12345678901";  // a floor longer than its edit takes
    // Modified is cleared, so only the form's Ok can set it again.
    project.Modified = false;
    // The handler runs while the form is modal; it checks the group captions, each with its
    // trailing space, then edits two fields and confirms.
    Script().AnswerShowModal<TDatiCommittente>([](TDatiCommittente& d) {
        EXPECT_EQ(d.Caption.Get(), "Ordivex Varne - Dati progettuali");
        EXPECT_EQ(d.GCommittente->Caption.Get(), "Dati sul committente ");
        EXPECT_EQ(d.GLocazione->Caption.Get(), "Locazione dell'edificio ");
        EXPECT_EQ(d.GProprietario->Caption.Get(), "Dati sul proprietario dell'edificio ");
        EXPECT_EQ(d.GLavoro->Caption.Get(), "Descrizione del lavoro ");
        // Every text a print reads has its field shown.
        for (int i = 0; i < CustomerTextCount; ++i) EXPECT_TRUE(d.Control(i)->Visible) << i;
        EXPECT_EQ(d.ELEsecutore->Text.Get(), "T21");
        EXPECT_EQ(d.ELNote->Text.Get(), "T26");
        EXPECT_EQ(d.Nome->Text.Get(), "T1");
        EXPECT_EQ(d.ELPiano->Text.Get(), "12345678901");
        EXPECT_EQ(d.ELDescrizione->Text.Get(), "T23");
        EXPECT_EQ(d.ELUso->Text.Get(), "T25");
        d.Nome->Text = "Condominio Aurora";
        d.EPFax->Text = "011 22";
        // Ok copies the fields back: Nome into slot 0, EPFax into slot 19.
        d.BOk->Click();
    });
    f.Daticommittente1->Click();
    EXPECT_TRUE(project.Modified);
    EXPECT_EQ(project.HeaderTexts[0], "Condominio Aurora");
    EXPECT_EQ(project.HeaderTexts[19], "011 22");
    EXPECT_EQ(project.HeaderTexts[10], "12345678901");
    // Slots the form did not change keep their texts; the numbers are 1-based, so the slot is i -
    // 1.
    for (int i : {2, 21, 22, 23, 24, 25, 26}) EXPECT_EQ(project.HeaderTexts[i - 1], "T" + IntToStr(i)) << i;

    project.Modified = false;
    // Annulla throws the edit away: the first slot keeps "Condominio Aurora" and Modified stays
    // false.
    Script().AnswerShowModal<TDatiCommittente>([](TDatiCommittente& d) {
        d.Nome->Text = "altro";
        d.BAnnulla->Click();
    });
    f.Daticommittente1->Click();
    EXPECT_FALSE(project.Modified);
    EXPECT_EQ(project.HeaderTexts[0], "Condominio Aurora");
}

// Typing thirteen digits into PIva stops after eleven; the text is emptied and the field focused
// first, so the count starts from zero.
TEST(CustomerData, TypingStopsAtTheLimit) {
    ScopedProgram program;
    program.Start();
    // The form used here is the one created when the program starts, not a new one.
    TDatiCommittente& d = *DatiCommittente;
    d.Show();
    d.PIva->Text = "";
    d.FocusControl(d.PIva);
    d.TypeText("1234567890123");
    EXPECT_EQ(d.PIva->Text.Get(), "12345678901");
    d.Hide();
}

// ---------------------------------------------------------------- view

TEST(MainMenuView, ZoomStepsThroughTheThreeSizes) {
    // The zoom has three sizes, 42, 21 and 15; in halves 42 to 21 and then takes 21 to 15, out
    // goes back the same way.
    ScopedProgram program;
    TAntenne& f = program.Start();
    // Each step names the item through a pointer to a TAntenne member, then gives the size
    // expected after its click and whether in and out are enabled at that size.
    const struct {
        TMenuItem* TAntenne::*item;
        int size;
        bool inOn, outOn;
    } steps[] = {
        {&TAntenne::ZoomAvanti, 21, true, true},
        {&TAntenne::ZoomAvanti, 15, false, true},
        {&TAntenne::ZoomIndietro, 21, true, true},
        {&TAntenne::ZoomIndietro, 42, true, false},
    };
    for (const auto& s : steps) {
        // The view menu is opened before each click so the item's state is current, then opened
        // again afterwards to read the new states.
        f.Visualizza1->Click();
        (f.*s.item)->Click();
        EXPECT_EQ(f.DrawWindow->DefaultColWidth.Get(), s.size);
        EXPECT_EQ(f.DrawWindow->DefaultRowHeight.Get(), s.size);
        // Each size is stored in the settings under DGWidth as a decimal string.
        EXPECT_EQ(program.Stored("DGWidth"), IntToStr(s.size));
        f.Visualizza1->Click();
        // At 15 zooming in is off, at 42 zooming out is off, and at 21 both are on.
        EXPECT_EQ(f.ZoomAvanti->Enabled.Get(), s.inOn) << s.size;
        EXPECT_EQ(f.ZoomIndietro->Enabled.Get(), s.outOn) << s.size;
        // The drawing window's client width is a whole number of columns at every size.
        EXPECT_EQ(f.DrawWindow->ClientWidth % s.size, 0);
    }
}

TEST(MainMenuView, DisplayItemsToggleTheirOptionAndTheSettings) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    // Each row ties a view item to its option flag in TOpzioni and to the name its value is stored
    // under.
    const struct {
        TMenuItem* TAntenne::*item;
        bool TOpzioni::*flag;
        const char* name;
    } items[] = {
        {&TAntenne::BarraStrumenti, &TOpzioni::showToolbar, "BarraStrumenti"},
        {&TAntenne::PannelloCodici, &TOpzioni::showCodesPanel, "PannelloCodici"},
        {&TAntenne::VisualizzaAttenuazioni, &TOpzioni::showAttenuations, "VisualizzaAttenuazioni"},
        {&TAntenne::Attiva, &TOpzioni::hbInformation, "HBInformazioni"},
        {&TAntenne::Attenuazioni, &TOpzioni::hbAttenuations, "HBAttenuazioni"},
        {&TAntenne::SegnaliLimite, &TOpzioni::hbSignalLimits, "HBSegnaliLimite"},
        {&TAntenne::CanaliGenerati, &TOpzioni::hbGeneratedChannels, "HBCanaliGenerati"},
        {&TAntenne::CanaliDistribuiti, &TOpzioni::hbDistributedChannels, "HBCanaliDistribuiti"},
        {&TAntenne::CaviND, &TOpzioni::cablesNotDescribed, "CaviND"},
        {&TAntenne::ComponentiCND, &TOpzioni::componentsCNotDescribed, "ComponentiCND"},
        {&TAntenne::ComponentiND, &TOpzioni::componentsNotDescribed, "ComponentiND"},
    };
    for (const auto& i : items) {
        TMenuItem* item = f.*i.item;
        // Attenuations and lengths are drawn at step 2 only, the palette is for step 1.
        f.CurrentProject->Step = item == f.VisualizzaAttenuazioni ? 2 : 1;
        // Two rounds flip each option and then flip it back, so both directions are checked and
        // each item ends where it began.
        for (int round = 0; round < 2; ++round) {
            f.Visualizza1->Click();
            // The item's check mark must match the option before the click, and the opposite after
            // it.
            const bool before = Opzioni->*i.flag;
            EXPECT_EQ(item->Checked.Get(), before) << i.name;
            item->Click();
            EXPECT_EQ(Opzioni->*i.flag, !before) << i.name << " round " << round;
            // The setting is stored as "1" when the option has just turned on and "0" when it has
            // turned off.
            EXPECT_EQ(program.Stored(i.name), before ? "0" : "1") << i.name;
            f.Visualizza1->Click();
            EXPECT_EQ(item->Checked.Get(), !before) << i.name;
        }
    }
    // After the loop CaviND is back where it started; one more click flips it, and the drawing
    // window's cable highlight must follow the option.
    f.Visualizza1->Click();
    f.CaviND->Click();
    EXPECT_EQ(f.DrawWindow->HighlightCables, Opzioni->cablesNotDescribed);
}

TEST(MainMenuView, PaletteAndCodesPanelComeAndGoWithTheLayout) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    // Both are hidden after Start, since the start turns the toolbar off.
    EXPECT_FALSE(f.Palette->Visible);
    EXPECT_FALSE(f.CodesPanel->Visible);
    // The drawing window's position is kept, to check that hiding both panels restores it exactly.
    const int top = f.DrawWindow->Top, left = f.DrawWindow->Left;
    f.Visualizza1->Click();
    f.BarraStrumenti->Click();
    EXPECT_TRUE(f.Palette->Visible);
    // Shown, the palette pushes the drawing window below its bottom edge.
    EXPECT_GE(f.DrawWindow->Top.Get(), f.Palette->Top + f.Palette->Height);
    f.Visualizza1->Click();
    f.PannelloCodici->Click();
    EXPECT_TRUE(f.CodesPanel->Visible);
    // The codes panel sits left of the drawing window, with its top at the window's top.
    EXPECT_GE(f.DrawWindow->Left.Get(), f.CodesPanel->Left + f.CodesPanel->Width);
    EXPECT_EQ(f.CodesPanel->Top.Get(), f.DrawWindow->Top.Get());

    // An article taken from the palette and a code in the list are set up, so hiding the panel can
    // be seen to clear them both.
    f.Palette->TakeArticle = 1;
    f.CodesPanel->CodeList->Items->Add("X1");
    f.CodesPanel->CodeList->Text = "X1";
    f.Visualizza1->Click();
    f.PannelloCodici->Click();
    EXPECT_FALSE(f.CodesPanel->Visible);
    // Hiding the codes panel sets TakeArticle back to 0 and empties the code list and its text.
    EXPECT_EQ(f.Palette->TakeArticle, 0);
    EXPECT_EQ(f.CodesPanel->CodeList->Items->Count(), 0);
    EXPECT_EQ(f.CodesPanel->CodeList->Text.Get(), "");
    f.Visualizza1->Click();
    f.BarraStrumenti->Click();
    EXPECT_FALSE(f.Palette->Visible);
    // With both hidden, the drawing window returns to its first top and left.
    EXPECT_EQ(f.DrawWindow->Top.Get(), top);
    EXPECT_EQ(f.DrawWindow->Left.Get(), left);
    // Page "Testa": the palette shows the head end's tools.
    f.Visualizza1->Click();
    f.BarraStrumenti->Click();
    f.SelectPage("Testa");
    EXPECT_TRUE(f.Palette->Visible);
}

// ---------------------------------------------------------------- scheme size

TEST(SchemeSize, EachSizeTakesOnlyWhatHoldsTheDrawing) {
    // The form is built with no owner, and its captions, trailing spaces included, and its client
    // size, 233 by 145, are checked straight away.
    TDimensioneSchemi form(nullptr);
    EXPECT_EQ(form.Caption.Get(), "Ordivex Varne - Dimensioni schemi");
    EXPECT_EQ(form.GRete->Caption.Get(), "Rete ");
    EXPECT_EQ(form.GTesta->Caption.Get(), "Testa ");
    EXPECT_EQ(form.LRRighe->Caption.Get(), "Righe:");
    EXPECT_EQ(form.LTColonne->Caption.Get(), "Colonne: ");
    EXPECT_EQ(form.ClientWidth.Get(), 233);
    EXPECT_EQ(form.ClientHeight.Get(), 145);
    // The least sizes come from the drawing and are set by hand here; each edit's rule accepts
    // from its least up to 2000.
    form.NetworkMinRows = 10;
    form.NetworkMinColumns = 20;
    form.HeadEndMinRows = 5;
    form.HeadEndMinColumns = 6;
    const struct {
        TEdit* TDimensioneSchemi::*edit;
        const char* text;
        bool ok;
    } cases[] = {
        {&TDimensioneSchemi::ERRighe, "10", true},        {&TDimensioneSchemi::ERRighe, "9", false},
        {&TDimensioneSchemi::ERRighe, "", false},         {&TDimensioneSchemi::ERRighe, "abc", false},
        {&TDimensioneSchemi::ERRighe, "2000", true},      {&TDimensioneSchemi::ERRighe, "2001", false},
        {&TDimensioneSchemi::ERColonne, "20", true},      {&TDimensioneSchemi::ERColonne, "19", false},
        {&TDimensioneSchemi::ERColonne, "100000", false}, {&TDimensioneSchemi::ETRighe, "5", true},
        {&TDimensioneSchemi::ETRighe, "4", false},        {&TDimensioneSchemi::ETColonne, "6", true},
        {&TDimensioneSchemi::ETColonne, "-6", false},
    };
    // Shown, each edit holds a size from its least to the largest grid a
    // project file keeps; "Ok" stays pressable, the rule refuses the rest.
    bool shown = false;
    // The rule's limits are tested while the form is shown, and the flag proves the handler ran at
    // all.
    Script().AnswerShowModal<TDimensioneSchemi>([&](TDimensioneSchemi& f) {
        shown = true;
        // Accepts tests a text against the edit's rule without typing it, so the edit's contents
        // are never changed.
        for (const auto& c : cases) EXPECT_EQ((f.*c.edit)->HeldRule().Accepts(c.text), c.ok) << c.text;
        // Ok stays enabled at all times; a wrong size is refused by the edit's rule, not by
        // disabling the button.
        EXPECT_TRUE(f.BOk->Enabled);
    });
    form.ShowModal();
    EXPECT_TRUE(shown);
}

TEST(SchemeSize, OkResizesBothGridsAndKeepsTheView) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    DrawTwoTaps(project);
    // The cable gives the network grid a drawing to keep; Modified is then cleared, so the resize
    // alone must set it.
    auto cableOwned = std::make_unique<TNCavo>(project.NetworkGrid, 0, 0, 40, 10, 0, 0);
    auto* cable = cableOwned.get();
    ASSERT_TRUE(project.NetworkGrid->InsertCell(std::move(cableOwned), true, 0));
    project.Modified = false;
    f.SelectPage("Rete");
    // The view's first column and row are noted before the resize, so the shift can be measured.
    const int left = f.DrawWindow->LeftCol, top = f.DrawWindow->TopRow;
    Script().AnswerShowModal<TDimensioneSchemi>([](TDimensioneSchemi& d) {
        // The form opens showing the current sizes, 75 network columns and 75 head-end rows, and
        // its network minimum is above zero.
        EXPECT_EQ(d.ERColonne->Text.Get(), "75");
        EXPECT_EQ(d.ETRighe->Text.Get(), "75");
        EXPECT_GT(d.NetworkMinColumns, 0);
        d.ERColonne->Text = "85";
        d.ERRighe->Text = "90";
        d.ETRighe->Text = "80";
        d.ETColonne->Text = "60";
        d.BOk->Click();
    });
    f.Visualizza1->Click();
    f.MDimensioneSchemi->Click();
    EXPECT_EQ(project.NetworkGrid->Columns, 85);
    EXPECT_EQ(project.NetworkGrid->Rows, 90);
    EXPECT_EQ(project.HeadEndGrid->Rows, 80);
    EXPECT_EQ(project.HeadEndGrid->Columns, 60);
    EXPECT_EQ(f.DrawWindow->ColCount.Get(), 85);
    // The left column moves by half the columns added, rounded down: (85 - 75 + 1) / 2 is 11 / 2,
    // which is 5.
    EXPECT_EQ(f.DrawWindow->LeftCol.Get(), left + (85 - 75 + 1) / 2);
    // The top row stays where it was.
    EXPECT_EQ(f.DrawWindow->TopRow.Get(), top);
    EXPECT_TRUE(project.Modified);
    // The resize emptied the undo list.
    f.Modify1->Click();
    EXPECT_EQ(f.Annulla1->Caption.Get(), "&Annulla");
    EXPECT_FALSE(f.Annulla1->Enabled);

    // The head end keeps its bottom in view.
    f.SelectPage("Testa");
    // On "Testa" the bottom of the grid stays in view: 10 rows are added, so the top row moves
    // down by up to 10, but never past the rows minus those on screen; with a top of 60 and 20
    // rows showing, that is min(70, 70), which is 70.
    const int headTop = f.DrawWindow->TopRow;
    Script().AnswerShowModal<TDimensioneSchemi>([](TDimensioneSchemi& d) {
        d.ETRighe->Text = "90";
        d.BOk->Click();
    });
    f.MDimensioneSchemi->Click();
    EXPECT_EQ(f.DrawWindow->TopRow.Get(),
              std::min(headTop + 10, project.HeadEndGrid->Rows - f.DrawWindow->VisibleRowCount()));
}

// ---------------------------------------------------------------- tools, options, finding, calculations

TEST(MainMenuTools, MastSizingAndOptions) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    // Answering with a modal result closes the form at once; the recorded type proves which form
    // was shown.
    Script().AnswerShowModal<TDatiAutSost>(mrCancel);
    f.DetAutSost->Click();
    ASSERT_EQ(Script().ModalForms.size(), 1u);
    EXPECT_EQ(Script().ModalForms[0].Type, std::type_index(typeid(TDatiAutSost)));

    Script().AnswerShowModal<TDatiOpzioni>([](TDatiOpzioni& d) { d.BOk->Click(); });
    // The cost is changed straight in the options, without storing it; confirming the options form
    // must write it to the settings with a comma for the decimal point, as "12,5".
    Opzioni->costM = 12.5f;  // not yet stored
    f.MOpzioni->Click();
    EXPECT_EQ(program.Stored("CostoM"), "12,5");
}

// The sizing shows the mast it made whatever page it was asked from; a
// cancelled form leaves the page as it was.
TEST(MainMenuTools, TheMastSizingShowsSostegno) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    // From each of these pages, Cancel leaves the page selected, while Ok moves to "Sostegno",
    // shows the mast page and hides the drawing window.
    for (const char* page : {"Testa", "Fulmini 81.1", "Rete"}) {
        f.SelectPage(page);
        Script().AnswerShowModal<TDatiAutSost>(mrCancel);
        f.DetAutSost->Click();
        EXPECT_TRUE(f.IsPageSelected(page)) << page;
        Script().AnswerShowModal<TDatiAutSost>([](TDatiAutSost& d) { d.ButtonOk->Click(); });
        f.DetAutSost->Click();
        EXPECT_TRUE(f.IsPageSelected("Sostegno")) << page;
        EXPECT_TRUE(f.MastPage->Visible);
        EXPECT_FALSE(f.DrawWindow->Visible);
    }
}

// The limits colour the calculated pages: confirmed in "Opzioni", they are
// worked out again when the page is shown next (or at once when on screen).
TEST(MainMenuTools, OptionsConfirmedRecolourTheCalculatedPages) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    DrawTwoTaps(project);
    // Losses of the taps and sockets, so that the windows have figures.
    TGridData& grid = *project.NetworkGrid;
    // Writes the same loss into every band slot of one column, first index 0, of a cell's
    // attenuation table; the assert ends the lambda early when the cell is missing.
    auto set = [](TCella* cell, int32_t column, float value) {
        ASSERT_NE(cell, nullptr);
        for (int32_t b = 0; b < BandSlots; ++b) cell->Attenuation->Set3(0, column, b, value);
    };
    // Rows 1 and 2 hold the two taps in column 37 and their outlets in column 38.
    for (int32_t row : {1, 2}) {
        set(grid.CellAt(37, row), TapLossColumn, 14.0f);
        set(grid.CellAt(37, row), TapThroughColumn, 1.5f);
        set(grid.CellAt(37, row), TapReverseColumn, 25.0f);
        set(grid.CellAt(37, row), TapDecouplingColumn, 25.0f);
        set(grid.CellAt(38, row), OutletSocketLoss, 1.0f);
    }
    ConfirmNextStep(f);
    ASSERT_EQ(project.Step, 2);
    ASSERT_TRUE(f.FindPage("Calcoli rete"));
    const TRichEdit& report = *f.ReteReport.Report;
    // Every character's colour, line by line (a line break counts two).
    auto red = [&report] {
        int count = 0, start = 0;
        for (int l = 0; l < report.Lines->Count(); ++l) {
            const int length = static_cast<int>(utf8::Length(report.Lines->Strings(l)));
            for (int i = 0; i < length; ++i) count += report.FormatAt(start + i).Color == clRed;
            start += length + 2;
        }
        return count;
    };
    f.SelectPage("Calcoli rete");
    // The report's text and red count at the old limits are the baseline.
    const std::string before = report.Text;
    const int redBefore = red();
    ASSERT_FALSE(before.empty());
    project.Modified = false;

    // A least signal at the outlets of 150 dB in every band: every outlet is short.
    auto raiseSigMin = [](TDatiOpzioni& d) {
        for (TEdit* edit : d.NormEdits[0])
            if (edit && edit->Enabled) edit->UserSet(edit->Text, AnsiString("150"));
        d.BOk->Click();
    };
    // The calculated page is left first, so the new limits must be applied when it is shown next.
    f.SelectPage("Rete");
    Script().AnswerShowModal<TDatiOpzioni>(raiseSigMin);
    f.MOpzioni->Click();
    // The edits of the first row set the least signal held at limits index 1.
    ASSERT_EQ(Opzioni->limits[1][LimitSigMin], 150.0f);
    EXPECT_FALSE(project.Modified);  // the program's limits, not the project
    f.SelectPage("Calcoli rete");
    // The page is worked out again on showing: the text changes and more characters turn red.
    EXPECT_NE(std::string(report.Text), before);
    EXPECT_GT(red(), redBefore);

    // "Annulla" leaves the pages as they are; "Ok" with the page on screen
    // works it out at once.
    const std::string raised = report.Text;
    Script().AnswerShowModal<TDatiOpzioni>([](TDatiOpzioni& d) {
        for (TEdit* edit : d.NormEdits[0])
            if (edit && edit->Enabled) edit->UserSet(edit->Text, AnsiString("40"));
        d.BAnnulla->Click();
    });
    f.MOpzioni->Click();
    EXPECT_FALSE(project.NetworkGrid->NetworkOutOfDate);
    // Ok with "Calcoli rete" on screen works the page out at once, so it is not left out of date
    // and its text changes.
    Script().AnswerShowModal<TDatiOpzioni>([](TDatiOpzioni& d) {
        for (TEdit* edit : d.NormEdits[0])
            if (edit && edit->Enabled) edit->UserSet(edit->Text, AnsiString("40"));
        d.BOk->Click();
    });
    f.MOpzioni->Click();
    EXPECT_TRUE(f.IsPageSelected("Calcoli rete"));
    EXPECT_FALSE(project.NetworkGrid->NetworkOutOfDate);
    EXPECT_NE(std::string(report.Text), raised);
    // With the lower limit, the red count comes back to at most its first value.
    EXPECT_LT(red(), redBefore + 1);
    // "Calcoli canali" waits for its next showing.
    EXPECT_TRUE(project.NetworkGrid->ChannelsOutOfDate);
}

TEST(MainMenuFind, TheViewGoesToTheFirstUndescribedCell) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    DrawTwoTaps(project);
    TGridData& grid = *project.NetworkGrid;
    // Only the second outlet, at column 38 row 2, lacks a description; AnalyseGrids must succeed
    // before the finding items have data to use.
    grid.CellAt(38, 2)->Described = 0;  // the second outlet
    ASSERT_TRUE(project.AnalyseGrids());
    // The step is set straight, because the finding items look only at step 2.
    project.Step = 2;
    // The selection starts at the origin, so a move can be seen.
    f.DrawWindow->Selection = TGridRect{0, 0, 0, 0};
    // The view jumps to the first undescribed component and selects it.
    f.ComponenteND->Click();
    EXPECT_EQ(f.DrawWindow->Selection.Get().Left, 38);
    EXPECT_EQ(f.DrawWindow->Selection.Get().Top, 2);
    f.DrawWindow->Selection = TGridRect{0, 0, 0, 0};
    // The drawing has no cable at all, so the selection stays at column 0.
    f.CavoND->Click();  // no cable at all
    EXPECT_EQ(f.DrawWindow->Selection.Get().Left, 0);
}

TEST(MainMenuEdit, DescriptionsAreClearedOnlyAfterYes) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    DrawTwoTaps(project);
    TCella* outlet = project.NetworkGrid->CellAt(38, 1);
    TCella* tap = project.NetworkGrid->CellAt(37, 1);
    ASSERT_TRUE(project.AnalyseGrids());
    project.Step = 2;
    const struct {
        TMenuItem* TAntenne::*item;
        const char* question;
    } items[] = {
        {&TAntenne::EliminaDCavi, "Sei sicuro di volere eliminare le descrizioni di tutti i cavi?"},
        {&TAntenne::EliminaDPrese, "Sei sicuro di volere eliminare le descrizioni di tutte le prese?"},
        {&TAntenne::EliminaDTutti, "Sei sicuro di volere eliminare le descrizioni di tutti i componenti?"},
    };
    // Each clear asks first with Yes and No buttons and the exclamation icon; No must leave both
    // the tap and the outlet described.
    for (const auto& i : items) {
        Script().Reset();
        Script().AnswerMessageBox(IDNO);
        (f.*i.item)->Click();
        ASSERT_EQ(Script().MessageBoxes.size(), 1u);
        EXPECT_EQ(Script().MessageBoxes[0].Text, i.question);
        EXPECT_EQ(Script().MessageBoxes[0].Flags, MB_YESNO | MB_ICONEXCLAMATION);
        EXPECT_TRUE(outlet->Described && tap->Described);
    }
    // Yes on the outlets' item clears the outlet's description only; the tap keeps its own.
    Script().AnswerMessageBox(IDYES);
    f.EliminaDPrese->Click();
    EXPECT_FALSE(outlet->Described);
    EXPECT_TRUE(tap->Described);
}

TEST(MainMenuEdit, CutCopyAndPastesGoWhereTheSelectionBegins) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    DrawTwoTaps(project);
    TGridData& grid = *project.NetworkGrid;
    TCella* first = grid.CellAt(37, 1);
    first->Description = "T1";
    // Columns 37 to 38 and rows 1 to 2, four cells in all, which the copy buffer must hold.
    const TGridRect block{37, 1, 38, 2};  // the two taps and their outlets

    f.DrawWindow->Selection = block;
    f.Modify1->Click();
    // The edit menu is opened before each command so its items are enabled for the current
    // selection.
    f.Copia1->Click();
    EXPECT_EQ(grid.CopyBuffer->CellCount(), 4);
    EXPECT_EQ(grid.CellAt(37, 1), first);  // a copy leaves the block

    // Each paste puts the copy of the tap from the block's first square where
    // its turn takes it, in the 2 x 2 squares from the selection's first one.
    const struct {
        TMenuItem* TAntenne::*item;
        int32_t column, row;
    } pastes[] = {{&TAntenne::Incolla1, 10, 5},
                  {&TAntenne::IncollaS, 11, 5},
                  {&TAntenne::Ruota90, 11, 5},
                  {&TAntenne::Ruota180, 11, 6},
                  {&TAntenne::Ruota270, 10, 6}};
    // The target is larger than the block, and only its first square decides where the paste goes.
    const TGridRect target{10, 5, 13, 8};
    for (const auto& p : pastes) {
        TMenuItem* item = f.*p.item;
        f.DrawWindow->Selection = target;
        f.Modify1->Click();
        // The three turns sit under "Incolla ruotato", so for them it is that item which must be
        // enabled.
        ASSERT_TRUE(item->Enabled && (item->Parent() == f.Modify1 || f.IncollaR->Enabled))
            << item->Caption.Get();
        item->Click();
        TCella* copy = grid.CellAt(p.column, p.row);
        ASSERT_NE(copy, nullptr) << item->Caption.Get();
        EXPECT_NE(copy, first);
        // The copy carries the first tap's description but is a new cell, and the original block
        // is untouched.
        EXPECT_EQ(copy->Description, "T1") << item->Caption.Get();
        EXPECT_EQ(f.DrawWindow->Selection.Get(), target) << "the selection stays";
        EXPECT_EQ(grid.CellAt(37, 1), first);
        // One step, undone from the same menu.
        f.Modify1->Click();
        EXPECT_EQ(f.Annulla1->Caption.Get(), "&Annulla incolla");
        f.Annulla1->Click();
        for (int32_t c = 10; c <= 13; ++c)
            for (int32_t r = 5; r <= 8; ++r) EXPECT_EQ(grid.CellAt(c, r), nullptr) << item->Caption.Get();
    }

    // A cut takes the block away into the buffer, as one step.
    f.DrawWindow->Selection = block;
    f.Modify1->Click();
    f.Taglia1->Click();
    for (int32_t c = 37; c <= 38; ++c)
        for (int32_t r = 1; r <= 2; ++r) EXPECT_EQ(grid.CellAt(c, r), nullptr);
    EXPECT_EQ(grid.CopyBuffer->CellCount(), 4);
    f.Modify1->Click();
    EXPECT_EQ(f.Annulla1->Caption.Get(), "&Annulla taglia");

    // A block on the terminal's row offers neither cut, copy nor paste.
    f.DrawWindow->Selection = TGridRect{10, 0, 12, 2};
    f.Modify1->Click();
    for (TMenuItem* item : {f.Taglia1, f.Copia1, f.Incolla1, f.IncollaS, f.IncollaR, f.Elimina1})
        EXPECT_FALSE(item->Enabled) << item->Caption.Get();
}

TEST(MainMenuEdit, CopiedDataBringThePagesOfADescribedNetwork) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    DrawTwoTaps(project);
    TCella* outlet = project.NetworkGrid->CellAt(38, 1);
    TCella* other = project.NetworkGrid->CellAt(38, 2);
    outlet->Description = "Presa da incasso";
    // One outlet described and the other not: step 2 is reached without the calculated pages or
    // the estimate.
    other->Described = 0;
    ConfirmNextStep(f);
    ASSERT_EQ(project.Step, 2);
    EXPECT_FALSE(f.FindPage("Calcoli rete") || f.FindPage("Preventivo"));

    // "Copia su ..." from the outlet's popup, on the form made at the start.
    bool startForm = false;
    // The popup must use the copy form built at the start; BTutti chooses every target before Ok.
    Script().AnswerShowModal<TFCopiaDati>([&](TFCopiaDati& form) {
        startForm = &form == FCopiaDati;
        form.BTutti->Click();
        form.BOk->Click();
    });
    // The square is centred first so its rectangle is on screen, and the right click falls 4
    // pixels inside it.
    f.DrawWindow->CenterOn(38, 1);
    const TRect square = f.DrawWindow->CellRect(38, 1);
    // The popup's answer is chosen by its caption before the click opens it.
    Script().AnswerPopup("Copia su ...");
    f.DrawWindow->RightClickAt(square.Left + 4, square.Top + 4);
    EXPECT_TRUE(startForm);
    // The copy describes the other outlet, which brings in the calculated pages and the estimate
    // while "Rete" stays selected.
    EXPECT_TRUE(other->Described);
    EXPECT_EQ(other->Description, "Presa da incasso");
    for (const char* page : {"Calcoli rete", "Calcoli rete richiesti", "Preventivo"})
        EXPECT_TRUE(f.FindPage(page)) << page;
    EXPECT_TRUE(f.IsPageSelected("Rete"));
}

TEST(MainMenuCalculations, ReportsAreWrittenAndCleared) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    DrawTwoTaps(*f.CurrentProject);
    ConfirmNextStep(f);
    f.SelectPage("Calcoli rete");
    // The network report is filled when its page is shown, so it must not be empty.
    const AnsiString report = f.ReteReport.Report->Text;
    ASSERT_FALSE(report.empty());
    f.SelectPage("Rete");
    // From "Rete", "Attenuazione alle prese" selects the network results page.
    f.Segnalialleprese1->Click();
    EXPECT_TRUE(f.IsPageSelected("Calcoli rete"));

    // Some text is put into the requested reports and a message into their list, so the clear can
    // be seen.
    f.ReteRichiestiReport.Report->Text = "richiesti";
    f.CanaliRichiestiReport.Report->Text = "canali";
    f.CanaliRichiestiReport.Messages->Items->Add("R1: messaggio");
    // "Cancella calcoli" empties both requested reports and the channel messages.
    f.Cancellacalcoli1->Click();
    EXPECT_EQ(f.ReteRichiestiReport.Report->Text.Get(), "");
    EXPECT_EQ(f.CanaliRichiestiReport.Report->Text.Get(), "");
    EXPECT_EQ(f.CanaliRichiestiReport.Messages->Items->Count(), 0);
}

// ---------------------------------------------------------------- message lists

TEST(MessageList, TheNameBeforeTheColon) {
    // The name is the word just before the nearest ':' left of the caret: in "Presa P3: R1:
    // basso", caret 18 finds the ':' at 12 and takes "R1", not "P3"; with no ':' before the caret,
    // the name is empty.
    const struct {
        const char* line;
        int caret;
        const char* name;
    } cases[] = {
        {"P12: livello basso", 10, "P12"},
        {"P12: livello basso", 3, ""},  // the caret before the ':'
        {":R1", 3, ""},                 // the ':' opens the line
        {"Presa P3: R1: basso", 18, "R1"},
        {"senza due punti", 10, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ComponentNameBefore(c.line, c.caret), c.name) << c.line;
}

TEST(MessageList, ASecondClickWithinTheTimerShowsTheCell) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    DrawTwoTaps(project);
    ConfirmNextStep(f);
    // The clock is moved past the splash, so mouse clicks reach the message list.
    Script().AdvanceClock(3000);  // the splash is over
    TCella* outlet = project.NetworkGrid->CellAt(38, 2);
    // The message begins with the outlet's short code and a ':', which is the form the list click
    // looks for.
    const AnsiString name = outlet->GetShortCode();
    TListBox* list = f.CanaliReport.Messages;
    list->Items->Add(name + ": livello fuori dai limiti");
    // The selection starts at the origin and the page is the estimate, so both the jump and the
    // page change can be seen.
    f.DrawWindow->Selection = TGridRect{0, 0, 0, 0};
    f.SelectPage("Preventivo");
    const int y = 2, x = 200;
    // A first click on the name only arms the 300 ms timer and leaves the page as it is.
    f.MessageListMouseDown(list, mbLeft, {}, x, y);
    EXPECT_TRUE(f.Timer->Enabled);
    EXPECT_EQ(f.Timer->Interval.Get(), 300);
    EXPECT_TRUE(f.IsPageSelected("Preventivo"));
    // A second click while the timer runs goes to "Rete" and selects the named outlet at (38,2).
    f.MessageListMouseDown(list, mbLeft, {}, x, y);
    EXPECT_TRUE(f.IsPageSelected("Rete"));
    EXPECT_EQ(f.DrawWindow->Selection.Get().Left, 38);
    EXPECT_EQ(f.DrawWindow->Selection.Get().Top, 2);
    // The timer stops itself on its tick: the next click only arms it again.
    Script().AdvanceClock(300);
    EXPECT_FALSE(f.Timer->Enabled);
    f.SelectPage("Preventivo");
    f.MessageListMouseDown(list, mbLeft, {}, x, y);
    EXPECT_TRUE(f.IsPageSelected("Preventivo"));
    // A click left of the ':' does nothing at all.
    Script().AdvanceClock(300);
    f.MessageListMouseDown(list, mbLeft, {}, 1, y);
    EXPECT_FALSE(f.Timer->Enabled);
}

// A channel message names a head-end cell: not in the network, it is found
// in the head end, with the page "Rete" there all the same.
TEST(MessageList, AHeadEndCellIsFoundWhenTheNetworkHasNoSuchName) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    DrawTwoTaps(project);
    TGridData& headEnd = *project.HeadEndGrid;
    // An antenna over the head-end terminal, which the line leaves from.
    const int32_t row = headEnd.Rows - 2;
    // The antenna must exist and the analysis succeed before its short code has a value to search
    // for.
    TCella* antenna = DrawHeadEndAntenna(project);
    ASSERT_NE(antenna, nullptr);
    ASSERT_TRUE(project.AnalyseGrids());
    Script().AdvanceClock(3000);  // the splash is over
    ASSERT_TRUE(f.FindPage("Rete"));
    const AnsiString name = antenna->GetShortCode();
    ASSERT_FALSE(name.empty());
    // No network cell may share the antenna's code, or the search would stop in the network.
    for (TCella* cell = project.NetworkGrid->Anchor; cell; cell = cell->NextCell)
        ASSERT_NE(cell->GetShortCode(), name);

    TListBox* list = f.CanaliReport.Messages;
    list->Items->Clear();
    // Two clicks on the same spot within the timer: the name is not in the network, so the head
    // end is searched, its page is selected and the drawing window shows that grid.
    list->Items->Add(name + ": canale 47 in conflitto sull'uscita.");
    f.SelectPage("Preventivo");
    f.MessageListMouseDown(list, mbLeft, {}, 200, 2);
    f.MessageListMouseDown(list, mbLeft, {}, 200, 2);
    EXPECT_TRUE(f.IsPageSelected("Testa"));
    EXPECT_EQ(f.DrawWindow->Grid(), &headEnd);
    // The antenna is selected at column 37, on the row computed above.
    EXPECT_EQ(f.DrawWindow->Selection.Get().Left, 37);
    EXPECT_EQ(f.DrawWindow->Selection.Get().Top, row);
}

}  // namespace
