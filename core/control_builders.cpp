/*
 * Builds form controls and fills a tree view of libraries. Each builder creates a control whose
 * container is both its owner and its parent, sets the builders' font and its size, and the "At"
 * variants then place it by left and top. FillLibraryTree keeps one node per listed library and
 * drops the rest. Each library node is filled by ReadLibraryNode, which lists the library's tree
 * into a sorted nested string list. FillLibraryTreeLevel then aligns the existing child nodes with
 * that list, level by level. The flags choose the levels shown, a filter on price items, and
 * whether nodes get state images.
 */
#include "core/control_builders.h"

#include <memory>
#include <vector>

#include "core/globals.h"
#include "core/libraries.h"
#include "platform/comctrls.h"
#include "platform/stdctrls.h"

// ---- Control builders ----

namespace {
constexpr const char* BuilderFontName = "Arial";
constexpr int BuilderFontHeight = -11;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

// The container, as owner, frees the control along with itself, so callers keep the returned
// pointer without deleting it.
template <class C>
C* NewChild(TWinControl* container) {
    auto* control = new C(container);
    control->Parent = container;
    return control;
}

void SetBuilderFont(TControl* control) {
    control->Font->Name = BuilderFontName;
    control->Font->Height = BuilderFontHeight;
}

// A control with a caption, in the builders' font.
template <class C>
C* NewCaptioned(TWinControl* container, int width, const AnsiString& caption) {
    auto* control = NewChild<C>(container);
    control->Caption = caption;
    control->Width = width;
    SetBuilderFont(control);
    return control;
}

// Returns the same pointer, so each "At" builder is Place wrapped around its plain builder.
template <class C>
C* Place(C* control, int left, int top) {
    control->Top = top;
    control->Left = left;
    return control;
}
}  // namespace

TEdit* MakeEdit(TWinControl* container, int width, TColor fontColour, int maxLength) {
    auto* edit = NewChild<TEdit>(container);
    edit->Width = width;
    edit->Font->Color = fontColour;
    edit->MaxLength = maxLength;
    SetBuilderFont(edit);
    return edit;
}

// A MaxLength of 0 sets no limit on the text's length.
TEdit* MakeEditNoMax(TWinControl* container, int width, TColor fontColour) {
    return MakeEdit(container, width, fontColour, 0);
}

TEdit* MakeEditAtMax(TWinControl* container, int left, int top, int width, TColor fontColour, int maxLength) {
    return Place(MakeEdit(container, width, fontColour, maxLength), left, top);
}

TEdit* MakeEditAt(TWinControl* container, int left, int top, int width, TColor fontColour) {
    return MakeEditAtMax(container, left, top, width, fontColour, 0);
}

// TabStop is off, so tabbing through the form skips this edit.
TEdit* MakeReadOnlyEdit(TWinControl* container, int width, TColor fontColour, const AnsiString& text) {
    auto* edit = NewChild<TEdit>(container);
    edit->Width = width;
    edit->ReadOnly = true;
    edit->Font->Color = fontColour;
    edit->TabStop = false;
    edit->Text = text;
    SetBuilderFont(edit);
    return edit;
}

TEdit* MakeReadOnlyEditEmpty(TWinControl* container, int width, TColor fontColour) {
    return MakeReadOnlyEdit(container, width, fontColour, "");
}

TComboBox* MakeComboBox(TWinControl* container, int width, TColor fontColour) {
    auto* combo = NewChild<TComboBox>(container);
    combo->Width = width;
    combo->Font->Color = fontColour;
    SetBuilderFont(combo);
    return combo;
}

TComboBox* MakeComboBoxAt(TWinControl* container, int left, int top, int width, TColor fontColour) {
    return Place(MakeComboBox(container, width, fontColour), left, top);
}

TButton* MakeButton(TWinControl* container, const AnsiString& caption) {
    auto* button = NewChild<TButton>(container);
    button->Caption = caption;
    SetBuilderFont(button);
    // Buttons get this fixed size whatever their caption's length.
    button->Width = ButtonWidth;
    button->Height = ButtonHeight;
    return button;
}

TButton* MakeButtonAt(TWinControl* container, int left, int top, const AnsiString& caption) {
    return Place(MakeButton(container, caption), left, top);
}

TGroupBox* MakeGroupBox(TWinControl* container, int width, int height, const AnsiString& caption) {
    auto* box = NewChild<TGroupBox>(container);
    box->Caption = caption;
    box->Width = width;
    box->Height = height;
    SetBuilderFont(box);
    return box;
}

TGroupBox* MakeGroupBoxAt(TWinControl* container, int left, int top, int width, int height,
                          const AnsiString& caption) {
    return Place(MakeGroupBox(container, width, height, caption), left, top);
}

TCheckBox* MakeCheckBox(TWinControl* container, int width, const AnsiString& caption) {
    return NewCaptioned<TCheckBox>(container, width, caption);
}

TCheckBox* MakeCheckBoxAt(TWinControl* container, int left, int top, int width, const AnsiString& caption) {
    return Place(MakeCheckBox(container, width, caption), left, top);
}

TRadioButton* MakeRadioButton(TWinControl* container, int width, const AnsiString& caption) {
    return NewCaptioned<TRadioButton>(container, width, caption);
}

TRadioButton* MakeRadioButtonAt(TWinControl* container, int left, int top, int width,
                                const AnsiString& caption) {
    return Place(MakeRadioButton(container, width, caption), left, top);
}

TLabel* MakeLabel(TWinControl* container, int width, const AnsiString& caption) {
    return NewCaptioned<TLabel>(container, width, caption);
}

TLabel* MakeLabelAt(TWinControl* container, int left, int top, int width, const AnsiString& caption) {
    return Place(MakeLabel(container, width, caption), left, top);
}

// ---- Library tree ----

namespace {
// Node texts are compared exactly, as the library compares its texts; the
// lists of the tree query are sorted that way and searched by halves.
int IndexOfExact(const TStringList& list, const AnsiString& text) {
    // Find searches by halves and is only right on a sorted, case-sensitive list; any other list
    // is walked one entry at a time with exact comparison.
    if (list.Sorted() && list.CaseSensitive) {
        int index = 0;
        return list.Find(text, index) ? index : -1;
    }
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] == text) return i;
    return -1;
}

// A sorted list of distinct texts, compared exactly.
std::unique_ptr<TNestedStringList> NewMergedList() {
    // With dupIgnore on a sorted list, adding a text already present does nothing, so nested lists
    // {"A","B"} and {"B","C"} merge to A, B, C.
    auto list = std::make_unique<TNestedStringList>();
    list->CaseSensitive = true;
    list->Duplicates = dupIgnore;
    list->SetSorted(true);
    return list;
}

TNestedStringList* NestedAt(const TStringList& list, int index) {
    return static_cast<TNestedStringList*>(list.Objects(index));
}

// The texts of every nested list of the list, each once, sorted; what lies
// below them is not carried over.
std::unique_ptr<TNestedStringList> MergeNestedTexts(const TStringList& list) {
    auto merged = NewMergedList();
    for (int i = 0; i < list.Count(); ++i)
        if (const TNestedStringList* nested = NestedAt(list, i))
            for (int j = 0; j < nested->Count(); ++j) merged->Add((*nested)[j]);
    return merged;
}

void SetNewNodeState(TTreeNode* node, TTreeNode* parent, int32_t flags) {
    if (!(flags & LibTreeStateImages)) return;
    // A new node takes state 3 when its parent has it and 1 otherwise; without LibTreeStateImages
    // its state index is left as it is.
    node->StateIndex = (parent && parent->StateIndex == 3) ? 3 : 1;
}

TTreeNode* AddChildNode(TTreeNode* parent, const AnsiString& text, int32_t flags) {
    TTreeNode* node = parent->Owner()->AddChild(parent, text);
    SetNewNodeState(node, parent, flags);
    return node;
}
}  // namespace

void FillLibraryTreeLevel(TTreeNode* parent, int32_t level, TNestedStringList* list, int32_t flags) {
    if (!parent) return;
    // A null list counts as empty, so every child of the parent is deleted.
    TNestedStringList empty;
    if (!list) list = &empty;

    // Levels the flags leave out: their children's texts take their place.
    std::unique_ptr<TNestedStringList> merged;
    // When categories are off, the categories' contents take level 1's place and are handled as
    // level 2.
    if (level == 1 && !(flags & LibTreeCategories)) {
        merged = MergeNestedTexts(*list);
        list = merged.get();
        level = 2;
    } else if (level == 2 && !(flags & LibTreeSeries)) {
        merged = MergeNestedTexts(*list);
        list = merged.get();
        level = 3;
    } else if (level == 2) {
        // Codes without a series stand beside the series.
        const int none = IndexOfExact(*list, "");
        if (none >= 0) {
            std::unique_ptr<TNestedStringList> codes = list->TakeNested(none);
            if (codes)
                for (int j = 0; j < codes->Count(); ++j) list->Add((*codes)[j]);
        }
    }

    // The children still listed stay, brought in line one level down; the
    // others go. A new entry takes its place in the list's order among them.
    std::vector<TTreeNode*> children;
    for (TTreeNode* child = parent->getFirstChild(); child; child = child->getNextSibling())
        children.push_back(child);
    // Each list text claims the first child with equal text not yet claimed, so duplicate texts
    // pair one to one and any extra duplicate children are deleted.
    std::vector<TTreeNode*> match(static_cast<size_t>(list->Count()), nullptr);
    std::vector<bool> kept(children.size(), false);
    for (int i = 0; i < list->Count(); ++i)
        for (size_t j = 0; j < children.size(); ++j)
            if (!kept[j] && children[j]->Text.Get() == (*list)[i]) {
                kept[j] = true;
                match[static_cast<size_t>(i)] = children[j];
                break;
            }
    for (size_t j = 0; j < children.size(); ++j)
        if (!kept[j]) children[j]->Delete();
    TTreeNode* previous = nullptr;
    for (int i = 0; i < list->Count(); ++i) {
        TTreeNode* node = match[static_cast<size_t>(i)];
        if (!node) {
            // A missing entry goes just after the last node placed, or first when none is placed
            // yet. Example: kept B and D, list A, B, C, D: A is inserted before B and C before D;
            // with no sibling after, it is appended.
            TTreeNode* before = previous ? previous->getNextSibling() : parent->getFirstChild();
            node = before ? parent->Owner()->Insert(before, (*list)[i]) : parent->Owner()->AddChild(parent, (*list)[i]);
            SetNewNodeState(node, parent, flags);
        }
        // Kept nodes are recursed into too, so their own children are aligned with the current
        // nested list.
        if (TNestedStringList* nested = NestedAt(*list, i)) FillLibraryTreeLevel(node, level + 1, nested, flags);
        previous = node;
    }
}

namespace {
// The nodes under one library node brought in line with the library file.
void ReadLibraryNode(TTreeNode* libraryNode, int32_t flags, TEntryKindFilter admits) {
    // A node whose text names no library is left as it is.
    TLibreria* library = Librerie ? Librerie->Find(libraryNode->Text) : nullptr;
    if (!library) return;
    TNestedStringList tree;
    tree.CaseSensitive = true;
    tree.SetSorted(true);
    // A library that does not open has said why; it lists nothing. One open
    // for a piece of work up the stack stays open.
    const bool wasOpen = library->IsOpen();
    // Only a library this call opened is closed again, so an open held by the caller survives.
    if (wasOpen || library->Open(false)) {
        // NotPriceItem is applied only when no filter was given.
        if (!admits && (flags & LibTreeNoPriceItems)) admits = NotPriceItem;
        library->ListTree(tree, admits);
        if (!wasOpen) library->Close();
    }
    // A library that failed to open still goes through the fill with an empty tree, which deletes
    // the node's children.
    FillLibraryTreeLevel(libraryNode, 1, &tree, flags);
}
}  // namespace

void AddLibraryNode(TTreeNode* libraryNode, int32_t flags, TEntryKindFilter admits) {
    // Only a node without children is filled; one already filled is left alone.
    if (!libraryNode || libraryNode->Count() > 0 || !Librerie) return;
    ReadLibraryNode(libraryNode, flags, admits);
}

void FillLibraryTree(TTreeView* tree, int32_t flags, TEntryKindFilter admits) {
    if (!tree || !(flags & LibTreeLibraries)) return;
    TStringList names;
    if (Librerie) Librerie->ListNames(names);

    TTreeNodes* nodes = tree->Items;
    // The next sibling is read first, because deleting the node leaves nothing to step from.
    for (TTreeNode* node = nodes->GetFirstNode(); node;) {
        TTreeNode* next = node->getNextSibling();
        const int index = names.IndexOf(node->Text);
        if (index < 0) {
            node->Delete();
        } else {
            // Removing a matched name leaves in names only the libraries without a node, which the
            // loop below adds.
            names.Delete(index);
            // The library's articles as its file holds them now.
            ReadLibraryNode(node, flags, admits);
        }
        node = next;
    }
    for (int i = 0; i < names.Count(); ++i) {
        TTreeNode* node = nodes->Add(nullptr, names[i]);
        AddLibraryNode(node, flags, admits);
        // The state image is set after the fill, so the children were given state 1 rather than
        // inheriting 3.
        if (flags & LibTreeStateImages) node->StateIndex = 1;
    }
}
