// Every window that lists a library's articles shows them as the file holds
// them, after the articles were added, updated and deleted on a component's
// form ("Aggiungi", "Aggiorna", "Elimina" in its "Libreria" group): the
// library manager, "Listino componenti" from the estimate's trailing row,
// the wizard's component tree and the codes panel. What the manager then
// writes carries only what was changed on its row, over the article as the
// file holds it; an article changed behind an open manager is said, and
// neither version is lost.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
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
#include "view/draw_window.h"

using qttest::ChooseByMouse;
using qttest::Settle;
using qttest::WaitUntil;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

using Codes = std::vector<std::string>;

// A field of a form clicked, emptied and typed into.
void TypeInto(TEdit* edit, const char* text) {
    QWidget* w = WidgetOf(edit);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
    Settle();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
    Settle();
}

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

// Code, brand, article and price of every article of the file, as read
// from disk, in the order of their codes.
std::string OnDisk(const std::string& path) {
    TLibreria reader;
    reader.fileName = path;
    if (!reader.Open(false)) return "unreadable";
    std::vector<std::string> lines;
    for (std::unique_ptr<TCella> cell = FirstLibraryCell(reader); cell; cell = NextLibraryCell(reader))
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
        lines.push_back(code + " [" + AnsiString(m.Grid->Cells[2][r]) + "] [" + AnsiString(m.Grid->Cells[5][r]) +
                        "] " + Trim(m.Grid->Cells[8][r]));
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

// The manager open, its row's article changed behind it on the form the
// row's double click opens ("Aggiorna" there, then "Annulla"): a brand typed
// on the row afterwards is written over the article as the file holds it,
// and the manager says so; a price typed against the file's own is asked
// about, and with "No" the file's stays while the other change goes; an
// article deleted there comes back only when the person says so.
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
    TDatiComponenti& f = *DatiComponenti;
    // The row's own form, opened with a double click: act there, then "Annulla".
    auto behind = [&](TGestioneLibrerie& m, const std::function<void()>& act) {
        bool seen = false;
        qttest::WhenInFront(&f, [&] {
            Settle();
            if (f.ComboLibreria->Text.Get() != "Mia") ChooseByMouse(f.ComboLibreria, "Mia");
            act();
            seen = true;
            QTest::mouseClick(WindowOf(f.ButtonAnnulla), Qt::LeftButton);
        });
        const TRect cell = m.Grid->CellRect(4, RowOf(m.Grid, "MIA-P1"));
        QTest::mouseDClick(WidgetOf(m.Grid), Qt::LeftButton, {}, QPoint(cell.Left + 4, cell.Top + 4));
        EXPECT_TRUE(WaitUntil([&] { return seen && !f.Visible; }));
        Settle();
    };
    // There: a price and "Aggiorna".
    auto updateBehind = [&](TGestioneLibrerie& m, const char* price) {
        behind(m, [&] {
            TypeInto(f.EditPrezzo, price);
            w.Click(f.ButtonAggiorna);
            EXPECT_TRUE(WaitUntil([&] { return !w.boxes.Texts.empty(); }));
            w.boxes.Texts.clear();
        });
    };
    w.OnManager([&](TGestioneLibrerie& m) {
        EXPECT_EQ(Rows(m), "MIA-P1 [Generico] [Presa] 5,55; ");
        updateBehind(m, "9,99");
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
        updateBehind(m, "4,44");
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

    // Deleted there ("Elimina", "Sì"): a price typed on its row afterwards
    // asks before the article comes back, and with "No" it stays deleted.
    w.boxes.Texts.clear();
    w.OnManager([&](TGestioneLibrerie& m) {
        behind(m, [&] {
            ChooseByMouse(f.ComboVoce, "MIA-P1");
            w.boxes.Answers = {"Sì"};
            w.Click(f.ButtonElimina);
            EXPECT_TRUE(WaitUntil([&] { return w.boxes.Texts.size() == 2; }));
            w.boxes.Texts.clear();
        });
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
