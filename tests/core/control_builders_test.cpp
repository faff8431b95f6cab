// Controls built at run time, and the library tree with its refresh.
#include "core/control_builders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cells/filters.h"
#include "cells/library_cells.h"
#include "core/libraries.h"
#include "platform/application.h"
#include "platform/comctrls.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"
#include "support/globals_fixture.h"
#include "support/record_bytes.h"

namespace {

// ---- Builders ----

class ControlBuilders : public ::testing::Test {
protected:
    // The form is each test's container: every builder below is handed it, and the builders both
    // parent and own what they make, so the form frees the controls when the test ends.
    TForm form{nullptr};

    // Owned and shown by the container, in the small Arial.
    void ExpectBuilderLook(TControl* control) {
        EXPECT_EQ(control->Owner(), &form);
        EXPECT_EQ(control->Parent.Get(), &form);
        EXPECT_EQ(control->Font->Name.Get(), "Arial");
        // A negative font height is the character height in pixels, without internal leading, so
        // -11 is the small size every builder uses.
        EXPECT_EQ(control->Font->Height, -11);
    }
};

TEST_F(ControlBuilders, EditsTakeWidthColourAndMaximumLength) {
    // Each case pairs a builder with what it should produce: builders that take no position leave
    // the edit at 0,0, and those that take no maximum leave MaxLength at 0, meaning no limit.
    struct Case {
        const char* what;
        std::function<TEdit*()> make;
        int left, top, width, maxLength;
    };
    // clang-format off
    const Case cases[] = {
        {"MakeEdit", [&] { return MakeEdit(&form, 120, clBlue, 30); }, 0, 0, 120, 30},
        {"MakeEditNoMax", [&] { return MakeEditNoMax(&form, 90, clBlue); }, 0, 0, 90, 0},
        {"MakeEditAtMax", [&] { return MakeEditAtMax(&form, 7, 9, 60, clBlue, 5); }, 7, 9, 60, 5},
        {"MakeEditAt", [&] { return MakeEditAt(&form, 11, 13, 45, clBlue); }, 11, 13, 45, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // All cases share the same expectations, so the trace names the builder in any failure.
        SCOPED_TRACE(c.what);
        TEdit* edit = c.make();
        ExpectBuilderLook(edit);
        EXPECT_EQ(edit->Left, c.left);
        EXPECT_EQ(edit->Top, c.top);
        EXPECT_EQ(edit->Width, c.width);
        EXPECT_EQ(edit->MaxLength, c.maxLength);
        EXPECT_EQ(edit->Font->Color, clBlue);
        EXPECT_FALSE(edit->ReadOnly);
    }
}

TEST_F(ControlBuilders, ReadOnlyEditsShowTheirTextOutsideTheTabOrder) {
    // The text is shown exactly as given, here a number with a decimal comma.
    TEdit* shown = MakeReadOnlyEdit(&form, 80, clRed, "-3,5");
    TEdit* empty = MakeReadOnlyEditEmpty(&form, 40, clGreen);
    for (TEdit* edit : {shown, empty}) {
        ExpectBuilderLook(edit);
        EXPECT_TRUE(edit->ReadOnly);
        EXPECT_FALSE(edit->TabStop);
    }
    EXPECT_EQ(shown->Text.Get(), "-3,5");
    EXPECT_EQ(shown->Width, 80);
    EXPECT_EQ(shown->Font->Color, clRed);
    EXPECT_EQ(empty->Text.Get(), "");
    EXPECT_EQ(empty->Font->Color, clGreen);
}

TEST_F(ControlBuilders, ButtonsAreSeventyFiveByTwentyFiveWhateverTheirCaption) {
    TButton* shortOne = MakeButton(&form, "OK");
    // A caption far wider than 75 pixels still leaves the button at 75 by 25; the builder does not
    // size to the text.
    TButton* longOne = MakeButtonAt(&form, 30, 40, "Un testo molto più lungo di un bottone");
    for (TButton* b : {shortOne, longOne}) {
        ExpectBuilderLook(b);
        EXPECT_EQ(b->Width, 75);
        EXPECT_EQ(b->Height, 25);
    }
    EXPECT_EQ(longOne->Left, 30);
    EXPECT_EQ(longOne->Top, 40);
    EXPECT_EQ(shortOne->Caption.Get(), "OK");
}

TEST_F(ControlBuilders, CombosGroupsChecksRadiosAndLabels) {
    TComboBox* combo = MakeComboBoxAt(&form, 1, 2, 100, clNavy);
    ExpectBuilderLook(combo);
    EXPECT_EQ(combo->Left, 1);
    EXPECT_EQ(combo->Top, 2);
    EXPECT_EQ(combo->Width, 100);
    EXPECT_EQ(combo->Font->Color, clNavy);

    TGroupBox* group = MakeGroupBoxAt(&form, 3, 4, 200, 90, "Ingressi");
    ExpectBuilderLook(group);
    // Only the group box takes a height from its builder, so only it is checked against a full
    // rectangle.
    EXPECT_EQ(group->BoundsRect(), Bounds(3, 4, 200, 90));
    EXPECT_EQ(group->Caption.Get(), "Ingressi");

    TCheckBox* check = MakeCheckBoxAt(&form, 5, 6, 150, "Chiusura isolata DC");
    TRadioButton* radio = MakeRadioButtonAt(&form, 7, 8, 110, "Passanti");
    TLabel* label = MakeLabelAt(&form, 9, 10, 70, "Uscite");
    // The three pointers have different types, so a bare braced list could not deduce one element
    // type; the explicit TControl* list lets the loop run.
    for (TControl* c : std::initializer_list<TControl*>{check, radio, label}) ExpectBuilderLook(c);
    EXPECT_EQ(check->BoundsRect().TopLeft(), TPoint(5, 6));
    EXPECT_EQ(check->Width, 150);
    EXPECT_EQ(check->Caption.Get(), "Chiusura isolata DC");
    EXPECT_EQ(radio->BoundsRect().TopLeft(), TPoint(7, 8));
    EXPECT_EQ(radio->Width, 110);
    EXPECT_EQ(label->BoundsRect().TopLeft(), TPoint(9, 10));
    EXPECT_EQ(label->Caption.Get(), "Uscite");
}

TEST_F(ControlBuilders, BuiltControlsGoWithTheirContainer) {
    auto panel = std::make_unique<TForm>(nullptr);
    MakeEdit(panel.get(), 10, clBlack, 0);
    MakeLabel(panel.get(), 10, "x");
    // Both counts are 2 because each builder sets the panel as parent and as owner.
    EXPECT_EQ(panel->ControlCount(), 2);
    EXPECT_EQ(panel->ComponentCount(), 2);
    panel.reset();  // the sanitizer build sees a leak otherwise
}

// ---- Library tree ----

// One entry of a test library.
struct Entry {
    const char* category;
    // An empty series puts the code straight under its category, beside the series nodes, as F9
    // does in the expected trees below.
    const char* series;
    const char* code;
};

class LibraryTree : public GlobalsTest {
protected:
    ScopedPrototypes prototypes;
    ScopedLibraries libraries;
    TForm form{nullptr};
    // The form owns the tree and frees it; SetUp also makes the form its parent.
    TTreeView* tree = new TTreeView(&form);

    void SetUp() override { tree->Parent = &form; }

    // Registers a library file of filters holding these entries.
    void AddLibrary(const std::string& name, const std::vector<Entry>& entries) {
        // The tree names a library after its file without the extension, so "Varne" here shows as
        // the node "Varne".
        const std::string path = globals.Dir().File(name + ".alb");
        ASSERT_TRUE(TLibreria::CreateFile(path));
        auto* library = new TLibreria;
        library->fileName = path;
        // The registry takes ownership; the raw pointer stays valid and is used to open and fill
        // the file.
        libraries.Get().Append(std::unique_ptr<TLibreria>(library));
        ASSERT_TRUE(library->Open(true));
        for (const Entry& e : entries) {
            TFiltroS cell(nullptr, 0, 0, 0, 0);
            cell.Category = e.category;
            cell.Series = e.series;
            cell.Code = e.code;
            // Appended as they come: a library made elsewhere may hold a code twice.
            TMemoryStream record;
            cell.Save(record, LibraryVersion);
            ASSERT_TRUE(library->AppendEntry(record.Bytes()));
        }
        library->Close();
    }
    void RemoveLibrary(const std::string& name) {
        // Remove gives back the library it found, so a null result means no library of that name
        // was registered.
        ASSERT_NE(libraries.Get().Remove(libraries.Get().Find(name)), nullptr);
    }

    // The tree as indented lines: two blanks per level.
    static void Dump(TTreeNode* node, std::vector<std::string>& out) {
        // Siblings are walked in a loop and children by recursion, giving a pre-order listing: a
        // root has Level 0 and no indent, and a code at level 2 gets four blanks.
        for (; node; node = node->getNextSibling()) {
            out.push_back(std::string(2 * node->Level(), ' ') + node->Text.Get());
            Dump(node->getFirstChild(), out);
        }
    }
    std::vector<std::string> TreeLines() {
        std::vector<std::string> out;
        // An empty tree has no first node and yields no lines, as the case without the library
        // level expects.
        Dump(tree->Items->GetFirstNode(), out);
        return out;
    }
};

using Lines = std::vector<std::string>;

// The entries are deliberately out of order, and F1 appears in two series: the trees expected
// below come out sorted (Derivatori before Filtri, F1 before F2), and F1 shows once when series
// are merged under the category.
const std::vector<Entry> varne = {
    {"Filtri", "Alfa", "F2"}, {"Filtri", "Alfa", "F1"},     {"Filtri", "Beta", "F1"},
    {"Filtri", "", "F9"},     {"Derivatori", "Alfa", "D1"},
};

TEST_F(LibraryTree, FlagsChooseTheLevelsShown) {
    AddLibrary("Varne", varne);
    // Without the categories flag, the level under the library lists the distinct series, the
    // blank one from F9 sorting first; without the libraries flag nothing is listed at all.
    struct Case {
        const char* what;
        int32_t flags;
        Lines lines;
    };
    // clang-format off
    const Case cases[] = {
        {"libraries, categories and series", LibTreeLibraries | LibTreeCategories | LibTreeSeries,
         {"Varne", "  Derivatori", "    Alfa", "      D1", "  Filtri", "    Alfa", "      F1", "      F2",
          "    Beta", "      F1", "    F9"}},
        {"codes merged under the category", LibTreeLibraries | LibTreeCategories,
         {"Varne", "  Derivatori", "    D1", "  Filtri", "    F1", "    F2", "    F9"}},
        {"distinct series only", LibTreeLibraries, {"Varne", "  ", "  Alfa", "  Beta"}},
        {"series flag alone keeps no category", LibTreeLibraries | LibTreeSeries, {"Varne", "  ", "  Alfa", "  Beta"}},
        {"nothing without the library level", LibTreeCategories | LibTreeSeries, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Clearing first makes each case a fresh fill rather than a refresh of the previous case's
        // tree.
        tree->Items->Clear();
        FillLibraryTree(tree, c.flags);
        EXPECT_EQ(TreeLines(), c.lines) << c.what;
    }
}

TEST_F(LibraryTree, AFilterGivenWinsOverTheFlags) {
    // A filter that takes none of the library's kinds: the library shows nothing below it.
    AddLibrary("Varne", varne);
    // The filter gets each entry's kind and here refuses all of them, so only the library node is
    // left.
    FillLibraryTree(tree, LibTreeLibraries | LibTreeCategories | LibTreeNoPriceItems, [](int32_t) { return false; });
    EXPECT_EQ(TreeLines(), (Lines{"Varne"}));
    tree->Items->Clear();
    FillLibraryTree(tree, LibTreeLibraries | LibTreeCategories | LibTreeNoPriceItems);
    // The same flags without a filter give all seven lines of the categories-only tree: Varne,
    // Derivatori, D1, Filtri, F1, F2 and F9.
    EXPECT_EQ(TreeLines().size(), 7u);
}

TEST_F(LibraryTree, RefreshKeepsSurvivingNodesAndAddsNewLibraries) {
    AddLibrary("Varne", varne);
    AddLibrary("Altra", {{"Prese", "", "P1"}});
    const int32_t flags = LibTreeLibraries | LibTreeCategories;
    FillLibraryTree(tree, flags);
    // Libraries appear in the order they were registered, not sorted: Altra follows Varne.
    EXPECT_EQ(TreeLines(), (Lines{"Varne", "  Derivatori", "    D1", "  Filtri", "    F1", "    F2", "    F9",
                                  "Altra", "  Prese", "    P1"}));
    TTreeNode* varneNode = tree->Items->GetFirstNode();
    TTreeNode* filters = varneNode->ItemAt(1);
    // The node is expanded so that the refresh can be seen to keep its state.
    filters->Expand(false);

    RemoveLibrary("Altra");
    AddLibrary("Terza", {{"Cavi", "", "C1"}});
    // The tree is not cleared, so this fill is a refresh: Altra's node goes and Terza's is added
    // after the surviving Varne.
    FillLibraryTree(tree, flags);
    EXPECT_EQ(TreeLines(), (Lines{"Varne", "  Derivatori", "    D1", "  Filtri", "    F1", "    F2", "    F9",
                                  "Terza", "  Cavi", "    C1"}));
    // The kept nodes are the same objects, still expanded.
    EXPECT_EQ(tree->Items->GetFirstNode(), varneNode);
    EXPECT_EQ(varneNode->ItemAt(1), filters);
    EXPECT_TRUE(filters->Expanded());
}

TEST_F(LibraryTree, LibraryNodeWithChildrenIsNotFilledAgainButARefreshReadsTheFile) {
    AddLibrary("Varne", varne);
    TTreeNode* node = tree->Items->Add(nullptr, "Varne");
    tree->Items->AddChild(node, "già qui");
    // The node already has a child, so AddLibraryNode leaves it as it is.
    AddLibraryNode(node, LibTreeLibraries | LibTreeCategories);
    EXPECT_EQ(TreeLines(), (Lines{"Varne", "  già qui"}));
    // A refresh shows the library as its file holds it.
    FillLibraryTree(tree, LibTreeLibraries | LibTreeCategories);
    EXPECT_EQ(TreeLines(), (Lines{"Varne", "  Derivatori", "    D1", "  Filtri", "    F1", "    F2", "    F9"}));
    EXPECT_EQ(tree->Items->GetFirstNode(), node);
}

TEST_F(LibraryTree, RefreshFollowsArticlesAddedAndDeletedInTheirPlaces) {
    AddLibrary("Varne", varne);
    const int32_t flags = LibTreeLibraries | LibTreeCategories | LibTreeSeries | LibTreeStateImages;
    FillLibraryTree(tree, flags);
    TTreeNode* library = tree->Items->GetFirstNode();
    TTreeNode* filters = library->ItemAt(1);
    TTreeNode* alfa = filters->ItemAt(0);
    // The series is marked by hand so that the refresh can be seen to pass the mark on to new
    // codes.
    alfa->StateIndex = 3;
    filters->Expand(false);
    // F0 and F1b come into series Alfa, D1 goes (and its category with it).
    TLibreria* file = libraries.Get().Find("Varne");
    ASSERT_TRUE(file->Open(true));
    for (const char* code : {"F0", "F1b"}) {
        TFiltroS cell(nullptr, 0, 0, 0, 0);
        cell.Category = "Filtri";
        cell.Series = "Alfa";
        cell.Code = code;
        ASSERT_TRUE(WriteLibraryCell(*file, cell));
    }
    // D1 is the only article in Derivatori, so its category has to vanish from the tree as well.
    ASSERT_TRUE(file->DeleteEntry("D1"));
    file->Close();
    FillLibraryTree(tree, flags);
    EXPECT_EQ(TreeLines(), (Lines{"Varne", "  Filtri", "    Alfa", "      F0", "      F1", "      F1b", "      F2",
                                  "    Beta", "      F1", "    F9"}));
    // What stays is the same node, as it was; the new codes take the mark of their series.
    EXPECT_EQ(library->ItemAt(0), filters);
    EXPECT_TRUE(filters->Expanded());
    EXPECT_EQ(filters->ItemAt(0), alfa);
    // Sorted, F0 comes first and F1b third (after F1, before F2), and both are new nodes carrying
    // the series' mark.
    EXPECT_EQ(alfa->ItemAt(0)->StateIndex, 3);
    EXPECT_EQ(alfa->ItemAt(2)->StateIndex, 3);
}

TEST_F(LibraryTree, LevelRefreshRemovesWhatIsGoneAndKeepsWhatStays) {
    TTreeNode* root = tree->Items->Add(nullptr, "Varne");
    TTreeNode* keep = tree->Items->AddChild(root, "Filtri");
    TTreeNode* kept = tree->Items->AddChild(keep, "F1");
    tree->Items->AddChild(keep, "F7");
    tree->Items->AddChild(root, "Vecchia");

    TNestedStringList categories;
    // The list is kept case-sensitive and sorted, matching the order in which the expected nodes
    // appear.
    categories.CaseSensitive = true;
    categories.SetSorted(true);
    // The flags have no series level, so the codes of Alfa merge under Filtri: F1 keeps its node,
    // F3 is added and F7 is removed.
    TNestedStringList* series = categories.AddNested("Filtri");
    TNestedStringList* codes = series->AddNested("Alfa");
    codes->Add("F1");
    codes->Add("F3");
    // A category with no nested list shows as a node without children; Vecchia, missing from the
    // list, is removed.
    categories.AddObject("Nuova", nullptr);

    FillLibraryTreeLevel(root, 1, &categories, LibTreeLibraries | LibTreeCategories);
    EXPECT_EQ(TreeLines(), (Lines{"Varne", "  Filtri", "    F1", "    F3", "  Nuova"}));
    EXPECT_EQ(root->getFirstChild(), keep);
    EXPECT_EQ(keep->getFirstChild(), kept);

    // A null list empties the level, taking every node below the root with it.
    FillLibraryTreeLevel(root, 1, nullptr, LibTreeLibraries | LibTreeCategories);
    EXPECT_EQ(TreeLines(), (Lines{"Varne"}));
}

TEST_F(LibraryTree, NewNodesTakeStateImagesFromTheirParent) {
    AddLibrary("Varne", {{"Filtri", "", "F1"}, {"Prese", "", "P1"}});
    const int32_t flags = LibTreeLibraries | LibTreeCategories | LibTreeStateImages;
    FillLibraryTree(tree, flags);
    TTreeNode* library = tree->Items->GetFirstNode();
    // With state images on, the library and the nodes filled below it start with state 1.
    EXPECT_EQ(library->StateIndex, 1);
    EXPECT_EQ(library->ItemAt(0)->StateIndex, 1);
    EXPECT_EQ(library->ItemAt(0)->ItemAt(0)->StateIndex, 1);

    // Under a node whose state is 3, new nodes take 3.
    TTreeNode* prese = library->ItemAt(1);
    prese->StateIndex = 3;
    prese->DeleteChildren();
    TNestedStringList list;
    list.Add("P1");
    // Only P1 is filled in again, and it takes the state of prese instead of 1.
    FillLibraryTreeLevel(prese, 3, &list, flags);
    EXPECT_EQ(prese->ItemAt(0)->StateIndex, 3);

    tree->Items->Clear();
    FillLibraryTree(tree, LibTreeLibraries | LibTreeCategories);
    // Without the state-images flag the library node is not given state 1.
    EXPECT_NE(tree->Items->GetFirstNode()->StateIndex, 1);
}

TEST_F(LibraryTree, UnreadableLibraryListsNothingAndSaysWhy) {
    const std::string path = globals.Dir().File("Rotta.alb");
    {
        // A header with the mark but a tag of no known version.
        std::ofstream out(path, std::ios::binary);
        out << std::string("xyz 9.9.9   ") << '\x09' << std::string(8, '\0');
    }
    auto* library = new TLibreria;
    library->fileName = path;
    libraries.Get().Append(std::unique_ptr<TLibreria>(library));
    // Resetting the script clears earlier messages, so the count below counts only this fill's.
    Application->Script().Reset();
    FillLibraryTree(tree, LibTreeLibraries | LibTreeCategories);
    // The unreadable library still gets its node, named after the file, but nothing is listed
    // under it, and exactly one message box reports it.
    EXPECT_EQ(TreeLines(), (Lines{"Rotta"}));
    EXPECT_EQ(Application->Script().MessageBoxes.size(), 1u);
}

}  // namespace
