/*
 * A side panel for choosing a library article for the current drawing tool, either through the
 * library and code combo boxes or through the library tree. The codes offered are those of the
 * chosen library that match a probe cell of the current tool. A chosen article's cell is read from
 * its library and handed to StoreInPrototype. A store watch refreshes the tree and the codes
 * whenever the libraries change.
 */
#include "dialogs/codes_palette.h"

#include <algorithm>
#include <memory>

#include "cells/cell.h"
#include "cells/library_cells.h"
#include "core/control_builders.h"
#include "core/globals.h"
#include "core/libraries.h"
#include "dialogs/component_palette.h"

namespace {

constexpr int ListLeft = 8;
constexpr int ListWidth = 145;
constexpr int TreeTop = 72;

// Whether list holds text exactly (library codes are compared exactly).
bool Holds(const TStringList& list, const AnsiString& text) {
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] == text) return true;
    return false;
}

// The open library of that name, or none.
TLibreria* LibraryNamed(const AnsiString& name) { return Librerie ? Librerie->Find(name) : nullptr; }

// The cell of the entry with code in library, owned by the caller; none
// when the library does not open or holds no such entry.
std::unique_ptr<TCella> ReadArticle(TLibreria* library, const AnsiString& code) {
    // Opening can fail. The cell is read only while the library is open, and the library is closed
    // again before returning.
    if (!library || !library->Open(false)) return nullptr;
    std::unique_ptr<TCella> cell = ReadLibraryCell(*library, code);
    library->Close();
    return cell;
}

// The article's data become the last-used data of its kind.
void StoreInPrototype(TCella& article) {
    if (TCella* prototype = article.GetPrototype()) article.Assign(prototype);
}

}  // namespace

TPannelloCodici::TPannelloCodici(TComponent* owner)
    : TPanel(owner),
      LibraryList(MakeControl<TComboBox>(this, this, ListLeft, 8, ListWidth, 21)),
      CodeList(MakeControl<TComboBox>(this, this, ListLeft, 40, ListWidth, 21)),
      Tree(MakeControl<TTreeView>(this, this, ListLeft, TreeTop, ListWidth, 200)) {
    Caption = "";
    Width = 161;
    CodeList->Text = "";
    Tree->HideSelection = true;
    Tree->ReadOnly = true;
    Tree->SortType = stText;

    LibraryList->OnEnter = Handler(this, &TPannelloCodici::LibraryListEnter);
    LibraryList->OnChange = Handler(this, &TPannelloCodici::LibraryListChange);
    CodeList->OnEnter = Handler(this, &TPannelloCodici::CodeListEnter);
    CodeList->OnChange = Handler(this, &TPannelloCodici::CodeChange);
    Tree->OnChange = Handler(this, &TPannelloCodici::TreeChange);
    Tree->OnEnter = Handler(this, &TPannelloCodici::TreeEnter);

    LibrariesChanged();
    // The callback captures this. The panel owns the watch through watch_, so the watch is
    // destroyed with the panel.
    watch_ = std::make_unique<TLibraryStoreWatch>([this] {
        LibrariesChanged();
        if (!LibraryList->Text.Get().empty()) FillCodes();
    });
}

TPannelloCodici::~TPannelloCodici() = default;

void TPannelloCodici::Resized() {
    TPanel::Resized();
    // The tree fills the panel below TreeTop, less an 8-pixel margin, and its height never goes
    // negative: a panel 250 high gives 170.
    Tree->Height = std::max(0, Height - TreeTop - 8);
}

void TPannelloCodici::LibrariesChanged() {
    FillLibraryTree(Tree, CodesTreeFlags);
    Tree->AlphaSort(true);
}

void TPannelloCodici::LibraryListEnter(TObject*) {
    // The items are rebuilt from the library names on each entry, and the typed text is saved
    // before and restored after.
    const AnsiString text = LibraryList->Text;
    TStringList names;
    if (Librerie) Librerie->ListNames(names);
    LibraryList->Items->Assign(names);
    LibraryList->Text = text;
}

void TPannelloCodici::LibraryListChange(TObject*) {
    // Codes of the previous library no longer apply; they are refilled when the code list is
    // entered.
    CodeList->Text = "";
    CodeList->Items->Clear();
}

void TPannelloCodici::CodeListEnter(TObject*) { FillCodes(); }

void TPannelloCodici::ToolChanged() {
    Tree->HideSelection = true;
    CodeList->Text = "";
    FillCodes();
}

void TPannelloCodici::FillCodes() {
    TLibreria* library = LibraryNamed(LibraryList->Text);
    // The probe is a throwaway cell of the current tool. Only its type code and its counts of
    // inputs, through outputs and tap outputs are used.
    std::unique_ptr<TCella> probe = Components ? Components->CreateCurrentToolCell(nullptr, 0, 0) : nullptr;
    // Without a tool there are no codes to offer, so the list is emptied.
    if (!probe) {
        CodeList->Items->Clear();
        CodeList->Text = "";
        return;
    }
    if (!library) {
        CodeList->Text = "";
        return;
    }
    const AnsiString text = CodeList->Text;
    TStringList codes;
    // A library that was already open is left open; one opened here is closed again.
    const bool wasOpen = library->IsOpen();
    if (wasOpen || library->Open(false)) {
        library->ListByTypeAndKeys(codes, probe->TypeCode, probe->Inputs, probe->ThroughOutputs,
                                   probe->TapOutputs);
        if (!wasOpen) library->Close();
    }
    CodeList->Items->Assign(codes);
    // The typed code survives only if the new list still holds it exactly.
    CodeList->Text = Holds(codes, text) ? text : AnsiString();
}

void TPannelloCodici::CodeChange(TObject*) {
    // The list is edited key by key: only a whole code of the list names an
    // article of the tool's kind.
    const AnsiString code = CodeList->Text;
    if (code.empty() || !Holds(*CodeList->Items, code)) return;
    TLibreria* library = LibraryNamed(LibraryList->Text);
    if (!library) return;
    std::unique_ptr<TCella> article = ReadArticle(library, code);
    if (!article) return;
    StoreInPrototype(*article);
    if (Components) Components->TakeArticle = 1;
    Tree->HideSelection = true;
}

void TPannelloCodici::TreeChange(TObject*, TTreeNode* node) {
    // Only leaves at depth two or more name articles: the library is the root ancestor, and the
    // article code is the leaf text.
    if (!node || node->Level() < 2 || node->Count() > 0) return;
    TTreeNode* top = node;
    while (top->Parent()) top = top->Parent();
    TLibreria* library = LibraryNamed(top->Text);
    if (!library) return;
    std::unique_ptr<TCella> article = ReadArticle(library, node->Text);
    if (!article) return;
    if (Components) Components->SelectToolForCell(article.get());
    StoreInPrototype(*article);
}

void TPannelloCodici::TreeEnter(TObject*) {
    // Entering the tree applies its current selection again, so returning to the tree picks that
    // article again.
    if (TTreeNode* node = Tree->Selected) TreeChange(Tree, node);
}
