// The wizard's component tree opened from the main window's button on a
// designed, saved project: browsing the tree (a group opened with its "+",
// a component's name clicked) and "Fine" bring back the drawing as it was,
// saved or with a change of its own; a changed mark asks for a new design,
// as the wizard always did. Screenshot: wizard-tree-browsed.png.
#include <gtest/gtest.h>

#include <QPushButton>
#include <ostream>
#include <string>
#include <vector>

#include "autodesign/selection_tree.h"
#include "document/signs.h"
#include "platform/graphics.h"
#include "qt/designed_project.h"

using qttest::Settle;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

// A left click at the middle of a rectangle of the tree.
void ClickTree(TSelectionTreeView* tree, const TRect& r) {
    ASSERT_FALSE(r.IsEmpty());
    QTest::mouseClick(WidgetOf(tree), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    Settle();
}

// The first library group that is closed and has entries under it.
TTreeNode* ClosedGroup(TSelectionTreeView* tree) {
    TTreeNode* library = tree->Items->GetFirstNode();
    for (TTreeNode* n = library ? library->getFirstChild() : nullptr; n; n = n->getNextSibling())
        if (n->Count() > 0 && !n->Expanded()) return n;
    return nullptr;
}

struct TWhatTheProjectShows {
    std::string caption, name;
    int cells = 0, signs = 0;
    std::vector<std::string> texts;
    bool operator==(const TWhatTheProjectShows&) const = default;
};

void PrintTo(const TWhatTheProjectShows& s, std::ostream* out) {
    *out << "{" << s.caption << ", " << s.cells << " cells, " << s.signs << " signs:";
    for (const std::string& t : s.texts) *out << " \"" << t << "\"";
    *out << "}";
}

TWhatTheProjectShows Shown(TAntenne& form) {
    TWhatTheProjectShows s;
    s.caption = form.Caption.Get();
    s.name = form.CurrentProject->Name;
    TGridData& network = *form.CurrentProject->NetworkGrid;
    for (TCella* c = network.Anchor; c; c = c->NextCell) ++s.cells;
    s.signs = network.Signs->Count();
    for (const TSegnoGrafico* g = network.Signs->head; g; g = g->Next) s.texts.push_back(g->Text);
    return s;
}

struct TTreeCase {
    const char* name;
    bool modified;      // a text put on the drawing after the save
    bool changesMark;   // a mark clicked off and on again, besides the browsing
};

void PrintTo(const TTreeCase& c, std::ostream* out) { *out << c.name; }

class QtWizardTree : public ::testing::TestWithParam<TTreeCase> {};

}  // namespace

TEST_P(QtWizardTree, TreeBrowsingKeepsTheProject) {
    const TTreeCase c = GetParam();
    ScopedProgram program;
    TAntenne* form = nullptr;
    {
        qttest::TBoxAnswers designMessages("No");
        form = qttest::StartDesigned(program, 2, 10);
    }
    ASSERT_EQ(form->CurrentProject->Step, 2);
    const AnsiString file = program.Dir().File("Condominio Verdi.ant");
    ASSERT_EQ(form->SaveProject(file, *form->CurrentProject, ProjectVersionCurrent), 0);
    if (c.modified) {
        auto sign = std::make_unique<TSegnoGrafico>(form->CurrentProject->NetworkGrid);
        sign->Kind = SignText;
        sign->X1 = 40;
        sign->Y1 = 40;
        sign->X2 = 120;
        sign->Y2 = 60;
        sign->Text = "MARK";
        ASSERT_TRUE(form->CurrentProject->NetworkGrid->AddSign(std::move(sign), true, 0));
        form->CurrentProject->Modified = true;
    }
    Settle();
    const TWhatTheProjectShows before = Shown(*form);
    ASSERT_EQ(before.caption, "Ordivex Varne - [" + file + "]");

    TAutoProgetto* wizard = form->Wizard;
    bool requestedWhileBrowsing = true, requestedAfterMark = false, markBack = false;
    qttest::WhenInFront(wizard, [&] {
        ASSERT_EQ(wizard->VisiblePage(), WizardComponentsPage);
        TSelectionTreeView* tree = wizard->ComponentTree;
        TTreeNode* group = ClosedGroup(tree);
        ASSERT_NE(group, nullptr);
        // The "+" of a group, then the name of the first entry it shows.
        ClickTree(tree, tree->LayoutOf(group).Button);
        EXPECT_TRUE(group->Expanded());
        TTreeNode* entry = group->getFirstChild();
        const int entryMark = entry->StateIndex;
        ClickTree(tree, tree->LayoutOf(entry).Label);
        EXPECT_EQ(tree->Selected.Get(), entry);
        EXPECT_EQ(entry->StateIndex.Get(), entryMark);
        // The library's name too.
        ClickTree(tree, tree->LayoutOf(tree->Items->GetFirstNode()).Label);
        requestedWhileBrowsing = wizard->Opz().DesignRequested;
        if (c.changesMark) {
            ClickTree(tree, tree->LayoutOf(entry).StateIcon);
            EXPECT_NE(entry->StateIndex.Get(), entryMark);
            ClickTree(tree, tree->LayoutOf(entry).StateIcon);
            markBack = entry->StateIndex.Get() == entryMark;
            requestedAfterMark = wizard->Opz().DesignRequested;
        }
        qttest::SaveShot(wizard, "wizard-tree-browsed.png");
        for (int page = 0; page < WizardPages && wizard->ModalResult.Get() == mrNone; ++page)
            QTest::mouseClick(WindowOf(wizard->BAvanti), Qt::LeftButton);
    });
    qttest::TBoxAnswers boxes("No");
    QTest::mouseClick(WindowOf(form->NextButton), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(requestedWhileBrowsing);
    const TWhatTheProjectShows after = Shown(*form);
    if (!c.changesMark) {
        EXPECT_EQ(boxes.Texts, std::vector<std::string>{});
        EXPECT_EQ(after, before);
        EXPECT_EQ(form->CurrentProject->Modified, c.modified);
        if (c.modified) EXPECT_EQ(after.texts, std::vector<std::string>{"MARK"});
        return;
    }
    // A mark changed: a new design, after the question about the changes.
    EXPECT_TRUE(markBack);
    EXPECT_TRUE(requestedAfterMark);
    const std::vector<std::string> asked =
        c.modified ? std::vector<std::string>{"Salvare le modifiche apportate al progetto?"}
                   : std::vector<std::string>{};
    EXPECT_EQ(boxes.Texts, asked);
    EXPECT_EQ(after.caption, "Ordivex Varne - [senza nome]");
    EXPECT_EQ(after.texts, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(, QtWizardTree,
                         ::testing::Values(TTreeCase{"Saved", false, false}, TTreeCase{"Modified", true, false},
                                           TTreeCase{"SavedMarkChanged", false, true},
                                           TTreeCase{"ModifiedMarkChanged", true, true}),
                         [](const ::testing::TestParamInfo<TTreeCase>& info) { return info.param.name; });
