/*
 * Builds the dialog where the user picks which calculation tables to print and for which outlets,
 * and checks that choice before anything prints. The constructor lays out two groups of table
 * check boxes, a group with "Tutte" and "Alcune" radio buttons over a multi-select outlet list,
 * and Ok and Annulla buttons that only set the modal result. Offer sets the starting radio and
 * list state that the click handlers then toggle, and greys the tables the project cannot fill.
 * Refusal combines AnyTable with the two free functions into the message that blocks a print,
 * empty when the choice can print.
 */
#include "printing/calc_print_options.h"

#include "core/reporter.h"

TInfoStampaCalcoli::TInfoStampaCalcoli(TComponent* owner) : TForm(owner) {
    Caption = AnsiString(ApplicationTitle) + " - Immissione dati per stampa calcoli";
    BorderStyle = bsDialog;
    BorderIcons = TBorderIcons{};
    Position = poMainFormCenter;
    ClientWidth = 529;
    ClientHeight = 265;

    // Each group box is parented to the form, so its position is in form coordinates, while box
    // positions are relative to the group passed in.
    auto group = [this](int left, int top, int width, int height, const char* caption) {
        TGroupBox* g = MakeControl<TGroupBox>(this, this, left, top, width, height);
        g->Caption = caption;
        return g;
    };
    // The boxes stand inside their groups, below the captions, wide enough for them.
    auto box = [this](TGroupBox* g, int top, const char* caption) {
        TCheckBox* c = MakeControl<TCheckBox>(this, g, 8, top, 330, 17);
        c->Caption = caption;
        return c;
    };
    GRete = group(16, 16, 345, 97, "Calcoli di rete ");
    CMinMaxTesta = box(GRete, 24, "Segnali minimi e massimi ammessi al terminale di testa");
    CMinMaxPrese = box(GRete, 48, "Segnali minimi e massimi ottenibili alle prese");
    CSepPrese = box(GRete, 72, "Separazione tra le prese");
    GCanali = group(16, 128, 345, 73, "Calcoli dei canali ");
    CCanaliTesta = box(GCanali, 24, "Segnali dei canali in uscita al terminale di testa");
    CCanaliPrese = box(GCanali, 48, "Segnali dei canali alle prese");
    GSelect = group(384, 16, 129, 233, "Selezione prese ");
    CTutte = MakeControl<TRadioButton>(this, GSelect, 16, 24, 57, 17);
    CTutte->Caption = "Tutte";
    CTutte->OnClick = Handler(this, &TInfoStampaCalcoli::CTutteClick);
    CAlcune = MakeControl<TRadioButton>(this, GSelect, 16, 48, 65, 17);
    CAlcune->Caption = "Alcune";
    CAlcune->OnClick = Handler(this, &TInfoStampaCalcoli::CAlcuneClick);
    LPrese = MakeControl<TListBox>(this, GSelect, 16, 72, 97, 153);
    LPrese->MultiSelect = true;
    // Setting ModalResult closes the modal form; Default and Cancel let Enter and Escape press
    // these buttons.
    BOk = MakeControl<TButton>(this, this, 104, 224, 75, 25);
    BOk->Caption = "Ok";
    BOk->Default = true;
    BOk->OnClick = Handler(this, &TInfoStampaCalcoli::BOkClick);
    BAnnulla = MakeControl<TButton>(this, this, 208, 224, 75, 25);
    BAnnulla->Caption = "Annulla";
    BAnnulla->Cancel = true;
    BAnnulla->OnClick = Handler(this, &TInfoStampaCalcoli::BAnnullaClick);
}

// Only Enabled changes: the list's selection is kept, so switching back to "Alcune" brings back
// the earlier picks.
void TInfoStampaCalcoli::CTutteClick(TObject*) { LPrese->Enabled = false; }

void TInfoStampaCalcoli::CAlcuneClick(TObject*) { LPrese->Enabled = true; }

void TInfoStampaCalcoli::BOkClick(TObject*) { ModalResult = mrOk; }

void TInfoStampaCalcoli::BAnnullaClick(TObject*) { ModalResult = mrCancel; }

void TInfoStampaCalcoli::Offer(bool networkTables, bool channelTables, int outlets) {
    // Each call starts from "Tutte" with the list greyed, whatever the previous showing left.
    CTutte->Checked = true;
    LPrese->Enabled = false;
    // A greyed check box is also unticked, so AnyTable and Refusal never count a table the project
    // cannot fill; group boxes fail the cast and only change Enabled.
    auto offer = [](TControl* control, bool available) {
        control->Enabled = available;
        if (auto* box = dynamic_cast<TCheckBox*>(control); box && !available) box->Checked = false;
    };
    offer(GRete, networkTables);
    offer(CMinMaxTesta, networkTables);
    // Example: with 1 outlet the outlet limits stay available, but the separations are greyed
    // because 1 > 1 fails.
    offer(CMinMaxPrese, networkTables && outlets > 0);
    // A separation is between two outlets.
    offer(CSepPrese, networkTables && outlets > 1);
    offer(GCanali, channelTables);
    offer(CCanaliTesta, channelTables);
    offer(CCanaliPrese, channelTables && outlets > 0);
}

bool TInfoStampaCalcoli::AnyTable() const {
    // Only the five table boxes are tested; the group boxes and radio buttons never count.
    for (const TCheckBox* c : {CMinMaxTesta, CMinMaxPrese, CSepPrese, CCanaliTesta, CCanaliPrese})
        if (c->Checked) return true;
    return false;
}

AnsiString TInfoStampaCalcoli::Refusal() const {
    // The missing-table case is checked first, so the outlet message appears only when something
    // is ticked.
    if (!AnyTable()) return "Nessuna tabella selezionata per la stampa.";
    return OutletTablesMessage(
        OutletTablesWithoutOutlets({CMinMaxPrese, CSepPrese, CCanaliPrese}, CTutte->Checked, LPrese));
}

std::vector<AnsiString> OutletTablesWithoutOutlets(std::initializer_list<const TCheckBox*> tables, bool all,
                                                   const TListBox* list) {
    std::vector<AnsiString> named;
    // With "Tutte" every outlet table has rows, so the result is empty; with "Alcune" and a null
    // list, nothing counts as selected.
    if (all) return named;
    for (int i = 0; list && i < list->Items->Count(); ++i)
        if (list->IsSelected(i)) return named;
    for (const TCheckBox* table : tables)
        if (table->Checked) named.push_back(table->Caption.Get());
    return named;
}

AnsiString OutletTablesMessage(const std::vector<AnsiString>& tables) {
    // An empty message is what Refusal returns for a printable choice.
    if (tables.empty()) return AnsiString();
    // One name takes the singular sentence; two or more take the plural "Le tabelle ... sono
    // spuntate ... non hanno".
    const bool one = tables.size() == 1;
    return AnsiString(one ? "La tabella " : "Le tabelle ") + QuotedNames(tables) +
           (one ? " è spuntata, ma con \"Alcune\" e nessuna presa scelta non ha nulla da stampare."
                : " sono spuntate, ma con \"Alcune\" e nessuna presa scelta non hanno nulla da stampare.") +
           " Scegliere le prese nell'elenco, o \"Tutte\".";
}
