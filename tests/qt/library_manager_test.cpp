// The library manager in a real window: a price typed into the grid reaches
// the library file when the row is left with the arrow key; the form is
// written to test-artefacts/library-manager.png.
#include "dialogs/library_manager.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/estimate_page.h"
#include "cells/filters.h"
#include "cells/library_cells.h"
#include "core/libraries.h"
#include "core/options.h"
#include "qt/label_clash.h"
#include "qt/qt_test_support.h"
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
    TLibreria* library = managed.Library;
    ASSERT_TRUE(library->Open(true));
    const std::string other = "ABCDEFGHIJKLMNOPQRS";  // 19 characters, as many as the file keeps
    for (const auto& [code, price] :
         {std::pair<std::string, float>{"MY-DIV2R", 6.10f}, {other, 150000.0f}, {"ZZ-3", 20.0f}}) {
        TFiltroS cell(nullptr, 0, 0, 0, 0);
        cell.Code = code;
        cell.Category = "Filtri";
        cell.Article = "Art " + code;
        cell.Currency = CurrencyEuro;
        cell.Price = price;
        ASSERT_TRUE(WriteLibraryCell(*library, cell));
    }
    library->Close();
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
