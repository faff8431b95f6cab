// The main window's menu: its items with their captions and shortcuts, and
// the commands behind them.
#include <algorithm>
#include <cctype>

#include "app/about_box.h"
#include "app/estimate_page.h"
#include "app/main_form.h"
#include "app/mast_page.h"
#include "app/program.h"
#include "cells/cell.h"
#include "core/globals.h"
#include "core/ini.h"
#include "core/options.h"
#include "core/reporter.h"
#include "dialogs/codes_palette.h"
#include "dialogs/component_palette.h"
#include "dialogs/customer_data.h"
#include "dialogs/installer_data.h"
#include "dialogs/options_form.h"
#include "dialogs/scheme_size.h"
#include "document/estimate.h"
#include "document/grid.h"
#include "document/project.h"
#include "document/report_pages.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "view/draw_window.h"

namespace {

// Creates the item with the parent as its owner, appends it as the parent's last child and returns
// it so the caller can keep it in a field. A caption of "-" makes the separator lines that AddLine
// adds and that IsLine() later skips.
TMenuItem* AddItem(TMenuItem* parent, const AnsiString& caption, TShortCut shortCut = scNone) {
    auto* item = new TMenuItem(parent);
    item->Caption = caption;
    item->ShortCut = shortCut;
    parent->Add(item);
    return item;
}

void AddLine(TMenuItem* parent) { AddItem(parent, "-"); }

// An item whose command is not in the program yet: shown, not clickable.
TMenuItem* AddWaiting(TMenuItem* parent, const AnsiString& caption, TShortCut shortCut = scNone) {
    // Sets only Enabled. Opening-menu handlers such as Stampa2Click and Speciali1Click may enable
    // these items again later.
    TMenuItem* item = AddItem(parent, caption, shortCut);
    item->Enabled = false;
    return item;
}

}  // namespace

// Builds the whole bar. Items appear in the order they are added, and submenus come from passing
// an item as the parent. Every field is assigned before BindMenuCommands runs, because that
// function reads the fields. Only after the binding is MainMenu installed as the form's Menu.
void TAntenne::SetMenuCaptions() {
    MainMenu = new TMainMenu(this);
    TMenuItem* bar = MainMenu->Items;

    File1 = AddItem(bar, "&File");
    New1 = AddItem(File1, "&Nuovo");
    Open1 = AddItem(File1, "&Apri");
    Salva1 = AddItem(File1, "&Salva");
    SalvaconNome1 = AddItem(File1, "Salva &con Nome");
    AddLine(File1);
    Daticommittente1 = AddItem(File1, "Dati &progettuali");
    // The separator above the recent-file slots starts hidden, like the slots themselves. Nothing
    // in this method shows them.
    FileNameLine = AddItem(File1, "-");
    FileNameLine->Visible = false;
    // Pointers to the fields let the loop assign the four recent-file members themselves, not
    // copies. Each slot is added with an empty caption and starts hidden.
    TMenuItem** recent[] = {&FileName1, &FileName2, &FileName3, &FileName4};
    for (TMenuItem** item : recent) {
        *item = AddItem(File1, "");
        (*item)->Visible = false;
    }
    AddLine(File1);
    Nuovalibreria = AddItem(File1, "Nuova &libreria");
    Esci1 = AddItem(File1, "&Esci");
    // Esci1, Personalizzazione and Info1 get their handlers here. Every other command is bound in
    // BindMenuCommands.
    Esci1->OnClick = Handler(this, &TAntenne::Esci1Click);

    Stampa2 = AddItem(bar, "&Stampa");
    // Each print item starts disabled. Stampa2Click calls UpdatePrintItems every time the menu
    // opens, and BindPrintCommands is left to bind them.
    SRete = AddWaiting(Stampa2, "&Rete (disegno)");
    STesta = AddWaiting(Stampa2, "&Testa (disegno)");
    SElencoRete = AddWaiting(Stampa2, "Elenco componenti di ret&e");
    SElenco = AddWaiting(Stampa2, "Elenco componenti di test&a");
    STutto = AddWaiting(Stampa2, "&Schemi ed elenco");
    SCalcoli = AddWaiting(Stampa2, "&Calcoli");
    SArea = AddWaiting(Stampa2, "Area sele&zionata");
    SPreventivo = AddWaiting(Stampa2, "&Preventivo");
    SRelazioneSostegno = AddWaiting(Stampa2, "Relazione s&ostegno");
    SRelazioneScariche = AddWaiting(Stampa2, "Relazione scariche at&mosferiche");
    SCapitolato = AddWaiting(Stampa2, "Capito&lato");
    SDichiarazione = AddWaiting(Stampa2, "&Dichiarazione di conformità");
    SSelezione = AddWaiting(Stampa2, "Sele&zione");
    // Five of the thirteen print items are also hidden from the start.
    for (TMenuItem* item : {SRelazioneSostegno, SRelazioneScariche, SCapitolato, SDichiarazione, SSelezione})
        item->Visible = false;
    AddLine(Stampa2);
    Impostastampante1 = AddItem(Stampa2, "&Imposta stampante");

    Modify1 = AddItem(bar, "&Modifica");
    Annulla1 = AddItem(Modify1, "&Annulla");
    AddLine(Modify1);
    Taglia1 = AddItem(Modify1, "&Taglia");
    Copia1 = AddItem(Modify1, "&Copia");
    Incolla1 = AddItem(Modify1, "&Incolla");
    IncollaS = AddItem(Modify1, "Incolla &speculare");
    IncollaR = AddItem(Modify1, "Incolla &ruotato");
    // Adding the three angles under IncollaR turns that item into a submenu. Only the angles carry
    // the paste command, and IncollaR itself is never bound.
    Ruota90 = AddItem(IncollaR, "90°");
    Ruota180 = AddItem(IncollaR, "180°");
    Ruota270 = AddItem(IncollaR, "270°");
    Elimina1 = AddItem(Modify1, "&Elimina");
    BEliminaPreventivo = AddItem(Modify1, "&Elimina linea preventivo");
    EliminaDescrizioni = AddItem(Modify1, "Elimina descrizioni componenti");
    EliminaDCavi = AddItem(EliminaDescrizioni, "Cavi");
    EliminaDPrese = AddItem(EliminaDescrizioni, "Prese");
    EliminaDTutti = AddItem(EliminaDescrizioni, "Tutti");

    Visualizza1 = AddItem(bar, "&Visualizza");
    ZoomAvanti = AddItem(Visualizza1, "Zoom &avanti", ::ShortCut('I', TShiftState{ssCtrl}));
    ZoomIndietro = AddItem(Visualizza1, "Zoom &indietro", ::ShortCut('O', TShiftState{ssCtrl}));
    // The separator is kept in a field so that Visualizza1Click can hide it together with the two
    // zoom items.
    ZoomLine = AddItem(Visualizza1, "-");
    BarraStrumenti = AddItem(Visualizza1, "&Barra Strumenti");
    PannelloCodici = AddItem(Visualizza1, "Pannello codici");
    VisualizzaAttenuazioni = AddItem(Visualizza1, "Attenuazioni e &lunghezze");
    Informazioni = AddItem(Visualizza1, "Informazioni");
    Attiva = AddItem(Informazioni, "Attiva");
    AddLine(Informazioni);
    Attenuazioni = AddItem(Informazioni, "Attenuazioni");
    SegnaliLimite = AddItem(Informazioni, "Segnali richiesti");
    CanaliGenerati = AddItem(Informazioni, "Canali generati");
    CanaliDistribuiti = AddItem(Informazioni, "Canali distribuiti");
    Evidenzia = AddItem(Visualizza1, "Evidenzia");
    CaviND = AddItem(Evidenzia, "Cavi non definiti");
    ComponentiCND = AddItem(Evidenzia, "Componenti calcoli non definiti");
    ComponentiND = AddItem(Evidenzia, "Componenti non definiti");
    AddLine(Visualizza1);
    MDimensioneSchemi = AddItem(Visualizza1, "&Dimensione schemi");
    MOpzioni = AddItem(Visualizza1, "&Opzioni");
    Personalizzazione = AddItem(Visualizza1, "&Personalizzazione");
    Personalizzazione->OnClick = Handler(this, &TAntenne::PersonalizzazioneClick);

    Trova1 = AddItem(bar, "&Trova");
    CavoND = AddItem(Trova1, "Cavo non definito");
    ComponenteCND = AddItem(Trova1, "Componente calcoli non definito");
    ComponenteND = AddItem(Trova1, "Componente non definito");

    Calcoli1 = AddItem(bar, "&Calcoli");
    Segnalialleprese1 = AddItem(Calcoli1, "&Attenuazione alle prese");
    Limititerminaleditesta1 = AddItem(Calcoli1, "Segnali &richiesti ai componenti");
    Attenuazionetraleprese1 = AddItem(Calcoli1, "Se&parazione tra le prese");
    // Added disabled and hidden, and BindMenuCommands gives it no handler.
    CanaliComponenti = AddWaiting(Calcoli1, "Ca&nali ai componenti");
    CanaliComponenti->Visible = false;
    AddLine(Calcoli1);
    Cancellacalcoli1 = AddItem(Calcoli1, "&Cancella calcoli");

    Speciali1 = AddItem(bar, "S&trumenti");
    DetAutComp1 = AddWaiting(Speciali1, "Determinazione automatica &componenti");
    DetAutSost = AddItem(Speciali1, "Determinazione automatica &sostegno");
    Autoprogetto1 = AddItem(Speciali1, "Autoprogetto");
    AddLine(Speciali1);
    GestioneLibrerie1 = AddItem(Speciali1, "Gestione librerie");

    Aiuto1 = AddItem(bar, "&Aiuto");
    Info1 = AddItem(Aiuto1, "&Info");
    Info1->OnClick = Handler(this, &TAntenne::Info1Click);

    // Must come after every AddItem above. Binding earlier would read fields that are not yet set.
    BindMenuCommands();
    Menu = MainMenu;
}

void TAntenne::BindMenuCommands() {
    // Attaches a member handler to an item. The top-level entries are bound too, so their handlers
    // run as each menu opens and can set the items' state before they are seen.
    auto on = [this](TMenuItem* item, void (TAntenne::*handler)(TObject*)) {
        item->OnClick = Handler(this, handler);
    };
    on(File1, &TAntenne::File1Click);
    on(Stampa2, &TAntenne::Stampa2Click);
    on(Modify1, &TAntenne::Modify1Click);
    on(Visualizza1, &TAntenne::Visualizza1Click);
    on(Trova1, &TAntenne::Trova1Click);
    on(Calcoli1, &TAntenne::Calcoli1Click);
    on(Speciali1, &TAntenne::Speciali1Click);
    on(Aiuto1, &TAntenne::Aiuto1Click);

    on(New1, &TAntenne::New1Click);
    on(Open1, &TAntenne::Open1Click);
    on(Salva1, &TAntenne::Salva1Click);
    on(SalvaconNome1, &TAntenne::SalvaconNome1Click);
    on(Daticommittente1, &TAntenne::Daticommittente1Click);
    TMenuItem* recent[] = {FileName1, FileName2, FileName3, FileName4};
    // Each lambda captures its own index. For example, the third slot has i = 2, and
    // OpenRecentFile reads the key "FileName3". The array holds four entries, so RecentFileCount
    // must not exceed four.
    for (int i = 0; i < RecentFileCount; ++i) recent[i]->OnClick = [this, i](TObject*) { OpenRecentFile(i); };
    on(Impostastampante1, &TAntenne::Impostastampante1Click);

    on(Annulla1, &TAntenne::Annulla1Click);
    on(Taglia1, &TAntenne::Taglia1Click);
    on(Copia1, &TAntenne::Copia1Click);
    // The five paste items share one handler, which tells them apart by Sender.
    for (TMenuItem* item : {Incolla1, IncollaS, Ruota90, Ruota180, Ruota270})
        on(item, &TAntenne::IncollaClick);
    on(Elimina1, &TAntenne::Elimina1Click);
    on(BEliminaPreventivo, &TAntenne::BEliminaPreventivoClick);
    on(EliminaDCavi, &TAntenne::EliminaDescrizioniClick);
    on(EliminaDPrese, &TAntenne::EliminaDescrizioniClick);
    on(EliminaDTutti, &TAntenne::EliminaDescrizioniClick);

    on(ZoomAvanti, &TAntenne::ZoomAvantiClick);
    on(ZoomIndietro, &TAntenne::ZoomIndietroClick);
    on(BarraStrumenti, &TAntenne::BarraStrumentiClick);
    on(PannelloCodici, &TAntenne::PannelloCodiciClick);
    // All nine switches share DisplayOptionClick. That handler finds the switch by matching Sender
    // against its table, so an item added here without a row in that table does nothing when
    // clicked.
    for (TMenuItem* item : {VisualizzaAttenuazioni, Attiva, Attenuazioni, SegnaliLimite, CanaliGenerati,
                            CanaliDistribuiti, CaviND, ComponentiCND, ComponentiND})
        on(item, &TAntenne::DisplayOptionClick);
    on(MDimensioneSchemi, &TAntenne::MDimensioneSchemiClick);
    on(MOpzioni, &TAntenne::MOpzioniClick);

    // FindClick picks its search from Sender. ComponenteND is the fallback case that matches any
    // flagged cell.
    on(CavoND, &TAntenne::FindClick);
    on(ComponenteCND, &TAntenne::FindClick);
    on(ComponenteND, &TAntenne::FindClick);

    // All three reports open the same calculation page.
    for (TMenuItem* item : {Segnalialleprese1, Limititerminaleditesta1, Attenuazionetraleprese1})
        on(item, &TAntenne::NetworkReportClick);
    on(Cancellacalcoli1, &TAntenne::Cancellacalcoli1Click);
    on(DetAutComp1, &TAntenne::DetAutComp1Click);
    on(DetAutSost, &TAntenne::DetAutSostClick);
    on(Autoprogetto1, &TAntenne::Autoprogetto1Click);
    on(Nuovalibreria, &TAntenne::NuovalibreriaClick);
    on(GestioneLibrerie1, &TAntenne::GestioneLibrerie1Click);
    BindPrintCommands();
}

// ---------------------------------------------------------------- menus opening

void TAntenne::File1Click(TObject*) {
    // Every menu-opening handler first closes the drawing's in-place editor, so a pending edit is
    // out of the way before a command runs.
    DrawWindow->HideEditor();
    for (TMenuItem* item : {New1, Open1, SalvaconNome1, Daticommittente1}) item->Enabled = true;
    // False when there is no project or the project is unchanged. Salva1Click dereferences
    // CurrentProject without a check and relies on this.
    Salva1->Enabled = CurrentProject && CurrentProject->Modified;
    Nuovalibreria->Visible = true;
    Nuovalibreria->Enabled = true;
}

void TAntenne::Stampa2Click(TObject*) {
    DrawWindow->HideEditor();
    UpdatePrintItems();
    Impostastampante1->Enabled = true;
}

void TAntenne::Modify1Click(TObject*) {
    DrawWindow->HideEditor();
    const bool drawing = DrawWindow->Visible;
    // Running the popup's own OnPopup first brings its items' Visible and Enabled up to date. The
    // loop below then copies those states to the edit menu.
    if (drawing && DrawWindow->EditPopup->OnPopup) DrawWindow->EditPopup->OnPopup(DrawWindow->EditPopup);
    struct TPair {
        TMenuItem* Item;
        TMenuItem* Popup;
    };
    const TPair pairs[] = {{Annulla1, DrawWindow->ItemUndo},
                           {Taglia1, DrawWindow->ItemCut},
                           {Copia1, DrawWindow->ItemCopy},
                           {Incolla1, DrawWindow->ItemPaste},
                           {IncollaS, DrawWindow->ItemPasteMirrored},
                           {IncollaR, DrawWindow->ItemPasteRotated},
                           {Elimina1, DrawWindow->ItemDelete}};
    for (const TPair& p : pairs) {
        // Visibility also needs the drawing to be shown, but Enabled follows the popup alone. A
        // null popup item leaves its menu item hidden and disabled.
        p.Item->Visible = drawing && p.Popup && p.Popup->Visible;
        p.Item->Enabled = p.Popup && p.Popup->Enabled;
    }
    // The undo caption is copied from the popup item, so both menus show the same wording.
    if (DrawWindow->ItemUndo) Annulla1->Caption = DrawWindow->ItemUndo->Caption;
    // Offered only in step 2 while the drawing is visible.
    EliminaDescrizioni->Visible = drawing && CurrentProject && CurrentProject->Step == 2;
    // The estimate line goes only where it is seen: the edit menu shows on
    // the drawing pages too. On its page the item stays, greyed while the
    // chosen row cannot go: a menu that opens onto nothing reads as broken.
    const bool estimatePage = IsPageSelected(PagePreventivo);
    // Shown only on the estimate page. It is enabled there only when EstimatePage allows the
    // selected row to be removed.
    BEliminaPreventivo->Visible = estimatePage;
    BEliminaPreventivo->Enabled = estimatePage && EstimatePage->CanRemoveSelectedRow();
    // Likewise on a drawing page whose popup offers nothing now: its items
    // are shown greyed rather than leaving the menu empty.
    bool any = false;
    // Counts visible items that are not separators, including the description and estimate items
    // set above. A single one is enough to leave the menu as it is.
    for (int i = 0; i < Modify1->Count(); ++i)
        any = any || (Modify1->Item(i)->Visible && !Modify1->Item(i)->IsLine());
    // When nothing is visible on a drawing page, all seven paired items are shown disabled.
    if (!any && drawing)
        for (const TPair& p : pairs) {
            p.Item->Visible = true;
            p.Item->Enabled = false;
        }
}

void TAntenne::Visualizza1Click(TObject*) {
    DrawWindow->HideEditor();
    const bool drawingPage = IsPageSelected(PageRete) || IsPageSelected(PageTesta);
    // With no project loaded the menu behaves as in step 1.
    const int32_t step = CurrentProject ? CurrentProject->Step : 1;
    for (TMenuItem* item : {ZoomAvanti, ZoomIndietro, ZoomLine}) item->Visible = drawingPage;
    // Zoom moves through three widths: SquarePixels, SquareMiddle and SquareSmall. Each button is
    // disabled at its own end of that range.
    ZoomAvanti->Enabled = DrawWindow->DefaultColWidth > SquareSmall;
    ZoomIndietro->Enabled = DrawWindow->DefaultColWidth < SquarePixels;
    BarraStrumenti->Enabled = step == 1;
    MDimensioneSchemi->Enabled = step == 1;
    VisualizzaAttenuazioni->Enabled = step == 2 && drawingPage;
    MOpzioni->Enabled = true;
    Personalizzazione->Enabled = true;
    // Without options the ticks are left as they were. When options exist, every tick is copied
    // from them here. This is what keeps the toggles in BarraStrumentiClick and DisplayOptionClick
    // consistent, since those handlers never set Checked themselves.
    if (!Opzioni) return;
    const TOpzioni& o = *Opzioni;
    BarraStrumenti->Checked = o.showToolbar;
    PannelloCodici->Checked = o.showCodesPanel;
    VisualizzaAttenuazioni->Checked = o.showAttenuations;
    Attiva->Checked = o.hbInformation;
    Attenuazioni->Checked = o.hbAttenuations;
    SegnaliLimite->Checked = o.hbSignalLimits;
    CanaliGenerati->Checked = o.hbGeneratedChannels;
    CanaliDistribuiti->Checked = o.hbDistributedChannels;
    CaviND->Checked = o.cablesNotDescribed;
    ComponentiCND->Checked = o.componentsCNotDescribed;
    ComponentiND->Checked = o.componentsNotDescribed;
}

void TAntenne::Trova1Click(TObject*) {
    DrawWindow->HideEditor();
    // The find commands work only in step 2.
    const bool calculating = CurrentProject && CurrentProject->Step == 2;
    for (TMenuItem* item : {CavoND, ComponenteCND, ComponenteND}) item->Enabled = calculating;
}

void TAntenne::Calcoli1Click(TObject*) {
    DrawWindow->HideEditor();
    const bool calculating = CurrentProject && CurrentProject->Step == 2;
    // The short-circuit on calculating guarantees CurrentProject is non-null before NetworkGrid is
    // read.
    for (TMenuItem* item : {Segnalialleprese1, Limititerminaleditesta1, Attenuazionetraleprese1})
        item->Enabled = calculating && CurrentProject->NetworkGrid->HasComponents();
    Cancellacalcoli1->Enabled = calculating;
}

void TAntenne::Speciali1Click(TObject*) {
    DrawWindow->HideEditor();
    // The automatic choice keeps the drawing: it needs a calculated network
    // whose every cell may take a model of the library.
    DetAutComp1->Enabled = CurrentProject && CurrentProject->Step == 2 &&
                           CurrentProject->NetworkGrid->HasComponents() && CurrentProject->AllowsAutoChoice();
    // The remaining tools are always enabled when the menu opens.
    DetAutSost->Enabled = true;
    Autoprogetto1->Enabled = true;
    GestioneLibrerie1->Enabled = true;
}

void TAntenne::Aiuto1Click(TObject*) {
    DrawWindow->HideEditor();
    Info1->Enabled = true;
}

// ---------------------------------------------------------------- files

bool TAntenne::ChangesMayGo() {
    // True when there is no project or it is unchanged. Otherwise it is true unless the save
    // question returns IDCANCEL.
    return !(CurrentProject && CurrentProject->Modified && QuerySaveChanges() == IDCANCEL);
}

void TAntenne::New1Click(TObject*) {
    // A cancelled save question leaves the current project open and untouched.
    if (!ChangesMayGo()) return;
    RunAutoDesignWizard(true);
}

void TAntenne::Open1Click(TObject*) {
    if (!ChangesMayGo()) return;
    if (!OpenDialog->Execute()) return;
    // The update bracket closes even when loading fails. A non-zero result skips ShowProject and
    // AfterLoad.
    DrawWindow->BeginUpdate();
    if (LoadProject(OpenDialog->FileName, *CurrentProject) == 0) {
        ShowProject(CurrentProject);
        AfterLoad();
    }
    DrawWindow->EndUpdate();
}

void TAntenne::SaveAs() {
    // The proposed name is set before the dialog opens, so it appears as the dialog's suggestion.
    files_.ProposeSaveName(*CurrentProject);
    if (!SaveDialog->Execute()) return;
    const AnsiString file = SaveDialog->FileName;
    // Any answer other than OK to the overwrite question leaves the existing file alone.
    if (FileExists(file) &&
        Application->MessageBox("Il file " + file + " è già esistente. Sovrascrivere?", ApplicationTitle,
                                MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Always writes in ProjectVersionCurrent format.
    SaveProject(file, *CurrentProject, ProjectVersionCurrent);
}

void TAntenne::SalvaconNome1Click(TObject*) { SaveAs(); }

void TAntenne::Salva1Click(TObject*) {
    // A project still carrying UntitledProjectName has no file yet, so it goes through the Save As
    // dialog. Any other name is saved in place under that name.
    if (CurrentProject->Name == UntitledProjectName)
        SaveAs();
    else
        SaveProject(CurrentProject->Name, *CurrentProject, ProjectVersionCurrent);
}

void TAntenne::Daticommittente1Click(TObject*) {
    // Does nothing when the form object does not exist.
    if (DatiCommittente) TDatiCommittente::Edit(*DatiCommittente, *CurrentProject);
}

void TAntenne::OpenRecentFile(int index) {
    if (!Ini) return;
    // The key is numbered from 1. Index 0 reads "FileName1".
    const AnsiString file = Ini->String("FileName" + IntToStr(index + 1));
    // An empty slot returns before the save question, so the user is asked only when there is a
    // file to open.
    if (file.empty() || !ChangesMayGo()) return;
    DrawWindow->BeginUpdate();
    // ShowProject runs whatever the result, unlike in Open1Click. AfterLoad runs only for a result
    // of zero.
    const int loaded = LoadProject(file, *CurrentProject);
    ShowProject(CurrentProject);
    // A file that did not load leaves the project as it was: a drawing stays a drawing.
    if (loaded == 0) AfterLoad();
    DrawWindow->EndUpdate();
}

void TAntenne::Impostastampante1Click(TObject*) {
    // The dialog lives on the stack and is destroyed when the handler returns.
    TPrinterSetupDialog dialog(this);
    dialog.Execute();
}

// ---------------------------------------------------------------- editing

void TAntenne::Annulla1Click(TObject*) { DrawWindow->UndoClick(); }

void TAntenne::Taglia1Click(TObject*) { DrawWindow->CutClick(); }

void TAntenne::Copia1Click(TObject*) { DrawWindow->CopyClick(); }

// The paste goes where the selection begins; the selection stays as it is.
void TAntenne::IncollaClick(TObject* Sender) {
    using Kind = TDrawWindow::TPasteKind;
    // IncollaS and the three angle items map to their own kinds. Incolla1, or any other sender,
    // falls through to Plain.
    const Kind kind = Sender == IncollaS   ? Kind::Mirrored
                      : Sender == Ruota90  ? Kind::Rotated90
                      : Sender == Ruota180 ? Kind::Rotated180
                      : Sender == Ruota270 ? Kind::Rotated270
                                           : Kind::Plain;
    // Only the top-left corner of the selection is passed on. The selection itself is not changed
    // here.
    const TGridRect selection = DrawWindow->Selection;
    DrawWindow->PasteAt(kind, selection.Left, selection.Top);
}

void TAntenne::Elimina1Click(TObject*) { DrawWindow->DeleteClick(); }

// Forwards to the estimate page's own button handler with a null sender.
void TAntenne::BEliminaPreventivoClick(TObject*) { EstimatePage->BEliminaPreventivoClick(nullptr); }

void TAntenne::EliminaDescrizioniClick(TObject* Sender) {
    // EliminaDCavi and EliminaDPrese choose their own text. Any other sender, meaning
    // EliminaDTutti, is treated as all components, and the same fallback picks
    // ClearAllDescriptions below.
    const char* what = Sender == EliminaDCavi    ? "tutti i cavi"
                       : Sender == EliminaDPrese ? "tutte le prese"
                                                 : "tutti i componenti";
    // Any answer but Yes returns before anything is cleared.
    if (Application->MessageBox(AnsiString("Sei sicuro di volere eliminare le descrizioni di ") + what + "?",
                                ApplicationTitle, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    if (Sender == EliminaDCavi)
        DrawWindow->ClearCableDescriptions();
    else if (Sender == EliminaDPrese)
        DrawWindow->ClearOutletDescriptions();
    else
        DrawWindow->ClearAllDescriptions();
    // The pages and the estimate that need every component described go
    // with the data; the estimate is built again once they are back.
    UpdateCalculationPages();
    // Runs after the calculation pages are updated, so the estimate is rebuilt from their current
    // state.
    UpdateEstimatePage();
}

// ---------------------------------------------------------------- view

void TAntenne::SetSquareSize(int32_t size) {
    // Applies the width to the window, stores it in the options, and writes it under "DGWidth" in
    // the ini file when one is open.
    DrawWindow->SetSquareSize(size);
    if (Opzioni) Opzioni->gridWidth = size;
    if (Ini) Ini->WriteInteger("DGWidth", size);
}

void TAntenne::ZoomAvantiClick(TObject*) {
    DrawWindow->BeginUpdate();
    // From SquarePixels this steps to SquareMiddle and enables zoom-out. From any other width it
    // jumps to SquareSmall and disables this item. So two clicks take SquarePixels to SquareMiddle
    // and then to SquareSmall.
    if (DrawWindow->DefaultColWidth != SquarePixels) {
        SetSquareSize(SquareSmall);
        ZoomAvanti->Enabled = false;
    } else {
        SetSquareSize(SquareMiddle);
        ZoomIndietro->Enabled = true;
    }
    // The panels are laid out again inside the same update bracket as the width change.
    LayoutPanels();
    DrawWindow->EndUpdate();
}

void TAntenne::ZoomIndietroClick(TObject*) {
    DrawWindow->BeginUpdate();
    // The mirror of ZoomAvantiClick. From SquareSmall this goes to SquareMiddle, and from anything
    // else it goes to SquarePixels and disables this item. Zoom-in is enabled in both cases.
    if (DrawWindow->DefaultColWidth != SquareSmall) {
        SetSquareSize(SquarePixels);
        ZoomIndietro->Enabled = false;
    } else {
        SetSquareSize(SquareMiddle);
    }
    ZoomAvanti->Enabled = true;
    LayoutPanels();
    DrawWindow->EndUpdate();
}

void TAntenne::FocusDrawWindow() {
    // Does nothing when the drawing is hidden or already has focus. Otherwise it collapses the
    // selection to the top-left visible cell before focusing.
    if (!DrawWindow->Visible || DrawWindow->Focused()) return;
    DrawWindow->Selection =
        TGridRect{DrawWindow->LeftCol, DrawWindow->TopRow, DrawWindow->LeftCol, DrawWindow->TopRow};
    DrawWindow->SetFocus();
}

void TAntenne::BarraStrumentiClick(TObject*) {
    if (!Opzioni) return;
    // Toggles from the current tick without setting Checked itself. Visualizza1Click copies the
    // new option value into the tick the next time the menu opens.
    const bool wasTicked = BarraStrumenti->Checked;
    Opzioni->showToolbar = !wasTicked;
    if (Ini) Ini->WriteBool(DisplaySwitchKey(&TOpzioni::showToolbar), Opzioni->showToolbar);
    // When hiding, the palette goes first, then the layout, then focus returns to the drawing.
    // When showing, the layout comes first, and the palette is made visible only while the drawing
    // window is visible.
    if (wasTicked) {
        Palette->Visible = false;
        LayoutPanels();
        FocusDrawWindow();
    } else {
        LayoutPanels();
        Palette->Visible = DrawWindow->Visible.Get();
    }
}

void TAntenne::PannelloCodiciClick(TObject*) {
    if (!Opzioni) return;
    // Unlike the toolbar switch, this one flips its own tick and copies the tick into the options.
    PannelloCodici->Checked = !PannelloCodici->Checked;
    Opzioni->showCodesPanel = PannelloCodici->Checked;
    if (Ini) Ini->WriteBool(DisplaySwitchKey(&TOpzioni::showCodesPanel), Opzioni->showCodesPanel);
    if (PannelloCodici->Checked) {
        CodesPanel->Visible = DrawWindow->Visible.Get();
        LayoutPanels();
        return;
    }
    // Hiding the panel also resets Palette->TakeArticle and empties the code list. Neither is
    // touched when the panel is shown again.
    CodesPanel->Visible = false;
    LayoutPanels();
    FocusDrawWindow();
    Palette->TakeArticle = 0;
    CodesPanel->Tree->HideSelection = true;
    CodesPanel->CodeList->Items->Clear();
    CodesPanel->CodeList->Text = "";
}

void TAntenne::ApplyDisplayOptions() {
    if (!Opzioni) return;
    // Only these four options reach the drawing window. The other hint switches are saved but not
    // applied here.
    DrawWindow->HighlightCables = Opzioni->cablesNotDescribed;
    DrawWindow->HighlightCells = Opzioni->componentsNotDescribed;
    DrawWindow->HighlightCalculationCells = Opzioni->componentsCNotDescribed;
    DrawWindow->HintsActive = Opzioni->hbInformation;
}

void TAntenne::DisplayOptionClick(TObject* Sender) {
    if (!Opzioni) return;
    // The menu item of each switch (its key is the options' table's).
    struct TSwitch {
        // Each table row ties a menu item, through a member pointer, to an option flag.
        // DisplaySwitchKey turns the flag's member pointer into its ini key.
        TMenuItem* TAntenne::*Item;
        bool TOpzioni::*Flag;
        bool Repaints;
    };
    // clang-format off
    static constexpr TSwitch Switches[] = {
        {&TAntenne::VisualizzaAttenuazioni, &TOpzioni::showAttenuations, true},
        {&TAntenne::Attiva, &TOpzioni::hbInformation, false},
        {&TAntenne::Attenuazioni, &TOpzioni::hbAttenuations, false},
        {&TAntenne::SegnaliLimite, &TOpzioni::hbSignalLimits, false},
        {&TAntenne::CanaliGenerati, &TOpzioni::hbGeneratedChannels, false},
        {&TAntenne::CanaliDistribuiti, &TOpzioni::hbDistributedChannels, false},
        {&TAntenne::CaviND, &TOpzioni::cablesNotDescribed, true},
        {&TAntenne::ComponentiCND, &TOpzioni::componentsCNotDescribed, true},
        {&TAntenne::ComponentiND, &TOpzioni::componentsNotDescribed, true},
    };
    // clang-format on
    for (const TSwitch& s : Switches) {
        // The row is found by comparing the item stored in this form's field with Sender.
        TMenuItem* item = this->*s.Item;
        if (item != Sender) continue;
        // The flag becomes the opposite of the tick. That tick was copied from the options when
        // the menu opened, so the result is a toggle of the option.
        Opzioni->*s.Flag = !item->Checked;
        if (Ini) Ini->WriteBool(DisplaySwitchKey(s.Flag), Opzioni->*s.Flag);
        ApplyDisplayOptions();
        // Only rows marked Repaints redraw the visible drawing. The hint switches do not need a
        // redraw.
        if (s.Repaints && DrawWindow->Visible) DrawWindow->Invalidate();
        return;
    }
}

void TAntenne::MDimensioneSchemiClick(TObject*) {
    if (!DimensioneSchemi || !CurrentProject) return;
    TDimensioneSchemi& form = *DimensioneSchemi;
    TGridData* network = CurrentProject->NetworkGrid;
    TGridData* headEnd = CurrentProject->HeadEndGrid;
    // The grids report their minimum sizes into the form, and the edit boxes start at the current
    // sizes.
    network->GetMinimumSize(form.NetworkMinColumns, form.NetworkMinRows);
    headEnd->GetMinimumSize(form.HeadEndMinColumns, form.HeadEndMinRows);
    form.ERRighe->Text = IntToStr(network->Rows);
    form.ERColonne->Text = IntToStr(network->Columns);
    form.ETRighe->Text = IntToStr(headEnd->Rows);
    form.ETColonne->Text = IntToStr(headEnd->Columns);
    // Any result other than OK leaves both grids untouched.
    if (form.ShowModal() != mrOk) return;

    // The view keeps its place: the network's middle, the head end's bottom.
    auto resize = [this](TGridData* grid, int32_t columns, int32_t rows, bool fromBottom) {
        // The scroll position is read before resizing, and only when this grid is the one on
        // screen. A failed Resize, or a grid not on screen, stops the lambda there.
        const bool shown = DrawWindow->Grid() == grid;
        const int32_t oldColumns = grid->Columns, oldRows = grid->Rows;
        const int32_t left = shown ? DrawWindow->LeftCol.Get() : 0,
                      top = shown ? DrawWindow->TopRow.Get() : 0;
        if (!grid->Resize(columns, rows)) return;
        if (!shown) return;
        DrawWindow->ColCount = grid->Columns;
        DrawWindow->RowCount = grid->Rows;
        // The network keeps its middle: left moves by half the added columns, rounded up. For
        // example, going from 40 to 50 columns with left 10 gives 10 + 11/2 = 15. The head end
        // keeps its bottom: going from 30 to 36 rows with top 4 gives a top of 10.
        const int32_t newLeft = fromBottom ? left : left + (columns - oldColumns + 1) / 2;
        const int32_t newTop = fromBottom ? top + (rows - oldRows) : top;
        // Keeps the first visible index within 0 to count minus visible. With 50 columns and 20
        // visible, 35 becomes 30. When the grid is smaller than the view, the max makes the result
        // 0.
        auto clamp = [](int32_t v, int32_t count, int32_t visible) {
            return std::max(0, std::min(v, count - visible));
        };
        DrawWindow->LeftCol = clamp(newLeft, grid->Columns, DrawWindow->VisibleColCount());
        DrawWindow->TopRow = clamp(newTop, grid->Rows, DrawWindow->VisibleRowCount());
    };
    DrawWindow->BeginUpdate();
    resize(network, TDimensioneSchemi::SizeOf(form.ERColonne), TDimensioneSchemi::SizeOf(form.ERRighe),
           false);
    resize(headEnd, TDimensioneSchemi::SizeOf(form.ETColonne), TDimensioneSchemi::SizeOf(form.ETRighe), true);
    DrawWindow->EndUpdate();
    // Marks the drawing as modified whenever the dialog closed with OK.
    CurrentProject->SetModified(ModDrawing);
}

void TAntenne::MOpzioniClick(TObject*) {
    if (!Opzioni) return;
    // A copy of the options before editing, used both by the refusal test and by the price
    // comparison afterwards.
    const TOpzioni before = *Opzioni;
    // A change of the factors, the reference currency or the labour cost
    // that would take a price of the estimate past its column, in the
    // currency it is in and in the reference one, is not taken; a price
    // the options of now leave there already is the build's to tell.
    auto refusal = [this, &before](const TOpzioni& next) -> AnsiString {
        // An empty text accepts the change. Changes are always accepted when there is no estimate
        // or the prices are alike. Otherwise a change is refused only if the new options push a
        // price out of range that the old options kept in range.
        TDatiPreventivo* estimate = CurrentProject ? CurrentProject->Estimate.get() : nullptr;
        if (!estimate || next.PricesAlike(before)) return {};
        const auto beyond = estimate->BeyondUnder(next);
        if (!beyond || estimate->BeyondUnder(before)) return {};
        return TDatiPreventivo::BeyondText(*beyond) + " Le opzioni restano quelle di prima.";
    };
    // A cancelled dialog, or no project, skips every refresh.
    if (!EditProgramOptions(refusal) || !CurrentProject) return;
    // The verdicts and colours of the calculated pages follow the limits: they
    // are worked out again when shown (at once for the page on screen).
    for (TGridData* grid : {CurrentProject->NetworkGrid, CurrentProject->HeadEndGrid})
        if (grid) grid->MarkAllOutOfDate();
    // The estimate's labour is priced at the options' labour cost, its
    // prices go from their own currencies into its currency by the
    // conversion table, and a change of their reference currency takes the
    // estimate into it: it is built again at its next showing or printing
    // (rows added by hand kept), and the project holds the new prices.
    const bool prices = !Opzioni->PricesAlike(before);
    // The estimate is flagged for rebuilding, and the project marked modified, only when the
    // price-related options changed.
    if (prices) {
        CurrentProject->EstimateOutOfDate = true;
        CurrentProject->Modified = true;
    }
    RefreshShownPage(prices);
}

// ---------------------------------------------------------------- finding

void TAntenne::FindClick(TObject* Sender) {
    // The walk starts at the cell after Anchor and stops at the first match. Repeated clicks
    // therefore centre on the same cell until it is described.
    TGridData* grid = DrawWindow->Grid();
    if (!grid || !grid->Anchor) return;
    for (TCella* cell = grid->Anchor->NextCell; cell; cell = cell->NextCell) {
        // A cable run whose article came without a length lacks what every
        // calculation through it needs: it is found as an undescribed one is.
        const bool lacksLength = LacksLength(cell);
        // A described cell with a known length is never a match.
        if (cell->Described && !lacksLength) continue;
        // CavoND looks only for cables. ComponenteCND looks for a missing length or a cell that
        // needs a description. ComponenteND accepts every cell that reaches this point.
        const bool found = Sender == CavoND          ? cell->TypeCode == CodeCable
                           : Sender == ComponenteCND ? lacksLength || !cell->NeedsNoDescription()
                                                     : true;
        if (!found) continue;
        DrawWindow->CenterOn(cell->Column, cell->Row);
        return;
    }
}

// ---------------------------------------------------------------- calculations and tools

void TAntenne::NetworkReportClick(TObject*) { SelectPage(PageCalcoliRete); }

void TAntenne::Cancellacalcoli1Click(TObject*) {
    // The pages emptied here are worked out again when their tab is next
    // clicked: left blank, they would read as a calculation that found nothing.
    if (TProgetto* project = CurrentProject) {
        // The required-signals flag is set on the network grid only, while the channels flag is
        // set on both grids.
        project->NetworkGrid->RequiredOutOfDate = true;
        for (TGridData* grid : {project->NetworkGrid, project->HeadEndGrid})
            grid->RequiredChannelsOutOfDate = true;
    }
    // The report texts are cleared even when there is no project.
    ReteRichiestiReport.Report->Lines->Clear();
    CanaliRichiestiReport.Report->Lines->Clear();
    CanaliRichiestiReport.Messages->Items->Clear();
}

// The page changes only when the mast page's command returns true.
void TAntenne::DetAutSostClick(TObject*) {
    // The sized mast is shown whatever page the command came from.
    if (MastPage->DetAutSostClick(nullptr)) SelectPage(PageSostegno);
}

// ---------------------------------------------------------------- the channel pages' message lists

AnsiString ComponentNameBefore(const AnsiString& line, int caret) {
    // The caret is clamped to the line length. Scanning goes left from the character before the
    // caret to the nearest colon, and a colon at index 0, or no colon, gives an empty name.
    caret = std::min<int>(caret, static_cast<int>(line.size()));
    int colon = caret - 1;
    while (colon >= 0 && line[static_cast<size_t>(colon)] != ':') --colon;
    if (colon <= 0) return "";
    // Takes the run of letters and digits just before the colon. In "Presa P12: livello" with the
    // caret at 15, the colon is found at 9 and the start at 6, so the result is "P12". A space
    // right before the colon gives an empty name.
    int start = colon;
    while (start > 0 && std::isalnum(static_cast<unsigned char>(line[static_cast<size_t>(start - 1)])))
        --start;
    return line.substr(static_cast<size_t>(start), static_cast<size_t>(colon - start));
}

void TAntenne::MessageListMouseDown(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
    auto* list = dynamic_cast<TListBox*>(Sender);
    if (!list) return;
    const int index = list->ItemAtPos(TPoint(X, Y), true);
    if (index < 0) return;
    // The line is read from the list item hit by the click. A click below the last item returns
    // early.
    const AnsiString line = list->Items->Strings(index);
    // The caret: the characters left of the click.
    TCanvas* canvas = ReportPages().MeasuringCanvas();
    canvas->Font->Assign(*list->Font);
    int caret = 0;
    // The caret counts the leading characters whose width fits within X minus 2. If each character
    // were 7 pixels wide, X = 30 would accept prefixes of 7, 14, 21 and 28 pixels, giving a caret
    // of 4.
    while (caret < static_cast<int>(line.size()) && canvas->TextWidth(line.substr(0, caret + 1)) <= X - 2)
        ++caret;
    const AnsiString name = ComponentNameBefore(line, caret);
    if (name.empty()) return;
    // A click on a name while Timer is off only starts it, at 300 ms. A click that finds it
    // already running goes on to show the cell, and this handler never turns the timer off.
    if (!Timer->Enabled) {
        Timer->Interval = 300;
        Timer->Enabled = true;
        return;
    }
    ShowNamedCell(name);
}

void TAntenne::ShowNamedCell(const AnsiString& name) {
    if (!CurrentProject) return;
    // Compares short codes starting from Anchor itself. The first matching cell wins.
    auto find = [&name](TGridData* grid) -> TCella* {
        for (TCella* cell = grid->Anchor; cell; cell = cell->NextCell)
            if (cell->GetShortCode() == name) return cell;
        return nullptr;
    };
    // The network first; a name it does not hold (a head-end cell named by a
    // channel message) is looked for in the head end.
    if (FindPage(PageRete) && CurrentProject->NetworkGrid) {
        // The network grid is searched only when its page exists. A match selects that page before
        // centring.
        if (TCella* cell = find(CurrentProject->NetworkGrid)) {
            SelectPage(PageRete);
            DrawWindow->CenterOn(cell->Column, cell->Row);
            return;
        }
    }
    // The head end is the fallback. A name found in neither grid changes nothing.
    if (!CurrentProject->HeadEndGrid) return;
    if (TCella* cell = find(CurrentProject->HeadEndGrid)) {
        SelectPage(PageTesta);
        DrawWindow->CenterOn(cell->Column, cell->Row);
    }
}

// Closing the form goes through its normal close path.
void TAntenne::Esci1Click(TObject*) { Close(); }

void TAntenne::Info1Click(TObject*) {
    // Does nothing when the about form does not exist.
    if (AboutBox) AboutBox->ShowModal();
}

void TAntenne::PersonalizzazioneClick(TObject*) {
    // Only OK rebuilds the header text, which is then shown in the status bar's second panel.
    if (!DatiIntestazione || DatiIntestazione->ShowModal() != mrOk) return;
    HeaderText = DatiIntestazione->BuildHeaderText();
    StatusBar->Panels->Items[1]->Text = HeaderText;
}
