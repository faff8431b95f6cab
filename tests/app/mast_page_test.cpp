// The page "Sostegno": environment, antenna data, sections, the mouse on the
// mast view and the automatic sizing, driven through the page's controls.
#include "app/mast_page.h"

#include <gtest/gtest.h>

#include <limits>

#include "cells/graphic_cells.h"
#include "cells/sources.h"
#include "dialogs/mast_sizing.h"
#include "document/grid.h"
#include "document/project.h"
#include "platform/application.h"
#include "platform/sysutils.h"
#include "support/globals_fixture.h"

namespace {

// Builds a loose antenna item with only kind and spacing set. Every other field keeps what the
// TDatiAntenna constructor gives it. The caller owns the result until Add or InsertAt hands it to
// the mast's list.
std::unique_ptr<TDatiAntenna> Antenna(int32_t kind, int32_t spacing) {
    auto a = std::make_unique<TDatiAntenna>();
    a->Kind = kind;
    a->Spacing = spacing;
    return a;
}

// Each test gets fresh globals, a project with no parent and the page bound to that project. The
// script supplies the queued answers for message boxes, popups and modal forms, and records the
// message boxes shown.
struct MastPageTest : ::testing::Test {
    ScopedGlobals globals;
    TProgetto project{nullptr};
    TPaginaSostegno page;
    // Bound to the application's script, which outlives the fixture. SetUp resets it so that
    // answers and recorded message boxes from an earlier test do not carry over.
    TScript& script = Application->Script();

    // The order matters. The script is cleared before the page sees the project. Modified is reset
    // afterwards, so whatever binding the page writes into the mast does not count as a change in
    // the assertions.
    void SetUp() override {
        script.Reset();
        page.SetProject(&project);
        project.Modified = false;
    }
    // Dereferences project.Mast with no check, so every test relies on the project holding a mast
    // once the page is bound.
    TPalo& palo() { return *project.Mast; }
    // Appends at the end of the list, which takes ownership. The returned pointer stays valid
    // while the item is still in the list.
    TDatiAntenna* Add(std::unique_ptr<TDatiAntenna> a) {
        palo().Antennas.Items.push_back(std::move(a));
        return palo().Antennas.Items.back().get();
    }
    // Shows the mast again (as when the project becomes current).
    void Show() {
        // Remembers the flag so the expectation below proves that showing the mast again never
        // marks the project changed.
        const bool modified = project.Modified;
        page.ShowMast();
        EXPECT_EQ(project.Modified, modified);
    }
    // A press on the mast image at image coordinates, with an empty shift state.
    void Press(int x, int y, TMouseButton button = mbLeft) {
        page.ImageMouseDown(page.ImageSostegno, button, {}, x, y);
    }
    // A move with the left button held, which the page treats as dragging whatever the last press
    // grabbed.
    void Drag(int x, int y) { page.ImageMouseMove(page.ImageSostegno, TShiftState{ssLeft}, x, y); }
    // Mimics a user placing an item. The tool is pushed down and its click handler run, then the
    // pointer moves to x,y, and only then comes the click, which acts at that last pointer
    // position.
    void ClickWith(TSpeedButton* tool, int x, int y) {
        tool->Down = true;
        page.ToolClick(tool);
        page.ImageMouseMove(page.ImageSostegno, {}, x, y);
        page.ImageClick(page.ImageSostegno);
    }
};

// Checks the captions and also their order in the antenna popup.
TEST_F(MastPageTest, PopupCaptionsInMenuOrder) {
    std::vector<AnsiString> captions;
    for (int i = 0; i < page.PopAntenne->Items->Count(); ++i)
        captions.push_back(page.PopAntenne->Items->Items[i]->Caption);
    EXPECT_EQ(captions, (std::vector<AnsiString>{
                            "Porta a distanza minima", "Porta tutto a distanza minima", "Elimina", "Modifica",
                            "Aggiunta antenna", "Aggiunta braccio singolo", "Aggiunta braccio doppio",
                            "Suolo ad ancoraggio basso", "Suolo ad ancoraggio alto", "Suolo libero"}));
}

// Environment index 0 forces wind class 1 and disables the wind combo and its label. Otherwise the
// class the user picked stays, even across a system change (3 stays 3). The text shown for class 1
// depends on the system: "150 Km/h" with system 1, "130 Km/h" with system 0.
TEST_F(MastPageTest, EnvironmentDecidesTheWind) {
    page.ComboAmbiente->SelectByUser(1);
    EXPECT_TRUE(page.ComboVento->Enabled);
    page.ComboVento->SelectByUser(3);
    EXPECT_EQ(palo().WindClass, 3);
    page.ComboSistema->SelectByUser(1);
    EXPECT_EQ(palo().WindClass, 3);
    page.ComboAmbiente->SelectByUser(0);
    EXPECT_EQ(page.ComboVento->Text.Get(), "150 Km/h");
    EXPECT_FALSE(page.ComboVento->Enabled);
    EXPECT_FALSE(page.LabelVento->Enabled);
    EXPECT_EQ(palo().WindClass, 1);
    page.ComboSistema->SelectByUser(0);
    EXPECT_EQ(page.ComboVento->Text.Get(), "130 Km/h");
    EXPECT_TRUE(project.Modified);
}

// One antenna for each way of giving the wind load: area, force with the wind it was measured at,
// and a dish's diameter. ShowAntennaData only displays, so Modified must still be false at the
// end.
TEST_F(MastPageTest, AntennaDataShowsTheWayTheWindLoadIsGiven) {
    TDatiAntenna* lowest = Add(Antenna(MastYagi, 100));
    lowest->Area = 0.25f;
    TDatiAntenna* force = Add(Antenna(MastLogPeriodic, 100));
    force->Force = 120;
    force->WindOfForce = 150;
    force->Divergence = 2;
    TDatiAntenna* dish = Add(Antenna(MastDish, 100));
    dish->Polarisation = -1;
    dish->Diameter = 85;
    Show();

    // The null caption, value and wind of the dish row skip those checks, since for a dish the
    // value edit and wind combo are hidden.
    struct Case {
        TDatiAntenna* item;
        const char *mode, *caption, *value, *wind;
        bool valueShown, windShown, diameterShown, divergence;
    };
    for (Case c : {Case{lowest, "Area", "Area[mq]", "0,25", "", true, false, false, false},
                   Case{force, "Forza", "Forza[N]", "120", "150", true, true, false, true},
                   Case{dish, "Diametro", nullptr, nullptr, nullptr, false, false, true, true}}) {
        SCOPED_TRACE(c.mode);
        page.ShowAntennaData(c.item, "");
        EXPECT_EQ(page.ComboResistenza->Text.Get(), c.mode);
        if (c.caption) EXPECT_EQ(page.LabelValore->Caption.Get(), c.caption);
        if (c.value) EXPECT_EQ(page.EditValore->Text.Get(), c.value);
        if (c.wind) EXPECT_EQ(page.ComboVentoForza->Text.Get(), c.wind);
        EXPECT_EQ(page.EditValore->Visible.Get(), c.valueShown);
        EXPECT_EQ(page.ComboVentoForza->Visible.Get(), c.windShown);
        EXPECT_EQ(page.EditDiametro->Visible.Get(), c.diameterShown);
        EXPECT_EQ(page.ComboDivergenza->Enabled.Get(), c.divergence);
    }
    // The dish was shown last, so its diameter is still in the edit.
    EXPECT_EQ(page.EditDiametro->Text.Get(), "85");
    EXPECT_EQ(page.ComboResistenza->Items->Count(), 3);
    page.ShowAntennaData(force, "");
    EXPECT_EQ(page.ComboResistenza->Items->Count(), 2);  // "Diametro" for dishes only
    // The log-periodic kind presses the logarithmic button, and Divergence 2 becomes item index 2
    // of the divergence combo.
    EXPECT_TRUE(page.SBLogaritmica->Down);
    EXPECT_EQ(page.ComboDivergenza->ItemIndex, 2);
    EXPECT_FALSE(project.Modified);
}

TEST_F(MastPageTest, EditingTheSelectedAntennaStoresIt) {
    Add(Antenna(MastYagi, 100));
    Show();
    Press(110, 1750);  // the Yagi, 100 above the foot at y 1850
    // The selection is compared by pointer identity with the list's element.
    ASSERT_EQ(palo().SelectedItem, palo().Antennas.Items[0].get());
    EXPECT_TRUE(page.ComboBanda->Enabled);
    // Choosing Area and typing a value stores the area and sets Force to LevelNone, so the item
    // holds one load kind at a time.
    page.ComboResistenza->SelectByUser(page.ComboResistenza->Items->IndexOf("Area"));
    page.EditValore->Text = "0,2";
    EXPECT_FLOAT_EQ(palo().Antennas.Items[0]->Area, 0.2f);
    EXPECT_EQ(palo().Antennas.Items[0]->Force, LevelNone);
    // The band index is stored as chosen, and this counts as a change.
    page.ComboBanda->SelectByUser(2);
    EXPECT_EQ(palo().Antennas.Items[0]->Band, 2);
    EXPECT_TRUE(project.Modified);

    // A force with decimals survives the item being shown again after a change.
    page.ComboResistenza->SelectByUser(page.ComboResistenza->Items->IndexOf("Forza"));
    page.EditValore->Text = "62,5";
    page.ComboVentoForza->Text = "125,5";
    // A band change shows the item again. The edit must still read "62,5", so the force is not
    // rounded on redisplay, and the comma-decimal texts are stored as 62.5 and 125.5.
    page.ComboBanda->SelectByUser(3);
    EXPECT_EQ(page.EditValore->Text.Get(), "62,5");
    EXPECT_FLOAT_EQ(palo().Antennas.Items[0]->Force, 62.5f);
    EXPECT_FLOAT_EQ(palo().Antennas.Items[0]->WindOfForce, 125.5f);
}

// Changes that would drop children ask first. Cancel leaves the item, its children and Modified
// untouched. OK applies the change.
TEST_F(MastPageTest, KindChangesAndDeletionsThatLoseAntennasAsk) {
    auto arm = Antenna(MastDoubleArm, 100);
    arm->FirstChild = Antenna(MastYagi, 0);
    arm->SecondChild = Antenna(MastGrid, 0);
    TDatiAntenna* first = arm->FirstChild.get();
    TDatiAntenna* a = Add(std::move(arm));
    Show();
    palo().SelectedItem = a;

    const AnsiString kindQuestion =
        "Attenzione: la modifica richiesta comporta l'eliminazione di una o più antenne. Procedo?";
    // The queued answer is used by the next message box; IDCANCEL keeps the double arm with both
    // children.
    script.AnswerMessageBox(IDCANCEL);
    page.SetSelectedItemKind(MastSingleArm);
    EXPECT_EQ(a->Kind, MastDoubleArm);
    EXPECT_NE(a->SecondChild, nullptr);
    EXPECT_FALSE(project.Modified);

    // From double to single arm, FirstChild stays the very same object and SecondChild is dropped.
    script.AnswerMessageBox(IDOK);
    page.SetSelectedItemKind(MastSingleArm);
    EXPECT_EQ(a->Kind, MastSingleArm);
    EXPECT_EQ(a->FirstChild.get(), first);
    EXPECT_EQ(a->SecondChild, nullptr);
    // The cancelled question was recorded too, hence two boxes, with the second asking the same
    // kind question.
    ASSERT_EQ(script.MessageBoxes.size(), 2u);
    EXPECT_EQ(script.MessageBoxes[1].Text, kindQuestion);
    EXPECT_EQ(script.MessageBoxes[1].Caption, "Ordivex Varne");

    const AnsiString deleteQuestion =
        "Attenzione: l'eliminazione del braccio selezionato comporta l'eliminazione "
        "delle antenne connesse. Procedo?";
    // Deleting the single arm that still holds its child also asks. Cancel keeps the count at 1.
    script.AnswerMessageBox(IDCANCEL);
    page.DeleteSelectedItem();
    EXPECT_EQ(palo().Antennas.Count(), 1);
    script.AnswerMessageBox(IDOK);
    page.DeleteSelectedItem();
    EXPECT_EQ(script.MessageBoxes.back().Text, deleteQuestion);
    EXPECT_EQ(palo().Antennas.Count(), 0);
    // Deleting the selected item clears the selection, so SelectedItem does not point at a freed
    // item.
    EXPECT_EQ(palo().SelectedItem, nullptr);

    // An antenna on an arm is deleted from its place without a question.
    auto single = Antenna(MastSingleArm, 100);
    single->FirstChild = Antenna(MastYagi, 0);
    TDatiAntenna* s = Add(std::move(single));
    // A selection can be a child on an arm, not only a top-level item. Deleting it empties its
    // place and leaves the arm.
    palo().SelectedItem = s->FirstChild.get();
    const size_t asked = script.MessageBoxes.size();
    page.DeleteSelectedItem();
    EXPECT_EQ(s->FirstChild, nullptr);
    EXPECT_EQ(script.MessageBoxes.size(), asked);
}

// Grid columns 1 to 3 hold diameter, thickness and length, and rows run from 1 to SectionCount.
TEST_F(MastPageTest, SectionsGrid) {
    bool can = true;
    // Follows the OnSelectCell form: the last argument is an in/out flag that the handler clears
    // to refuse the cell.
    page.GridSelectCell(page.GridTronchi, 1, 2, can);
    EXPECT_FALSE(can);  // row 2 above a count of 1
    struct Hint {
        int col;
        const char* text;
    };
    for (Hint h : {Hint{1, "Diametro tra 25 e 102 mm"}, Hint{2, "Sezione tra 2 e 6 mm"},
                   Hint{3, "Lunghezza tra 0,5 e 6 m"}}) {
        can = false;
        page.GridSelectCell(page.GridTronchi, h.col, 1, can);
        EXPECT_TRUE(can);
        EXPECT_EQ(page.PanelSuggerimento->Caption.Get(), h.text);
    }

    // The combo index is the count minus one, so index 3 gives 4 sections, and the grid grows to 4
    // rows of 19 plus 20.
    page.ComboTronchi->SelectByUser(3);
    EXPECT_EQ(palo().SectionCount, 4);
    EXPECT_EQ(page.GridTronchi->Height, 4 * 19 + 20);
    // Writes diameters 60, 50, 40 and 30 into rows 1 to 4 (70 - 10*r).
    for (int r = 1; r <= 4; ++r) page.GridSetEditText(page.GridTronchi, 1, r, std::to_string(70 - 10 * r));
    // Lowering the count to 2 blanks the grid rows above it but keeps Sections[2] at 40. Raising
    // it back shows 40 and 30 again.
    page.ComboTronchi->SelectByUser(1);
    EXPECT_EQ(page.GridTronchi->Cells[1][3], "");
    EXPECT_FLOAT_EQ(palo().Sections[2].Diameter, 40);
    page.ComboTronchi->SelectByUser(3);
    EXPECT_EQ(page.GridTronchi->Cells[1][3], "40");
    EXPECT_EQ(page.GridTronchi->Cells[1][4], "30");

    // A length too short for the insertion takes the insertion down with it.
    page.CheckTelescopici->Checked = true;
    palo().Sections[1].Insertion = 45;
    page.GridSetEditText(page.GridTronchi, 3, 2, "0,5");
    EXPECT_FLOAT_EQ(palo().Sections[1].Length, 0.5f);
    EXPECT_FLOAT_EQ(palo().Sections[1].Insertion, 40);
    // What a column does not take (no number, outside the hint line's range,
    // more decimals than the cell shows) stores nothing: leaving the cell
    // refuses it and shows the measure before.
    palo().Sections[1].Diameter = 50;
    palo().Sections[1].Thickness = 3;
    const struct {
        int col;
        std::string text;
    } refused[] = {
        {1, "-50"}, {1, "500"}, {1, "24"},   {1, "abc"},   {1, "1e30"}, {2, "0"},
        {2, "40"},  {2, "7"},   {3, "-0,5"}, {3, "150"},   {3, "0,4"},  {3, "abc"},
        {3, "2,555"}, {3, std::string(46, '9')}, {3, "1e999"},
    };
    // Each text must fail the cell's rule, and writing it anyway must neither throw nor store
    // anything.
    for (const auto& r : refused) {
        EXPECT_FALSE(page.GridTronchi->CellRule(r.col, 2).Accepts(r.text)) << r.text;
        EXPECT_NO_THROW(page.GridSetEditText(page.GridTronchi, r.col, 2, r.text)) << r.text;
    }
    // Length is still the 0.5 stored before the refusals.
    EXPECT_FLOAT_EQ(palo().Sections[1].Diameter, 50);
    EXPECT_FLOAT_EQ(palo().Sections[1].Thickness, 3);
    EXPECT_FLOAT_EQ(palo().Sections[1].Length, 0.5f);
    // The hint line's ends are taken.
    for (const auto& [col, text] : {std::pair{1, "25"}, std::pair{1, "102"}, std::pair{2, "2"},
                                    std::pair{2, "6"}, std::pair{3, "6"}})
        EXPECT_TRUE(page.GridTronchi->CellRule(col, 2).Accepts(text)) << text;

    // Empty text clears the length to LevelNone, unlike refused text, which keeps the old value.
    page.GridSetEditText(page.GridTronchi, 3, 2, "");
    EXPECT_EQ(palo().Sections[1].Length, LevelNone);

    // Turning telescopic off sets Telescopic to 0 and every section's insertion to LevelNone,
    // including section index 2, which lies above the count.
    palo().Sections[2].Insertion = 30;
    page.CheckTelescopici->Checked = false;
    EXPECT_EQ(palo().Telescopic, 0);
    for (const TTroncoPalo& t : palo().Sections) EXPECT_EQ(t.Insertion, LevelNone);
    EXPECT_TRUE(project.Modified);

    // Showing the project clears what lies above the count.
    page.ComboTronchi->SelectByUser(1);
    Show();
    EXPECT_EQ(palo().Sections[2].Diameter, LevelNone);
}

// A mast read from a file may hold a wall of half its diameter or more,
// which no typed measure can make: the red panel says so.
TEST_F(MastPageTest, AWallOfHalfTheDiameterIsNoTube) {
    // Diameter 4 with wall 3 makes the wall at least half the diameter. The grid rules refuse both
    // values, so they go straight into the mast.
    palo().Sections[0] = TTroncoPalo{4, 3, 4, LevelNone};
    Show();
    // The test uses find rather than equality because the memo may hold other warnings besides
    // this one.
    EXPECT_TRUE(page.PanelAttenzione->Visible);
    EXPECT_NE(page.MemoAttenzione->Text.Get().find(
                  "Il tronco 1 ha la sezione non minore della metà del diametro."),
              std::string::npos);
}

TEST_F(MastPageTest, PlacingItemsWithTheMouse) {
    ClickWith(page.BAggiungi, 110, 1700);  // 150 above the foot at 1850
    ASSERT_EQ(palo().Antennas.Count(), 1);
    EXPECT_EQ(palo().Antennas.Items[0]->Spacing, 150);
    EXPECT_EQ(palo().Antennas.Items[0]->Kind, MastYagi);
    EXPECT_TRUE(project.Modified);

    // Spacing is measured from the item below: y 1698 is 152 above the foot, 2 more than the
    // Yagi's 150.
    ClickWith(page.BAggiungiBraccioD, 110, 1698);  // 2 above: spacing 5 at least
    ASSERT_EQ(palo().Antennas.Count(), 2);
    // The higher arm is appended after the Yagi, so the list runs from the lowest item up.
    TDatiAntenna* arm = palo().Antennas.Items[1].get();
    EXPECT_EQ(arm->Kind, MastDoubleArm);
    EXPECT_EQ(arm->Spacing, 5);

    // Near the arm: x >= 110 fills the second place, then the first.
    const int armY = page.Layout().Records[2].Y;
    // A click beside an arm fills one of its places instead of adding a list entry, so the count
    // stays 2.
    ClickWith(page.BAggiungiBraccioS, 130, armY - 3);
    ASSERT_NE(arm->SecondChild, nullptr);
    EXPECT_EQ(arm->SecondChild->Kind, MastYagi);  // an arm on an arm becomes an antenna
    EXPECT_EQ(arm->FirstChild, nullptr);
    ClickWith(page.BAggiungi, 80, armY - 2);
    EXPECT_NE(arm->FirstChild, nullptr);
    EXPECT_EQ(palo().Antennas.Count(), 2);

    // At or below the foot: first, spacing 0.
    ClickWith(page.BAggiungi, 110, 1860);
    EXPECT_EQ(palo().Antennas.Count(), 3);
    // The new item goes to index 0 with spacing 0, below everything else.
    EXPECT_EQ(palo().Antennas.Items[0]->Spacing, 0);

    while (palo().Antennas.Count() < MastMaxItems) ClickWith(page.BAggiungi, 110, 200);
    ClickWith(page.BAggiungi, 110, 100);  // the twentieth is refused
    // The refused click leaves the count at MastMaxItems.
    EXPECT_EQ(palo().Antennas.Count(), MastMaxItems);
}

// A double arm at spacing 200 sits at y 1650. x 80 picks its first child, 140 the second, 110 the
// arm itself and 300 nothing. Only an antenna enables the load controls.
TEST_F(MastPageTest, SelectingAndDraggingWithTheMouse) {
    auto arm = Antenna(MastDoubleArm, 200);
    arm->FirstChild = Antenna(MastYagi, 0);
    arm->SecondChild = Antenna(MastDish, 0);
    TDatiAntenna* a = Add(std::move(arm));
    Show();
    // With the arrow tool down, presses select instead of adding.
    page.BArrowS->Down = true;
    struct Pick {
        int x;
        TDatiAntenna* expected;
        bool controls;
    };
    for (Pick p : {Pick{80, a->FirstChild.get(), true}, Pick{140, a->SecondChild.get(), true},
                   Pick{110, a, false}, Pick{300, nullptr, false}}) {
        SCOPED_TRACE(p.x);
        Press(p.x, 1650);
        EXPECT_EQ(palo().SelectedItem, p.expected);
        EXPECT_EQ(page.ComboResistenza->Enabled.Get(), p.controls);
    }

    Press(110, 1650);
    // Dragging the grabbed arm 50 pixels up raises its spacing from 200 to 250.
    Drag(110, 1600);
    EXPECT_EQ(a->Spacing, 250);

    // The foot: grabbed near its handle, it follows the pointer.
    Press(110, 1852);
    EXPECT_EQ(palo().SelectedItem, nullptr);
    Drag(110, 1800);
    EXPECT_EQ(palo().FootPosition, 90);

    // The right button offers what fits the selection.
    script.AnswerPopup("Porta a distanza minima");
    Press(110, page.Layout().FootY, mbRight);
    EXPECT_TRUE(page.paDistMin->Visible);
    EXPECT_FALSE(page.paElimina->Visible);
    EXPECT_EQ(palo().FootPosition, 40);
}

// A band 0 Yagi at 300 is inserted below a band 2 Yagi at 400, and the foot is set at 300.
TEST_F(MastPageTest, GroundChoicesAndAllToMinimum) {
    auto yagi = Antenna(MastYagi, 400);
    yagi->Band = 2;  // III°: 87
    Add(std::move(yagi));
    auto low = Antenna(MastYagi, 300);
    low->Band = 0;
    palo().Antennas.InsertAt(0, std::move(low));
    palo().FootPosition = 300;
    Show();

    // Free ground stores 150, low anchorage -2 and high anchorage -1. Each choice marks the
    // project changed, and the items check as a group.
    page.paSuoloLibero->Click();
    EXPECT_EQ(palo().Ground, 150);
    EXPECT_TRUE(page.paSuoloLibero->Checked);
    EXPECT_FALSE(page.paSuoloAlto->Checked);
    EXPECT_TRUE(project.Modified);
    project.Modified = false;
    page.paSuoloBasso->Click();
    EXPECT_EQ(palo().Ground, -2);
    EXPECT_TRUE(project.Modified);
    page.paSuoloAlto->Click();
    EXPECT_EQ(palo().Ground, -1);

    // Every spacing is replaced whatever it was before: the lower Yagi gets 30, the band 2 Yagi
    // 87, and the foot goes to 40.
    page.paTDistMin->Click();
    EXPECT_EQ(palo().Antennas.Items[0]->Spacing, 30);
    EXPECT_EQ(palo().Antennas.Items[1]->Spacing, 87);
    EXPECT_EQ(palo().FootPosition, 40);
}

// An empty mast shows no panel. A Yagi of area 0.1 at 250 on one 42/2/3 section gives exactly one
// warning line ending in CRLF.
TEST_F(MastPageTest, WarningsShowInTheRedPanel) {
    EXPECT_FALSE(page.PanelAttenzione->Visible);
    auto yagi = Antenna(MastYagi, 250);
    yagi->Area = 0.1f;
    Add(std::move(yagi));
    palo().Sections[0] = TTroncoPalo{42, 2, 3, LevelNone};
    Show();
    EXPECT_TRUE(page.PanelAttenzione->Visible);
    EXPECT_EQ(page.MemoAttenzione->Text.Get(), "Il tronco 1 non resiste al vento.\r\n");
}

// "TronchiSel" is the tube list the form offers and "PreselTronchi0" the tubes it preselects. From
// the preselected 42 and 50, sizing keeps one 50/2/3 section.
TEST_F(MastPageTest, SizingFromTheChosenTubes) {
    auto yagi = Antenna(MastYagi, 250);
    yagi->Area = 0.1f;
    Add(std::move(yagi));
    Show();
    globals.Settings().WriteString("TronchiSel",
                                   "d=42mm - s=2mm - l=3m\r\nd=50mm - s=2mm - l=3m\r\nd=60mm - s=2mm - l=3m");
    globals.Settings().WriteString("PreselTronchi0", "d=42mm - s=2mm - l=3m\r\nd=50mm - s=2mm - l=3m");
    // Registers a callback for the next modal TDatiAutSost. It runs on the form, which here just
    // presses OK.
    script.AnswerShowModal<TDatiAutSost>([](TDatiAutSost& f) { f.ButtonOk->Click(); });
    page.DetAutSostClick(nullptr);
    // The result reaches the page: a count of 1 at combo index 0, and grid row 1 showing 50, 2 and
    // 3, with no message box.
    EXPECT_EQ(palo().SectionCount, 1);
    EXPECT_EQ(page.ComboTronchi->ItemIndex, 0);
    EXPECT_EQ(page.GridTronchi->Cells[1][1], "50");
    EXPECT_EQ(page.GridTronchi->Cells[2][1], "2");
    EXPECT_EQ(page.GridTronchi->Cells[3][1], "3");
    EXPECT_TRUE(script.MessageBoxes.empty());
    EXPECT_TRUE(project.Modified);

    // The form opens with the tubes of that sizing: the same mast again.
    palo().Sections[0] = TTroncoPalo{};
    script.AnswerShowModal<TDatiAutSost>([](TDatiAutSost& f) {
        EXPECT_EQ(f.SelectedSections().size(), 2u);
        f.ButtonOk->Click();
    });
    page.DetAutSostClick(nullptr);
    EXPECT_EQ(palo().SectionCount, 1);
    EXPECT_FLOAT_EQ(palo().Sections[0].Diameter, 50);
    EXPECT_TRUE(script.MessageBoxes.empty());

    // Tubes too weak for the antenna: the message, and the mast keeps what
    // it had, sections past the count too; the project is not marked changed.
    palo().SectionCount = 2;
    palo().Sections[1] = TTroncoPalo{42, 2, 2, LevelNone};
    palo().FootPosition = 55;
    Show();
    palo().Sections[2] = TTroncoPalo{35, 2, 2, LevelNone};  // kept above a lowered count
    project.Modified = false;
    const std::vector<int> kept = {palo().SectionCount, palo().FootPosition, palo().Antennas.Count()};
    script.AnswerShowModal<TDatiAutSost>([](TDatiAutSost& f) {
        // Selects only the 42 mm tube, matched by its exact list text.
        for (int i = 0; i < f.ListTronchi->Items->Count(); ++i)
            f.ListTronchi->Selected[i] = (*f.ListTronchi->Items)[i] == "d=42mm - s=2mm - l=3m";
        f.ButtonOk->Click();
    });
    page.DetAutSostClick(nullptr);
    ASSERT_EQ(script.MessageBoxes.size(), 1u);
    EXPECT_EQ(script.MessageBoxes[0].Text, "Non è possibile dimensionare il sostegno con i tronchi forniti.");
    EXPECT_EQ(script.MessageBoxes[0].Caption, "Ordivex Varne");
    // On failure the count, foot and antenna count stay as they were, section data inside and
    // above the count survive, and the grid still shows 50 and 42.
    EXPECT_EQ((std::vector<int>{palo().SectionCount, palo().FootPosition, palo().Antennas.Count()}), kept);
    EXPECT_FLOAT_EQ(palo().Sections[0].Diameter, 50);
    EXPECT_FLOAT_EQ(palo().Sections[1].Diameter, 42);
    EXPECT_FLOAT_EQ(palo().Sections[2].Diameter, 35);
    EXPECT_FLOAT_EQ(palo().Antennas.Items[0]->Area, 0.1f);
    EXPECT_EQ(page.GridTronchi->Cells[1][1], "50");
    EXPECT_EQ(page.GridTronchi->Cells[1][2], "42");
    EXPECT_FALSE(project.Modified);

    // Cancel changes nothing.
    palo().Sections[0] = TTroncoPalo{60, 2, 3, LevelNone};
    script.AnswerShowModal<TDatiAutSost>([](TDatiAutSost& f) { f.ButtonAnnulla->Click(); });
    page.DetAutSostClick(nullptr);
    EXPECT_FLOAT_EQ(palo().Sections[0].Diameter, 60);
}

TEST_F(MastPageTest, AntennasFromTheHeadEnd) {
    project.Reset(true);
    project.Modified = false;
    TGridData& headEnd = *project.HeadEndGrid;
    ASSERT_NE(headEnd.Anchor, nullptr);
    // Three dishes and eighteen antennas: six of band I, six of band III,
    // six of bands IV and V, put down in a mixed order.
    int placed = 0;
    std::vector<TCella*> cells;
    // Asserts that each insertion succeeds and keeps a raw pointer, since after InsertCell the
    // grid owns the cell.
    auto put = [&](std::unique_ptr<TCella> owned) {
        TCella* cell = owned.get();
        ASSERT_TRUE(headEnd.InsertCell(std::move(owned), false, 0));
        cells.push_back(cell);
        ++placed;
    };
    for (float diameter : {60.0f, 100.0f, 80.0f}) {
        // % binds after *, so x = 5 + (8*placed) % 64, which puts the dishes at 5, 13 and 21.
        auto dish = std::make_unique<TParabola>(&headEnd, 0, 0, 5 + 8 * placed % 64, 40);
        dish->Diameter = diameter;
        dish->WindThrust = 50.0f;
        // Damaged cell data: an infinite wind is no wind.
        dish->WindSpeed = diameter == 60.0f ? std::numeric_limits<float>::infinity() : 130.0f;
        put(std::move(dish));
    }
    // k % 3 cycles the three ranges, so each range gets six antennas and the ranges alternate in
    // grid order.
    const float ranges[3][2] = {{470, 862}, {47, 68}, {174, 230}};
    for (int k = 0; k < 18; ++k) {
        // For k below 18, k % 18 is k and k / 18 is 0, so the antennas sit at x 3 to 54, all at y
        // 10.
        auto antenna = std::make_unique<TAntenna>(&headEnd, 0, 0, 3 + 3 * (k % 18), 10 + 5 * (k / 18));
        antenna->Attenuation->Set3(0, AntennaRangeColumn, AntennaLowestSlot, ranges[k % 3][0]);
        antenna->Attenuation->Set3(0, AntennaRangeColumn, AntennaHighestSlot, ranges[k % 3][1]);
        antenna->WindArea = 0.1f;
        // Only k 1, the first antenna with the 47 to 68 range, gets shape 3. It is the one later
        // expected as items[8].
        antenna->Shape = k == 1 ? 3 : 1;
        put(std::move(antenna));
    }
    ASSERT_EQ(placed, 21);
    // Usable needs every cell described and Step 2. Undescribed at step 2, or described at step 1,
    // both give false.
    project.Step = 2;
    EXPECT_FALSE(page.HeadEndAntennasUsable());  // nothing described yet
    for (TCella* cell : cells) cell->Described = 1;
    project.Step = 1;
    EXPECT_FALSE(page.HeadEndAntennasUsable());
    project.Step = 2;
    ASSERT_TRUE(page.HeadEndAntennasUsable());

    // Nineteen antennas stand some 27 m high: only a tube far beyond the
    // default ones carries them.
    globals.Settings().WriteString("TronchiSel", "d=900mm - s=50mm - l=6m");
    script.AnswerShowModal<TDatiAutSost>([](TDatiAutSost& f) {
        // The head-end radio is enabled because the head-end antennas are usable, and checking it
        // takes the antennas from the grid.
        EXPECT_TRUE(f.RadioTesta->Enabled);
        f.RadioTesta->Checked = true;
        f.ButtonOk->Click();
    });
    page.DetAutSostClick(nullptr);
    EXPECT_TRUE(project.Modified);
    const auto& items = palo().Antennas.Items;
    // There are 21 cells but 19 items; the memo check below confirms that only the first 19 were
    // taken.
    ASSERT_EQ(items.size(), 19u);
    std::vector<float> dishes;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(items[k]->Kind, MastDish);
        dishes.push_back(items[k]->Diameter);
        EXPECT_FLOAT_EQ(items[k]->Force, 50.0f);
    }
    // The dishes come first, sorted by diameter from largest down. Each takes thrust 50 as Force
    // and wind 130 as WindOfForce, while the infinite wind of the 60 becomes LevelNone.
    EXPECT_EQ(dishes, (std::vector<float>{100.0f, 80.0f, 60.0f}));
    EXPECT_FLOAT_EQ(items[0]->WindOfForce, 130.0f);
    EXPECT_EQ(items[2]->WindOfForce, LevelNone);
    // Band I ("I°"), then III ("III°"), then the first four of IV and V ("IV°+V°").
    for (int k = 3; k < 19; ++k) {
        // k 3 to 8 are band 4, 9 to 14 band 2, and 15 to 18 band 9, the four of the last group
        // making 3 + 6 + 6 + 4 = 19.
        const int32_t band = k < 9 ? 4 : k < 15 ? 2 : 9;
        EXPECT_EQ(items[k]->Band, band) << k;
        EXPECT_EQ(items[k]->Diameter, LevelNone) << k;
        EXPECT_FLOAT_EQ(items[k]->Area, 0.1f) << k;
    }
    // A new antenna goes before those of its band already placed: the first
    // band I antenna of the head end ends its group.
    EXPECT_EQ(items[8]->Kind, MastDihedral);
    EXPECT_EQ(items[3]->Kind, MastYagi);
    // Every item, dish or antenna, stands at least 30 from the one below.
    for (const auto& item : items) EXPECT_GE(item->Spacing, 30) << item->Kind;
    // Sizing from the head end sets high anchorage, and the menu check follows.
    EXPECT_EQ(palo().Ground, -1);
    EXPECT_TRUE(page.paSuoloAlto->Checked);
    EXPECT_NE(page.MemoAttenzione->Text.Get().find("Sono state considerate solo le prime 19 antenne."),
              std::string::npos);
    EXPECT_TRUE(page.PanelAttenzione->Visible);
    EXPECT_TRUE(script.MessageBoxes.empty());

    // With the usual tubes no mast holds them: the mast keeps its items,
    // sections and foot, and the project is not marked changed.
    const std::vector<float> sized = {static_cast<float>(palo().SectionCount), palo().Sections[0].Diameter,
                                      static_cast<float>(palo().FootPosition)};
    // A hand change after sizing shows that the failed sizing below does not rebuild the items
    // from the head end.
    items[0]->Spacing += 7;  // as moved by hand after the sizing
    const int32_t moved = items[0]->Spacing;
    project.Modified = false;
    // Only two smaller tubes are offered now, and with them the sizing fails.
    globals.Settings().WriteString("TronchiSel", "d=102mm - s=6mm - l=6m\r\nd=88mm - s=5mm - l=6m");
    script.AnswerShowModal<TDatiAutSost>([](TDatiAutSost& f) {
        f.RadioTesta->Checked = true;
        f.ButtonOk->Click();
    });
    page.DetAutSostClick(nullptr);
    ASSERT_EQ(script.MessageBoxes.size(), 1u);
    EXPECT_EQ(script.MessageBoxes[0].Text, "Non è possibile dimensionare il sostegno con i tronchi forniti.");
    EXPECT_EQ((std::vector<float>{static_cast<float>(palo().SectionCount), palo().Sections[0].Diameter,
                                  static_cast<float>(palo().FootPosition)}),
              sized);
    ASSERT_EQ(palo().Antennas.Items.size(), 19u);
    EXPECT_EQ(palo().Antennas.Items[0]->Spacing, moved);
    EXPECT_FALSE(project.Modified);
}

// Needs no page: a recording engine captures the static sketch. It holds two ellipses 80 and 64
// wide with different brushes, the outer one drawn with pen 2, plus four green polygons and the
// texts "d" and "s".
TEST(MastPageDrawing, SectionSketch) {
    TRecordingEngine engine;
    TCanvas canvas(&engine);
    TPaginaSostegno::DrawSectionSketch(&canvas);
    const auto ellipses = engine.CallsOf(TPaintOp::Ellipse);
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_EQ(ellipses[0].Rect.Width(), 80);
    EXPECT_EQ(ellipses[1].Rect.Width(), 64);
    EXPECT_EQ(ellipses[0].State.Pen.Width, 2);
    EXPECT_NE(ellipses[0].State.Brush.Color, ellipses[1].State.Brush.Color);  // the ring filled
    const auto heads = engine.CallsOf(TPaintOp::Polygon);
    ASSERT_EQ(heads.size(), 4u);
    for (const auto& h : heads) EXPECT_EQ(h.State.Brush.Color, clGreen);
    EXPECT_EQ(engine.Texts(), (std::vector<AnsiString>{"d", "s"}));
}

}  // namespace
