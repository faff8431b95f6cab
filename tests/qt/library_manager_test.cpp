// The library manager in a real window: a price typed into the grid reaches
// the library file when the row is left with the arrow key; the form is
// written to test-artefacts/library-manager.png.
#include "dialogs/library_manager.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/estimate_page.h"
#include "cells/filters.h"
#include "cells/library_cells.h"
#include "core/libraries.h"
#include "core/options.h"
#include "qt/label_clash.h"
#include "qt/qt_test_support.h"
#include "support/file_bytes.h"
#include "support/globals_fixture.h"
#include "support/record_bytes.h"

using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

// A new library file of its own, the only one listed, in Italian number
// format; the manager opens on it.
struct TManagedLibrary {
    explicit TManagedLibrary(const char* name) : Path(globals.Dir().File(name)) {
        FormatSettings().DecimalSeparator = ',';
        FormatSettings().ThousandSeparator = '.';
        EXPECT_TRUE(TLibreria::CreateFile(Path));
        Library = new TLibreria;
        Library->fileName = Path;
        libraries.Get().Append(std::unique_ptr<TLibreria>(Library));
    }
    std::unique_ptr<TGestioneLibrerie> OpenManager() const {
        auto form = std::make_unique<TGestioneLibrerie>(nullptr);
        form->LibreriaEnter(nullptr);
        form->Libreria->ItemIndex = 0;
        form->LibreriaChange(nullptr);
        form->Show();
        qttest::Settle();
        return form;
    }

    ScopedGlobals globals;
    ScopedPrototypes prototypes;
    ScopedLibraries libraries;
    const std::string Path;
    TLibreria* Library = nullptr;
};

// Filters of these codes, of category "Filtri", each at its price in euro.
void WriteArticles(TLibreria& library, const std::vector<std::pair<std::string, float>>& articles) {
    ASSERT_TRUE(library.Open(true));
    for (const auto& [code, price] : articles) {
        TFiltroS cell(nullptr, 0, 0, 0, 0);
        cell.Code = code;
        cell.Category = "Filtri";
        cell.Article = "Art " + code;
        cell.Currency = CurrencyEuro;
        cell.Price = price;
        ASSERT_TRUE(WriteLibraryCell(library, cell));
    }
    library.Close();
}

// The grid row that lists the code, or -1.
int RowOf(TStringGrid* grid, const std::string& code) {
    for (int r = 1; r < grid->RowCount; ++r)
        if (grid->Cells[4][r] == code) return r;
    return -1;
}

// A click on a cell as a slow hand gives it: the button held down while the
// events run, then let go.
void SlowClick(TStringGrid* grid, int col, int row) {
    const TRect cell = grid->CellRect(col, row);
    ASSERT_FALSE(cell.IsEmpty());
    const QPoint at(cell.Left + 4, cell.Top + 4);
    QTest::mousePress(WidgetOf(grid), Qt::LeftButton, {}, at);
    qttest::Settle();
    QTest::mouseMove(WidgetOf(grid), at + QPoint(2, 1));
    qttest::Settle();
    QTest::mouseRelease(WidgetOf(grid), Qt::LeftButton, {}, at + QPoint(2, 1));
    qttest::Settle();
}

// The currency list of the manager, once it shows with the keyboard in it.
QComboBox* OpenCurrencyList(TGestioneLibrerie& form) {
    auto* list = qobject_cast<QComboBox*>(WidgetOf(form.Valuta));
    EXPECT_NE(list, nullptr);
    if (!list) return nullptr;
    // The widget the form's window gives the keys: after a message box the
    // offscreen platform may name no active window, and no focus widget.
    const bool open = qttest::WaitUntil([&] {
        QWidget* focus = WindowOf(&form)->focusWidget();
        return list->isVisible() && focus && (focus == list || focus == list->lineEdit());
    });
    EXPECT_TRUE(open) << "the currency list did not open";
    return open ? list : nullptr;
}

// Code, price and description of every article of a library file, read from disk.
std::string ArticlesOnDisk(const std::string& path) {
    TLibreria reader;
    reader.fileName = path;
    if (!reader.Open(false)) return "unreadable";
    std::string out;
    for (std::unique_ptr<TCella> cell = FirstLibraryCell(reader); cell; cell = NextLibraryCell(reader))
        out += cell->Code + " " + FormatFloat("0.00", cell->Price) + "; ";
    return out;
}

}  // namespace

TEST(QtLibraryManager, TypedPriceIsWrittenWhenTheRowIsLeft) {
    TManagedLibrary managed("prova.alb");
    const std::string& path = managed.Path;
    TLibreria* library = managed.Library;
    ASSERT_TRUE(library->Open(true));
    for (const char* code : {"A1", "B2", "C3"}) {
        TFiltroS cell(nullptr, 0, 0, 0, 0);
        cell.Code = code;
        cell.Category = "Filtri";
        cell.Brand = "Marca";
        cell.Series = "Serie";
        cell.Article = std::string("Filtro ") + code;
        cell.Description = "Filtro passa banda";
        cell.Price = 12.5f;
        ASSERT_TRUE(WriteLibraryCell(*library, cell));
    }
    library->Close();

    std::unique_ptr<TGestioneLibrerie> form = managed.OpenManager();

    TStringGrid* grid = form->Grid;
    const AnsiString code = grid->Cells[4][1];
    auto* line = qttest::EditCell(grid, 8, 1);
    ASSERT_EQ(grid->Col, 8);
    ASSERT_EQ(grid->Row, 1);
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "99,75");
    // Typed, the price is not yet the row's (Esc or a refusal could take it
    // back); Invio takes it and marks the row changed.
    EXPECT_EQ(grid->Cells[0][1], "");
    QTest::keyClick(line, Qt::Key_Return);
    qttest::Settle();
    EXPECT_EQ(grid->Cells[0][1], "*");
    QTest::keyClick(qttest::KeyTarget(WindowOf(form.get())), Qt::Key_Down);
    qttest::Settle();
    EXPECT_EQ(grid->Row, 2);
    EXPECT_EQ(grid->Cells[0][1], "");
    EXPECT_EQ(AnsiString(grid->Cells[8][1]), PadLeft("99,75", LibraryPriceWidth));

    TLibreria reader;
    reader.fileName = path;
    ASSERT_TRUE(reader.Open(false));
    std::unique_ptr<TCella> read = ReadLibraryCell(reader, code);
    ASSERT_NE(read, nullptr);
    EXPECT_FLOAT_EQ(read->Price, 99.75f);

    EXPECT_EQ(qttest::Lines(qttest::HiddenLabels(form.get())), "");
    const QImage shot = WindowOf(form.get())->grab().toImage();
    EXPECT_GT(qttest::Colours(shot), 3);
    EXPECT_TRUE(shot.save(QString::fromStdString(qttest::Artefact("library-manager.png"))));
}

// A code typed into the manager is judged as the file will keep it, and no
// edit writes over another article: a code cut to the field's length that is
// another row's, another row's code and an empty code are refused with the
// reason; "Chiudi" asks before a row that cannot be written is taken back,
// Esc takes it back in sight; a price goes only as high as the
// component-data form takes it, and an article priced above that survives.
TEST(QtLibraryManager, LibraryManagerKeepsEveryArticle) {
    TManagedLibrary managed("MiaLib.alb");
    const std::string& path = managed.Path;
    const std::string other = "ABCDEFGHIJKLMNOPQRS";  // 19 characters, as many as the file keeps
    WriteArticles(*managed.Library, {{"MY-DIV2R", 6.10f}, {other, 150000.0f}, {"ZZ-3", 20.0f}});
    const std::string original = ArticlesOnDisk(path);
    ASSERT_EQ(original, "MY-DIV2R 6,10; " + other + " 150000,00; ZZ-3 20,00; ");

    std::unique_ptr<TGestioneLibrerie> form = managed.OpenManager();
    TStringGrid* grid = form->Grid;
    const auto rowOf = [grid](const std::string& code) {
        for (int r = 1; r < grid->RowCount; ++r)
            if (grid->Cells[4][r] == code) return r;
        return -1;
    };
    const int mine = rowOf("MY-DIV2R"), big = rowOf(other), third = rowOf("ZZ-3");
    ASSERT_GT(mine, 0);
    ASSERT_GT(big, 0);
    ASSERT_GT(third, 0);
    qttest::TBoxAnswers boxes;
    // A click on another row's cell, and the events run until a box has been
    // answered or the cursor has moved.
    const auto clickRow = [&](int row) {
        const size_t seen = boxes.Texts.size();
        const TRect cell = grid->CellRect(6, row);
        qttest::Click(WidgetOf(grid), QPoint(cell.Left + 4, cell.Top + 4));
        EXPECT_TRUE(qttest::WaitUntil([&] { return boxes.Texts.size() > seen || grid->Row == row; }));
        qttest::Settle();
    };
    const auto typeCode = [&](int row, const char* text) {
        QLineEdit* line = qttest::EditCell(grid, 4, row);
        EXPECT_NE(line, nullptr);
        if (!line) return std::string();
        if (*text)
            QTest::keyClicks(line, text);
        else
            QTest::keyClick(line, Qt::Key_Backspace);
        const std::string typed = line->text().toStdString();
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_TRUE(qttest::WaitUntil([&] { return grid->Cells[0][row] == "*"; })) << text;
        return typed;
    };

    // 40 characters: the cell takes the 19 the file keeps, and those are
    // the other row's code.
    EXPECT_EQ(typeCode(mine, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"), other);
    clickRow(big);
    ASSERT_EQ(boxes.Texts, std::vector<std::string>{"Il codice digitato è già esistente."});
    EXPECT_EQ(grid->Row, mine);
    EXPECT_EQ(grid->Cells[0][mine], "*");
    EXPECT_EQ(ArticlesOnDisk(path), original);

    // The code emptied: the same, with its own reason.
    boxes.Texts.clear();
    EXPECT_EQ(typeCode(mine, ""), "");
    clickRow(third);
    ASSERT_EQ(boxes.Texts, std::vector<std::string>{"E' necessario specificare il codice."});
    EXPECT_EQ(grid->Row, mine);

    // "Chiudi" asks; "No" keeps the row as typed and the form open.
    boxes.Texts.clear();
    boxes.Answers = {"No"};
    QTest::mouseClick(WidgetOf(form->BChiudi), Qt::LeftButton);
    ASSERT_TRUE(qttest::WaitUntil([&] { return !boxes.Texts.empty(); }));
    qttest::Settle();
    EXPECT_EQ(boxes.Texts,
              std::vector<std::string>{
                  "E' necessario specificare il codice. Annullare le modifiche apportate alla riga?"});
    EXPECT_EQ(form->ModalResult.Get(), mrNone);
    EXPECT_TRUE(WindowOf(form.get())->isVisible());
    EXPECT_EQ(grid->Cells[0][mine], "*");
    EXPECT_EQ(grid->Cells[4][mine], "");
    EXPECT_EQ(ArticlesOnDisk(path), original);

    // Esc takes the row back in sight; the form stays.
    boxes.Texts.clear();
    QTest::keyClick(qttest::KeyTarget(WindowOf(form.get())), Qt::Key_Escape);
    EXPECT_TRUE(qttest::WaitUntil([&] { return grid->Cells[4][mine] == "MY-DIV2R"; }));
    EXPECT_EQ(grid->Cells[0][mine], "");
    EXPECT_EQ(form->ModalResult.Get(), mrNone);
    EXPECT_TRUE(WindowOf(form.get())->isVisible());

    // A long code of its own goes on file as the file keeps it, in place of
    // the row's old code and beside every other article.
    EXPECT_EQ(typeCode(mine, "NUOVO-CODICE-MOLTO-LUNGO-2026"), "NUOVO-CODICE-MOLTO-");
    clickRow(third);
    EXPECT_EQ(grid->Row, third);
    EXPECT_TRUE(boxes.Texts.empty());

    // A price above what the component-data form takes is refused, naming
    // the place and the limit.
    QLineEdit* price = qttest::EditCell(grid, 8, third);
    ASSERT_NE(price, nullptr);
    QTest::keyClicks(price, "150000");
    QTest::keyClick(price, Qt::Key_Return);
    ASSERT_TRUE(qttest::WaitUntil([&] { return !boxes.Texts.empty(); }));
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Prezzo, riga " + std::to_string(third) +
                                                    ": \"150000\" non è ammesso: ammesso un numero da 0 a "
                                                    "99.999,99 con al più 2 decimali, oppure nulla "
                                                    "(nessun valore)."});
    EXPECT_EQ(grid->Cells[0][third], "");

    qttest::SaveShot(form.get(), "library-manager-codes.png");
    // Nothing pending: "Chiudi" closes without a word.
    boxes.Texts.clear();
    QTest::mouseClick(WidgetOf(form->BChiudi), Qt::LeftButton);
    EXPECT_TRUE(qttest::WaitUntil([&] { return form->ModalResult.Get() == 1; }));
    EXPECT_TRUE(boxes.Texts.empty());

    EXPECT_EQ(ArticlesOnDisk(path), other + " 150000,00; ZZ-3 20,00; NUOVO-CODICE-MOLTO- 6,10; ");
}

// The currency cell by the mouse: a slow click on row 2's "Valuta" while row
// 1 is current opens row 2's list over the cell, with the cursor on row 2;
// "Lire" chosen in it and a price typed mark row 2 alone, and leaving the
// row writes it: the file read back holds the new currency and price, and
// row 1's article as it was.
TEST(QtLibraryManager, CurrencyCellTakesTheMouse) {
    TManagedLibrary managed("valute.alb");
    WriteArticles(*managed.Library, {{"A1", 12.5f}, {"B2", 12.5f}, {"C3", 12.5f}});
    std::unique_ptr<TGestioneLibrerie> form = managed.OpenManager();
    TStringGrid* grid = form->Grid;
    const int first = RowOf(grid, "A1"), second = RowOf(grid, "B2"), third = RowOf(grid, "C3");
    ASSERT_EQ(second, first + 1);
    qttest::TBoxAnswers boxes;

    qttest::ClickCell(grid, 6, first);
    SlowClick(grid, 7, second);
    QComboBox* list = OpenCurrencyList(*form);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(grid->Row, second);
    EXPECT_EQ(grid->Col, 7);
    EXPECT_EQ(list->currentText().toStdString(), "Euro");
    // Laid over the row's currency cell.
    const TRect cell = grid->CellRect(7, second);
    EXPECT_TRUE(list->geometry().contains(
        WidgetOf(grid)->mapTo(list->parentWidget(), QPoint(cell.Left + 4, cell.Top + 4))));

    QTest::keyClick(qttest::KeyTarget(WindowOf(form.get())), Qt::Key_Up);
    EXPECT_TRUE(qttest::WaitUntil([&] { return grid->Cells[0][second] == "*"; }));
    EXPECT_EQ(AnsiString(grid->Cells[8][second]), PadLeft("24.203", LibraryPriceWidth));
    QLineEdit* price = qttest::EditCell(grid, 8, second);
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(grid->Row, second);
    QTest::keyClicks(price, "5000");
    QTest::keyClick(price, Qt::Key_Return);
    qttest::Settle();
    EXPECT_EQ(grid->Cells[0][first], "");
    EXPECT_EQ(grid->Cells[0][second], "*");
    qttest::ClickCell(grid, 6, third);
    EXPECT_EQ(grid->Cells[0][second], "");
    EXPECT_TRUE(boxes.Texts.empty());
    EXPECT_EQ(ArticlesOnDisk(managed.Path), "A1 12,50; C3 12,50; B2 5000,00; ");
    TLibreria reader;
    reader.fileName = managed.Path;
    ASSERT_TRUE(reader.Open(false));
    std::unique_ptr<TCella> read = ReadLibraryCell(reader, "B2");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Currency, CurrencyLire);
    qttest::SaveShot(form.get(), "library-manager-currency.png");
}

// A new library has no article: the manager lists no row that takes typing
// (a click on "Codice" and keys leave every cell empty and open no editor),
// says how articles are added, and "Chiudi" leaves the file as it was made.
TEST(QtLibraryManager, NewLibraryFirstArticle) {
    TManagedLibrary managed("Mia.alb");
    const std::string made = ReadFileBytes(managed.Path);
    ASSERT_EQ(made.size(), 21u);
    std::unique_ptr<TGestioneLibrerie> form = managed.OpenManager();
    TStringGrid* grid = form->Grid;
    qttest::TBoxAnswers boxes;

    const TRect code = grid->CellRect(4, 1);
    qttest::Click(WidgetOf(grid), QPoint(code.Left + 4, code.Top + 4));
    qttest::Settle();
    QTest::keyClicks(qttest::KeyTarget(WindowOf(form.get())), "NUOVO");
    QTest::keyClick(qttest::KeyTarget(WindowOf(form.get())), Qt::Key_F2);
    qttest::Settle();
    for (int c = 0; c < grid->ColCount; ++c) EXPECT_EQ(grid->Cells[c][1], "") << c;
    EXPECT_FALSE(grid->EditorMode.Get());
    EXPECT_FALSE(grid->InplaceEditor() && WidgetOf(grid->InplaceEditor())->isVisible());

    std::vector<std::string> said;
    for (int i = 0; i < form->ControlCount(); ++i)
        if (auto* label = dynamic_cast<TLabel*>(form->Controls(i));
            label && label->Visible && label->Caption.Get().rfind("La libreria ", 0) == 0)
            said.push_back(label->Caption);
    EXPECT_EQ(said, std::vector<std::string>{
                        "La libreria Mia non ha ancora articoli. Un articolo si aggiunge dalla finestra dei "
                        "dati di un componente: nel riquadro \"Libreria\" si sceglie Mia e si preme "
                        "\"Aggiungi\"; qui se ne cambiano poi testi e prezzo."});
    qttest::SaveShot(form.get(), "library-manager-new-library.png");

    QTest::mouseClick(WidgetOf(form->BChiudi), Qt::LeftButton);
    EXPECT_TRUE(qttest::WaitUntil([&] { return form->ModalResult.Get() == 1; }));
    EXPECT_TRUE(boxes.Texts.empty());
    EXPECT_EQ(ReadFileBytes(managed.Path), made);
}

// A currency change by the list: a price whose lire would pass the price's
// greatest value is refused, naming it, and the row stays as it was, in
// euro; one that fits becomes the exact conversion at 1936,27 lire, and the
// file read back holds it.
TEST(QtLibraryManager, CurrencyChangeKeepsThePriceLimit) {
    struct Case {
        const char* code;
        float euro;
        const char* lire;     // the price shown in lire; "" when refused
        const char* refusal;  // the message, after "Prezzo, riga n: "
    };
    const Case cases[] = {
        {"LIM-1", 99999.99f, "",
         "99.999,99 Euro sono 193.626.981 Lire, più di quanto un prezzo può essere (ammesso un numero intero "
         "da "
         "0 a 9.999.999). La valuta resta Euro."},
        {"LIM-2", 5164.57f, "",
         "5.164,57 Euro sono 10.000.002 Lire, più di quanto un prezzo può essere (ammesso un numero intero "
         "da "
         "0 a 9.999.999). La valuta resta Euro."},
        {"LIM-3", 5164.56f, "9.999.983", ""},
        {"LIM-4", 1234.56f, "2.390.441", ""},
    };
    TManagedLibrary managed("limiti.alb");
    std::vector<std::pair<std::string, float>> articles;
    for (const Case& c : cases) articles.emplace_back(c.code, c.euro);
    articles.emplace_back("ZZ", 1.0f);
    WriteArticles(*managed.Library, articles);
    std::unique_ptr<TGestioneLibrerie> form = managed.OpenManager();
    TStringGrid* grid = form->Grid;
    qttest::TBoxAnswers boxes;
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int row = RowOf(grid, c.code);
        ASSERT_GT(row, 0);
        const AnsiString shown = grid->Cells[8][row];
        boxes.Texts.clear();
        qttest::Click(WidgetOf(grid), [&] {
            const TRect cell = grid->CellRect(7, row);
            return QPoint(cell.Left + 4, cell.Top + 4);
        }());
        QComboBox* list = OpenCurrencyList(*form);
        ASSERT_NE(list, nullptr);
        QTest::keyClick(list, Qt::Key_Up);
        if (*c.refusal) {
            ASSERT_TRUE(qttest::WaitUntil([&] { return !boxes.Texts.empty(); }));
            EXPECT_EQ(boxes.Texts,
                      std::vector<std::string>{"Prezzo, riga " + std::to_string(row) + ": " + c.refusal});
            qttest::Settle();
            EXPECT_EQ(form->Valuta->Text.Get(), "Euro");
            EXPECT_EQ(grid->Cells[8][row], shown);
            EXPECT_EQ(grid->Cells[0][row], "");
        } else {
            EXPECT_TRUE(qttest::WaitUntil([&] { return grid->Cells[0][row] == "*"; }));
            EXPECT_EQ(AnsiString(grid->Cells[8][row]), PadLeft(c.lire, LibraryPriceWidth));
            EXPECT_TRUE(boxes.Texts.empty());
        }
        // Leaving the row writes what it shows.
        qttest::ClickCell(grid, 6, RowOf(grid, "ZZ"));
        EXPECT_EQ(grid->Cells[7][row], *c.refusal ? "Euro" : "Lire");
        TLibreria reader;
        reader.fileName = managed.Path;
        ASSERT_TRUE(reader.Open(false));
        std::unique_ptr<TCella> read = ReadLibraryCell(reader, c.code);
        ASSERT_NE(read, nullptr);
        if (*c.refusal) {
            EXPECT_EQ(read->Currency, CurrencyEuro);
            EXPECT_FLOAT_EQ(read->Price, c.euro);
        } else {
            EXPECT_EQ(read->Currency, CurrencyLire);
            EXPECT_EQ(FormatFloat("#,##0", read->Price), c.lire);
        }
    }
}
