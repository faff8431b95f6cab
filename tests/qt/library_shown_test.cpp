// Every window that lists a library's articles shows them as the file holds
// them, after the articles were added, updated and deleted on a component's
// form ("Aggiungi", "Aggiorna", "Elimina" in its "Libreria" group): the
// library manager, "Listino componenti" from the estimate's trailing row,
// the wizard's component tree and the codes panel; the manager also after
// the form its own rows open. What the manager then writes carries only
// what was changed on its row, over the article as the file holds it; an
// article changed behind an open manager (by another program) is said, and
// neither version is lost.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/estimate_page.h"
#include "cells/component_data.h"
#include "cells/library_cells.h"
#include "cells/outlets.h"
#include "core/libraries.h"
#include "dialogs/codes_palette.h"
#include "dialogs/library_manager.h"
#include "dialogs/price_list.h"
#include "document/project.h"
#include "qt/designed_project.h"
#include "qt/menu_clicks.h"
#include "qt/qt_test_support.h"
#include "support/file_bytes.h"
#include "view/draw_window.h"

using qttest::ChooseByMouse;
using qttest::Settle;
using qttest::TypeInto;
using qttest::WaitUntil;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

using Codes = std::vector<std::string>;

// The codes under a library's node of a tree, at any depth, in tree order.
void LeavesUnder(TTreeNode* node, Codes& out) {
    for (TTreeNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->Count() == 0)
            out.push_back(child->Text.Get());
        else
            LeavesUnder(child, out);
    }
}
Codes LibraryCodes(TTreeView* tree, const char* library) {
    Codes out;
    for (int i = 0; i < tree->Items->RootCount(); ++i)
        if (tree->Items->Root(i)->Text.Get() == library) LeavesUnder(tree->Items->Root(i), out);
    return out;
}

std::string Joined(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "; ";
    return out;
}

// Code, brand, article and price of every article of the file (of the
// category, when one is given), as read from disk, in the order of their codes.
std::string OnDisk(const std::string& path, const std::string& category = "") {
    TLibreria reader;
    reader.fileName = path;
    if (!reader.Open(false)) return "unreadable";
    std::vector<std::string> lines;
    for (std::unique_ptr<TCella> cell = FirstLibraryCell(reader); cell; cell = NextLibraryCell(reader))
        if (category.empty() || cell->Category == category)
            lines.push_back(cell->Code + " [" + cell->Brand + "] [" + cell->Article + "] " +
                            FormatFloat("0.00", cell->Price));
    return Joined(lines);
}

// The manager's rows: code, brand, article and price of each.
std::string Rows(TGestioneLibrerie& m) {
    std::vector<std::string> lines;
    for (int r = 1; r < m.Grid->RowCount; ++r) {
        const std::string code = m.Grid->Cells[4][r];
        if (code.empty()) continue;
        lines.push_back(code + " [" + AnsiString(m.Grid->Cells[2][r]) + "] [" +
                        AnsiString(m.Grid->Cells[5][r]) + "] " + Trim(m.Grid->Cells[8][r]));
    }
    return Joined(lines);
}

int RowOf(TStringGrid* grid, const std::string& code) {
    for (int r = 1; r < grid->RowCount; ++r)
        if (grid->Cells[4][r] == code) return r;
    return -1;
}

// A cell of the manager's grid typed into, as a person does: clicked, F2,
// the text typed over, Invio.
void TypeInCell(TGestioneLibrerie& m, int col, const std::string& code, const char* text) {
    const int row = RowOf(m.Grid, code);
    ASSERT_GT(row, 0) << code;
    QLineEdit* line = qttest::EditCell(m.Grid, col, row);
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    Settle();
    EXPECT_EQ(m.Grid->Cells[0][row], "*");
}

struct TLibraryWindows {
    ScopedProgram program;
    TAntenne* form = qttest::StartDesigned(program, 2, 10);
    QMenuBar* bar = WindowOf(form)->findChild<QMenuBar*>();
    const std::string path = program.Dir().File("Mia.alb");
    qttest::TBoxAnswers boxes;
    TCella* outlet = nullptr;

    // File > Nuova libreria as it makes and lists a library.
    void MakeLibrary() {
        ASSERT_TRUE(CreateNewLibrary(path));
        form->FillLibraryTrees();
        for (TCella* c = form->CurrentProject->NetworkGrid->Anchor; c && !outlet; c = c->NextCell)
            if (dynamic_cast<TPresaD*>(c)) outlet = c;
        ASSERT_NE(outlet, nullptr);
    }

    // "Mia" made anew with outlet articles, as the outlet's form writes
    // them: brand "Varne", article "Presa " + code.
    struct TOutletArticle {
        const char* code;
        const char* category;
        float price;
    };
    void WriteOutlets(const std::vector<TOutletArticle>& articles) {
        ASSERT_TRUE(TLibreria::CreateFile(path, true));
        TLibreria* library = Librerie->Find("Mia");
        ASSERT_NE(library, nullptr);
        ASSERT_TRUE(library->Open(true));
        for (const TOutletArticle& a : articles) {
            std::unique_ptr<TCella> article = outlet->Clone();
            ASSERT_NE(article, nullptr);
            article->Owner = nullptr;
            article->Code = a.code;
            article->Category = a.category;
            article->Brand = "Varne";
            article->Article = std::string("Presa ") + a.code;
            article->Price = a.price;
            ASSERT_TRUE(WriteLibraryCell(*library, *article));
        }
        library->Close();
    }

    // The outlet's form, opened with a double click on "Rete"; body runs in
    // it, then "Annulla" closes it.
    void OnOutletForm(const std::function<void(TDatiComponenti&)>& body) {
        qttest::ClickTab(*form, PageRete);
        TDrawWindow* drawing = form->DrawWindow;
        if (drawing->CellRect(outlet->Column, outlet->Row).IsEmpty()) {
            drawing->LeftCol = std::max(0, outlet->Column - 2);
            drawing->TopRow = std::max(0, outlet->Row - 2);
            Settle();
        }
        TDatiComponenti& f = *DatiComponenti;
        bool seen = false;
        qttest::WhenInFront(&f, [&] {
            Settle();
            if (f.ComboLibreria->Text.Get() != "Mia") ChooseByMouse(f.ComboLibreria, "Mia");
            body(f);
            seen = true;
            QTest::mouseClick(WindowOf(f.ButtonAnnulla), Qt::LeftButton);
        });
        qttest::DoubleClickCell(drawing, *outlet);
        EXPECT_TRUE(WaitUntil([&] { return seen && !f.Visible; }));
        Settle();
    }

    void Click(TButton* button) {
        ASSERT_TRUE(button->Enabled) << button->Caption.Get();
        QTest::mouseClick(WindowOf(button), Qt::LeftButton);
        Settle();
    }

    // The form of the manager's row of the code, opened with a double click
    // on it; body runs in it and answers the button that closes it.
    void OnRowForm(TGestioneLibrerie& m, const std::string& code,
                   const std::function<TButton*(TDatiComponenti&)>& body) {
        const int row = RowOf(m.Grid, code);
        ASSERT_GT(row, 0) << code;
        TDatiComponenti& f = *DatiComponenti;
        bool seen = false;
        qttest::WhenInFront(&f, [&] {
            Settle();
            if (f.ComboLibreria->Text.Get() != "Mia") ChooseByMouse(f.ComboLibreria, "Mia");
            TButton* closing = body(f);
            seen = true;
            QTest::mouseClick(WindowOf(closing), Qt::LeftButton);
        });
        const TRect cell = m.Grid->CellRect(4, row);
        qttest::DoubleClick(WidgetOf(m.Grid), QPoint(cell.Left + 4, cell.Top + 4));
        EXPECT_TRUE(WaitUntil([&] { return seen && !f.Visible; }));
        Settle();
    }

    // Strumenti > Gestione librerie on "Mia"; body runs in it, then "Chiudi".
    void OnManager(const std::function<void(TGestioneLibrerie&)>& body) {
        TGestioneLibrerie& m = *GestioneLibrerie;
        qttest::ClickMenu(bar, "S&trumenti", "Gestione librerie", &m, [&] {
            Settle();
            if (m.Libreria->Text.Get() != "Mia") ChooseByMouse(m.Libreria, "Mia");
            body(m);
            QTest::mouseClick(WindowOf(m.BChiudi), Qt::LeftButton);
        });
        EXPECT_TRUE(WaitUntil([&] { return !m.Visible; }));
        Settle();
    }

    // "Listino componenti" from the estimate's trailing row: its tree's codes of "Mia".
    Codes PriceListCodes() {
        qttest::ClickTab(*form, PagePreventivo);
        TStringGrid* grid = form->EstimatePage->GridPreventivo;
        Codes codes;
        bool seen = false;
        qttest::WhenInFront(DatiListino, [&] {
            Settle();
            codes = LibraryCodes(DatiListino->TreeComponenti, "Mia");
            seen = true;
            QTest::mouseClick(WindowOf(DatiListino->BAnnulla), Qt::LeftButton);
        });
        grid->TopRow = grid->RowCount;
        Settle();
        const TRect cell = grid->CellRect(1, grid->RowCount - 1);
        EXPECT_FALSE(cell.IsEmpty());
        QTest::mouseClick(WidgetOf(grid), Qt::LeftButton, {}, QPoint(cell.Left + 4, cell.Top + 4));
        EXPECT_TRUE(WaitUntil([&] { return seen && !DatiListino->Visible; }));
        Settle();
        return codes;
    }

    // Strumenti > Autoprogetto: the component tree's codes of "Mia".
    Codes WizardCodes() {
        TAutoProgetto* wizard = form->Wizard;
        Codes codes;
        qttest::ClickMenu(bar, "S&trumenti", "Autoprogetto", wizard, [&] {
            Settle();
            codes = LibraryCodes(wizard->ComponentTree, "Mia");
            WindowOf(wizard)->close();
        });
        EXPECT_TRUE(WaitUntil([&] { return !wizard->Visible; }));
        Settle();
        return codes;
    }

    Codes CodesPanelCodes() {
        Settle();
        return LibraryCodes(form->CodesPanel->Tree, "Mia");
    }
};

}  // namespace

TEST(QtLibraryShownAsItStands, LibraryShownAsItStandsAfterEachChangeOnAForm) {
    TLibraryWindows w;
    ASSERT_NE(w.bar, nullptr);
    w.MakeLibrary();
    ASSERT_NE(w.outlet, nullptr);
    // Every window lists "Mia" once while it is empty.
    w.OnManager([&](TGestioneLibrerie& m) {
        EXPECT_EQ(Rows(m), "");
        EXPECT_TRUE(m.LabelNessunArticolo->Visible);
    });
    EXPECT_EQ(w.PriceListCodes(), Codes{});
    EXPECT_EQ(w.WizardCodes(), Codes{});
    EXPECT_EQ(w.CodesPanelCodes(), Codes{});

    // "Aggiungi" of two articles on the outlet's form.
    w.OnOutletForm([&](TDatiComponenti& f) {
        TypeInto(f.EditMarca, "Varne");
        TypeInto(f.EditPrezzo, "5,55");
        for (const char* code : {"MIA-P1", "MIA-P2"}) {
            TypeInto(f.EditCodice, code);
            w.Click(f.ButtonAggiungi);
            ASSERT_TRUE(WaitUntil([&] { return !w.boxes.Texts.empty(); }));
            EXPECT_EQ(w.boxes.Texts.back(),
                      std::string("L'articolo ") + code + " è stato aggiunto alla libreria Mia.");
            w.boxes.Texts.clear();
        }
    });
    ASSERT_EQ(OnDisk(w.path), "MIA-P1 [Varne] [Presa] 5,55; MIA-P2 [Varne] [Presa] 5,55; ");
    w.OnManager([&](TGestioneLibrerie& m) {
        EXPECT_EQ(Rows(m), "MIA-P1 [Varne] [Presa] 5,55; MIA-P2 [Varne] [Presa] 5,55; ");
        EXPECT_FALSE(m.LabelNessunArticolo->Visible);
        TypeInCell(m, 5, "MIA-P1", "Presa mia");
        TypeInCell(m, 8, "MIA-P1", "8,88");
    });
    EXPECT_EQ(OnDisk(w.path), "MIA-P1 [Varne] [Presa mia] 8,88; MIA-P2 [Varne] [Presa] 5,55; ");
    EXPECT_EQ(w.PriceListCodes(), (Codes{"MIA-P1", "MIA-P2"}));
    EXPECT_EQ(w.WizardCodes(), (Codes{"MIA-P1", "MIA-P2"}));
    EXPECT_EQ(w.CodesPanelCodes(), (Codes{"MIA-P1", "MIA-P2"}));

    // "Aggiorna" of MIA-P1 at 9,99 on the form: the manager shows it, and
    // its brand typed there keeps the form's price.
    w.OnOutletForm([&](TDatiComponenti& f) {
        ChooseByMouse(f.ComboVoce, "MIA-P1");
        EXPECT_EQ(f.EditCodice->Text.Get(), "MIA-P1");
        TypeInto(f.EditPrezzo, "9,99");
        w.Click(f.ButtonAggiorna);
        ASSERT_TRUE(WaitUntil([&] { return !w.boxes.Texts.empty(); }));
        EXPECT_EQ(w.boxes.Texts.back(), "L'articolo MIA-P1 è stato aggiornato nella libreria Mia.");
        w.boxes.Texts.clear();
    });
    w.OnManager([&](TGestioneLibrerie& m) {
        EXPECT_EQ(Rows(m), "MIA-P1 [Varne] [Presa mia] 9,99; MIA-P2 [Varne] [Presa] 5,55; ");
        TypeInCell(m, 2, "MIA-P1", "Mio");
    });
    EXPECT_EQ(OnDisk(w.path), "MIA-P1 [Mio] [Presa mia] 9,99; MIA-P2 [Varne] [Presa] 5,55; ");
    EXPECT_TRUE(w.boxes.Texts.empty()) << w.boxes.Texts.front();

    // "Elimina" of MIA-P2 on the form: gone from every window, and a price
    // typed in the manager does not bring it back.
    w.OnOutletForm([&](TDatiComponenti& f) {
        ChooseByMouse(f.ComboVoce, "MIA-P2");
        w.boxes.Answers = {"Sì"};
        w.Click(f.ButtonElimina);
        ASSERT_TRUE(WaitUntil([&] { return w.boxes.Texts.size() == 2; }));
        EXPECT_EQ(w.boxes.Texts[0], "Eliminare l'articolo MIA-P2 dalla libreria Mia?");
        EXPECT_EQ(w.boxes.Texts[1], "L'articolo MIA-P2 è stato eliminato dalla libreria Mia.");
        w.boxes.Texts.clear();
    });
    ASSERT_EQ(OnDisk(w.path), "MIA-P1 [Mio] [Presa mia] 9,99; ");
    w.OnManager([&](TGestioneLibrerie& m) {
        EXPECT_EQ(Rows(m), "MIA-P1 [Mio] [Presa mia] 9,99; ");
        EXPECT_EQ(RowOf(m.Grid, "MIA-P2"), -1);
        TypeInCell(m, 8, "MIA-P1", "7,77");
    });
    EXPECT_EQ(OnDisk(w.path), "MIA-P1 [Mio] [Presa mia] 7,77; ");
    EXPECT_EQ(w.PriceListCodes(), Codes{"MIA-P1"});
    EXPECT_EQ(w.WizardCodes(), Codes{"MIA-P1"});
    EXPECT_EQ(w.CodesPanelCodes(), Codes{"MIA-P1"});
    EXPECT_TRUE(w.boxes.Texts.empty()) << w.boxes.Texts.front();
    qttest::SaveShot(w.form, "library-shown-as-it-stands.png");
}

// The manager open, its row's article changed behind it by another program
// on the same library file (its "Aggiorna"): a brand typed on the row
// afterwards is written over the article as the file holds it, and the
// manager says so; a price typed against the file's own is asked about, and
// with "No" the file's stays while the other change goes; an article
// deleted there comes back only when the person says so.
TEST(QtLibraryShownAsItStands, ArticleChangedBehindTheManagerIsSaidAndKept) {
    TLibraryWindows w;
    ASSERT_NE(w.bar, nullptr);
    w.MakeLibrary();
    w.OnOutletForm([&](TDatiComponenti& f) {
        TypeInto(f.EditPrezzo, "5,55");
        TypeInto(f.EditCodice, "MIA-P1");
        w.Click(f.ButtonAggiungi);
        ASSERT_TRUE(WaitUntil([&] { return !w.boxes.Texts.empty(); }));
        w.boxes.Texts.clear();
    });
    // The other program writes its own copy of the file, which then takes
    // the file's place.
    auto behind = [&](const std::function<void(TLibreria&)>& change) {
        const std::string copy = w.program.Dir().File("altrove.alb");
        WriteFileBytes(copy, ReadFileBytes(w.path));
        TLibreria other;
        other.fileName = copy;
        ASSERT_TRUE(other.Open(true));
        change(other);
        other.Close();
        WriteFileBytes(w.path, ReadFileBytes(copy));
    };
    auto updateBehind = [&](float price) {
        behind([&](TLibreria& other) {
            std::unique_ptr<TCella> article = ReadLibraryCell(other, "MIA-P1");
            ASSERT_NE(article, nullptr);
            article->Price = price;
            ASSERT_TRUE(WriteLibraryCell(other, *article));
        });
    };
    w.OnManager([&](TGestioneLibrerie& m) {
        EXPECT_EQ(Rows(m), "MIA-P1 [Generico] [Presa] 5,55; ");
        updateBehind(9.99f);
        EXPECT_EQ(m.Grid->Cells[0][1], "");
        TypeInCell(m, 2, "MIA-P1", "Mio");
        // Leaving the row writes it.
        QTest::mouseClick(WindowOf(m.BVerifica), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return w.boxes.Texts.size() >= 2; }));
        EXPECT_EQ(w.boxes.Texts[0],
                  "L'articolo MIA-P1 era stato cambiato nella libreria Mia dopo che la libreria è stata elencata: "
                  "della riga sono state scritte solo le modifiche (Marca), il resto è come nella libreria.");
        w.boxes.Texts.clear();
        EXPECT_EQ(Rows(m), "MIA-P1 [Mio] [Presa] 9,99; ");
    });
    EXPECT_EQ(OnDisk(w.path), "MIA-P1 [Mio] [Presa] 9,99; ");

    w.OnManager([&](TGestioneLibrerie& m) {
        updateBehind(4.44f);
        TypeInCell(m, 8, "MIA-P1", "3,33");
        TypeInCell(m, 5, "MIA-P1", "Presa mia");
        w.boxes.Answers = {"No"};
    });
    ASSERT_FALSE(w.boxes.Texts.empty());
    EXPECT_EQ(w.boxes.Texts[0],
              "L'articolo MIA-P1 è stato cambiato nella libreria Mia dopo che la libreria è stata elencata. "
              "Prezzo: nella libreria \"4,44 Euro\", nella riga \"3,33 Euro\". Scrivere i valori della riga? Con No "
              "restano quelli della libreria e si scrivono solo le altre modifiche della riga.");
    EXPECT_EQ(OnDisk(w.path), "MIA-P1 [Mio] [Presa mia] 4,44; ");

    // Deleted there: a price typed on its row afterwards asks before the
    // article comes back, and with "No" it stays deleted.
    w.boxes.Texts.clear();
    w.OnManager([&](TGestioneLibrerie& m) {
        behind([&](TLibreria& other) { ASSERT_TRUE(other.DeleteEntry("MIA-P1")); });
        TypeInCell(m, 8, "MIA-P1", "2,22");
        w.boxes.Answers = {"No"};
    });
    ASSERT_FALSE(w.boxes.Texts.empty());
    EXPECT_EQ(w.boxes.Texts[0],
              "L'articolo MIA-P1 non è più nella libreria Mia: è stato eliminato dopo che la libreria è stata "
              "elencata. Aggiungerlo di nuovo con i dati della riga?");
    EXPECT_EQ(OnDisk(w.path), "");
    w.OnManager([&](TGestioneLibrerie& m) {
        EXPECT_EQ(Rows(m), "");
        EXPECT_TRUE(m.LabelNessunArticolo->Visible);
    });
}

// The manager's own article form (a row's double click) changes the library:
// "Aggiorna" of another article, "Elimina" of a third, "Aggiungi" of a new
// one, then "Annulla": the rows shown are those of the file read afresh, in
// the category chosen, the cursor on the article it was on. An article
// deleted by another program while its row was changed, and "No" to
// bringing it back: its row leaves, the cursor goes where it was sent.
TEST(QtLibraryShownAsItStands, ManagerFollowsItsOwnForm) {
    TLibraryWindows w;
    ASSERT_NE(w.bar, nullptr);
    w.MakeLibrary();
    ASSERT_NE(w.outlet, nullptr);
    // Outlets of two categories.
    w.WriteOutlets({{"P-A", "Prese", 5.0f},
                    {"P-B", "Prese", 6.0f},
                    {"P-C", "Prese", 7.0f},
                    {"P-D", "Prese", 8.0f},
                    {"Q-1", "Altre", 9.0f}});
    ASSERT_EQ(OnDisk(w.path, "Prese"),
              "P-A [Varne] [Presa P-A] 5,00; P-B [Varne] [Presa P-B] 6,00; P-C [Varne] [Presa P-C] 7,00; "
              "P-D [Varne] [Presa P-D] 8,00; ");
    // The code of the row the cursor is on.
    const auto cursorCode = [](TGestioneLibrerie& m) {
        const std::string code = m.Grid->Cells[4][m.Grid->Row];
        return code;
    };
    const auto waitBoxes = [&](size_t count) {
        EXPECT_TRUE(WaitUntil([&] { return w.boxes.Texts.size() >= count; }));
        w.boxes.Texts.clear();
    };

    w.OnManager([&](TGestioneLibrerie& m) {
        ChooseByMouse(m.Categoria, "Prese");
        // Sorted by code: P-C on the third row.
        const TRect header = m.Grid->CellRect(4, 0);
        qttest::Click(WidgetOf(m.Grid), QPoint(header.Left + 4, header.Top + 4));
        ASSERT_TRUE(WaitUntil([&] { return m.Grid->Cells[4][1] == "P-A"; }));
        ASSERT_EQ(Rows(m), OnDisk(w.path, "Prese"));
        qttest::ClickCell(m.Grid, 6, 3);
        ASSERT_EQ(cursorCode(m), "P-C");

        w.OnRowForm(m, "P-C", [&](TDatiComponenti& f) {
            ChooseByMouse(f.ComboVoce, "P-A");
            TypeInto(f.EditArticolo, "Presa aggiornata");
            TypeInto(f.EditPrezzo, "8,88");
            w.Click(f.ButtonAggiorna);
            waitBoxes(1);
            ChooseByMouse(f.ComboVoce, "P-B");
            w.boxes.Answers = {"Sì"};
            w.Click(f.ButtonElimina);
            waitBoxes(2);
            TypeInto(f.EditCodice, "P-NEW");
            TypeInto(f.EditArticolo, "Presa nuova");
            TypeInto(f.EditPrezzo, "22,22");
            w.Click(f.ButtonAggiungi);
            waitBoxes(1);
            return f.ButtonAnnulla;
        });
        EXPECT_EQ(Rows(m),
                  "P-A [Varne] [Presa aggiornata] 8,88; P-C [Varne] [Presa P-C] 7,00; "
                  "P-D [Varne] [Presa P-D] 8,00; P-NEW [Varne] [Presa nuova] 22,22; ");
        EXPECT_EQ(Rows(m), OnDisk(w.path, "Prese"));
        EXPECT_EQ(m.Categoria->Text.Get(), "Prese");
        EXPECT_EQ(m.Grid->Row, 2);
        EXPECT_EQ(cursorCode(m), "P-C");
        EXPECT_EQ(m.Grid->Cells[0][m.Grid->Row], "");

        // P-D changed on its row while another program deletes it: another
        // row clicked, "No" to bringing it back, and its row leaves; the
        // cursor goes where it was sent.
        ASSERT_EQ(RowOf(m.Grid, "P-D"), 3);
        QLineEdit* line = qttest::EditCell(m.Grid, 6, 3);
        ASSERT_NE(line, nullptr);
        QTest::keyClicks(line, "Presa tolta");
        {
            TLibreria other;
            other.fileName = w.path;
            ASSERT_TRUE(other.Open(true));
            ASSERT_TRUE(other.DeleteEntry("P-D"));
        }
        w.boxes.Answers = {"No"};
        const TRect cell = m.Grid->CellRect(6, RowOf(m.Grid, "P-A"));
        qttest::Click(WidgetOf(m.Grid), QPoint(cell.Left + 4, cell.Top + 4));
        ASSERT_TRUE(WaitUntil([&] { return !w.boxes.Texts.empty(); }));
        Settle();
        EXPECT_EQ(
            w.boxes.Texts,
            Codes{"L'articolo P-D non è più nella libreria Mia: è stato eliminato dopo che la libreria è "
                  "stata elencata. Aggiungerlo di nuovo con i dati della riga?"});
        w.boxes.Texts.clear();
        EXPECT_EQ(RowOf(m.Grid, "P-D"), -1);
        EXPECT_EQ(Rows(m), OnDisk(w.path, "Prese"));
        EXPECT_EQ(cursorCode(m), "P-A");
        EXPECT_EQ(m.Grid->Col, 6);
        EXPECT_FALSE(m.Grid->EditorMode.Get());
        EXPECT_EQ(m.Categoria->Text.Get(), "Prese");
        qttest::SaveShot(&m, "library-manager-follows-its-form.png");
    });
    EXPECT_TRUE(w.boxes.Texts.empty()) << w.boxes.Texts.front();
    EXPECT_EQ(OnDisk(w.path),
              "P-A [Varne] [Presa aggiornata] 8,88; P-C [Varne] [Presa P-C] 7,00; "
              "P-NEW [Varne] [Presa nuova] 22,22; Q-1 [Varne] [Presa Q-1] 9,00; ");
}

// The manager's own article form, opened on MIA-2's row and closed with
// "Ok" after its "Libreria" group wrote: "Elimina" of MIA-5 picked in its
// code list, "Aggiungi" of a new code, "Aggiorna" and "Elimina" of MIA-2
// itself; and "Ok" after no write at all. The rows are the file's at once,
// each code once, the cursor on MIA-2 (on the row that took its place when
// it is gone) in the category chosen; form data that are nowhere on file
// are said to be left out. Another row clicked then asks nothing, refuses
// nothing and writes nothing but what "Ok" laid on the row without a write;
// the file read back holds no article lost and none deleted come back.
TEST(QtLibraryShownAsItStands, ManagerFormOkKeepsRows) {
    TLibraryWindows w;
    ASSERT_NE(w.bar, nullptr);
    w.MakeLibrary();
    const auto waitBoxes = [&](size_t count) {
        EXPECT_TRUE(WaitUntil([&] { return w.boxes.Texts.size() >= count; }));
        w.boxes.Texts.clear();
    };
    const auto elimina = [&](TDatiComponenti& f, const char* code) {
        ChooseByMouse(f.ComboVoce, code);
        w.boxes.Answers = {"Sì"};
        w.Click(f.ButtonElimina);
        waitBoxes(2);
    };
    const std::string leftOut = "I dati della finestra non sono stati riportati nella riga di MIA-2: ";
    const std::string shownNow = ". La tabella mostra la libreria Mia come è ora.";
    const std::string mia1 = "MIA-1 [Varne] [Presa MIA-1] 5,00; ",
                      mia2 = "MIA-2 [Varne] [Presa MIA-2] 6,00; ",
                      mia5 = "MIA-5 [Varne] [Presa MIA-5] 7,77; ", q1 = "Q-1 [Varne] [Presa Q-1] 9,00; ";
    struct Case {
        const char* name;
        std::function<void(TDatiComponenti&)> inForm;  // before "Ok"
        std::string rows;                              // shown after "Ok": the file's
        const char* cursor;                            // the code of the cursor's row
        const char* marker;                            // column 0 of the cursor's row
        Codes told;                                    // after "Ok"
        std::string file;                              // after another row clicked
    };
    const Case cases[] = {
        {"Elimina of another article",
         [&](TDatiComponenti& f) { elimina(f, "MIA-5"); },
         mia1 + mia2,
         "MIA-2",
         "",
         {leftOut + "la finestra mostrava l'articolo MIA-5" + shownNow},
         mia1 + mia2 + q1},
        {"Aggiungi of a new code",
         [&](TDatiComponenti& f) {
             TypeInto(f.EditCodice, "MIA-9");
             TypeInto(f.EditArticolo, "Presa nuova");
             TypeInto(f.EditPrezzo, "9,99");
             w.Click(f.ButtonAggiungi);
             waitBoxes(1);
         },
         mia1 + mia2 + mia5 + "MIA-9 [Varne] [Presa nuova] 9,99; ",
         "MIA-2",
         "",
         {},
         mia1 + mia2 + mia5 + "MIA-9 [Varne] [Presa nuova] 9,99; " + q1},
        {"Aggiorna of the row's article",
         [&](TDatiComponenti& f) {
             TypeInto(f.EditPrezzo, "3,33");
             w.Click(f.ButtonAggiorna);
             waitBoxes(1);
         },
         mia1 + "MIA-2 [Varne] [Presa MIA-2] 3,33; " + mia5,
         "MIA-2",
         "",
         {},
         mia1 + "MIA-2 [Varne] [Presa MIA-2] 3,33; " + mia5 + q1},
        {"Elimina of the row's article",
         [&](TDatiComponenti& f) { elimina(f, "MIA-2"); },
         mia1 + mia5,
         "MIA-5",
         "",
         {leftOut + "la finestra stessa ha eliminato l'articolo dalla libreria" + shownNow},
         mia1 + mia5 + q1},
        {"no write",
         [&](TDatiComponenti& f) { TypeInto(f.EditPrezzo, "4,44"); },
         mia1 + "MIA-2 [Varne] [Presa MIA-2] 4,44; " + mia5,
         "MIA-2",
         "*",
         {},
         mia1 + "MIA-2 [Varne] [Presa MIA-2] 4,44; " + mia5 + q1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.WriteOutlets({{"MIA-1", "Prese", 5.0f},
                        {"MIA-2", "Prese", 6.0f},
                        {"MIA-5", "Prese", 7.77f},
                        {"Q-1", "Altre", 9.0f}});
        w.OnManager([&](TGestioneLibrerie& m) {
            if (m.Categoria->Text.Get() != "Prese") ChooseByMouse(m.Categoria, "Prese");
            ASSERT_EQ(Rows(m), mia1 + mia2 + mia5);
            w.OnRowForm(m, "MIA-2", [&](TDatiComponenti& f) {
                EXPECT_EQ(f.EditCodice->Text.Get(), "MIA-2");
                c.inForm(f);
                return f.ButtonOk;
            });
            EXPECT_EQ(w.boxes.Texts, c.told);
            w.boxes.Texts.clear();
            EXPECT_EQ(Rows(m), c.rows);
            if (std::string(c.marker).empty()) EXPECT_EQ(Rows(m), OnDisk(w.path, "Prese"));
            EXPECT_EQ(m.Categoria->Text.Get(), "Prese");
            EXPECT_EQ(std::string(m.Grid->Cells[4][m.Grid->Row]), c.cursor);
            EXPECT_EQ(std::string(m.Grid->Cells[0][m.Grid->Row]), c.marker);
            // Another row clicked: MIA-1's.
            const int other = RowOf(m.Grid, "MIA-1");
            ASSERT_GT(other, 0);
            qttest::ClickCell(m.Grid, 6, other);
            EXPECT_EQ(std::string(m.Grid->Cells[4][m.Grid->Row]), "MIA-1");
            EXPECT_EQ(w.boxes.Texts, Codes{});
            EXPECT_EQ(Rows(m), OnDisk(w.path, "Prese"));
        });
        EXPECT_EQ(OnDisk(w.path), c.file);
        EXPECT_EQ(w.boxes.Texts, Codes{});
        w.boxes.Texts.clear();
    }
}

// "Mia" gone while the program runs (renamed on disk), or put back as a
// file that is no library: "Aggiungi", "Aggiorna" and "Elimina" of an
// outlet's form say that it cannot be opened, naming the file, and confirm
// nothing; so does a changed row of the manager when it is left. The file
// put back in its place holds what it held.
TEST(QtLibraryShownAsItStands, LibraryWriteRefusedWhenGone) {
    TLibraryWindows w;
    ASSERT_NE(w.bar, nullptr);
    w.MakeLibrary();
    w.WriteOutlets({{"MIA-P1", "Prese", 5.0f}, {"MIA-P2", "Prese", 6.0f}});
    const std::string before = OnDisk(w.path);
    const std::string aside = w.program.Dir().File("Mia-via.alb");
    struct Condition {
        const char* name;
        bool text;  // a file of text in its place
        std::string said;
    };
    const Condition conditions[] = {
        {"gone", false,
         "Impossibile aprire la libreria " + w.path + ". Causa: il file o la cartella non esiste."},
        {"not a library", true,
         "Il file " + w.path + " non è una libreria valida per questa versione di Ordivex Varne."},
    };
    for (const Condition& c : conditions) {
        SCOPED_TRACE(c.name);
        const auto takeAway = [&] {
            ASSERT_EQ(std::rename(w.path.c_str(), aside.c_str()), 0);
            if (c.text) WriteFileBytes(w.path, "Appunti: non è una libreria.\n");
        };
        const auto putBack = [&] {
            std::remove(w.path.c_str());
            ASSERT_EQ(std::rename(aside.c_str(), w.path.c_str()), 0);
        };
        w.OnOutletForm([&](TDatiComponenti& f) {
            ChooseByMouse(f.ComboVoce, "MIA-P1");
            ASSERT_TRUE(f.ButtonElimina->Enabled);
            takeAway();
            const struct {
                const char* code;  // typed into "Codice" first
                TButton* button;
                Codes told;
            } presses[] = {
                {"MIA-P9", f.ButtonAggiungi, {c.said}},
                {"MIA-P1", f.ButtonAggiorna, {c.said}},
                {nullptr, f.ButtonElimina, {"Eliminare l'articolo MIA-P1 dalla libreria Mia?", c.said}},
            };
            for (const auto& press : presses) {
                SCOPED_TRACE(press.button->Caption.Get());
                if (press.code) TypeInto(f.EditCodice, press.code);
                // "Elimina" asks first.
                if (press.told.size() > 1) w.boxes.Answers = {"Sì"};
                w.Click(press.button);
                EXPECT_TRUE(WaitUntil([&] { return w.boxes.Texts.size() >= press.told.size(); }));
                Settle();
                EXPECT_EQ(w.boxes.Texts, press.told);
                w.boxes.Texts.clear();
            }
            putBack();
        });
        EXPECT_EQ(OnDisk(w.path), before);
        w.OnManager([&](TGestioneLibrerie& m) {
            TypeInCell(m, 8, "MIA-P1", "8,88");
            takeAway();
            qttest::ClickCell(m.Grid, 6, RowOf(m.Grid, "MIA-P2"));
            EXPECT_TRUE(WaitUntil([&] { return !w.boxes.Texts.empty(); }));
            Settle();
            EXPECT_EQ(w.boxes.Texts, Codes{c.said});
            w.boxes.Texts.clear();
            putBack();
        });
        EXPECT_EQ(OnDisk(w.path), before);
        EXPECT_EQ(w.boxes.Texts, Codes{});
    }
}
