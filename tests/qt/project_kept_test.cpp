// The project stays the person's. A design the designer refuses leaves the
// project that was open as it was: drawing, texts, name, step, pages, undo
// history, modified mark and design settings; closing the wizard then shows
// it. An empty drawing (everything deleted on "Rete" below the head-end
// terminal and on "Testa") keeps both drawing pages and the step button that
// takes it back to drawing, after "Fine" and after it is saved and opened
// again; so does a drawing with one grid emptied and the other drawn.
// Screenshots: refused-design-<case>.png, empty-drawing-<when>.png,
// emptied-<grid>-<when>.png.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs/customer_data.h"
#include "document/undo.h"
#include "qt/designed_project.h"
#include "qt/drawing_steps.h"
#include "qt/menu_clicks.h"

using qttest::ClickMenu;
using qttest::ClickTab;
using qttest::DeleteAllBut;
using qttest::Middle;
using qttest::Settle;
using qttest::StepWithFine;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

const char* const RadialRefusal = "Non vi sono switch radiali con un numero sufficiente di uscite.";

// A click on a control of a form: buttons in their middle, choices on their box.
void Click(TControl* control) {
    QWidget* w = WidgetOf(control);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->height() / 2));
    Settle();
}

// A whole number typed over the text of a field.
void Type(TEdit* field, int value) {
    QWidget* w = WidgetOf(field);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, QString::number(value));
    Settle();
    EXPECT_EQ(field->Text.Get(), std::to_string(value));
}

// The building the designer refuses: satellite on eight multiswitch cables,
// radial, 2 staircases of 4 floors with 6 flats of one outlet; then "Fine".
void AskForARefusedBuilding(TAutoProgetto& w) {
    for (int i = 0; i < WizardPages && w.VisiblePage() != WizardTypePage; ++i) Click(w.BIndietro);
    ASSERT_EQ(w.VisiblePage(), WizardTypePage);
    for (int choice : {ChoiceSatellitare, ChoiceReteCentrale, ChoiceMs8, ChoiceRadiale}) {
        Click(w.Choice[choice]);
        ASSERT_TRUE(w.Choice[choice]->Checked) << "choice " << choice;
    }
    Click(w.BAvanti);
    ASSERT_EQ(w.VisiblePage(), WizardBuildingPage);
    Type(w.BuildingEdit[RowStaircases], 2);
    Type(w.BuildingEdit[RowFloors], 4);
    Type(w.BuildingEdit[RowApartments], 6);
    for (int row : {RowTerrOutlets, RowSatOutlets})
        if (w.BuildingEdit[row]->Enabled) Type(w.BuildingEdit[row], 1);
    for (int i = 0; i < WizardPages && w.VisiblePage() != WizardComponentsPage; ++i) Click(w.BAvanti);
    ASSERT_EQ(w.VisiblePage(), WizardComponentsPage);
    ASSERT_EQ(w.BAvanti->Caption.Get(), "Fine");
    Click(w.BAvanti);
}

// What the person has of a project, as the main window holds and shows it.
struct TProjectState {
    std::string caption, name, page, undo;
    bool modified = false;
    int step = 0;
    std::vector<std::string> tabs, cells, texts;
    std::string settings;  // the design settings as a project file keeps them
};

std::vector<std::string> CellsOf(const TGridData& grid) {
    std::vector<std::string> cells;
    for (int32_t row = 0; row < grid.Rows; ++row)
        for (int32_t column = 0; column < grid.Columns; ++column)
            if (const TCella* c = grid.CellAt(column, row); c && c->Column == column && c->Row == row)
                cells.push_back(std::to_string(grid.Kind) + ":" + std::to_string(column) + "," +
                                std::to_string(row) + " " + std::to_string(c->TypeCode) + " " +
                                c->Description);
    return cells;
}

TProjectState StateOf(TAntenne& f) {
    TProjectState s;
    TProgetto& p = *f.CurrentProject;
    s.caption = f.Caption.Get();
    s.name = p.Name;
    s.page = f.SelectedPage();
    s.undo = p.NetworkGrid->UndoList->GetMenuCaption();
    s.modified = p.Modified;
    s.step = p.Step;
    for (int i = 0; i < f.TabControl->Tabs->Count(); ++i) s.tabs.push_back(f.TabControl->Tabs->Strings(i));
    for (const TGridData* grid : {p.NetworkGrid, p.HeadEndGrid}) {
        const std::vector<std::string> cells = CellsOf(*grid);
        s.cells.insert(s.cells.end(), cells.begin(), cells.end());
    }
    for (const AnsiString& text : p.HeaderTexts) s.texts.push_back(text);
    TMemoryStream bytes;
    DesignSettings().SaveBody(bytes);
    s.settings = bytes.Bytes();
    return s;
}

void ExpectSame(const TProjectState& after, const TProjectState& before) {
    EXPECT_EQ(after.caption, before.caption);
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.modified, before.modified);
    EXPECT_EQ(after.step, before.step);
    EXPECT_EQ(after.tabs, before.tabs);
    EXPECT_EQ(after.page, before.page);
    EXPECT_EQ(after.cells.size(), before.cells.size());
    EXPECT_EQ(after.cells, before.cells);
    EXPECT_EQ(after.texts, before.texts);
    EXPECT_EQ(after.undo, before.undo);
    EXPECT_TRUE(after.settings == before.settings) << "the design settings changed";
}

struct TRefusalCase {
    const char* name;
    // The project open when "Autoprogetto" is chosen, made on the started program.
    void (*open)(ScopedProgram& program, TAntenne*& form, QMenuBar*& bar);
    // The answers before the refusal's "OK" (the question about unsaved changes).
    std::vector<std::string> answers;
};

void PrintTo(const TRefusalCase& c, std::ostream* out) { *out << c.name; }

TAntenne* DesignedAndSaved(ScopedProgram& program) {
    TAntenne* form = nullptr;
    {
        qttest::TBoxAnswers designMessages("OK");
        form = qttest::StartDesigned(program, 2, 10);
    }
    EXPECT_EQ(form->CurrentProject->Step, 2);
    EXPECT_EQ(form->SaveProject(program.Dir().File("Condominio Rossi.ant"), *form->CurrentProject,
                                ProjectVersionCurrent),
              0);
    return form;
}

QMenuBar* BarOf(TAntenne* form) { return WindowOf(form)->findChild<QMenuBar*>(); }

const TRefusalCase RefusalCases[] = {
    {"Saved",
     [](ScopedProgram& program, TAntenne*& form, QMenuBar*& bar) {
         form = DesignedAndSaved(program);
         bar = BarOf(form);
         ClickTab(*form, PageCalcoliRete);
     },
     {}},
    {"Modified",
     [](ScopedProgram& program, TAntenne*& form, QMenuBar*& bar) {
         form = DesignedAndSaved(program);
         bar = BarOf(form);
         ClickMenu(bar, "&File", "Dati &progettuali", DatiCommittente, [] {
             auto* name = qobject_cast<QLineEdit*>(WindowOf(DatiCommittente->Nome));
             ASSERT_NE(name, nullptr);
             name->setFocus();
             QTest::keyClicks(name, "Condominio Rossi");
             QTest::mouseClick(WindowOf(DatiCommittente->BOk), Qt::LeftButton);
         });
         EXPECT_EQ(form->CurrentProject->HeaderTexts[0], "Condominio Rossi");
         EXPECT_TRUE(form->CurrentProject->Modified);
     },
     {"No"}},
    {"UntitledHandDrawn",
     [](ScopedProgram& program, TAntenne*& form, QMenuBar*& bar) {
         form = qttest::StartOverTheDefaultLibrary(program);
         bar = BarOf(form);
         ASSERT_EQ(form->CurrentProject->Name, UntitledProjectName);
         DrawTwoTaps(*form->CurrentProject);
         // The last outlet deleted with Canc: an edit to take back.
         TDrawWindow* drawing = form->DrawWindow;
         drawing->Invalidate();
         Settle();
         QTest::mouseClick(WidgetOf(drawing), Qt::LeftButton, {}, Middle(drawing, 38, 2));
         Settle();
         QTest::keyClick(WidgetOf(drawing), Qt::Key_Delete);
         Settle();
         EXPECT_EQ(form->CurrentProject->NetworkGrid->CellAt(38, 2), nullptr);
         EXPECT_EQ(form->CurrentProject->NetworkGrid->UndoList->GetMenuCaption(), "&Annulla elimina");
         EXPECT_TRUE(form->CurrentProject->Modified);
     },
     {"No"}},
};

class QtRefusedDesign : public ::testing::TestWithParam<TRefusalCase> {};

}  // namespace

TEST_P(QtRefusedDesign, RefusedDesignKeepsTheProject) {
    const TRefusalCase& c = GetParam();
    ScopedProgram program;
    TAntenne* form = nullptr;
    QMenuBar* bar = nullptr;
    ASSERT_NO_FATAL_FAILURE(c.open(program, form, bar));
    ASSERT_NE(bar, nullptr);
    const TProjectState before = StateOf(*form);

    // Strumenti > Autoprogetto: the refused building, the questions
    // answered, the refusal's "OK", and the wizard shown again is closed.
    qttest::TBoxAnswers boxes("OK");
    boxes.Answers = std::deque<std::string>(c.answers.begin(), c.answers.end());
    TAutoProgetto* wizard = form->Wizard;
    auto refused = [&boxes] {
        for (const std::string& text : boxes.Texts)
            if (text.starts_with(RadialRefusal)) return true;
        return false;
    };
    // Under the refusal the window already shows the project as it was,
    // never the drawing the run emptied.
    std::optional<TProjectState> underRefusal;
    boxes.Seen = [&](const std::string& text) {
        if (text.starts_with(RadialRefusal)) underRefusal = StateOf(*form);
    };
    bool closed = false;
    qttest::WhenShown(
        "the wizard after the refusal", [&] { return refused() && qttest::InFront(wizard); },
        [&] {
            WindowOf(wizard)->close();
            closed = true;
        });
    ClickMenu(bar, "S&trumenti", "Autoprogetto", wizard, [wizard] { AskForARefusedBuilding(*wizard); });
    ASSERT_TRUE(qttest::WaitUntil([&] { return closed && !WindowOf(wizard)->isVisible(); }));
    Settle();
    ASSERT_TRUE(refused()) << ::testing::PrintToString(boxes.Texts);
    std::vector<std::string> asked(boxes.Texts.begin(), boxes.Texts.end() - 1);
    EXPECT_EQ(asked.size(), c.answers.size());
    for (const std::string& question : asked)
        EXPECT_EQ(question, "Salvare le modifiche apportate al progetto?");

    ASSERT_TRUE(underRefusal.has_value());
    EXPECT_EQ(underRefusal->tabs, before.tabs);
    EXPECT_EQ(underRefusal->page, before.page);
    EXPECT_EQ(underRefusal->cells, before.cells);
    EXPECT_EQ(underRefusal->caption, before.caption);
    ExpectSame(StateOf(*form), before);
    // The window shows it: the page of before, the drawing on its grid.
    if (before.page == PageRete) {
        EXPECT_EQ(form->DrawWindow->Grid(), form->CurrentProject->NetworkGrid);
    }
    qttest::SaveShot(form, ("refused-design-" + std::string(c.name) + ".png").c_str());

    // The undo history came back with the drawing.
    if (before.undo == "&Annulla elimina" && StateOf(*form).undo == before.undo) {
        ClickMenu(bar, "&Modifica", "&Annulla elimina");
        EXPECT_NE(form->CurrentProject->NetworkGrid->CellAt(38, 2), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(, QtRefusedDesign, ::testing::ValuesIn(RefusalCases),
                         [](const ::testing::TestParamInfo<TRefusalCase>& info) { return info.param.name; });

namespace {

// The empty drawing shown at its calculations: both drawing pages, "Rete"
// in front with its head-end terminal, and "<< Indietro" back to drawing.
void ExpectTheEmptyDrawingShown(TAntenne& f, const char* when) {
    SCOPED_TRACE(when);
    TProgetto& p = *f.CurrentProject;
    EXPECT_FALSE(p.NetworkGrid->HasComponents());
    EXPECT_FALSE(p.HeadEndGrid->HasComponents());
    EXPECT_EQ(p.Step, 2);
    EXPECT_TRUE(f.FindPage(PageRete));
    EXPECT_TRUE(f.FindPage(PageTesta));
    // Nothing to calculate on the terminals alone.
    for (const char* page :
         {PageCalcoliRete, PageCalcoliReteRichiesti, PageCalcoliCanali, PageCalcoliCanaliRichiesti})
        EXPECT_FALSE(f.FindPage(page)) << page;
    EXPECT_EQ(f.SelectedPage(), PageRete);
    EXPECT_TRUE(f.DrawWindow->Visible);
    EXPECT_EQ(f.DrawWindow->Grid(), p.NetworkGrid);
    ASSERT_NE(p.NetworkGrid->Anchor, nullptr);
    EXPECT_EQ(p.NetworkGrid->Anchor->Row, 0);
    EXPECT_EQ(f.NextButton->Caption.Get(), BackCaption);
    EXPECT_TRUE(f.NextButton->Enabled);
    qttest::SaveShot(&f, (std::string("empty-drawing-") + when + ".png").c_str());
    // Every page the tabs offer leads back to drawing: a drawing page is
    // one click away, and its step button takes the drawing back.
    ClickTab(f, PageTesta);
    EXPECT_EQ(f.DrawWindow->Grid(), p.HeadEndGrid);
    EXPECT_TRUE(f.NextButton->Enabled);
    StepWithFine(f);
    EXPECT_EQ(p.Step, 1);
    EXPECT_EQ(f.NextButton->Caption.Get(), NextCaption);
    EXPECT_TRUE(f.FindPage(PageRete));
    EXPECT_TRUE(f.FindPage(PageTesta));
}

}  // namespace

TEST(QtEmptyDrawing, EmptyDrawingKeepsItsPages) {
    TempDir folder;
    const std::string file = folder.File("Vuoto.ant");
    {
        ScopedProgram program;
        TAntenne* form = nullptr;
        {
            qttest::TBoxAnswers designMessages("OK");
            form = qttest::StartDesigned(program, 2, 10);
        }
        TAntenne& f = *form;
        ASSERT_EQ(f.CurrentProject->Step, 2);
        // Back to drawing; everything below the terminal on "Rete" and
        // above it on "Testa" deleted.
        StepWithFine(f);
        ASSERT_EQ(f.CurrentProject->Step, 1);
        ClickTab(f, PageRete);
        ASSERT_TRUE(f.IsPageSelected(PageRete));
        ASSERT_NO_FATAL_FAILURE(DeleteAllBut(f, 0));
        ClickTab(f, PageTesta);
        ASSERT_TRUE(f.IsPageSelected(PageTesta));
        ASSERT_NO_FATAL_FAILURE(DeleteAllBut(f, f.CurrentProject->HeadEndGrid->Rows - 1));
        ASSERT_FALSE(f.CurrentProject->NetworkGrid->HasComponents());
        ASSERT_FALSE(f.CurrentProject->HeadEndGrid->HasComponents());
        ClickTab(f, PageRete);
        // "Avanti >>" and "Fine".
        StepWithFine(f);
        ExpectTheEmptyDrawingShown(f, "after-fine");
        ASSERT_EQ(f.SaveProject(file, *f.CurrentProject, ProjectVersionCurrent), 0);
    }
    // Opened again.
    ScopedProgram program;
    qttest::TBoxAnswers boxes("OK");
    TAntenne& f = program.Start({file});
    qttest::EndSplash(f);
    Settle();
    ASSERT_EQ(f.CurrentProject->Name, file);
    ExpectTheEmptyDrawingShown(f, "reopened");
    EXPECT_TRUE(boxes.Texts.empty()) << ::testing::PrintToString(boxes.Texts);
}

namespace {

// One grid of the designed building emptied down to its head-end terminal.
struct TEmptiedGrid {
    const char* name;
    const char* page;  // the page of the grid emptied
    bool network;
};

void PrintTo(const TEmptiedGrid& c, std::ostream* out) { *out << c.name; }

const TEmptiedGrid EmptiedGrids[] = {
    {"Rete", PageRete, true},
    {"Testa", PageTesta, false},
};

class QtEmptiedGrid : public ::testing::TestWithParam<TEmptiedGrid> {};

// Both drawing pages in the tabs, the emptied one showing its grid with the
// head-end terminal alone; the calculations are the drawn grid's only.
void ExpectBothDrawingPages(TAntenne& f, const TEmptiedGrid& c, int32_t step, const char* when) {
    SCOPED_TRACE(when);
    TProgetto& p = *f.CurrentProject;
    EXPECT_EQ(p.Step, step);
    EXPECT_TRUE(f.FindPage(PageRete));
    EXPECT_TRUE(f.FindPage(PageTesta));
    TGridData* emptied = c.network ? p.NetworkGrid : p.HeadEndGrid;
    EXPECT_FALSE(emptied->HasComponents());
    EXPECT_TRUE((c.network ? p.HeadEndGrid : p.NetworkGrid)->HasComponents());
    if (step == 2) {
        EXPECT_EQ(f.FindPage(PageCalcoliRete), !c.network);
        EXPECT_EQ(f.FindPage(PageCalcoliCanali), c.network);
    }
    ClickTab(f, c.page);
    EXPECT_TRUE(f.IsPageSelected(c.page));
    EXPECT_TRUE(f.DrawWindow->Visible);
    EXPECT_EQ(f.DrawWindow->Grid(), emptied);
    ASSERT_NE(emptied->Anchor, nullptr);
    EXPECT_EQ(emptied->CellAt(emptied->Anchor->Column, emptied->Anchor->Row), emptied->Anchor);
    qttest::SaveShot(&f, (std::string("emptied-") + c.name + "-" + when + ".png").c_str());
}

}  // namespace

// "Rete" alone or "Testa" alone emptied in the drawing step, the other grid
// drawn: the emptied grid's page stays in the drawing step, in the data
// step after "Avanti >>" and "Fine", and when the project saved in the
// drawing step is opened again (in the data step) and taken back to drawing.
TEST_P(QtEmptiedGrid, EmptiedGridKeepsItsPage) {
    const TEmptiedGrid& c = GetParam();
    ScopedProgram program;
    TAntenne* form = nullptr;
    {
        qttest::TBoxAnswers designMessages("OK");
        form = qttest::StartDesigned(program, 2, 10);
    }
    TAntenne& f = *form;
    QMenuBar* bar = WindowOf(&f)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(f.CurrentProject->Step, 2);
    StepWithFine(f);
    ASSERT_EQ(f.CurrentProject->Step, 1);
    ClickTab(f, c.page);
    ASSERT_TRUE(f.IsPageSelected(c.page));
    TGridData* emptied = c.network ? f.CurrentProject->NetworkGrid : f.CurrentProject->HeadEndGrid;
    ASSERT_NO_FATAL_FAILURE(DeleteAllBut(f, c.network ? 0 : emptied->Rows - 1));
    ExpectBothDrawingPages(f, c, 1, "drawing");

    // Saved in the drawing step.
    const std::string file = program.Dir().File(std::string("Svuotata ") + c.name + ".ant");
    qttest::SaveAsFromMenu(bar, file);
    ASSERT_EQ(f.CurrentProject->Name, file);

    StepWithFine(f);
    ExpectBothDrawingPages(f, c, 2, "after-fine");
    StepWithFine(f);
    ExpectBothDrawingPages(f, c, 1, "back");

    // Opened again: the data step, and back to drawing.
    {
        qttest::TBoxAnswers boxes("No");  // changes since the save, if any, are not kept
        qttest::OpenFromMenu(bar, file);
    }
    ASSERT_EQ(f.CurrentProject->Name, file);
    ExpectBothDrawingPages(f, c, 2, "reopened");
    StepWithFine(f);
    ExpectBothDrawingPages(f, c, 1, "reopened-back");
}

INSTANTIATE_TEST_SUITE_P(, QtEmptiedGrid, ::testing::ValuesIn(EmptiedGrids),
                         [](const auto& info) { return std::string(info.param.name); });
