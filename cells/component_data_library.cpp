// The library side of the component-data form: the category and code combos
// of the "Articoli ausiliari" rows, and the "Libreria" group, which loads a
// library entry of the edited component's kind into the form and adds,
// rewrites or removes entries through the library's safe writers.
#include <algorithm>
#include <compare>
#include <memory>
#include <utility>
#include <vector>

#include "cells/cables.h"
#include "cells/cell.h"
#include "cells/component_data.h"
#include "cells/library_cells.h"
#include "core/file.h"
#include "core/globals.h"
#include "core/libraries.h"
#include "core/reporter.h"
#include "platform/application.h"

namespace {

constexpr const char* LibraryMissing = "E' necessario specificare la libreria.";

// Fills a combo's items and keeps what it shows.
void SetItems(TComboBox* combo, const TStringList& items) {
    const AnsiString shown = combo->Text;
    combo->Items->Clear();
    combo->Items->AddStrings(items);
    combo->Text = shown;
}

void Tell(const AnsiString& text) {
    if (Application) Application->MessageBox(text, ApplicationTitle, MB_OK | MB_ICONWARNING);
}

void Inform(const AnsiString& text) {
    if (Application) Application->MessageBox(text, ApplicationTitle, MB_OK | MB_ICONINFORMATION);
}

// "1 ingresso", "3 ingressi".
AnsiString Counted(int32_t count, const char* one, const char* many) {
    return IntToStr(count) + " " + (count == 1 ? one : many);
}

// The ports of an article as the form names them: its outputs are "uscite"
// when they are of one kind; through outputs and user outputs side by side
// are "passanti" and "uscite", as in "Dati elettrici".
struct TPortCounts {
    int32_t inputs = 0, through = 0, taps = 0;
    bool operator==(const TPortCounts&) const = default;
    auto operator<=>(const TPortCounts&) const = default;
    AnsiString Text(bool split) const {
        const AnsiString in = Counted(inputs, "ingresso", "ingressi");
        if (split || (through > 0 && taps > 0))
            return in + ", " + Counted(through, "passante", "passanti") + " e " +
                   Counted(taps, "uscita", "uscite");
        return in + " e " + Counted(through + taps, "uscita", "uscite");
    }
};

// The port counts named in a note at most; the rest are "altri".
constexpr size_t NotedKinds = 3;

}  // namespace

void TDatiComponenti::WireLibraryHandlers() {
    for (int r = 0; r < 2; ++r) {
        AuxCategoria[r]->OnEnter = [this, r](TObject*) { AuxCategoryEnter(r); };
        AuxCategoria[r]->OnChange = [this, r](TObject*) { AuxCategoryChange(r); };
        AuxCodice[r]->OnEnter = [this, r](TObject*) { AuxCodeEnter(r); };
        // A choice from the list clicks before it changes; typing only changes.
        AuxCodice[r]->OnClick = [this, r](TObject*) { auxCodeChosen_[r] = true; };
        AuxCodice[r]->OnChange = [this, r](TObject*) { AuxCodeChange(r); };
    }
    ComboVoce->OnEnter = Handler(this, &TDatiComponenti::LibraryCodeEnter);
    ComboVoce->OnChange = Handler(this, &TDatiComponenti::LibraryCodeChange);
    ButtonAggiungi->OnClick = Handler(this, &TDatiComponenti::AddEntryClick);
    ButtonAggiorna->OnClick = Handler(this, &TDatiComponenti::UpdateEntryClick);
    ButtonElimina->OnClick = Handler(this, &TDatiComponenti::DeleteEntryClick);
}

// ---------------------------------------------------------------- "Articoli ausiliari"

void TDatiComponenti::AuxCategoryEnter(int row) {
    TStringList categories;
    if (Librerie) Librerie->ListByName(AuxLibreria[row]->Text, categories);
    const bool updating = Updating;
    Updating = true;
    SetItems(AuxCategoria[row], categories);
    Updating = updating;
}

void TDatiComponenti::AuxCategoryChange(int row) {
    if (Updating) return;
    Updating = true;
    AuxCodice[row]->Items->Clear();
    AuxCodice[row]->Text = "";
    AuxQuantita[row]->Text = "";
    AuxDescrizione[row]->Text = "";
    Updating = false;
}

void TDatiComponenti::AuxCodeEnter(int row) {
    TStringList codes;
    if (Librerie) Librerie->QueryByName(AuxLibreria[row]->Text, codes, AuxCategoria[row]->Text);
    const bool updating = Updating;
    Updating = true;
    SetItems(AuxCodice[row], codes);
    Updating = updating;
}

void TDatiComponenti::AuxCodeChange(int row) {
    const bool chosen = auxCodeChosen_[row];
    auxCodeChosen_[row] = false;
    if (Updating) return;
    Updating = true;
    // A code chosen from the list is one article; a typed code leaves the count open.
    AuxQuantita[row]->Text = chosen ? "1" : "";
    std::unique_ptr<TCella> entry(
        Librerie ? GetLibraryCell(*Librerie, AuxLibreria[row]->Text, AuxCodice[row]->Text) : nullptr);
    if (entry) {
        AuxCategoria[row]->Text = entry->Category;
        AuxDescrizione[row]->Text = entry->Description;
    }
    Updating = false;
}

// ---------------------------------------------------------------- "Libreria"

TLibreria* TDatiComponenti::ChosenLibrary() const {
    return Librerie ? Librerie->Find(ComboLibreria->Text) : nullptr;
}

void TDatiComponenti::ResetLibraryCodes() {
    // The form serves one component after another: the codes and the chosen
    // article of the component before must not stay on offer (one of them
    // picked here would load nothing, and "Elimina" would remove it).
    LibraryCodeEnter(nullptr);
    const bool updating = Updating;
    Updating = true;
    ComboVoce->Text = "";
    Updating = updating;
    ButtonElimina->Enabled = false;
    ShownArticle.reset();
    WrittenArticles.clear();
}

void TDatiComponenti::LibraryCodeEnter(TObject*) {
    TStringList codes;
    TLibreria* library = ChosenLibrary();
    if (EditedCell && library) {
        TLibraryUse use(library, false);
        if (use.Open())
            library->ListByTypeAndKeys(codes, EditedCell->TypeCode, EditedCell->Inputs,
                                       EditedCell->ThroughOutputs, EditedCell->TapOutputs);
    }
    const bool updating = Updating;
    Updating = true;
    SetItems(ComboVoce, codes);
    Updating = updating;
    ShowLibraryNote();
}

AnsiString TDatiComponenti::MissingArticlesNote() const {
    TLibreria* library = ChosenLibrary();
    if (!EditedCell || !library) return AnsiString();
    const TPortCounts own{EditedCell->Inputs, EditedCell->ThroughOutputs, EditedCell->TapOutputs};
    std::vector<TPortCounts> kinds;  // those of the articles of the edited type
    {
        TLibraryUse use(library, false);
        // A library that does not open has said why.
        if (!use.Open() || !library->StartIteration()) return AnsiString();
        TLibEntryHead head;
        int32_t number = 0;
        while (library->NextEntryHead(head, number)) {
            if (head.typeCode != EditedCell->TypeCode) continue;
            const TPortCounts counts{head.inputs, head.throughOutputs, head.tapOutputs};
            if (counts == own) return AnsiString();
            if (std::find(kinds.begin(), kinds.end(), counts) == kinds.end()) kinds.push_back(counts);
        }
    }
    const AnsiString where = "La libreria " + library->Name() + " non ha articoli di questo tipo";
    if (kinds.empty()) return where + ".";
    std::sort(kinds.begin(), kinds.end());
    // Two kinds that read alike in short read apart in full.
    bool split = false;
    for (const TPortCounts& k : kinds) split = split || k.Text(false) == own.Text(false);
    // "a", "a o b", "a, b o c", "a, b, c e altri".
    const size_t noted = std::min(kinds.size(), NotedKinds);
    const bool more = kinds.size() > noted;
    AnsiString others;
    for (size_t i = 0; i < noted; ++i) {
        if (i > 0) others += i + 1 == noted && !more ? " o " : ", ";
        others += kinds[i].Text(split);
    }
    if (more) others += " e altri";
    return where + " con " + own.Text(split) + "; ne ha con " + others + ".";
}

void TDatiComponenti::ShowLibraryNote() {
    const AnsiString note = MissingArticlesNote();
    LabelNessunArticolo->Caption = note;
    LabelNessunArticolo->Visible = !note.empty();
}

void TDatiComponenti::LibraryCodeChange(TObject*) {
    TLibreria* library = ChosenLibrary();
    if (!EditedCell || !library) return;
    // What the person gave the component where it stands, which no article
    // carries (its channels, measured levels, regulation, length): the form
    // as it is, before the article is laid over it.
    std::unique_ptr<TCella> typed = EditedCell->Clone();
    if (typed) ReadFormInto(*typed);
    bool loaded = false;
    {
        TLibraryUse use(library, false);
        // The reader takes only an entry of the cell's own type and port counts.
        loaded = use.Open() && ReadLibraryCell(*library, *EditedCell, ComboVoce->Text);
    }
    // "Elimina" stands only for an article of this component's kind that was loaded.
    ButtonElimina->Enabled = loaded;
    if (!loaded) return;
    if (typed) EditedCell->TakeOwnFigures(*typed);
    const bool updating = Updating;
    Updating = true;
    EditedCell->FillDataDialogDefault(this);
    DeclarePrice();
    DistinctOutputs = ModuleData;
    CopyDistinctRows();
    if (ShowModuleTabs) {
        const int tab = TabModuli->TabIndex;
        RebuildModuleTabs();
        TabModuli->TabIndex = std::min(tab, TabModuli->Tabs->Count() - 1);
        ShownModuleTab = ShownAmplifierTab = -1;
        ShowSelectedTab();
    } else {
        SelectModulePage(CurrentModule);
    }
    Updating = updating;
    ButtonElimina->Enabled = true;
    ShownArticle = TLibraryArticle{library, ComboVoce->Text};
}

bool TDatiComponenti::WriteEntry(bool adding) {
    TLibreria* library = ChosenLibrary();
    if (!library) {
        Tell(LibraryMissing);
        return false;
    }
    // The code as the file will hold it: that is the one an article of the
    // library may already have.
    const AnsiString code = chunked::AsStored(EditCodice->Text, CodeSize);
    if (code.empty()) {
        Tell(CodeMissingText);
        return false;
    }
    if (!EditedCell) return false;
    TLibraryUse use(library, true);
    // A library that cannot be opened for writing has said why.
    if (!use.Open()) return false;
    if (adding && library->FindEntry(code)) {
        Tell(CodeExistsText);
        return false;
    }
    // The clone takes what the form shows, and goes on file under its code.
    ReadFormInto(*EditedCell);
    EditedCell->Code = code;
    // An article rewritten stays filed as it is: what its place made of the
    // component is no change of the article. A run of cable laid between
    // two modules is a jumper, filed under "Ponti", anywhere else a cable
    // under "Cavi"; the article keeps its kind and, unless the person
    // changed "Categoria", its category.
    const AnsiString shownCategory = EditedCell->Category;
    const int32_t shownType = EditedCell->TypeCode;
    if (!adding) {
        const bool categoryKept = EditCategoria->Text.Get() == FilledCategory;
        auto isSegment = [](int32_t type) { return type == CodeCable || type == CodeBridge; };
        library->VisitEntriesWithCode(code, [&](const TLibEntryHead& head, int32_t) {
            if (categoryKept) EditedCell->Category = head.category;
            if (isSegment(head.typeCode) && isSegment(shownType)) EditedCell->TypeCode = head.typeCode;
            return true;
        });
    }
    const bool written = WriteLibraryCell(*library, *EditedCell);
    EditedCell->Category = shownCategory;
    EditedCell->TypeCode = shownType;
    if (!written) return false;
    ShownArticle = TLibraryArticle{library, code};
    WrittenArticles.push_back(*ShownArticle);
    const bool updating = Updating;
    Updating = true;
    if (ComboVoce->Items->IndexOf(code) < 0) ComboVoce->Items->Add(code);
    ComboVoce->Text = code;
    Updating = updating;
    ButtonElimina->Enabled = true;
    ShowLibraryNote();
    return true;
}

void TDatiComponenti::AddEntryClick(TObject*) {
    if (WriteEntry(true))
        Inform("L'articolo " + EditCodice->Text.Get() + " è stato aggiunto alla libreria " +
               ComboLibreria->Text.Get() + ".");
}

void TDatiComponenti::UpdateEntryClick(TObject*) {
    if (WriteEntry(false))
        Inform("L'articolo " + EditCodice->Text.Get() + " è stato aggiornato nella libreria " +
               ComboLibreria->Text.Get() + ".");
}

void TDatiComponenti::DeleteEntryClick(TObject*) {
    TLibreria* library = ChosenLibrary();
    const AnsiString code = ComboVoce->Text;
    const AnsiString name = ComboLibreria->Text;
    if (!library || code.empty()) return;
    // The library is shared by every project: a misclick must not cost an article.
    if (Application->MessageBox("Eliminare l'articolo " + code + " dalla libreria " + name + "?",
                                ApplicationTitle, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    bool deleted = false, present = true;
    {
        TLibraryUse use(library, true);
        if (!use.Open()) return;  // the library said why
        present = library->FindEntry(code);
        // A failed rewrite is told by the library's writer.
        deleted = present && library->DeleteEntry(code);
    }
    if (!present) Tell("L'articolo " + code + " non è presente nella libreria " + name + ".");
    if (!deleted) return;
    WrittenArticles.push_back(TLibraryArticle{library, code});
    Inform("L'articolo " + code + " è stato eliminato dalla libreria " + name + ".");
    const bool updating = Updating;
    Updating = true;
    const int item = ComboVoce->Items->IndexOf(code);
    if (item >= 0) ComboVoce->Items->Delete(item);
    ComboVoce->Text = "";
    Updating = updating;
    ButtonElimina->Enabled = false;
    ShowLibraryNote();
}
