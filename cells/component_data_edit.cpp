// What the component-data form does while the user edits it: the channel
// rows of "Dati segnali", the swap buttons, an antenna's wind data, price and
// currency. Handlers that write into other controls raise the form's
// updating flag around their writes, so that those writes start no handler.
#include <algorithm>
#include <utility>

#include "cells/cell.h"
#include "cells/combo_string_grid.h"
#include "cells/component_data.h"
#include "core/channel_plans.h"
#include "core/globals.h"
#include "core/libraries.h"
#include "core/options.h"
#include "core/reporter.h"
#include "core/scoped_flag.h"
#include "platform/application.h"

namespace {

// The text a plan combo shows for a row that follows no plan; ChannelEdgeChange writes it when a
// typed edge takes the row off its plan.
constexpr const char* NoPlan = "(Nessuna)";
// Up to two decimals and at least one digit before the point, so an edge of 174 shows as "174" and
// 0.5 as "0.5".
constexpr const char* ChannelEdgeFormat = "##0.##";
// The columns a satellite module's band rows add to the band header.
constexpr int SatelliteBandFirst = 6;

// Null when no plan list is loaded or no plan has that name; every caller here treats null as "no
// plan" and does nothing more.
TCanalizzazione* PlanNamed(const AnsiString& name) {
    return Canalizzazioni ? Canalizzazioni->Find(name) : nullptr;
}

}  // namespace

// Each row handler captures its row index by value, so one method serves every row and knows which
// row fired.
void TDatiComponenti::WireEditHandlers() {
    for (int i = 0; i < DialogChannelRows; ++i) {
        // An edge typed is the row's own once taken: a refused text, or
        // one taken back with Esc, leaves the row's plan and channel.
        ChannelMin[i]->OnTaken = [this, i](TObject*) { ChannelEdgeChange(i); };
        ChannelMax[i]->OnTaken = [this, i](TObject*) { ChannelEdgeChange(i); };
        // Entering the channel combo refills its list from the row's current plan, so the list
        // follows a plan chosen since the last entry.
        ChannelCombo[i]->OnEnter = [this, i](TObject*) { ChannelComboEnter(i); };
        ChannelCombo[i]->OnChange = [this, i](TObject*) { ChannelComboChange(i); };
        // A new plan empties the row's edges and channel, which belonged to the old plan.
        PlanCombo[i]->OnChange = [this, i](TObject*) { PlanComboChange(i); };
    }
    // So with the wind data: what a typed area or thrust clears goes only
    // when the figure is taken.
    EditArea->OnTaken = Handler(this, &TDatiComponenti::AreaChange);
    EditSpinta->OnTaken = Handler(this, &TDatiComponenti::ThrustChange);
    // The speed reacts on OnChange, at once, not when a figure is taken as the area and the thrust
    // do.
    ComboVelocita->OnChange = Handler(this, &TDatiComponenti::WindSpeedChange);
    EditPrezzo->OnExit = Handler(this, &TDatiComponenti::PriceExit);
    ComboValuta->OnEnter = Handler(this, &TDatiComponenti::CurrencyEnter);
    // Choosing another currency converts the shown price into it.
    ComboValuta->OnChange = Handler(this, &TDatiComponenti::ConvertPrice);
    ButtonStruttura->OnClick = Handler(this, &TDatiComponenti::EditCustomCell);
    ButtonScambia1->OnClick = Handler(this, &TDatiComponenti::SwapMainTablesClick);
    ButtonScambia2->OnClick = Handler(this, &TDatiComponenti::SwapValueRowsClick);
    ButtonCambiaCanali->OnClick = Handler(this, &TDatiComponenti::ChangeChannelsClick);
    CheckLnbQuad->OnClick = Handler(this, &TDatiComponenti::LnbQuadClick);
    ComboConversione->OnChange = Handler(this, &TDatiComponenti::UpdateModuleTypeRows);
    WirePageHandlers();
    // The two auxiliary library rows use the same handlers, told apart by the captured row.
    for (int r = 0; r < 2; ++r) {
        // The library combos share one entry handler, which finds its combo through the sender.
        AuxLibreria[r]->OnEnter = Handler(this, &TDatiComponenti::LibraryNamesEnter);
        AuxLibreria[r]->OnChange = [this, r](TObject*) { AuxLibraryChange(r); };
    }
    ComboLibreria->OnEnter = Handler(this, &TDatiComponenti::LibraryNamesEnter);
    ComboLibreria->OnChange = Handler(this, &TDatiComponenti::LibraryChange);
    WireLibraryHandlers();
}

// ---------------------------------------------------------------- library combos

namespace {
// Null until SetCustomCellEditor is called; while it is null the structure button does nothing.
TCustomCellEditor CustomCellEditor = nullptr;
}  // namespace

void SetCustomCellEditor(TCustomCellEditor editor) { CustomCellEditor = editor; }

// Needs both an edited cell and a registered editor; without either the click is ignored.
void TDatiComponenti::EditCustomCell(TObject*) {
    if (EditedCell && CustomCellEditor) CustomCellEditor(*EditedCell);
}

// The list of library names is rebuilt on each entry, so libraries added since show up. The
// updating flag keeps the Clear and the Text write from starting LibraryChange or
// AuxLibraryChange, which would empty the dependent combos.
void TDatiComponenti::LibraryNamesEnter(TObject* sender) {
    auto* combo = dynamic_cast<TComboBox*>(sender);
    if (!combo) return;
    TStringList names;
    if (Librerie) Librerie->ListNames(names);
    // The shown name is saved before the refill and written back after it, so the entry keeps
    // showing the same library.
    const AnsiString shown = combo->Text;
    TUpdating guard(Updating);
    combo->Items->Clear();
    combo->Items->AddStrings(names);
    combo->Text = shown;
}

// A new library makes that row's category and code meaningless, so their lists and texts, the
// quantity and the description are all emptied.
void TDatiComponenti::AuxLibraryChange(int row) {
    TUpdating guard(Updating);
    for (TComboBox* combo : {AuxCategoria[row], AuxCodice[row]}) {
        combo->Items->Clear();
        combo->Text = "";
    }
    AuxQuantita[row]->Text = "";
    AuxDescrizione[row]->Text = "";
}

// No item of the new library is chosen yet, so the item combo is emptied and deleting is disabled
// until one is.
void TDatiComponenti::LibraryChange(TObject*) {
    TUpdating guard(Updating);
    ComboVoce->Items->Clear();
    ComboVoce->Text = "";
    ButtonElimina->Enabled = false;
    ShowLibraryNote();
}

// ---------------------------------------------------------------- channel rows

void TDatiComponenti::ChannelEdgeChange(int row) {
    // Returns while the flag is up, so edges written by ChannelComboChange or by the form's fill
    // keep the row's plan and channel.
    if (Updating) return;
    TUpdating guard(Updating);
    // A typed edge makes the row its own: its channel is emptied and its plan set to NoPlan.
    ChannelCombo[row]->Items->Clear();
    ChannelCombo[row]->Text = "";
    PlanCombo[row]->Text = NoPlan;
}

// Hands the combo overload the row's plan, or null when the plan text names none, which leaves the
// list empty.
void TDatiComponenti::FillChannelCombo(int row) {
    FillChannelCombo(ChannelCombo[row], PlanNamed(PlanCombo[row]->Text));
}

void TDatiComponenti::ChannelComboEnter(int row) { FillChannelCombo(row); }

// The typed channel is looked up in the row's plan; an unknown plan or channel leaves the edges as
// they are. A plan row with edges 174 and 181 writes "174" and "181".
void TDatiComponenti::ChannelComboChange(int row) {
    if (Updating) return;
    TUpdating guard(Updating);
    const TCanalizzazione* plan = PlanNamed(PlanCombo[row]->Text);
    if (!plan) return;
    const int k = plan->IndexOf(ChannelCombo[row]->Text);
    if (k < 0) return;
    ChannelMin[row]->Text = FormatFloat(ChannelEdgeFormat, plan->Row(k).lowEdge);
    ChannelMax[row]->Text = FormatFloat(ChannelEdgeFormat, plan->Row(k).highEdge);
}

void TDatiComponenti::PlanComboChange(int row) {
    if (Updating) return;
    TUpdating guard(Updating);
    ChannelMin[row]->Text = "";
    ChannelMax[row]->Text = "";
    ChannelCombo[row]->Text = "";
    FillChannelCombo(row);
}

// ---------------------------------------------------------------- wind data

void TDatiComponenti::AreaChange(TObject*) {
    // Area and thrust with speed are alternatives: a taken area empties thrust and speed, while an
    // emptied area clears nothing.
    if (Updating || EditArea->Text.Get().empty()) return;
    TUpdating guard(Updating);
    EditSpinta->Text = "";
    // The item is deselected before the text is emptied, so no listed speed stays chosen.
    ComboVelocita->ItemIndex = -1;
    ComboVelocita->Text = "";
}

// A taken thrust empties only the area; the speed stays.
void TDatiComponenti::ThrustChange(TObject*) {
    if (Updating || EditSpinta->Text.Get().empty()) return;
    TUpdating guard(Updating);
    EditArea->Text = "";
}

// Not guarded: a speed always clears the area, also while the form fills.
void TDatiComponenti::WindSpeedChange(TObject*) {
    // An emptied speed clears nothing.
    if (ComboVelocita->Text.Get().empty()) return;
    TUpdating guard(Updating);
    EditArea->Text = "";
}

// ---------------------------------------------------------------- price and currency

void TDatiComponenti::PriceExit(TObject*) {
    // Reads the typed price with PriceOf and writes it back in the format of the currency now
    // chosen.
    EditPrezzo->Text = FormatFloat(TOpzioni::GetCurrencyFormat(CurrencyIndex), PriceOf(EditPrezzo->Text));
}

// The main currencies are listed afresh on each entry, and the updating flag keeps the refill from
// starting ConvertPrice.
void TDatiComponenti::CurrencyEnter(TObject*) {
    TStringList names;
    TOpzioni::FillMainCurrencies(names);
    const AnsiString shown = ComboValuta->Text;
    TUpdating guard(Updating);
    ComboValuta->Items->Clear();
    ComboValuta->Items->AddStrings(names);  // kept in the combo's order
    // The shown currency becomes the chosen item, so that the list opens on it.
    const int chosen = ComboValuta->Items->IndexOf(shown);
    // A shown name that is not a main currency stays as plain text, with no item chosen.
    if (chosen >= 0)
        ComboValuta->ItemIndex = chosen;
    else
        ComboValuta->Text = shown;
}

// A name that is no currency falls back to the current one, so the price is only reformatted, not
// converted.
void TDatiComponenti::ConvertPrice(TObject*) {
    TUpdating guard(Updating);
    int chosen = TOpzioni::GetCurrencyIndex(ComboValuta->Text);
    if (chosen < 0) {
        chosen = CurrencyIndex;
        ComboValuta->Text = TOpzioni::GetCurrencyName(CurrencyIndex);
    }
    float price = PriceOf(EditPrezzo->Text);
    if (chosen != CurrencyIndex) {
        // Without options loaded the conversion yields LevelNone, which goes on to
        // ConversionRefusal like any other result.
        const double converted = Opzioni ? Opzioni->ConvertAmount(price, CurrencyIndex, chosen) : LevelNone;
        // A non-empty refusal puts the old currency's name back, warns, and leaves the price and
        // CurrencyIndex unchanged.
        if (const AnsiString refusal = ConversionRefusal("Prezzo", price, CurrencyIndex, converted, chosen);
            !refusal.empty()) {
            // The price stays as it is, in the currency it is in.
            ComboValuta->Text = TOpzioni::GetCurrencyName(CurrencyIndex);
            if (Application) Application->MessageBox(refusal, ApplicationTitle, MB_OK | MB_ICONWARNING);
            return;
        }
        price = static_cast<float>(converted);
    }
    // A negative price is not written; a warning naming the two currencies is shown instead.
    if (price >= 0.0f) {
        EditPrezzo->Text = FormatFloat(TOpzioni::GetCurrencyFormat(chosen), price);
    } else if (Application) {
        Application->MessageBox(TOpzioni::MissingFactorText(CurrencyIndex, chosen), ApplicationTitle,
                                MB_OK | MB_ICONWARNING);
    }
    // CurrencyIndex changes only here, after the texts above have used it as the currency
    // converted from.
    CurrencyIndex = chosen;
    DeclarePrice();
}

// ---------------------------------------------------------------- swap buttons

void TDatiComponenti::SwapMainTablesClick(TObject*) {
    // The shown edits are stored first so they are swapped too; the two tables then trade every
    // element and the result is shown.
    StoreValueTable();
    std::swap_ranges(std::begin(MainTable[0]), std::end(MainTable[0]), std::begin(MainTable[1]));
    ShowValueTable();
}

// Swaps only the shown edits of rows 0 and 1, column by column; the stored table changes only when
// the page is stored. The flag keeps the writes from starting edit handlers.
void TDatiComponenti::SwapValueRowsClick(TObject*) {
    TUpdating guard(Updating);
    for (int c = 0; c < DialogBandColumns; ++c) {
        const AnsiString first = ValueEdit[0][c]->Text;
        ValueEdit[0][c]->Text = ValueEdit[1][c]->Text.Get();
        ValueEdit[1][c]->Text = first;
    }
}

// Rows 0 and 1 show or hide only their captions and their columns from SatelliteBandFirst on;
// columns 0 to 5 stay as they are.
void TDatiComponenti::ShowSatelliteBandRows(bool visible) {
    for (int r = 0; r < 2; ++r) {
        RowCaption[r]->Visible = visible;
        for (int c = SatelliteBandFirst; c < DialogBandColumns; ++c) ValueEdit[r][c]->Visible = visible;
    }
}

// Toggles the current module between the eight-column grid and the band rows, and records the
// choice in BandRowByte (1 for band rows). The clamp keeps the index in range: a CurrentModule of
// -1 uses module 0.
void TDatiComponenti::ChangeChannelsClick(TObject*) {
    const int m = std::clamp(CurrentModule, 0, DialogModules - 1);
    const bool grid = !GridCanali8->Visible;
    GridCanali8->Visible = grid;
    BandRowByte[m] = grid ? 0 : 1;
    if (grid)
        HideBandHeader();
    else
        ShowBandHeader();
    ShowSatelliteBandRows(!grid);
}

// In quad mode the swap-channels button hides; otherwise it shows only when the third swap flag is
// set.
void TDatiComponenti::LnbQuadClick(TObject*) {
    const bool quad = CheckLnbQuad->Checked;
    ButtonCambiaCanali->Visible = !quad && ShowSwapButtons[2] != 0;
    if (!quad) return;
    // The through-output count is clamped to the form's modules: 5 with four modules marks modules
    // 0 to 3. Without an edited cell no module is marked, but the band rows are still shown.
    const int through = EditedCell ? std::clamp(EditedCell->NumThroughOutputs, 0, DialogModules) : 0;
    for (int m = 0; m < through; ++m) BandRowByte[m] = 1;
    GridCanali8->Visible = false;
    ShowBandHeader();
    ShowSatelliteBandRows(true);
}

// ---------------------------------------------------------------- pages

namespace {

// The captions of the stage rows while the table shows a regulation kind rather than the main
// function.
const char* const RegulationCaptions[DialogStageRows] = {
    "Reg. tilt  [-dB]", "Reg. max. tilt. [-dB]", "Reg. guadagno  [-dB]", "Reg. max. guad. [-dB]",
    "Guadagno  [dB]",   "Cifra di rumore [dB]",  "Livello max. out [dB]"};
// The vertical pitch, in pixels, between stage rows.
constexpr int StageRowStep = 20;
// The mouse must move this far before a drag starts, so a plain click still selects.
constexpr int DragThreshold = 10;

// The index of a selector button in its row; -1 for another control.
template <size_t N>
int IndexIn(TRadioButton* const (&row)[N], const TObject* control) {
    for (size_t k = 0; k < N; ++k)
        if (row[k] == control) return static_cast<int>(k);
    return -1;
}

}  // namespace

// A click selects the button's page; a drag of one button onto another of
// the same row copies the dragged page onto the other.
template <size_t N>
void TDatiComponenti::WireSelectorRow(TRadioButton* (&row)[N], std::function<void(int)> change,
                                      std::function<void(int, int)> dropped) {
    for (size_t k = 0; k < N; ++k) {
        TRadioButton* button = row[k];
        const int index = static_cast<int>(k);
        // A click is ignored while the flag is up, so setting Checked from SelectModulePage or
        // SelectOutput does not start a page change.
        button->OnClick = [this, change, index](TObject*) {
            if (!Updating) change(index);
        };
        button->OnMouseDown = [](TObject* sender, TMouseButton pressed, TShiftState, int, int) {
            if (pressed == mbLeft) static_cast<TControl*>(sender)->BeginDrag(false, DragThreshold);
        };
        // A drop is accepted only from another button of the same row.
        button->OnDragOver = [&row, button](TObject*, TObject* source, int, int, TDragState, bool& accept) {
            accept = source != button && IndexIn(row, source) >= 0;
        };
        // The row captures the member array by reference, and the form holds it; the dropped
        // handler gets the target and source indexes.
        button->OnDragDrop = [&row, dropped, index](TObject*, TObject* source, int, int) {
            dropped(index, IndexIn(row, source));
        };
    }
}

// The four kind buttons switch the value table between the main function and the regulation kinds.
void TDatiComponenti::WirePageHandlers() {
    for (int k = 0; k < 4; ++k)
        RadioFunzione[k]->OnClick = [this, k](TObject*) {
            if (!Updating) ChangeTableKind(k);
        };
    WireSelectorRow(
        RadioModulo, [this](int m) { ChangeModule(m); },
        [this](int target, int source) { ModuleDropped(target, source); });
    WireSelectorRow(
        RadioUscita, [this](int o) { ChangeOutput(o); },
        [this](int target, int source) { OutputDropped(target, source); });
    ButtonUsciteDistinte->OnClick = Handler(this, &TDatiComponenti::UpdateEqualOutputs);
}

// Kind is clamped to 0..3. Leaving the main function saves the component's own row layout; a
// regulation kind moves the stage rows to a fixed pitch with the regulation captions, and the main
// function puts back what was saved.
void TDatiComponenti::SetRegulationRowsMode(int kind) {
    kind = std::clamp(kind, 0, 3);
    TUpdating guard(Updating);
    if (kind != CurrentKind) {
        // Saved only when leaving the main function, so moving between two regulation kinds keeps
        // the saved layout.
        if (CurrentKind == TableMainFunction) {
            // The component's own rows, to come back to.
            OwnRows.StageTop = 1000;
            for (int r = 0; r < DialogRows; ++r) {
                OwnRows.CaptionShown[r] = RowCaption[r]->Visible;
                for (int c = 0; c < DialogBandColumns; ++c)
                    OwnRows.EditShown[r][c] = ValueEdit[r][c]->Visible;
                if (r >= DialogStageRows) continue;
                OwnRows.Caption[r] = RowCaption[r]->Text;
                OwnRows.Top[r] = RowCaption[r]->Top;
                if (RowFlags[r]) OwnRows.StageTop = std::min(OwnRows.StageTop, OwnRows.Top[r]);
            }
            // No row of its own among the first seven: the room the layout
            // keeps for the stages above the main-function switch.
            if (OwnRows.StageTop == 1000)
                OwnRows.StageTop = PanelFunzione->Top - 4 - StageRowStep * DialogStageRows;
        }
        CurrentKind = kind;
        // Stage row r sits at StageTop plus 20 times r: with StageTop 156, the seven rows sit at
        // 156, 176, up to 276.
        for (int r = 0; r < DialogStageRows; ++r) {
            const bool stage = kind != TableMainFunction;
            const int top = stage ? OwnRows.StageTop + StageRowStep * r : OwnRows.Top[r];
            RowCaption[r]->Top = top;
            RowCaption[r]->Text = stage ? AnsiString(RegulationCaptions[r]) : OwnRows.Caption[r];
            for (TEdit* edit : ValueEdit[r]) edit->Top = top;
        }
        // In a regulation kind the rows past the stage rows keep their visibility; the main
        // function restores every row's saved visibility.
        for (int r = 0; r < DialogRows; ++r) {
            if (kind != TableMainFunction && r >= DialogStageRows) continue;
            const bool stage = kind != TableMainFunction;
            RowCaption[r]->Visible = stage || OwnRows.CaptionShown[r];
            for (int c = 0; c < DialogBandColumns; ++c)
                ValueEdit[r][c]->Visible = stage || OwnRows.EditShown[r][c];
        }
    }
    // Runs even when the kind is unchanged, so the button and the module page are always
    // refreshed.
    RadioFunzione[kind]->Checked = true;
    SelectModulePage(CurrentModule);
}

void TDatiComponenti::SelectModulePage(int module) {
    // A module outside both the component's count and the form's buttons falls back to module 0.
    if (module < 0 || module >= ModuleCount || module >= DialogModules) module = 0;
    TUpdating guard(Updating);
    CurrentModule = module;
    ShowValueTable();
    // The switch between grid and band rows applies only to the main function, and only when
    // ChannelGrids[1] is set.
    if (ChannelGrids[1] && CurrentKind == TableMainFunction) {
        GridCanali8->Selection = TGridRect{0, 1, 0, 1};
        ShowChannelGrid(ChannelLists[module]);
        const bool bands = BandRowByte[module] != 0;
        GridCanali8->Visible = !bands;
        if (bands)
            ShowBandHeader();
        else
            HideBandHeader();
        ShowSatelliteBandRows(bands);
    }
    RadioModulo[module]->Checked = true;
    ButtonUsciteDistinte->Caption = DistinctOutputs ? "Uscite uguali" : "Uscite distinte";
    // The output selector shows only when there is more than one output and the outputs differ.
    const bool outputs = OutputCount > 1 && DistinctOutputs;
    CaptionUscita->Visible = outputs;
    StripUscita->Visible = outputs;
}

// An output out of range falls back to 0; the module page is then shown again so the new output's
// values appear.
void TDatiComponenti::SelectOutput(int output) {
    if (output < 0 || output >= OutputCount || output >= DialogOutputs) output = 0;
    {
        TUpdating guard(Updating);
        CurrentOutput = output;
        RadioUscita[output]->Checked = true;
    }
    SelectModulePage(CurrentModule);
}

// Each page change first stores the shown page, so edits are not lost when the page is redrawn.
void TDatiComponenti::ChangeTableKind(int kind) {
    StoreShownPage();
    SetRegulationRowsMode(kind);
}

void TDatiComponenti::ChangeModule(int module) {
    StoreShownPage();
    SelectModulePage(module);
}

void TDatiComponenti::ChangeOutput(int output) {
    StoreShownPage();
    SelectOutput(output);
}

// Making the outputs distinct copies output 0's tables onto every other output of every module, so
// each output starts equal; making them equal again leaves the tables as they are.
void TDatiComponenti::UpdateEqualOutputs(TObject*) {
    StoreShownPage();
    if (!DistinctOutputs) {
        DistinctOutputs = 1;
        for (int m = 0; m < DialogModules; ++m)
            for (int o = 1; o < DialogOutputs; ++o) {
                std::copy(std::begin(DistinctOutputRows[m][0]), std::end(DistinctOutputRows[m][0]),
                          DistinctOutputRows[m][o]);
                std::copy(std::begin(OutputAmpTable[m][0]), std::end(OutputAmpTable[m][0]),
                          OutputAmpTable[m][o]);
            }
    } else {
        DistinctOutputs = 0;
    }
    // The component keeps per-output tables only while its outputs differ.
    ModuleData = DistinctOutputs;
    // The page always returns to output 0.
    SelectOutput(0);
}

// Ignores a source of -1, which IndexIn returns for a control outside the row, and a drop onto the
// dragged button itself.
void TDatiComponenti::ModuleDropped(int target, int source) {
    if (source < 0 || source == target) return;
    StoreShownPage();
    CopyModuleData(target, source);
    SelectModulePage(target);
}

void TDatiComponenti::OutputDropped(int target, int source) {
    if (source < 0 || source == target) return;
    StoreShownPage();
    CopyOutputData(target, source);
    SelectOutput(target);
}
