// A custom component of the default library, placed on "Rete" from the
// codes panel, its symbol widened in its editor and kept as an article of
// the person's own library with "Aggiungi" of its form: the article carries
// ports, structure, symbol and price; the project saved and opened again
// holds the component whole; the article placed again from the codes panel
// is the one kept; each shows its symbol's box on the drawing; the estimate
// prices it and the component list names it. Screenshots in
// test-artefacts/: custom-component-placed-again.png, custom-component-estimate.png.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/estimate_page.h"
#include "app/main_form.h"
#include "cells/component_data.h"
#include "cells/custom_cell.h"
#include "cells/library_cells.h"
#include "core/libraries.h"
#include "dialogs/codes_palette.h"
#include "dialogs/component_palette.h"
#include "dialogs/custom_editor.h"
#include "document/grid.h"
#include "document/project.h"
#include "document/signs.h"
#include "platform/classes.h"
#include "qt/codes_panel_steps.h"
#include "qt/designed_project.h"
#include "qt/drawing_steps.h"
#include "qt/menu_clicks.h"
#include "qt/qt_test_support.h"
#include "view/draw_window.h"

using qttest::ChooseByMouse;
using qttest::ChooseFromMenu;
using qttest::Settle;
using qttest::TypeInto;
using qttest::WaitUntil;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

void Click(TControl* button) {
    ASSERT_TRUE(button->Enabled);
    QTest::mouseClick(WindowOf(button), Qt::LeftButton);
    Settle();
}

// A grid's record as the file holds it.
std::string GridBytes(TCellGrid& grid) {
    TMemoryStream s;
    grid.Save(s, CurrentVersion);
    return s.Bytes();
}

// What makes a custom component the one it is, side by side for a check.
std::string Whole(TCella& cell) {
    auto* custom = dynamic_cast<TCellaCustom*>(&cell);
    if (!custom) return "not a custom component";
    std::ostringstream out;
    out << custom->Code << " [" << custom->Description << "] " << FormatFloat("0.00", custom->Price) << " "
        << custom->NumInputs << "x" << custom->NumOutputs << " " << custom->FootprintColumns << "x"
        << custom->FootprintRows << " ports";
    for (const TPuntoPorta& p : custom->InputPoints)
        out << " i" << p.Column << "," << p.Row << "," << int(p.Side);
    for (const TPuntoPorta& p : custom->OutputPoints)
        out << " o" << p.Column << "," << p.Row << "," << int(p.Side);
    return out.str();
}

// The custom component standing at a square of a grid.
TCellaCustom* CustomAt(TGridData& grid, int32_t column, int32_t row) {
    return dynamic_cast<TCellaCustom*>(grid.CellAt(column, row));
}

// The form of that class in front, if one is.
template <class Form>
Form* InFront() {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<Form*>(Screen->Forms(i)); f && qttest::InFront(f)) return f;
    return nullptr;
}

// The lines of a PDF's text, blanks collapsed.
std::vector<std::string> PdfLines(const std::string& file) {
    std::vector<std::string> lines;
    std::istringstream in(qttest::Shell("pdftotext -layout '" + file + "' - 2>&1"));
    for (std::string l; std::getline(in, l);) lines.push_back(qttest::Collapsed(l));
    return lines;
}

struct TStoreSteps {
    ScopedProgram program;
    TAntenne* form = qttest::StartDesigned(program, 2, 10);
    QMenuBar* bar = WindowOf(form)->findChild<QMenuBar*>();
    qttest::TBoxAnswers boxes;
    const std::string library = program.Dir().File("Mia.alb");

    TGridData& Network() { return *form->CurrentProject->NetworkGrid; }

    // The palette and the codes panel shown from the menu, as a person does
    // at the first start.
    void ShowPanels() {
        if (!WindowOf(form->Palette)->isVisible()) qttest::ClickMenu(bar, "&Visualizza", "&Barra Strumenti");
        if (!WindowOf(form->CodesPanel)->isVisible())
            qttest::ClickMenu(bar, "&Visualizza", "Pannello codici");
    }

    // The end outlets of the lines, upright, with two columns free beside
    // them and below: where a component can take an outlet's place.
    std::vector<TCella*> LineEnds() {
        TGridData& grid = Network();
        std::vector<TCella*> ends;
        for (TCella* c = grid.Anchor; c; c = c->NextCell) {
            if (c->TypeCode != CodeTerminatedOutlet || c->Orientation != 0) continue;
            bool free = true;
            for (int32_t dc = 0; dc < 3 && free; ++dc)
                for (int32_t dr = 0; dr <= 3 && free; ++dr)
                    free = (dc == 0 && dr == 0) || !grid.CellAt(c->Column + dc, c->Row + dr);
            if (free) ends.push_back(c);
        }
        return ends;
    }

    // The drawing scrolled, as with its scroll bars, until the square and
    // three more each way are in view.
    void Show(int32_t column, int32_t row) {
        TDrawWindow* drawing = form->DrawWindow;
        if (drawing->CellRect(column, row).IsEmpty() || drawing->CellRect(column + 3, row + 3).IsEmpty()) {
            drawing->LeftCol = std::max(0, column - 2);
            drawing->TopRow = std::max(0, row - 2);
            Settle();
        }
    }

    // An article picked in the codes panel and placed on "Rete" with a
    // click on that square; the cell placed there.
    TCella* Place(const std::string& libraryName, const std::string& code, int32_t column, int32_t row) {
        qttest::ClickTab(*form, PageRete);
        qttest::PickArticle(form->CodesPanel, libraryName, code);
        Show(column, row);
        EXPECT_EQ(Network().CellAt(column, row), nullptr);
        qttest::ClickSquare(form->DrawWindow, column, row);
        return Network().CellAt(column, row);
    }

    // An end outlet taken away (the arrow, a click on it, Canc) and a custom
    // article placed in its place, an end outlet of the same article on
    // each of its two outputs; the component placed.
    TCellaCustom* PlaceInsteadOf(TCella* outlet, const std::string& libraryName, const std::string& code) {
        const int32_t column = outlet->Column, row = outlet->Row;
        const std::string outletCode = outlet->Code;
        qttest::ClickTab(*form, PageRete);
        qttest::ClickTool(form->Palette, "BArrow");
        Show(column, row);
        qttest::ClickSquare(form->DrawWindow, column, row);
        QTest::keyClick(WidgetOf(form->DrawWindow), Qt::Key_Delete);
        Settle();
        EXPECT_EQ(Network().CellAt(column, row), nullptr) << "the outlet is still there";
        auto* placed = dynamic_cast<TCellaCustom*>(Place(libraryName, code, column, row));
        EXPECT_NE(placed, nullptr) << code;
        if (!placed) return nullptr;
        for (int32_t k = 0; k < 2; ++k)
            EXPECT_NE(Place(DefaultLibraryName, outletCode, column + k, row + 2), nullptr);
        return CustomAt(Network(), column, row);
    }

    // Whether the component shows the figures of its symbol on the drawing:
    // the middle of each side of its first figure, a box, drawn dark.
    std::string BoxShown(const TCellaCustom& cell) {
        TSegnoGrafico* box = GridOf(cell.Drawing.get())->Signs->head;
        if (!box || box->Kind != SignRectangle) return "no box in the symbol";
        Show(cell.Column, cell.Row);
        TDrawWindow* drawing = form->DrawWindow;
        const TRect square = drawing->CellRect(cell.Column, cell.Row);
        const double zoom = static_cast<double>(square.Width()) / SquarePixels;
        const QImage image = WidgetOf(drawing)->grab().toImage();
        const auto dark = [&](double x, double y) {
            const int px = square.Left + static_cast<int>(std::lround(x * zoom));
            const int py = square.Top + static_cast<int>(std::lround(y * zoom));
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    if (image.rect().contains(px + dx, py + dy) && qGray(image.pixel(px + dx, py + dy)) < 100)
                        return true;
            return false;
        };
        const double midX = (box->X1 + box->X2) / 2.0, midY = (box->Y1 + box->Y2) / 2.0;
        std::string missing;
        if (!dark(midX, box->Y1)) missing += " top";
        if (!dark(box->X2, midY)) missing += " right";
        if (!dark(midX, box->Y2)) missing += " bottom";
        if (!dark(box->X1, midY)) missing += " left";
        return missing.empty() ? "shown" : "not drawn:" + missing;
    }

    // The component's form, opened with the arrow and a double click on its
    // square; body runs in it and answers the button that closes it.
    void OnForm(TCella& cell, const std::function<TButton*(TDatiComponenti&)>& body) {
        qttest::ClickTool(form->Palette, "BArrow");
        qttest::ShowCell(form->DrawWindow, cell);
        TDatiComponenti& f = *DatiComponenti;
        bool seen = false;
        qttest::WhenInFront(&f, [&] {
            Settle();
            TButton* closing = body(f);
            seen = true;
            if (closing) QTest::mouseClick(WindowOf(closing), Qt::LeftButton);
        });
        qttest::DoubleClickCell(form->DrawWindow, cell);
        EXPECT_TRUE(WaitUntil([&] { return seen && !f.Visible; }));
        Settle();
    }

    // "Struttura" of the form: its editor's symbol widened to columns by
    // rows through "Visualizza > Cambia dimensioni", then "Ok".
    void ResizeSymbol(TDatiComponenti& f, const char* columns, const char* rows) {
        bool done = false;
        qttest::WhenShown(
            "the custom-component editor", [] { return InFront<TDatiCellaCustom>() != nullptr; },
            [&] {
                Settle();
                TDatiCellaCustom* editor = InFront<TDatiCellaCustom>();
                auto* editorBar = WindowOf(editor)->findChild<QMenuBar*>();
                ASSERT_NE(editorBar, nullptr);
                qttest::WhenShown(
                    "the size dialog", [] { return InFront<TCambiaDimensioni>() != nullptr; },
                    [&] {
                        Settle();
                        TCambiaDimensioni* d = InFront<TCambiaDimensioni>();
                        TypeInto(d->EColonne, columns);
                        TypeInto(d->ERighe, rows);
                        QTest::mouseClick(WidgetOf(d->BOk), Qt::LeftButton);
                    });
                ChooseFromMenu(editorBar, "&Visualizza", {"Cambia dimensioni"});
                EXPECT_TRUE(WaitUntil([] { return InFront<TDatiCellaCustom>() != nullptr; }));
                QTest::mouseClick(WidgetOf(editor->BOk), Qt::LeftButton);
                done = true;
            });
        Click(f.ButtonStruttura);
        EXPECT_TRUE(WaitUntil([&] { return done && InFront<TDatiCellaCustom>() == nullptr; }));
        // The offscreen platform makes no window active when a modal one
        // closes; on a desktop the form is, and takes the clicks.
        WindowOf(&f)->activateWindow();
        Settle();
    }

    // The estimate's row of a code, its columns joined by " | ".
    std::string EstimateRow(const std::string& code) {
        qttest::ClickTab(*form, PagePreventivo);
        TStringGrid* grid = form->EstimatePage->GridPreventivo;
        for (int r = 1; r < grid->RowCount; ++r) {
            if (Trim(grid->Cells[0][r]) != code) continue;
            std::string row;
            for (int c = 0; c < grid->ColCount; ++c) row += (c ? " | " : "") + Trim(grid->Cells[c][r]);
            return row;
        }
        return "no row " + code;
    }

    // "Stampa > Elenco componenti di rete" to a PDF file: its lines that
    // name the code, in order.
    std::vector<std::string> ListedRows(const std::string& code) {
        const std::string pdf = qttest::FreshArtefact("custom-component-list.pdf");
        qttest::AnswerPrintDialogWithPdf(pdf);
        ChooseFromMenu(bar, "&Stampa", {"Elenco componenti di ret&e"});
        EXPECT_TRUE(WaitUntil([&] { return FileExists(pdf); }));
        std::vector<std::string> rows;
        for (const std::string& line : PdfLines(pdf))
            if (line.find(" " + code + " ") != std::string::npos) rows.push_back(Trim(line));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

}  // namespace

// A new library made with File > "Nuova libreria"; CP-1-2 placed instead
// of a line's end outlet, with two end outlets on its outputs; its form
// widens its symbol and adds it to the new library as MIO-CP; the project
// saved and opened; MIO-CP placed from the new library instead of another
// end outlet; "Preventivo" and the network's component list.
TEST(QtCustomComponentStore, CustomComponentStoredAndPlacedAgain) {
    TStoreSteps s;
    ASSERT_NE(s.bar, nullptr);
    // File > Nuova libreria: "Mia".
    qttest::AtTheFileDialog(nullptr, nullptr, s.library);
    ChooseFromMenu(s.bar, "&File", {"Nuova &libreria"});
    ASSERT_TRUE(FileExists(s.library));
    ASSERT_NE(Librerie->Find("Mia"), nullptr);

    // Back to the drawing, and CP-1-2 of the default library placed in
    // the place of a line's end outlet.
    qttest::StepWithFine(*s.form);
    ASSERT_EQ(s.form->CurrentProject->Step, 1);
    s.ShowPanels();
    const std::vector<TCella*> ends = s.LineEnds();
    ASSERT_GE(ends.size(), 2u);
    const int32_t secondColumn = ends[1]->Column, secondRow = ends[1]->Row;
    TCellaCustom* placed = s.PlaceInsteadOf(ends[0], DefaultLibraryName, "CP-1-2");
    ASSERT_NE(placed, nullptr);
    const int32_t column = placed->Column, row = placed->Row;
    const std::unique_ptr<TCella> article = GetLibraryCell(*Librerie, DefaultLibraryName, "CP-1-2");
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(Whole(*placed), Whole(*article));
    EXPECT_EQ(s.BoxShown(*placed), "shown");

    // Its form: the symbol widened to three columns, then kept in "Mia"
    // with a code, a description and a price of its own, and "Ok".
    s.OnForm(*placed, [&](TDatiComponenti& f) {
        EXPECT_TRUE(f.ButtonStruttura->Visible);
        s.ResizeSymbol(f, "3", "2");
        ChooseByMouse(f.ComboLibreria, "Mia");
        TypeInto(f.EditCodice, "MIO-CP");
        TypeInto(f.EditDescrizione, "Partitore mio");
        TypeInto(f.EditPrezzo, "12,34");
        Click(f.ButtonAggiungi);
        EXPECT_TRUE(WaitUntil([&] { return !s.boxes.Texts.empty(); }));
        EXPECT_EQ(s.boxes.Texts,
                  std::vector<std::string>{"L'articolo MIO-CP è stato aggiunto alla libreria Mia."});
        s.boxes.Texts.clear();
        return f.ButtonOk;
    });
    placed = CustomAt(s.Network(), column, row);
    ASSERT_NE(placed, nullptr);
    const std::string whole = "MIO-CP [Partitore mio] 12,34 1x2 3x2 ports i0,0,0 o0,1,0 o1,1,0";
    EXPECT_EQ(Whole(*placed), whole);
    const std::string structure = GridBytes(*placed->Structure), symbol = GridBytes(*placed->Drawing);

    // The article on file is the component: ports, structure, symbol, price.
    {
        TLibreria reader;
        reader.fileName = s.library;
        ASSERT_TRUE(reader.Open(false));
        std::unique_ptr<TCella> article = ReadLibraryCell(reader, "MIO-CP");
        ASSERT_NE(article, nullptr);
        EXPECT_EQ(Whole(*article), whole);
        auto& custom = dynamic_cast<TCellaCustom&>(*article);
        EXPECT_EQ(GridBytes(*custom.Structure), structure);
        EXPECT_EQ(GridBytes(*custom.Drawing), symbol);
        EXPECT_EQ(article->Category, "Componenti personalizzati");
    }

    // Saved, and opened again: the component whole.
    const std::string project = s.program.Dir().File("Con componente mio.ant");
    qttest::SaveAsFromMenu(s.bar, project);
    ASSERT_EQ(s.form->CurrentProject->Name, project);
    qttest::OpenFromMenu(s.bar, project);
    placed = CustomAt(s.Network(), column, row);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(Whole(*placed), whole);
    EXPECT_EQ(GridBytes(*placed->Structure), structure);
    EXPECT_EQ(GridBytes(*placed->Drawing), symbol);
    EXPECT_EQ(s.BoxShown(*placed), "shown");

    // The article placed again from "Mia", in the place of another end
    // outlet: the one kept.
    if (s.form->CurrentProject->Step != 1) qttest::StepWithFine(*s.form);
    ASSERT_EQ(s.form->CurrentProject->Step, 1);
    TCellaCustom* again = s.PlaceInsteadOf(s.Network().CellAt(secondColumn, secondRow), "Mia", "MIO-CP");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Whole(*again), whole);
    EXPECT_EQ(GridBytes(*again->Structure), structure);
    EXPECT_EQ(GridBytes(*again->Drawing), symbol);
    EXPECT_EQ(s.BoxShown(*again), "shown");
    qttest::SaveShot(s.form, "custom-component-placed-again.png");

    // The estimate: one row of two pieces at its price; the component list
    // names both with the code.
    qttest::StepWithFine(*s.form);
    ASSERT_EQ(s.form->CurrentProject->Step, 2) << ::testing::PrintToString(s.boxes.Texts);
    EXPECT_EQ(s.EstimateRow("MIO-CP"), "MIO-CP | Personalizzato | " + placed->Brand +
                                           " | Partitore mio | 15 | pezzi | 2 | 12,34 | 24,68");
    qttest::SaveShot(s.form, "custom-component-estimate.png");
    std::vector<std::string> rows;
    for (const TCellaCustom* c : {placed, again})
        rows.push_back(c->GetShortCode() + " MIO-CP Personalizzato " + c->Brand + " Partitore mio");
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(s.ListedRows("MIO-CP"), rows);
    EXPECT_EQ(s.boxes.Texts, std::vector<std::string>{});
}
