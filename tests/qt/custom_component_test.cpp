// The custom component as a person reaches it: an article of the default
// library's "Componenti personalizzati" picked in the main window's codes
// panel and placed with a click on "Rete" and on "Testa", its symbol drawn
// there; its form opened with a double click, its structure changed in the
// editor the form's "Struttura" opens and kept with "Ok"; the network it
// stands in calculated on "Calcoli rete" and "Calcoli canali" as its
// structure gives. Screenshots in test-artefacts/: custom-component-*.png.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "cells/component_data.h"
#include "cells/custom_cell.h"
#include "cells/library_cells.h"
#include "core/globals.h"
#include "core/libraries.h"
#include "core/options.h"
#include "dialogs/codes_palette.h"
#include "dialogs/component_palette.h"
#include "dialogs/custom_editor.h"
#include "document/grid.h"
#include "document/project.h"
#include "qt/codes_panel_steps.h"
#include "qt/designed_project.h"
#include "qt/drawing_steps.h"
#include "support/design_components.h"
#include "qt/menu_clicks.h"
#include "qt/qt_test_support.h"
#include "support/custom_cells.h"
#include "support/library_program.h"
#include "support/globals_fixture.h"
#include "support/program_fixture.h"
#include "view/draw_window.h"

using qttest::ClickSquare;
using qttest::ClickTool;
using qttest::PickArticle;
using qttest::Settle;
using qttest::WaitUntil;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

// The program started as a person starts it, with the default library in
// its folder from the first moment; past the splash.
struct TProgramWithLibrary {
    TProgramWithLibrary() {
        {
            // The library is written once, with program-wide objects of its own.
            ScopedGlobals writing;
            CopyDefaultLibrary(program);
        }
        form = &program.Start();
        qttest::EndSplash(*form);
        Settle();
        bar = WindowOf(form)->findChild<QMenuBar*>();
        // The palette and the codes panel shown from the menu, as a person
        // does at the first start.
        if (bar && !WindowOf(form->Palette)->isVisible()) qttest::ClickMenu(bar, "&Visualizza", "&Barra Strumenti");
        if (bar && !WindowOf(form->CodesPanel)->isVisible()) qttest::ClickMenu(bar, "&Visualizza", "Pannello codici");
    }
    ScopedProgram program{false};
    TAntenne* form = nullptr;
    QMenuBar* bar = nullptr;
};

// The parts of a structure, one "type code@column,row code" each, in reading order.
std::string Parts(const TCellGrid& structure) {
    std::string out;
    for (int32_t c = 0; c < structure.Columns; ++c)
        for (int32_t r = 0; r < structure.Rows; ++r)
            if (TCella* cell = structure.CellAt(c, r); cell && cell->Column == c && cell->Row == r)
                out += std::to_string(cell->TypeCode) + "@" + std::to_string(c) + "," + std::to_string(r) + " " +
                       cell->Code + "; ";
    return out;
}

// The article of the default library with that code, as the file holds it.
std::unique_ptr<TCella> Article(const char* code) {
    TLibreria* library = Librerie->Find(DefaultLibraryName);
    if (!library || !library->Open(false)) return nullptr;
    std::unique_ptr<TCella> cell = ReadLibraryCell(*library, code);
    library->Close();
    return cell;
}

// The custom-component editor in front, or null.
TDatiCellaCustom* EditorInFront() {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* editor = dynamic_cast<TDatiCellaCustom*>(Screen->Forms(i)); editor && qttest::InFront(editor))
            return editor;
    return nullptr;
}

// Whether a vertical line is painted in the image at column x (give or
// take a pixel) from y0 to y1: every point of it dark.
bool VerticalLineAt(const QImage& image, int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
        bool dark = false;
        for (int dx = -1; dx <= 1 && !dark; ++dx) dark = qGray(image.pixel(x + dx, y)) < 128;
        if (!dark) return false;
    }
    return true;
}

// Whether the box of a placed custom component's symbol shows on the
// drawing: the left and right sides of its rectangle, a quarter of a square
// inside the footprint, along the middle of its height.
bool SymbolBoxShown(TDrawWindow* drawing, const TCellaCustom& cell) {
    const QImage image = WidgetOf(drawing)->grab().toImage();
    const TRect first = drawing->CellRect(cell.Column, cell.Row);
    const TRect last =
        drawing->CellRect(cell.Column + cell.FootprintColumns - 1, cell.Row + cell.FootprintRows - 1);
    const int quarter = first.Width() / 4;
    const int top = (first.Top + first.Bottom) / 2, bottom = (last.Top + last.Bottom) / 2;
    return VerticalLineAt(image, first.Left + quarter, top, bottom) &&
           VerticalLineAt(image, last.Right - quarter, top, bottom);
}

// The lines of a page's report, once its tab, or the menu item that shows
// it, has filled it.
std::vector<std::string> ReportLines(TRichEdit* report) {
    EXPECT_TRUE(WaitUntil([&] { return report->Lines->Count() > 0; }));
    Settle();
    std::vector<std::string> lines;
    for (int i = 0; i < report->Lines->Count(); ++i) lines.push_back(report->Lines->Strings(i));
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
        fields.push_back(Trim(AnsiString(line.substr(from, tab - from))));
        from = tab + 1;
    }
    fields.push_back(Trim(AnsiString(line.substr(from))));
    return fields;
}

// The figures of the first row of "Calcoli rete" whose label is that, one per band.
std::vector<std::string> ReportRow(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& line : lines) {
        std::vector<std::string> fields = Fields(line);
        if (fields.empty() || fields[0] != label) continue;
        fields.erase(fields.begin());
        fields.erase(std::remove(fields.begin(), fields.end(), std::string()), fields.end());
        return fields;
    }
    return {};
}

// "S Min." of every channel row of "Calcoli canali", by component and channel ("P1 5").
std::map<std::string, double> ChannelLevels(const std::vector<std::string>& lines) {
    std::map<std::string, double> levels;
    std::string component;
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() < 8 || fields[2].empty() || fields[2].back() != ':') continue;
        if (!fields[0].empty()) component = fields[0].substr(0, fields[0].size() - 1);
        levels[component + " " + fields[2].substr(0, fields[2].size() - 1)] = StrToFloat(AnsiString(fields[7]));
    }
    return levels;
}

// In the editor, on "Struttura": the splitter of the article's structure
// erased and the two-way end tap GDN-2-10 picked in the lent codes panel
// placed in its square, the circuit then checked with "Avanti >>"; whether
// all of it went as it should.
bool ReplaceSplitter(TDatiCellaCustom& editor) {
    Settle();
    EXPECT_EQ(editor.DrawWindow->Grid(), &editor.StructureGrid);
    if (!editor.Palette || !editor.CodesPanel) {
        ADD_FAILURE() << "no palette lent to the editor";
        return false;
    }
    // The editor opens showing the circuit, at the top left of its grid.
    if (editor.DrawWindow->CellRect(1, 1).IsEmpty()) {
        ADD_FAILURE() << "the circuit is not in view";
        return false;
    }
    TCella* splitter = editor.StructureGrid.CellAt(1, 1);
    EXPECT_TRUE(splitter && splitter->Code == "GS-2");
    ClickTool(editor.Palette, "BEraser");
    ClickSquare(editor.DrawWindow, 1, 1);
    EXPECT_EQ(editor.StructureGrid.CellAt(1, 1), nullptr);
    PickArticle(editor.CodesPanel, DefaultLibraryName, "GDN-2-10");
    ClickSquare(editor.DrawWindow, 1, 1);
    TCella* tap = editor.StructureGrid.CellAt(1, 1);
    EXPECT_TRUE(tap && tap->Code == "GDN-2-10");
    qttest::SaveShot(&editor, "custom-component-editor.png");
    QTest::mouseClick(WidgetOf(editor.BAvanti), Qt::LeftButton);
    Settle();
    EXPECT_EQ(editor.BAvanti->Caption.Get(), "<< Indietro");
    return tap && editor.BAvanti->Caption.Get() == "<< Indietro";
}

// The placed component's form, opened with a double click: "Struttura"
// opens the editor, where the structure is changed (ReplaceSplitter) and
// kept with "Ok", then the form's "Ok" (each left with "Annulla" when the
// change did not go through). The lent panels stand again where they
// stood in the main window.
void ChangeStructure(TAntenne& form, TCellaCustom& placed) {
    TDrawWindow* drawing = form.DrawWindow;
    ClickTool(form.Palette, "BArrow");
    const QRect codesBefore = WindowOf(form.CodesPanel)->geometry();
    const QRect paletteBefore = WindowOf(form.Palette)->geometry();
    TDatiComponenti* data = DatiComponenti;
    bool edited = false, closed = false;
    qttest::WhenInFront(data, [&] {
        Settle();
        EXPECT_TRUE(data->ButtonStruttura->Visible.Get());
        qttest::WhenShown("the editor", [] { return EditorInFront() != nullptr; }, [&] {
            TDatiCellaCustom& editor = *EditorInFront();
            edited = ReplaceSplitter(editor);
            QTest::mouseClick(WidgetOf(edited ? editor.BOk : editor.BAnnulla), Qt::LeftButton);
        });
        QTest::mouseClick(WindowOf(data->ButtonStruttura), Qt::LeftButton);
        Settle();
        closed = true;
        QTest::mouseClick(WindowOf(edited ? data->ButtonOk : data->ButtonAnnulla), Qt::LeftButton);
    });
    qttest::DoubleClickCell(drawing, placed);
    ASSERT_TRUE(WaitUntil([&] { return closed && !data->Visible; }));
    ASSERT_TRUE(edited);
    EXPECT_EQ(WindowOf(form.CodesPanel)->geometry(), codesBefore);
    EXPECT_EQ(WindowOf(form.Palette)->geometry(), paletteBefore);
    EXPECT_EQ(Parts(*placed.Structure), "53@0,1 2; 52@1,0 1; 49@1,1 GDN-2-10; 53@2,1 1; ");
}

}  // namespace

// Placement from the codes panel: "CP-1-2" picked under the default
// library's "Componenti personalizzati" makes the palette's (hidden) custom
// tool the current one, and a click on an empty square of "Rete", then of
// "Testa", places the component with the article's ports, structure,
// symbol, code and price; the box of its symbol shows on the drawing.
TEST(QtCustomComponent, CustomComponentFromTheLibrary) {
    TProgramWithLibrary started;
    TAntenne& form = *started.form;
    ASSERT_NE(started.bar, nullptr);
    ASSERT_TRUE(WindowOf(form.CodesPanel)->isVisible());
    ASSERT_TRUE(WindowOf(form.Palette)->isVisible());
    const std::unique_ptr<TCella> article = Article("CP-1-2");
    ASSERT_NE(article, nullptr);
    auto* expected = dynamic_cast<TCellaCustom*>(article.get());
    ASSERT_NE(expected, nullptr);

    TDrawWindow* drawing = form.DrawWindow;
    const struct {
        const char* page;
        int32_t column, row;
    } places[] = {{PageRete, 37, 1}, {PageTesta, 30, 10}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.page);
        qttest::ClickTab(form, place.page);
        PickArticle(form.CodesPanel, DefaultLibraryName, "CP-1-2");
        EXPECT_EQ(form.Palette->CurrentTool(), CodeCustom);
        EXPECT_TRUE(form.Palette->TakeArticleData());
        drawing->LeftCol = std::max(0, place.column - 3);
        drawing->TopRow = std::max(0, place.row - 1);
        Settle();
        TGridData* grid = drawing->Grid();
        ASSERT_EQ(grid->CellAt(place.column, place.row), nullptr);
        ClickSquare(drawing, place.column, place.row);
        auto* placed = dynamic_cast<TCellaCustom*>(grid->CellAt(place.column, place.row));
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->Code, "CP-1-2");
        EXPECT_FLOAT_EQ(placed->Price, 6.70f);
        EXPECT_EQ(placed->NumInputs, 1);
        EXPECT_EQ(placed->NumOutputs, 2);
        EXPECT_EQ(placed->InputPoints, expected->InputPoints);
        EXPECT_EQ(placed->OutputPoints, expected->OutputPoints);
        EXPECT_EQ(placed->FootprintColumns, expected->FootprintColumns);
        EXPECT_EQ(placed->FootprintRows, expected->FootprintRows);
        EXPECT_EQ(Parts(*placed->Structure), Parts(*expected->Structure));
        EXPECT_EQ(GridOf(placed->Drawing.get())->Signs->Count(), GridOf(expected->Drawing.get())->Signs->Count());
        // The arrow taken again, as a person does once the part is placed.
        ClickTool(form.Palette, "BArrow");
        EXPECT_TRUE(SymbolBoxShown(drawing, *placed));
        qttest::SaveShot(&form, (std::string("custom-component-placed-") + place.page + ".png").c_str());
    }
}

// A staircase designed for its head end, its network deleted and drawn
// anew under the head-end terminal: "CP-1-2" from the codes panel, a
// terminal outlet GP-T1-T behind each of its outputs. Calculated as the
// article comes (its structure the splitter GS-2), then with the structure
// changed in the editor (the end tap GDN-2-10 in the splitter's place):
// "Calcoli rete" (from the menu "Calcoli") gives the outlets the
// attenuation of the structure's part plus the outlet's socket, and on
// "Calcoli canali" every channel at the outlets drops by the difference of
// the two parts.
TEST(QtCustomComponent, CustomComponentFromTheLibraryCalculated) {
    TProgramWithLibrary started;
    TAntenne& form = *started.form;
    QMenuBar* bar = started.bar;
    ASSERT_NE(bar, nullptr);
    TAutoProgetto* wizard = form.Wizard;
    qttest::ClickMenu(bar, "S&trumenti", "Autoprogetto", wizard,
                      [wizard] { DesignStaircase(*wizard, DefaultLibraryName, 2, 10); });
    ASSERT_TRUE(WaitUntil([&] { return !WindowOf(wizard)->isVisible(); }));
    Settle();
    TProgetto& project = *form.CurrentProject;
    ASSERT_EQ(project.Step, 2);
    qttest::StepWithFine(form);
    ASSERT_EQ(project.Step, 1);
    qttest::ClickTab(form, PageRete);
    ASSERT_NO_FATAL_FAILURE(qttest::DeleteAllBut(form, 0));
    ASSERT_FALSE(project.NetworkGrid->HasComponents());

    TDrawWindow* drawing = form.DrawWindow;
    TGridData* grid = drawing->Grid();
    drawing->LeftCol = 34;
    drawing->TopRow = 0;
    Settle();
    // The head-end terminal's first line comes down column 37.
    PickArticle(form.CodesPanel, DefaultLibraryName, "CP-1-2");
    ClickSquare(drawing, 37, 1);
    auto* placed = dynamic_cast<TCellaCustom*>(grid->CellAt(37, 1));
    ASSERT_NE(placed, nullptr);
    // Its outputs leave downwards from its two bottom squares.
    PickArticle(form.CodesPanel, DefaultLibraryName, "GP-T1-T");
    ClickSquare(drawing, 37, 3);
    ClickSquare(drawing, 38, 3);
    qttest::SaveShot(&form, "custom-component-network.png");

    struct TResults {
        std::vector<std::string> attenuation;
        std::map<std::string, double> channels;
    };
    const auto calculate = [&] {
        qttest::StepWithFine(form);
        EXPECT_EQ(project.Step, 2);
        TResults r;
        qttest::ChooseFromMenu(bar, "&Calcoli", {"&Attenuazione alle prese"});
        EXPECT_EQ(form.SelectedPage(), PageCalcoliRete);
        const std::vector<std::string> network = ReportLines(form.ReteReport.Report);
        r.attenuation = ReportRow(network, "Att. Min.");
        EXPECT_EQ(ReportRow(network, "Att. Max."), r.attenuation);
        qttest::ClickTab(form, PageCalcoliCanali);
        r.channels = ChannelLevels(ReportLines(form.CanaliReport.Report));
        qttest::SaveShot(&form, "custom-component-channels.png");
        qttest::StepWithFine(form);
        EXPECT_EQ(project.Step, 1);
        qttest::ClickTab(form, PageRete);
        return r;
    };

    // Bands: C. Rit, b. I, FM, b. III, b. IV, b. V, then sat. 1 to sat. 5.
    // The splitter GS-2: 10 log10 2 = 3,0 dB plus its stage's excess, 0,5 dB
    // up to band III, 0,8 in bands IV and V, 1,0 1,2 1,4 1,6 1,8 in the
    // satellite bands; the outlet's socket 1,5 dB terrestrial, 2 satellite.
    const TResults asPlaced = calculate();
    EXPECT_EQ(asPlaced.attenuation, (std::vector<std::string>{"5", "5", "5", "5", "5,3", "5,3", "6", "6,2",
                                                              "6,4", "6,6", "6,8"}));
    ASSERT_FALSE(asPlaced.channels.empty());

    drawing->LeftCol = 34;
    drawing->TopRow = 0;
    Settle();
    ASSERT_NO_FATAL_FAILURE(ChangeStructure(form, *placed));

    // The end tap GDN-2-10: 10 dB terrestrial, 12 satellite; the socket as before.
    const TResults changed = calculate();
    EXPECT_EQ(changed.attenuation, (std::vector<std::string>{"11,5", "11,5", "11,5", "11,5", "11,5", "11,5", "14",
                                                             "14", "14", "14", "14"}));
    // The channels of band III (5, 7) lose 10 - 3,5 dB more at each outlet,
    // those of band IV (26, 30, 35) 10 - 3,8 dB.
    const std::map<std::string, double> drop = {{"5", 6.5}, {"7", 6.5}, {"26", 6.2}, {"30", 6.2}, {"35", 6.2}};
    ASSERT_EQ(changed.channels.size(), asPlaced.channels.size());
    for (const auto& [row, level] : changed.channels) {
        SCOPED_TRACE(row);
        const std::string channel = row.substr(row.find(' ') + 1);
        ASSERT_EQ(drop.count(channel), 1u);
        ASSERT_EQ(asPlaced.channels.count(row), 1u);
        EXPECT_NEAR(level, asPlaced.channels.at(row) - drop.at(channel), 0.011);
    }
}

// The palette lent to the editor is the main window's: a tool chosen there
// (the eraser, to take the structure's part out, or the line tool) serves
// the editor's grids only. The editor and the form closed, "Rete" has back
// the arrow it had: a double click on the component opens its form again,
// and the component stays where it is.
TEST(QtCustomComponent, EditorToolStaysInTheEditor) {
    TProgramWithLibrary started;
    TAntenne& form = *started.form;
    ASSERT_TRUE(WindowOf(form.Palette)->isVisible());
    TDrawWindow* drawing = form.DrawWindow;
    qttest::ClickTab(form, PageRete);
    constexpr int32_t column = 37, row = 1;
    drawing->LeftCol = column - 3;
    drawing->TopRow = 0;
    Settle();
    TGridData* grid = drawing->Grid();
    ASSERT_EQ(grid->CellAt(column, row), nullptr);
    PickArticle(form.CodesPanel, DefaultLibraryName, "CP-1-2");
    ClickSquare(drawing, column, row);
    ASSERT_NE(dynamic_cast<TCellaCustom*>(grid->CellAt(column, row)), nullptr);
    ClickTool(form.Palette, "BArrow");
    TDatiComponenti* data = DatiComponenti;

    for (const char* tool : {"BEraser", "BLineaGrafica"}) {
        SCOPED_TRACE(tool);
        // The component's form, "Struttura", the tool chosen in the editor
        // and used on the circuit's part; the editor and the form closed.
        bool used = false, closed = false;
        qttest::WhenInFront(data, [&] {
            Settle();
            qttest::WhenShown(
                "the editor", [] { return EditorInFront() != nullptr; },
                [&] {
                    TDatiCellaCustom& editor = *EditorInFront();
                    Settle();
                    ClickTool(editor.Palette, tool);
                    ClickSquare(editor.DrawWindow, 1, 1);
                    used = editor.Palette->CurrentTool() != ToolArrow;
                    if (std::string(tool) == "BEraser") EXPECT_EQ(editor.StructureGrid.CellAt(1, 1), nullptr);
                    QTest::mouseClick(WidgetOf(editor.BAnnulla), Qt::LeftButton);
                });
            QTest::mouseClick(WindowOf(data->ButtonStruttura), Qt::LeftButton);
            Settle();
            closed = true;
            QTest::mouseClick(WindowOf(data->ButtonAnnulla), Qt::LeftButton);
        });
        qttest::DoubleClickCell(drawing, *grid->CellAt(column, row));
        ASSERT_TRUE(WaitUntil([&] { return closed && !data->Visible; }));
        ASSERT_TRUE(used);
        EXPECT_EQ(form.Palette->CurrentTool(), ToolArrow);

        // The next double click on the component opens its form.
        bool opened = false;
        qttest::WhenInFront(data, [&] {
            opened = true;
            Settle();
            QTest::mouseClick(WindowOf(data->ButtonAnnulla), Qt::LeftButton);
        });
        qttest::DoubleClickCell(drawing, *grid->CellAt(column, row));
        EXPECT_TRUE(WaitUntil([&] { return opened && !data->Visible; }));
        qttest::SaveShot(&form, (std::string("custom-component-tool-back-") + tool + ".png").c_str());
        ASSERT_NE(dynamic_cast<TCellaCustom*>(grid->CellAt(column, row)), nullptr) << "the component is gone";
    }
}

// The program started afresh, as every start leaves the main window: no
// palette and no codes panel shown there. A custom component's form,
// "Struttura": the editor shows both all the same, and with them a part is
// placed on the circuit and the circuit's splitter erased, with the mouse.
// The main window's display options stay as they were, and so its panels.
TEST(QtCustomComponent, EditorUsableAfterAFreshStart) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    qttest::EndSplash(form);
    Settle();
    ASSERT_EQ(program.Stored("BarraStrumenti"), "0");
    ASSERT_EQ(program.Stored("PannelloCodici"), "0");
    ASSERT_FALSE(WindowOf(form.Palette)->isVisible());
    ASSERT_FALSE(WindowOf(form.CodesPanel)->isVisible());
    TDrawWindow* drawing = form.DrawWindow;
    TGridData* grid = drawing->Grid();
    ASSERT_EQ(grid, form.CurrentProject->NetworkGrid);
    constexpr int32_t column = 37, row = 1;
    ASSERT_TRUE(grid->InsertCell(MakeCustomSplitter(grid, column, row), false, 0));
    drawing->LeftCol = column - 3;
    drawing->TopRow = 0;
    Settle();
    TDatiComponenti* data = DatiComponenti;

    bool panelsShown = false, closed = false;
    std::string placed, left;
    qttest::WhenInFront(data, [&] {
        Settle();
        qttest::WhenShown(
            "the editor", [] { return EditorInFront() != nullptr; },
            [&] {
                TDatiCellaCustom& editor = *EditorInFront();
                Settle();
                ASSERT_EQ(editor.DrawWindow->Grid(), &editor.StructureGrid);
                panelsShown = editor.Palette && editor.CodesPanel && WindowOf(editor.Palette)->isVisible() &&
                              WindowOf(editor.CodesPanel)->isVisible();
                qttest::SaveShot(&editor, "custom-editor-fresh-start.png");
                if (panelsShown) {
                    // A splitter of the palette on an empty square, then
                    // the circuit's own splitter erased.
                    ASSERT_EQ(editor.StructureGrid.CellAt(3, 3), nullptr);
                    ClickTool(editor.Palette, "BDivisore3");
                    ClickSquare(editor.DrawWindow, 3, 3);
                    placed = Parts(editor.StructureGrid);
                    ClickTool(editor.Palette, "BEraser");
                    ClickSquare(editor.DrawWindow, 1, 1);
                    left = Parts(editor.StructureGrid);
                }
                QTest::mouseClick(WidgetOf(editor.BAnnulla), Qt::LeftButton);
            });
        QTest::mouseClick(WindowOf(data->ButtonStruttura), Qt::LeftButton);
        Settle();
        closed = true;
        QTest::mouseClick(WindowOf(data->ButtonAnnulla), Qt::LeftButton);
    });
    qttest::DoubleClickCell(drawing, *grid->CellAt(column, row));
    ASSERT_TRUE(WaitUntil([&] { return closed && !data->Visible; }));
    EXPECT_TRUE(panelsShown) << "the editor shows no palette or no codes panel";
    EXPECT_EQ(placed, "53@0,1 2; 52@1,0 1; 3@1,1 ; 53@2,1 1; 3@3,3 ; ");
    EXPECT_EQ(left, "53@0,1 2; 52@1,0 1; 53@2,1 1; 3@3,3 ; ");

    // The main window as it was: its options, its settings, its panels.
    EXPECT_FALSE(Opzioni->showToolbar);
    EXPECT_FALSE(Opzioni->showCodesPanel);
    EXPECT_EQ(program.Stored("BarraStrumenti"), "0");
    EXPECT_EQ(program.Stored("PannelloCodici"), "0");
    EXPECT_FALSE(WindowOf(form.Palette)->isVisible());
    EXPECT_FALSE(WindowOf(form.CodesPanel)->isVisible());
    EXPECT_TRUE(WindowOf(&form)->isAncestorOf(WindowOf(form.Palette)));
    EXPECT_EQ(form.Palette->DrawWindow, drawing);
}
