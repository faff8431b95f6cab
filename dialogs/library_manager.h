#pragma once
// TGestioneLibrerie: the library manager. It loads every entry of one
// component library, lists them filtered by category and series and sorted by
// a chosen column, lets the person edit the commercial texts, currency and
// price of an entry in place, writes each edited entry back into the library
// file, and checks every entry ("Verifica").
#include <cstdint>
#include <memory>

#include "cells/library_cells.h"
#include "core/libraries.h"
#include "platform/forms.h"
#include "platform/grids.h"
#include "platform/stdctrls.h"

class TCella;

// Width to which the price column is padded on the left, so prices line up;
// wider padding would push the figures past the right edge of the column.
constexpr int LibraryPriceWidth = 9;

class TGestioneLibrerie : public TForm {
public:
    explicit TGestioneLibrerie(TComponent* owner = nullptr);
    ~TGestioneLibrerie() override;

    // Reads every article of the library chosen; false (nothing listed)
    // when it is not registered or does not open.
    bool LoadLibrary();
    void FilterEntries();
    void EntryToRow(TCella* entry, int row);
    void RowToEntry(TCella* entry, int row);
    bool ValidateRow();
    // Why the current row's code cannot be written (empty when it can).
    AnsiString RowRefusal();
    // Why the current row cannot take this code (empty when it can).
    AnsiString CodeRefusal(const AnsiString& code);
    // Writes the changed row; true when the listing was read anew instead
    // (the row's article is no longer on file and is not brought back).
    bool SaveEntry();
    // Takes the changed row back to its article (as the file holds it, when
    // the row was kept over a listing read anew).
    void CancelRowEdit();
    // Writes a changed row, or takes back one that cannot be written when
    // the person agrees; false when the row stays changed.
    bool CommitPendingRow();
    void VerifyLibrary();

    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void LibreriaEnter(TObject* Sender);
    void LibreriaChange(TObject* Sender);
    void CategoriaEnter(TObject* Sender);
    void CategoriaChange(TObject* Sender);
    void SerieEnter(TObject* Sender);
    void SerieChange(TObject* Sender);
    void GridMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GridSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
    void GridGetEditText(TObject* Sender, int ACol, int ARow, AnsiString& Value);
    void GridSetEditText(TObject* Sender, int ACol, int ARow, const AnsiString& Value);
    void GridKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void GridKeyPress(TObject* Sender, char& Key);
    // Opens the current entry in the component-data dialog.
    void GridDblClick(TObject* Sender);
    void ValutaChange(TObject* Sender);
    void ValutaExit(TObject* Sender);
    void ValutaKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void BVerificaClick(TObject* Sender);
    void BChiudiClick(TObject* Sender);

    TLabel* LabelLibreria;
    TComboBox* Libreria;
    TLabel* LabelCategoria;
    TComboBox* Categoria;
    TLabel* LabelSerie;
    TComboBox* Serie;
    TComboBox* Valuta;  // the in-grid currency editor, hidden when idle
    TStringGrid* Grid;
    TButton* BVerifica;
    TButton* BChiudi;
    // How a library without articles gets them (hidden when it has some).
    TLabel* LabelNessunArticolo;

    TMemLib Entries;
    int SortKey = 0;  // 0 category, 1 brand, 2 series, 3 code, 4 article
    int CurrentRow = 1;
    TCella* CurrentEntry = nullptr;
    std::unique_ptr<TCella> EditClone;  // the entry as the component-data dialog left it
    uint8_t Updating = 0;
    uint8_t RowModified = 0;
    uint8_t CurrentCurrency = 1;
    AnsiString TextBeforeEdit;

private:
    // The first loaded entry with this code, or none.
    TCella* EntryWithCode(const AnsiString& code) const;
    // Lists the distinct non-empty texts of one field of the loaded entries.
    void FillFilter(TComboBox* combo, AnsiString TCella::*field);
    // Commits the pending row, then lists anew; false (nothing listed anew)
    // when the row stays.
    bool RefilterAfter(bool reload);
    // A filter combo changed: lists anew, or shows the filter listed when
    // the pending row stays.
    void FilterChange(TComboBox* combo, const AnsiString& listed, bool reload);
    // Whether the library file holds an entry with this code.
    bool CodeOnFile(const AnsiString& code) const;
    // The price column holds prices of the current row's currency.
    void DeclarePriceRule();
    // The keyboard back on the current row's code.
    void BackToRow();
    // The currency list of the row, laid over its currency cell and focused.
    void ShowCurrencyList(int row);
    void PlaceCurrencyList(int row);
    // The filters of the listing shown.
    AnsiString ListedLibrary, ListedCategory, ListedSeries;
    // The library store's count of changes when the articles were read, and
    // whether the library read.
    uint64_t loadedAt_ = 0;
    bool loaded_ = false;
    // A library has changed since the articles were read.
    bool Stale() const { return loadedAt_ != LibraryStoreChanges(); }
    // Reads the articles anew and lists them with the filters that still
    // find some, the cursor on the article it was on (on the row that took
    // its place when it is gone). A changed row stays as it was changed,
    // over the article as it was listed.
    void ListAnew();
    // The row being changed, kept over a listing read anew (see ListAnew).
    struct TKeptRow;
    TKeptRow TakeChangedRow();
    void PutBackChangedRow(TKeptRow& kept);
    // The current row's article is the one listed before the file changed,
    // kept while the row is changed: taken back, the row is listed anew.
    bool heldRow_ = false;
    // The row shown becomes the entry's row: the grid's cursor on it, in the
    // column given (the first text column for none).
    void GoToRow(int row, int col = 1);
    // The row that lists the code, or -1.
    int RowWithCode(const AnsiString& code) const;
    // Writes the row over the article as the file holds it now.
    enum class TRowWrite {
        Written,
        Failed,   // nothing written: the file is as it was
        LeftOut,  // gone from the file, and the person keeps it out
    };
    TRowWrite WriteRow();
    // The library combo's items: the names of the registered libraries.
    void ListLibraries();
};

// Makes a new, empty library file and registers it in the program-wide list.
// An existing file is replaced only when the person confirms; a name already
// registered from another file is refused. True when the library is made.
bool CreateNewLibrary(const AnsiString& fileName);

// What the manager says of a library without articles: where they are made.
AnsiString EmptyLibraryNote(const AnsiString& library);
