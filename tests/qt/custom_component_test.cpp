// The custom component as a person reaches it: an article of the default
// library's "Componenti personalizzati" picked in the main window's codes
// panel and placed with a click on "Rete" and on "Testa"; its form opened
// with a double click, its structure changed in the editor the form's
// "Struttura" opens, kept with "Ok"; then the network it stands in
// calculated from the pages "Calcoli rete" and "Calcoli canali".
// Screenshots in test-artefacts/: custom-component-*.png.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <algorithm>
#include <filesystem>
#include <functional>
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
#include "qt/menu_clicks.h"
#include "qt/qt_test_support.h"
#include "support/default_library_folder.h"
#include "support/globals_fixture.h"
#include "support/program_fixture.h"
#include "view/draw_window.h"

using qttest::ClickSquare;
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
            folder = DefaultLibraryFolder();
        }
        for (const char* name : {"Varne.alb", "Default.sel"})
            std::filesystem::copy_file(folder + "/" + name, program.Dir().File(name),
                                       std::filesystem::copy_options::overwrite_existing);
        form = &program.Start();
        qttest::EndSplash(*form);
        Settle();
        bar = WindowOf(form)->findChild<QMenuBar*>();
        // The palette and the codes panel shown from the menu, as a person
        // does at the first start.
        if (bar && !WindowOf(form->Palette)->isVisible()) qttest::ClickMenu(bar, "&Visualizza", "&Barra Strumenti");
        if (bar && !WindowOf(form->CodesPanel)->isVisible()) qttest::ClickMenu(bar, "&Visualizza", "Pannello codici");
    }
    std::string folder;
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

}  // namespace

// Placement from the codes panel: "CP-1-2" picked under the default
// library's "Componenti personalizzati" makes the palette's (hidden) custom
// tool the current one, and a click on an empty square of "Rete", then of
// "Testa", places the component with the article's ports, structure,
// symbol, code and price.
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
        qttest::SaveShot(&form, (std::string("custom-component-placed-") + place.page + ".png").c_str());
    }
}
