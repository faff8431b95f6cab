// The estimate is the project's and the drawing's. Its notes come through
// the step button's round trip, a save, and every opening of a project (from
// "Apri", from the recent files, the same one again), and no opening marks
// the project modified. Its rows follow the drawing: a network deleted,
// saved, taken back with "Annulla elimina", saved and opened again lists
// what a fresh build lists; "Elimina descrizioni componenti" takes away the
// pages and the estimate that need every component described, and the file
// saved then holds no estimate that claims to be current. Screenshots:
// estimate-notes-<when>.png, estimate-undone.png, descriptions-<case>.png.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/estimate_page.h"
#include "document/estimate.h"
#include "document/project.h"
#include "document/project_files.h"
#include "qt/designed_project.h"
#include "qt/drawing_steps.h"

using qttest::ChooseFromMenu;
using qttest::ClickTab;
using qttest::Open;
using qttest::SaveAs;
using qttest::Settle;
using qttest::StepWithFine;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

QMenuBar* BarOf(TAntenne& form) { return WindowOf(&form)->findChild<QMenuBar*>(); }

TAntenne& Designed(ScopedProgram& program) {
    qttest::TBoxAnswers designMessages("OK");
    TAntenne* form = qttest::StartDesigned(program, 2, 10);
    EXPECT_EQ(form->CurrentProject->Step, 2);
    return *form;
}

// The File menu's item that opens that file again.
QString RecentItem(TAntenne& f, const std::string& file) {
    for (TMenuItem* item : {f.FileName1, f.FileName2, f.FileName3, f.FileName4})
        if (item->Visible && item->Caption.Get().find(file) != std::string::npos)
            return QString::fromStdString(item->Caption.Get());
    ADD_FAILURE() << "no recent item for " << file;
    return {};
}

// Whether an item of a menu of the bar is enabled as the menu shows it:
// the menu opened with the mouse, looked at, closed with Esc.
bool ItemEnabled(QMenuBar* bar, const QString& menu, const QString& item) {
    QAction* top = qttest::ActionNamed(bar, menu);
    EXPECT_NE(top, nullptr);
    bool enabled = false, seen = false;
    qttest::WhenShown(
        "the menu " + menu.toStdString(),
        [item] { return qttest::OpenMenu() && qttest::ActionNamed(qttest::OpenMenu(), item); },
        [&] {
            QMenu* open = qttest::OpenMenu();
            enabled = qttest::ActionNamed(open, item)->isEnabled();
            seen = true;
            QTest::keyClick(open, Qt::Key_Escape);
        });
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    EXPECT_TRUE(qttest::WaitUntil([&] { return seen && !qttest::OpenMenu(); }));
    Settle();
    return enabled;
}

// The notes lines as the page shows them.
std::vector<std::string> ShownNotes(TAntenne& f) {
    std::vector<std::string> notes;
    for (TEdit* note : f.EstimatePage->Note) notes.push_back(note->Text.Get());
    return notes;
}

// The first notes line typed over, as the person does: a click, the text,
// Tab.
void TypeFirstNote(TAntenne& f, const char* text) {
    QWidget* line = WidgetOf(f.EstimatePage->Note[0]);
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, QString::fromUtf8(text));
    QTest::keyClick(line, Qt::Key_Tab);
    Settle();
}

// The estimate as the page shows it: each row's code, quantity, unit price
// and total, and the grand total.
struct TShownEstimate {
    std::vector<std::string> rows;
    std::string total;
    bool operator==(const TShownEstimate&) const = default;
};

void PrintTo(const TShownEstimate& e, std::ostream* out) {
    for (const std::string& row : e.rows) *out << row << "\n";
    *out << "total " << e.total;
}

TShownEstimate ShownEstimate(TAntenne& f) {
    TShownEstimate e;
    TStringGrid& g = *f.EstimatePage->GridPreventivo;
    for (int row = 1; row < g.RowCount - 1; ++row) {
        std::string shown;
        for (int col : {0, 6, 7, 8}) shown += std::string(g.Cells[col][row]) + "|";
        e.rows.push_back(shown);
    }
    e.total = f.EstimatePage->Totale->Text.Get();
    return e;
}

}  // namespace

// Typed on "Preventivo", the note comes through "<< Indietro" and "Fine"
// (the drawing), "Avanti >>" and "Fine", and "Salva" writes it.
TEST(QtEstimateNotes, EstimateNotesKeptThroughTheStepRoundTrip) {
    ScopedProgram program;
    TAntenne& f = Designed(program);
    QMenuBar* bar = BarOf(f);
    const std::string file = program.Dir().File("Giro.ant");
    ASSERT_EQ(f.SaveProject(file, *f.CurrentProject, ProjectVersionCurrent), 0);

    ClickTab(f, PagePreventivo);
    ASSERT_NO_FATAL_FAILURE(TypeFirstNote(f, "nota due"));
    EXPECT_EQ(f.CurrentProject->Estimate->Notes[0], "nota due");
    EXPECT_TRUE(f.CurrentProject->Modified);

    StepWithFine(f);
    ASSERT_EQ(f.CurrentProject->Step, 1);
    EXPECT_EQ(f.CurrentProject->Estimate->Notes[0], "nota due");
    StepWithFine(f);
    ASSERT_EQ(f.CurrentProject->Step, 2);
    ClickTab(f, PagePreventivo);
    EXPECT_EQ(ShownNotes(f), (std::vector<std::string>{"nota due", "", ""}));
    qttest::SaveShot(&f, "estimate-notes-round-trip.png");

    ChooseFromMenu(bar, "&File", {"&Salva"});
    EXPECT_FALSE(f.CurrentProject->Modified);
    EXPECT_NE(Bytes(file).find("nota due"), std::string::npos) << "the note is not in the file saved";
}

// Two projects with their notes: each opening, from "Apri" or from the
// recent files, the same project again too, shows the project's own note and
// leaves it unmodified ("Salva" grey); "Esci" asks nothing.
TEST(QtEstimateNotes, EstimateNotesKeptThroughEveryOpening) {
    ScopedProgram program;
    TAntenne& f = Designed(program);
    QMenuBar* bar = BarOf(f);
    const std::string uno = program.Dir().File("Uno.ant"), due = program.Dir().File("Due.ant");
    ClickTab(f, PagePreventivo);
    ASSERT_NO_FATAL_FAILURE(TypeFirstNote(f, "Nota Uno"));
    SaveAs(bar, uno);
    ASSERT_NO_FATAL_FAILURE(TypeFirstNote(f, "Nota Due"));
    SaveAs(bar, due);
    ASSERT_EQ(f.CurrentProject->Name, due);
    ASSERT_FALSE(f.CurrentProject->Modified);
    ASSERT_NE(Bytes(uno).find("Nota Uno"), std::string::npos);
    ASSERT_NE(Bytes(due).find("Nota Due"), std::string::npos);

    qttest::TBoxAnswers boxes("OK");
    struct TOpening {
        const char* how;
        std::string file, note;
    };
    const TOpening openings[] = {{"apri", uno, "Nota Uno"},
                                 {"recente", due, "Nota Due"},
                                 {"stesso", due, "Nota Due"},
                                 {"apri-di-nuovo", uno, "Nota Uno"},
                                 {"recente-di-nuovo", due, "Nota Due"}};
    for (const TOpening& o : openings) {
        SCOPED_TRACE(o.how);
        if (std::string(o.how).rfind("apri", 0) == 0)
            Open(bar, o.file);
        else
            ChooseFromMenu(bar, "&File", {RecentItem(f, o.file)});
        ASSERT_EQ(f.CurrentProject->Name, o.file);
        EXPECT_FALSE(f.CurrentProject->Modified);
        EXPECT_FALSE(ItemEnabled(bar, "&File", "&Salva"));
        EXPECT_EQ(f.CurrentProject->Estimate->Notes[0], o.note);
        ClickTab(f, PagePreventivo);
        EXPECT_EQ(ShownNotes(f), (std::vector<std::string>{o.note, "", ""}));
        EXPECT_FALSE(f.CurrentProject->Modified);
        qttest::SaveShot(&f, (std::string("estimate-notes-") + o.how + ".png").c_str());
    }
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{});

    ChooseFromMenu(bar, "&File", {"&Esci"});
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{}) << "closing asked about changes";
    EXPECT_TRUE(Application->Terminated());
}

// The network deleted on "Rete", saved, taken back with "Annulla elimina",
// saved again and opened: the estimate lists what it listed before.
TEST(QtEstimateFollows, EstimateFollowsTheDrawingThroughUndoAndSaves) {
    ScopedProgram program;
    TAntenne& f = Designed(program);
    QMenuBar* bar = BarOf(f);
    TProgetto& p = *f.CurrentProject;
    ClickTab(f, PagePreventivo);
    const TShownEstimate fresh = ShownEstimate(f);
    ASSERT_GT(fresh.rows.size(), 4u);

    StepWithFine(f);
    ASSERT_EQ(p.Step, 1);
    ClickTab(f, PageRete);
    const int32_t cells = [&] {
        int32_t n = 0;
        for (int32_t c = 0; c < p.NetworkGrid->Columns; ++c)
            for (int32_t r = 1; r < p.NetworkGrid->Rows; ++r) n += p.NetworkGrid->CellAt(c, r) != nullptr;
        return n;
    }();
    ASSERT_NO_FATAL_FAILURE(qttest::DeleteAllBut(f, 0));
    ASSERT_FALSE(p.NetworkGrid->HasComponents());
    const std::string undo1 = program.Dir().File("undo1.ant"), undo2 = program.Dir().File("undo2.ant");
    SaveAs(bar, undo1);
    ASSERT_EQ(p.Name, undo1);

    ChooseFromMenu(bar, "&Modifica", {"&Annulla elimina"});
    ASSERT_TRUE(p.NetworkGrid->HasComponents());
    int32_t back = 0;
    for (int32_t c = 0; c < p.NetworkGrid->Columns; ++c)
        for (int32_t r = 1; r < p.NetworkGrid->Rows; ++r) back += p.NetworkGrid->CellAt(c, r) != nullptr;
    ASSERT_EQ(back, cells);
    SaveAs(bar, undo2);
    ASSERT_EQ(p.Name, undo2);

    qttest::TBoxAnswers boxes("OK");
    Open(bar, undo2);
    ASSERT_EQ(p.Name, undo2);
    ASSERT_EQ(p.Step, 2);
    ClickTab(f, PagePreventivo);
    EXPECT_EQ(ShownEstimate(f), fresh);
    EXPECT_FALSE(p.Modified);
    qttest::SaveShot(&f, "estimate-undone.png");

    // The file deleted in between holds the head end's estimate only.
    Open(bar, undo1);
    ASSERT_EQ(p.Name, undo1);
    ClickTab(f, PagePreventivo);
    const TShownEstimate headEnd = ShownEstimate(f);
    EXPECT_LT(headEnd.rows.size(), fresh.rows.size());
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{});
}

namespace {

struct TDeletionCase {
    const char* name;
    const char* page;  // the drawing page the command is chosen on
    const char* item;  // under "Elimina descrizioni componenti"
    const char* question;
    // The calculation pages that stay: they need the other grid only.
    std::vector<const char*> staying;
};

void PrintTo(const TDeletionCase& c, std::ostream* out) { *out << c.name; }

const TDeletionCase DeletionCases[] = {
    {"CaviDellaRete", PageRete, "Cavi", "Sei sicuro di volere eliminare le descrizioni di tutti i cavi?", {}},
    {"PreseDellaRete",
     PageRete,
     "Prese",
     "Sei sicuro di volere eliminare le descrizioni di tutte le prese?",
     {}},
    {"TuttiDellaRete",
     PageRete,
     "Tutti",
     "Sei sicuro di volere eliminare le descrizioni di tutti i componenti?",
     {}},
    {"TuttiDellaTesta",
     PageTesta,
     "Tutti",
     "Sei sicuro di volere eliminare le descrizioni di tutti i componenti?",
     {PageCalcoliRete, PageCalcoliReteRichiesti}},
};

class QtDescriptionsDeleted : public ::testing::TestWithParam<TDeletionCase> {};

}  // namespace

// The descriptions deleted in the data step: the pages and the estimate that
// need them go, "Trova" finds a component without its data, and the project
// saved then holds an estimate that is built again when the data are back.
TEST_P(QtDescriptionsDeleted, EstimateFollowsTheDrawingWhenDescriptionsAreDeleted) {
    const TDeletionCase& c = GetParam();
    ScopedProgram program;
    TAntenne& f = Designed(program);
    QMenuBar* bar = BarOf(f);
    TProgetto& p = *f.CurrentProject;
    for (const char* page : {PageCalcoliRete, PageCalcoliReteRichiesti, PageCalcoliCanali,
                             PageCalcoliCanaliRichiesti, PagePreventivo})
        ASSERT_TRUE(f.FindPage(page)) << page;
    ClickTab(f, PagePreventivo);
    ClickTab(f, c.page);

    qttest::TBoxAnswers boxes("OK");
    boxes.Answers = {"Sì"};
    ChooseFromMenu(bar, "&Modifica", {"Elimina descrizioni componenti", c.item});
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{c.question});
    EXPECT_TRUE(p.Modified);
    for (const char* page : {PageCalcoliRete, PageCalcoliReteRichiesti, PageCalcoliCanali,
                             PageCalcoliCanaliRichiesti, PagePreventivo}) {
        const bool stays = std::find_if(c.staying.begin(), c.staying.end(), [&](const char* s) {
                               return AnsiString(s) == page;
                           }) != c.staying.end();
        EXPECT_EQ(f.FindPage(page), stays) << page;
    }
    EXPECT_TRUE(f.IsPageSelected(c.page));
    EXPECT_FALSE(ItemEnabled(bar, "&Stampa", "&Preventivo"));
    qttest::SaveShot(&f, (std::string("descriptions-") + c.name + ".png").c_str());

    // "Trova" goes to a component without its data.
    ChooseFromMenu(bar, "&Trova", {"Componente non definito"});
    TGridData* grid = f.DrawWindow->Grid();
    ASSERT_NE(grid, nullptr);
    const TCella* found = grid->CellAt(f.DrawWindow->Col, f.DrawWindow->Row);
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->Described);

    // Saved and read back: the estimate on file is out of date, to be built
    // once the drawing has its data again.
    const std::string file = program.Dir().File(std::string(c.name) + ".ant");
    SaveAs(bar, file);
    ASSERT_EQ(p.Name, file);
    TProgetto read(nullptr);
    TFileProgetto files(nullptr, nullptr);
    ASSERT_EQ(files.LoadProject(file, read), 0);
    EXPECT_TRUE(read.EstimateOutOfDate);
    EXPECT_GT(read.Estimate->Count(), 0) << "the rows typed over stay on file";
}

INSTANTIATE_TEST_SUITE_P(, QtDescriptionsDeleted, ::testing::ValuesIn(DeletionCases),
                         [](const auto& info) { return std::string(info.param.name); });
