// The component-data form's channel grids and module tabs: what they show of
// a channel list or a module list, what they store back, and what the person's
// choices in them change.
#include <gtest/gtest.h>

#include <utility>

#include <memory>
#include <vector>

#include "cells/active_filters.h"
#include "cells/factory.h"
#include "cells/sources.h"
#include "core/channel_plans.h"
#include "core/channels.h"
#include "core/globals.h"
#include "cells/combo_string_grid.h"
#include "cells/component_data.h"
#include "platform/application.h"
#include "support/dialog_fixture.h"
#include "support/globals_fixture.h"
#include "support/record_bytes.h"

namespace {

using Person = std::function<void(TDatiComponenti&)>;

// Hands person to the application's script as the answer to a modal showing of TDatiComponenti, so
// a test calls this before the code that opens the form and does all of the person's clicks inside
// the callback.
void Answer(const Person& person) { Application->Script().AnswerShowModal<TDatiComponenti>(person); }

// Goes through UserSet with the combo's current text and the new text, rather than assigning Text.
// These tests use UserSet for a person's typing and plain assignment for text set without it.
void Type(TComboBox* combo, const char* text) { combo->UserSet(combo->Text, AnsiString(text)); }

// Looks the text up among the combo's items and selects it by index through SelectByUser. The
// combo's own text is not used.
void Pick(TComboBox* combo, const char* text) {
    const int i = combo->Items->IndexOf(text);
    // An ASSERT in a void helper returns only from the helper. The failure is recorded with the
    // missing text, and the calling test goes on.
    ASSERT_GE(i, 0) << text;
    combo->SelectByUser(i);
}

// Calls the grid's OnSelectCell handler directly, with can starting true, and returns what the
// handler left in it. A false result means the handler refused the cell, as the header row is
// refused below.
bool Select(TComboStringGrid& grid, int col, int row) {
    bool can = true;
    grid.OnSelectCell(&grid, col, row, can);
    return can;
}

// Collects the text of every column of one row, so that a whole row compares in one EXPECT_EQ.
std::vector<AnsiString> RowOf(const TComboStringGrid& grid, int row) {
    std::vector<AnsiString> cells;
    for (int c = 0; c < grid.ColCount; ++c) cells.push_back(grid.Cell(c, row));
    return cells;
}

// Walks the singly linked list from head through next, so the names come out in list order, not in
// the order the rows were typed.
std::vector<AnsiString> Names(const TListaCanali& list) {
    std::vector<AnsiString> names;
    for (const TCanale* c = list.head; c; c = c->next) names.push_back(c->name);
    return names;
}

// Fills a default TCanale from the plan's entry of that name, found by IndexOf and copied by
// SetChannel.
TCanale PlanChannel(const TCanalizzazione& plan, const AnsiString& name) {
    TCanale c;
    plan.SetChannel(c, plan.IndexOf(name));
    return c;
}

// The members are built in declaration order: prototypes and libraries first, then the dialog. The
// references f, g8 and g5 are initialised from dialog, so they must stay below it.
class ComponentDataGrids : public GlobalsTest {
protected:
    ScopedPrototypes prototypes;
    ScopedLibraries libraries;
    ScopedComponentDialog dialog;
    TDatiComponenti& f = dialog.Get();
    TComboStringGrid& g8 = *f.GridCanali8;
    TComboStringGrid& g5 = *f.GridCanali5;
};

TEST_F(ComponentDataGrids, TheEightColumnGridShowsAListAndRebuildsIt) {
    TListaCanali list;
    // An empty list still shows the header row and one empty row below it, so RowCount is 2.
    f.ShowChannelGrid(list);
    ASSERT_EQ(g8.RowCount, 2);
    EXPECT_EQ(RowOf(g8, 0), (std::vector<AnsiString>{"Canalizzazione", "Canale", "Freq. Min", "Freq. Max",
                                                     "A/D", "Descrizione", "Segnale", "C/N"}));
    EXPECT_EQ(RowOf(g8, 1), std::vector<AnsiString>(8));

    // Channel 21 of Europa carries the edges 470 and 478 that row 1 shows in its frequency
    // columns.
    TCanale planned = PlanChannel(*CanalizzazioneEuropa, "21");
    planned.signalType = SignalDigital;
    planned.label = "Rai";
    planned.levelMin = 70.5f;
    planned.floorMin = 14.0f;
    TCanale loose;
    loose.name = "S12";
    loose.freqLow = 800.0f;
    loose.freqHigh = 808.0f;
    // LevelNone in both levels shows as empty Segnale and C/N cells, as the last two cells of row
    // 2 show.
    loose.levelMin = loose.floorMin = LevelNone;
    list.Insert(planned);
    list.Insert(loose);
    f.ShowChannelGrid(list);
    ASSERT_EQ(g8.RowCount, 4);
    // Levels show with a comma as the decimal separator, so 70.5f becomes "70,5", while whole
    // values such as 14 show with no decimals.
    EXPECT_EQ(RowOf(g8, 1),
              (std::vector<AnsiString>{"Europa", "21", "470", "478", "D", "Rai", "70,5", "14"}));
    // A channel of no plan keeps its name through a show and a store.
    EXPECT_EQ(RowOf(g8, 2), (std::vector<AnsiString>{"(Nessuna)", "S12", "800", "808", "A", "", "", ""}));
    {
        // Storing into a fresh list reads back the two rows just shown, keeping the name S12 of
        // the channel with no plan.
        TListaCanali again;
        f.StoreChannelGrid(again);
        EXPECT_EQ(Names(again), (std::vector<AnsiString>{"21", "S12"}));
    }
    // With two channels shown, one empty row still follows them, which makes RowCount 4.
    EXPECT_EQ(RowOf(g8, 3), std::vector<AnsiString>(8));

    // Rows typed by the person; the last row is never read.
    g8.RowCount = 8;
    // Worked through, row 1 has no name, so it is named from its edges as "470/478". Row 2 has one
    // edge only and is dropped. Row 3's unknown plan stores a null plan and cuts the name to 19
    // characters and the description to 20. Rows 4 and 5 are channels 22 and 23. Row 6 is empty
    // and row 7 is the last row, which is never read.
    const std::vector<std::vector<AnsiString>> typed = {
        {"Europa", "", "470", "478", "d", "", "60", ""},  // no name, lower-case d
        {"Europa", "", "900", "", "D", "", "", ""},       // one edge only: dropped
        {"Marte", "Un nome di canale troppo lungo", "1000", "1010", "D", "Una descrizione lunghissima", "",
         "12"},
        {"Europa", "22", "478", "486", "x", "", "", ""},
        {"Europa", "23", "486", "494", "D", "", "", ""},
    };
    for (size_t r = 0; r < typed.size(); ++r)
        for (int c = 0; c < 8; ++c) g8.SetCell(c, static_cast<int>(r) + 1, typed[r][static_cast<size_t>(c)]);
    // These edges on the last row would make a channel if the last row were read; they are absent
    // from the stored names.
    g8.SetCell(2, 7, "950");
    g8.SetCell(3, 7, "960");
    f.StoreChannelGrid(list);
    // The stored list is in rising frequency order (470, 478, 486, then 1000), not in the order
    // the rows were typed.
    EXPECT_EQ(Names(list), (std::vector<AnsiString>{"470/478", "22", "23", "Un nome di canale t"}));
    const TCanale* first = list.head;
    // A lower-case "d" put straight into the cell by SetCell is stored as analog. Only SetEditText
    // turns it into "D", as the next test shows.
    EXPECT_EQ(first->signalType, SignalAnalog);
    EXPECT_EQ(first->plan, CanalizzazioneEuropa);
    // "60" in the Segnale column becomes levelMin, while the empty C/N cell stores LevelNone as
    // floorMin.
    EXPECT_FLOAT_EQ(first->levelMin, 60.0f);
    EXPECT_EQ(first->floorMin, LevelNone);
    // 474 is the middle of the row's edges 470 and 478. The stored band is the one the current
    // band system gives for that frequency.
    EXPECT_EQ(first->band, SistemaBandeCorrente->BandOf(474.0));
    // The third stored channel is 23, typed with "D", so it is digital.
    EXPECT_EQ(first->next->next->signalType, SignalDigital);
    const TCanale* unknown = first->next->next->next;
    EXPECT_EQ(unknown->plan, nullptr);
    EXPECT_EQ(unknown->label, "Una descrizione lung");
    EXPECT_FLOAT_EQ(unknown->floorMin, 12.0f);
    // After the store, the channel with the unknown plan is fourth in the list, so its row 4 shows
    // "(Nessuna)" as its plan.
    f.ShowChannelGrid(list);
    EXPECT_EQ(g8.Cell(0, 4), "(Nessuna)");
}

TEST_F(ComponentDataGrids, TheEightColumnGridOffersSatellitePlansAndTheirChannels) {
    const TCanalizzazione* sat = Canalizzazioni->FindById(PlanIdEutelsat13E);
    ASSERT_NE(sat, nullptr);
    ASSERT_GT(sat->Count(), 0);
    const TDatiCanalizzazione& row0 = sat->Row(0);
    TListaCanali list;
    f.ShowChannelGrid(list);
    // Row 0 is the header, so the handler refuses it.
    EXPECT_FALSE(Select(g8, 1, 0));  // the header row

    // The last row: one empty row stays below it.
    EXPECT_TRUE(Select(g8, 0, 1));
    // Selecting in the last row, row 1 of 2, adds a row, so one empty row stays below the row
    // being edited.
    EXPECT_EQ(g8.RowCount, 3);
    EXPECT_EQ(RowOf(g8, 2), std::vector<AnsiString>(8));
    EXPECT_TRUE(g8.Combo->Visible);
    // The plan combo of the eight-column grid lists the satellite plan and does not list Europa.
    EXPECT_GE(g8.Combo->Items->IndexOf(sat->name), 0);
    EXPECT_LT(g8.Combo->Items->IndexOf("Europa"), 0);
    Pick(g8.Combo, sat->name.c_str());
    // OnExit writes the combo's choice into the cell that was selected.
    g8.Combo->OnExit(g8.Combo);
    EXPECT_EQ(g8.Cell(0, 1), sat->name);

    EXPECT_TRUE(Select(g8, 1, 1));
    // The channel combo holds one item for each row of the chosen plan.
    ASSERT_EQ(g8.Combo->Items->Count(), sat->Count());
    // Picking a channel fills the edges and the A/D cell from that plan row at once, before the
    // combo is left.
    Pick(g8.Combo, row0.channelName.c_str());
    EXPECT_EQ(g8.Cell(2, 1), FloatToStr(row0.lowEdge));
    EXPECT_EQ(g8.Cell(3, 1), FloatToStr(row0.highEdge));
    EXPECT_EQ(g8.Cell(4, 1), row0.signalType == SignalDigital ? "D" : "A");
    g8.Combo->OnExit(g8.Combo);

    // A frequency typed over the channel's and taken: the row names no
    // plan's channel; only typed (it may yet be refused or taken back with
    // Esc), the row keeps its plan.
    EXPECT_TRUE(Select(g8, 2, 1));
    // Taking text equal to the cell's current text does not count as a change, so the plan stays.
    g8.SetEditText(2, 1, g8.Cell(2, 1));  // unchanged text
    g8.OnCellTaken(&g8, 2, 1, g8.Cell(2, 1));
    EXPECT_EQ(g8.Cell(0, 1), sat->name);
    // Only typing, without taking, leaves the plan as it was.
    g8.SetEditText(2, 1, "11000");
    EXPECT_EQ(g8.Cell(0, 1), sat->name);
    // Taking a different frequency makes the row a channel of no plan, so its plan cell becomes
    // "(Nessuna)".
    g8.OnCellTaken(&g8, 2, 1, "11000");
    EXPECT_EQ(g8.Cell(0, 1), "(Nessuna)");

    // A new plan empties the channel.
    EXPECT_TRUE(Select(g8, 0, 1));
    // The row's plan was "(Nessuna)" after the frequency step, so picking the satellite plan
    // changes it and empties column 1.
    Pick(g8.Combo, sat->name.c_str());
    EXPECT_EQ(g8.Cell(1, 1), "");

    // The "A/D" column.
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The A/D column keeps "D" for text such as "d" or "digitale", and "A" for other non-empty
    // text such as "a" or "x". An empty text stays empty.
    for (const Case& c :
         {Case{"d", "D"}, Case{"digitale", "D"}, Case{"a", "A"}, Case{"x", "A"}, Case{"", ""}}) {
        g8.SetEditText(4, 1, c.typed);
        EXPECT_EQ(g8.Cell(4, 1), c.kept) << c.typed;
    }
}

TEST_F(ComponentDataGrids, TheFiveColumnGridOffersEuropaAndTheChannelsOfTheAntennasRange) {
    // Showing the form leaves the five-column grid's selection on column 2 of row 1.
    f.FormShow(&f);
    EXPECT_EQ(g5.Selection.Get(), (TGridRect{2, 1, 2, 1}));
    EXPECT_FALSE(g5.Visible);  // shown only for the call
    // The grid is cut back to the header plus one cleared row, so the next selection is in its
    // last row.
    g5.RowCount = 2;
    g5.ClearRow(1);
    EXPECT_FALSE(Select(g5, 0, 0));
    // Selecting in the last row adds row 2, and that new row starts with "Europa" as its plan.
    EXPECT_TRUE(Select(g5, 3, 1));
    EXPECT_EQ(g5.RowCount, 3);
    EXPECT_EQ(g5.Cell(0, 2), "Europa");

    g5.SetCell(0, 1, "Europa");
    // Edits [0][0] and [0][1] set the range 470 to 494. Only Europa channels inside it are
    // offered: 21 (470–478), 22 (478–486) and 23 (486–494).
    f.ValueEdit[0][0]->Text = "470";
    f.ValueEdit[0][1]->Text = "494";
    EXPECT_TRUE(Select(g5, 1, 1));
    EXPECT_EQ(g5.Combo->Items->Count(), 3);  // 21, 22, 23
    EXPECT_EQ(g5.Combo->Items->Strings(0), "21");
    Pick(g5.Combo, "22");
    // Picking channel 22 fills the A/D column from the plan, here analog.
    EXPECT_EQ(g5.Cell(2, 1), "A");
    EXPECT_TRUE(Select(g5, 0, 1));
    // Unlike the eight-column grid, the plan combo here does not offer the satellite plan.
    EXPECT_LT(g5.Combo->Items->IndexOf(Canalizzazioni->FindById(PlanIdEutelsat13E)->name), 0);
    Pick(g5.Combo, "Italia");
    // A new plan empties the channel cell, as it does in the eight-column grid.
    EXPECT_EQ(g5.Cell(1, 1), "");
    g5.SetEditText(2, 1, "d");
    EXPECT_EQ(g5.Cell(2, 1), "D");
}

TEST_F(ComponentDataGrids, AConverterKeepsAChannelListPerOutputAndItsBandRowsFollowLnbQuad) {
    // Code 39 with four tap outputs builds a TSat, one module per output. The dynamic_cast to a
    // reference throws if the factory built another type.
    std::unique_ptr<TCella> cell(NewCella(nullptr, 39, 0, 0, 0, 4, 0));
    auto& sat = dynamic_cast<TSat&>(*cell);
    // Clearing the band flags lets the last check show that the LNB Quad choice sets every one of
    // them back to 1.
    sat.UseSatBands.fill(0);
    sat.Characteristics[0] &= ~4u;  // not an "LNB Quad" yet
    // Output 1 starts with channel 21, so the form has something to show when that output is
    // chosen.
    sat.OutputChannels[1]->Insert(PlanChannel(*CanalizzazioneEuropa, "21"));
    sat.Described = 1;
    Answer([](TDatiComponenti& d) {
        TComboStringGrid& grid = *d.GridCanali8;
        ASSERT_EQ(d.ModuleCount, 4);
        EXPECT_TRUE(grid.Visible);
        EXPECT_TRUE(d.ButtonCambiaCanali->Visible);
        // The form opens on an output with no channels, which shows only the header and an empty
        // row.
        EXPECT_EQ(grid.RowCount, 2);
        // A channel typed on output 1 stays there when output 2 is chosen.
        d.RadioModulo[1]->Click();
        // Choosing output 1 shows its stored channel 21 plus the trailing empty row.
        ASSERT_EQ(grid.RowCount, 3);
        EXPECT_EQ(grid.Cell(1, 1), "21");
        // Rows are added first, so that row 2 can be typed with one empty row still below it.
        grid.RowCount = 4;
        for (int c = 0; c < 4; ++c)
            grid.SetCell(c, 2, std::vector<AnsiString>{"Europa", "22", "478", "486"}[c]);
        // Leaving output 1 keeps its typed row: output 2, with no channels, shows two rows, and
        // going back shows 22 again.
        d.RadioModulo[2]->Click();
        EXPECT_EQ(grid.RowCount, 2);
        d.RadioModulo[1]->Click();
        EXPECT_EQ(grid.Cell(1, 2), "22");
        // Output 3 gets the channels typed now, stored by OK.
        d.RadioModulo[3]->Click();
        grid.RowCount = 3;
        for (int c = 0; c < 4; ++c)
            grid.SetCell(c, 1, std::vector<AnsiString>{"Europa", "40", "622", "630"}[c]);
        d.CheckLnbQuad->Checked = true;  // fires its click
        // With LNB Quad checked, the channel grid and its button hide and the band rows of the
        // value edits show.
        EXPECT_FALSE(grid.Visible);
        EXPECT_FALSE(d.ButtonCambiaCanali->Visible);
        EXPECT_TRUE(d.ValueEdit[0][6]->Visible);
        EXPECT_TRUE(d.ValueEdit[1][10]->Visible);
        d.ButtonOk->Click();
    });
    // OK stores every output's list. Output 1 keeps 21 and the typed 22, output 3 gets 40 although
    // LNB Quad was checked afterwards, output 2 stays empty, and LNB Quad sets all four band
    // flags.
    EXPECT_TRUE(sat.OpenDataDialog());
    EXPECT_EQ(Names(*sat.OutputChannels[1]), (std::vector<AnsiString>{"21", "22"}));
    EXPECT_EQ(Names(*sat.OutputChannels[3]), std::vector<AnsiString>{"40"});
    EXPECT_EQ(sat.OutputChannels[2]->Count(), 0);
    for (int o = 0; o < 4; ++o) EXPECT_EQ(sat.UseSatBands[o], 1) << o;
}

// ---- Module tabs ----

class ComponentDataModules : public ComponentDataGrids {
protected:
    // Builds the active filter through the factory with one input, one through output and no tap
    // outputs, and marks it described.
    std::unique_ptr<TFiltroAttivo> Make(int32_t code) {
        std::unique_ptr<TFiltroAttivo> cell = CellAs<TFiltroAttivo>(NewCella(nullptr, code, 0, 0, 1, 1, 0));
        cell->Described = 1;
        return cell;
    }
};

TEST_F(ComponentDataModules, AConverterPageShowsItsModuleAndStoresTheIfIfRule) {
    // Code 37 builds a filter whose one module opens on a converter page.
    auto cell = Make(37);
    TModuloFiltro& m = cell->Module();
    // The first two settings show in EditFreqMin and EditFreqMax. EditBlocchi shows settingIndex,
    // 3.
    m.settings = {40.0f, 2150.0f, 8.0f};
    m.settingIndex = 3;
    m.stage->Set2(1, 0, 20.0f);   // gain
    m.stage->Set2(3, 0, 110.0f);  // maximum output level
    // Slot 1 is the module's input channel and slot 2 its output channel. Slot 2 carries only a
    // description, which EditDescrizioneModulo shows.
    m.slotPlan[1] = CanalizzazioneEuropa;
    m.slotName[1] = "21";
    m.slotLow[1] = 470.0f;
    m.slotHigh[1] = 478.0f;
    m.slotLabel[2] = "Blocco";
    Answer([](TDatiComponenti& d) {
        EXPECT_FALSE(d.GroupSegnali->Visible);
        ASSERT_TRUE(d.TabModuli->Visible);
        // Tab 0 is the input amplifier, tab 1 "Ampli Uscita", and module k sits at tab k + 2. The
        // only module is therefore tab 2, shown as ShownModuleTab 0.
        EXPECT_EQ(d.TabModuli->TabIndex, 2);
        EXPECT_EQ(d.TabModuli->Tabs->Count(), 3);
        EXPECT_EQ(d.ShownModuleTab, 0);
        // The rows of edits are moved onto the tab control, so they show on whichever tab is
        // chosen.
        EXPECT_EQ(d.RowCaption[0]->Parent, static_cast<TWinControl*>(d.TabModuli));
        EXPECT_EQ(d.EditFreqMin->Text.Get(), "40");
        EXPECT_EQ(d.EditFreqMax->Text.Get(), "2150");
        EXPECT_EQ(d.EditBlocchi->Text.Get(), "3");
        EXPECT_EQ(d.ComboTipoModulo->ItemIndex, 2);
        // On the converter page, dialog rows 2 and 4 show stage rows 1 and 3, the gain and maximum
        // output level set above.
        EXPECT_EQ(d.RowCaption[2]->Text.Get(), "Guadagno  [dB]");
        EXPECT_EQ(d.ValueEdit[2][0]->Text.Get(), "20");
        EXPECT_EQ(d.ValueEdit[4][0]->Text.Get(), "110");
        // The converter page uses only band column 0; the other columns and row 5 stay hidden.
        EXPECT_FALSE(d.ValueEdit[2][1]->Visible);
        EXPECT_FALSE(d.RowCaption[5]->Visible);
        EXPECT_EQ(d.ChannelCaption[1]->Text.Get(), "Freq. ingresso [MHz]");
        EXPECT_EQ(d.PlanCombo[1]->Text.Get(), "Europa");
        EXPECT_EQ(d.PlanCombo[2]->Text.Get(), "(Nessuna)");
        // "(Nessuna)" is the first plan item, which is how slot 2, with no plan, shows.
        EXPECT_EQ(d.PlanCombo[1]->Items->Strings(0), "(Nessuna)");
        EXPECT_EQ(d.ChannelCombo[1]->Text.Get(), "21");
        EXPECT_GE(d.ChannelCombo[1]->Items->IndexOf("22"), 0);
        EXPECT_EQ(d.ChannelMin[1]->Text.Get(), "470");
        EXPECT_EQ(d.EditDescrizioneModulo->Text.Get(), "Blocco");
        EXPECT_TRUE(d.ChannelMax[2]->Visible);

        // The conversion types relabel and hide rows.
        Pick(d.ComboConversione, "4QPSK/PAL");
        EXPECT_EQ(d.RowCaption[4]->Text.Get(), "Livello uscita  [dB]");
        EXPECT_FALSE(d.ValueEdit[2][0]->Visible);
        // IF/IF shows the gain again and leaves only the output's lower edge: its upper edge is
        // worked out from the input's span.
        Pick(d.ComboConversione, "IF/IF");
        EXPECT_EQ(d.RowCaption[4]->Text.Get(), "Livello max. out [dB]");
        EXPECT_TRUE(d.ValueEdit[2][0]->Visible);
        EXPECT_FALSE(d.ChannelMax[2]->Visible);
        EXPECT_FALSE(d.ChannelCombo[2]->Visible);
        EXPECT_FALSE(d.PlanCombo[2]->Visible);
        EXPECT_TRUE(d.ChannelMin[2]->Visible);

        // Edges typed by the person, taken by "Ok".
        for (auto [edit, typed] : {std::pair{d.ChannelMin[1], "950"}, std::pair{d.ChannelMax[1], "2150"},
                                   std::pair{d.ChannelMin[2], "1000"}})
            edit->UserSet(edit->Text, AnsiString(typed));
        // Descriptions longer than 20 characters are cut, so this text is stored as "Una
        // descrizione trop".
        d.EditDescrizioneModulo->Text = "Una descrizione troppo lunga";
        // "4,7" is stored in settingIndex as 4, with the fractional part dropped.
        d.EditBlocchi->Text = "4,7";
        d.ButtonOk->Click();
    });
    EXPECT_TRUE(cell->OpenDataDialog());
    const TModuloFiltro& read = cell->Module();
    // The IF/IF rule gives the output the input's span. With an input of 950 to 2150 (1200 wide)
    // and an output lower edge of 1000, the upper edge is 1000 + 1200 = 2200.
    EXPECT_FLOAT_EQ(read.slotHigh[2], 2200.0f);
    EXPECT_EQ(read.slotPlan[1], nullptr);  // typed edges name no plan's channel
    EXPECT_EQ(read.slotLabel[2], "Una descrizione trop");
    EXPECT_EQ(read.settingIndex, 4);
    // IF/IF is stored as conversion value 1 in the module's flags.
    EXPECT_EQ(read.flags & ModuleConversionMask, 1u);
    // The gain typed before the conversion changes survives the store.
    EXPECT_FLOAT_EQ(read.stage->Get2(1, 0), 20.0f);

    // A negative input minimum leaves the output's upper edge unknown.
    Answer([](TDatiComponenti& d) {
        // A second opening of the same cell: only the input minimum changes, and the rule cannot
        // give an upper edge from a negative one.
        d.ChannelMin[1]->Text = "-5";
        d.ButtonOk->Click();
    });
    EXPECT_TRUE(cell->OpenDataDialog());
    EXPECT_EQ(cell->Module().slotHigh[2], LevelNone);
}

TEST_F(ComponentDataModules, ModuleTabsKeepPlansChannelsAndTheOutputAmplifier) {
    // Code 35 builds a filter whose first module opens on a filter page.
    auto cell = Make(35);
    // A second module of another kind, as an integrated head-end's list holds them.
    auto second = std::make_unique<TModuloFiltro>();
    second->flags = ModuleModulator;
    cell->Modules->Append(std::move(second));
    Answer([](TDatiComponenti& d) {
        // With two modules there are four tabs, the second module at index 3 under the caption
        // "Modulo 2".
        ASSERT_EQ(d.TabModuli->Tabs->Count(), 4);
        EXPECT_EQ(d.TabModuli->Tabs->Strings(3), "Modulo 2");
        // The filter page shows slot 1 as the pass frequency and hides slot 2.
        EXPECT_EQ(d.ChannelCaption[1]->Text.Get(), "Freq. passante [MHz]");
        EXPECT_FALSE(d.ChannelCaption[2]->Visible);
        EXPECT_EQ(d.RowCaption[0]->Text.Get(), "Reg. tilt  [-dB]");
        Type(d.PlanCombo[1], "Italia");
        // A channel name longer than 19 characters is cut, so this one is stored as "Un canale dal
        // nome ".
        d.ChannelCombo[1]->Text = "Un canale dal nome lunghissimo";
        d.ValueEdit[0][0]->Text = "3";  // tilt: stage row 5

        // The second module: a modulator page.
        d.TabModuli->SelectByUser(3);
        // Tab index 3 minus the two amplifier tabs gives module 1.
        EXPECT_EQ(d.ShownModuleTab, 1);
        // The modulator page is item 3 of ComboTipoModulo, where the converter page was item 2.
        EXPECT_EQ(d.ComboTipoModulo->ItemIndex, 3);
        EXPECT_EQ(d.ChannelCaption[2]->Text.Get(), "Freq. uscita  [MHz]");
        EXPECT_FALSE(d.ChannelCaption[1]->Visible);
        EXPECT_TRUE(d.EditDescrizioneModulo->Visible);
        EXPECT_FALSE(d.ComboConversione->Visible);
        EXPECT_EQ(d.RowCaption[3]->Text.Get(), "Livello uscita  [dB]");
        EXPECT_FALSE(d.RowCaption[4]->Visible);
        Type(d.PlanCombo[2], "Europa");
        d.ChannelCombo[2]->Text = "21";
        d.ValueEdit[3][0]->Text = "95";  // output level: stage row 3

        // "Ampli Uscita": every edit empty, then one value.
        d.TabModuli->SelectByUser(1);
        // On the output amplifier tab no module is shown, so ShownModuleTab is -1.
        EXPECT_EQ(d.ShownAmplifierTab, 1);
        EXPECT_EQ(d.ShownModuleTab, -1);
        EXPECT_EQ(d.RowCaption[6]->Text.Get(), "Livello max. out [dB]");
        EXPECT_TRUE(d.ValueEdit[6][1]->Visible);
        EXPECT_FALSE(d.EditFreqMin->Visible);
        // The output amplifier has no table yet, so column 0 of every row starts empty.
        for (int r = 0; r < DialogStageRows; ++r) EXPECT_EQ(d.ValueEdit[r][0]->Text.Get(), "") << r;
        d.ValueEdit[4][2]->Text = "30";
        // Leaving the tab with a value typed creates the output amplifier's table on the list's
        // stage.
        d.TabModuli->SelectByUser(0);
        EXPECT_TRUE(d.ModuleList.stage->Block2() != nullptr);
        EXPECT_EQ(d.ValueEdit[4][2]->Text.Get(), "");  // the input amplifier's own rows
        d.ValueEdit[1][0]->Text = "6";
        d.TabModuli->SelectByUser(1);
        // Coming back shows the 30 kept in the new table.
        EXPECT_EQ(d.ValueEdit[4][2]->Text.Get(), "30");
        d.ButtonOk->Click();
    });
    // OK stores each page: the filter's Italia plan, the cut name and a tilt of 3 in stage row 5;
    // the modulator's Europa channel 21 and an output level of 95 in stage row 3.
    EXPECT_TRUE(cell->OpenDataDialog());
    const TModuloFiltro& filter = *cell->Modules->head;
    EXPECT_EQ(filter.slotPlan[1], CanalizzazioneItalia);
    EXPECT_EQ(filter.slotName[1], "Un canale dal nome ");
    EXPECT_FLOAT_EQ(filter.stage->Get2(5, 0), 3.0f);
    const TModuloFiltro& modulator = *filter.next;
    EXPECT_EQ(modulator.slotPlan[2], CanalizzazioneEuropa);
    EXPECT_EQ(modulator.slotName[2], "21");
    EXPECT_FLOAT_EQ(modulator.stage->Get2(3, 0), 95.0f);
    // In the output amplifier's table only (4, 2) holds a value; every other row and band reads
    // LevelNone.
    ASSERT_NE(cell->Modules->stage->Block2(), nullptr);
    EXPECT_FLOAT_EQ(cell->Modules->stage->Get2(4, 2), 30.0f);
    for (int r = 0; r < DialogStageRows; ++r)
        for (int b = 0; b < BandSlots; ++b)
            if (r != 4 || b != 2) EXPECT_EQ(cell->Modules->stage->Get2(r, b), LevelNone) << r << "," << b;

    // Emptied again: the output amplifier's table goes.
    Answer([](TDatiComponenti& d) {
        // Emptying the table's only value and pressing OK removes the output amplifier's table
        // again.
        d.TabModuli->SelectByUser(1);
        d.ValueEdit[4][2]->Text = "";
        d.ButtonOk->Click();
    });
    EXPECT_TRUE(cell->OpenDataDialog());
    EXPECT_EQ(cell->Modules->stage->Block2(), nullptr);
    // Cancel leaves the modules as they were.
    Answer([](TDatiComponenti& d) {
        // Cancel returns false from OpenDataDialog, and the tilt typed here does not replace the
        // stored 3.
        d.ValueEdit[0][0]->Text = "9";
        d.ButtonAnnulla->Click();
    });
    EXPECT_FALSE(cell->OpenDataDialog());
    EXPECT_FLOAT_EQ(cell->Modules->head->stage->Get2(5, 0), 3.0f);
}

}  // namespace
