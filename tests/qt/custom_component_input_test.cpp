// A custom component of the default library placed from the main window's
// codes panel, its form and its editor given what a person may mistype: an
// empty code, letters in number fields, a size below the ports, a structure
// whose circuit is broken. Each is refused with its message, and the placed
// component, its structure and symbol and what was typed elsewhere stay as
// they were; the person corrects and goes on. Screenshots:
// custom-input-*.png in test-artefacts/.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QMessageBox>
#include <functional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "cells/component_data.h"
#include "cells/custom_cell.h"
#include "core/globals.h"
#include "core/options.h"
#include "dialogs/codes_palette.h"
#include "dialogs/component_palette.h"
#include "dialogs/custom_editor.h"
#include "document/grid.h"
#include "document/signs.h"
#include "document/undo.h"
#include "platform/comctrls.h"
#include "qt/codes_panel_steps.h"
#include "qt/drawing_steps.h"
#include "qt/menu_clicks.h"
#include "qt/qt_test_support.h"
#include "support/library_program.h"
#include "view/draw_window.h"

using qttest::Settle;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

TCellaCustom* CustomAt(TGridData* grid, int32_t column, int32_t row) {
    return dynamic_cast<TCellaCustom*>(grid->CellAt(column, row));
}


// The form of that class in front, or null.
template <class Form>
Form* FormInFront() {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<Form*>(Screen->Forms(i)); f && qttest::InFront(f)) return f;
    return nullptr;
}

constexpr const char* NoRoom =
    "Il nuovo disegno del componente non trova posto nello schema: lo si riduca con \"Struttura\", "
    "oppure si annulli e si faccia spazio attorno al componente.";

// A click on a control of a form, as the mouse gives it.
void ClickOn(TControl* control) {
    QTest::mouseClick(WidgetOf(control), Qt::LeftButton);
    Settle();
}

// The text of an edit replaced as a person does: a click in it, everything
// selected, the new text typed, then Tab to leave it (unless not to leave).
void TypeInto(TEdit* edit, const std::string& text, bool leave = true) {
    QWidget* w = WidgetOf(edit);
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    if (text.empty())
        QTest::keyClick(w, Qt::Key_Delete);
    else
        QTest::keyClicks(w, QString::fromStdString(text));
    if (leave) QTest::keyClick(w, Qt::Key_Tab);
    Settle();
}

// A tool of the palette pressed with the mouse (a speed button has no
// window of its own: the click lands on its parent, over it).
void PressTool(TPannelloComponenti* palette, const char* name) {
    TSpeedButton* button = palette->ButtonNamed(name);
    ASSERT_NE(button, nullptr) << name;
    const TRect b = button->BoundsRect();
    QTest::mouseClick(WidgetOf(button->Parent), Qt::LeftButton, {},
                      QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
    Settle();
}

// The drawing scrolled to its top-left corner with the keys: a click on a
// square in view, then Home and the arrow up.
void ToTopLeft(TDrawWindow* drawing) {
    QWidget* view = WidgetOf(drawing);
    QTest::mouseClick(view, Qt::LeftButton, {}, qttest::Middle(drawing, drawing->LeftCol + 1, drawing->TopRow + 1));
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < 200 && (drawing->Row != 0 || drawing->TopRow != 0); ++i) QTest::keyClick(view, Qt::Key_Up);
    Settle();
    ASSERT_EQ(drawing->LeftCol, 0);
    ASSERT_EQ(drawing->TopRow, 0);
}

// "Struttura" of the form clicked, the symbol given that many columns with
// "Cambia dimensioni" (its rows kept), and the editor closed with "Ok" (or
// with "Annulla").
void ResizeInEditor(TDatiComponenti* form, int32_t columns, bool ok = true) {
    bool resized = false;
    qttest::WhenShown(
        "the editor", [] { return FormInFront<TDatiCellaCustom>() != nullptr; },
        [&resized, columns, ok] {
            TDatiCellaCustom* editor = FormInFront<TDatiCellaCustom>();
            const int32_t rows = editor->SymbolRows();
            qttest::WhenShown(
                "the size dialog", [] { return FormInFront<TCambiaDimensioni>() != nullptr; },
                [columns, rows] {
                    TCambiaDimensioni* dialog = FormInFront<TCambiaDimensioni>();
                    TypeInto(dialog->EColonne, std::to_string(columns));
                    TypeInto(dialog->ERighe, std::to_string(rows));
                    ClickOn(dialog->BOk);
                });
            qttest::ChooseFromMenu(WindowOf(editor)->findChild<QMenuBar*>(), "&Visualizza", {"Cambia dimensioni"});
            EXPECT_EQ(editor->SymbolColumns(), columns);
            resized = true;
            ClickOn(ok ? editor->BOk : editor->BAnnulla);
        });
    ClickOn(form->ButtonStruttura);
    EXPECT_TRUE(resized);
}

// What a grid holds, cell by cell, as text: type code and square of each.
std::string Contents(const TGridData& grid) {
    std::string out;
    for (int32_t c = 0; c < grid.Columns; ++c)
        for (int32_t r = 0; r < grid.Rows; ++r)
            if (const TCella* cell = grid.CellAt(c, r); cell && cell->Column == c && cell->Row == r)
                out += std::to_string(cell->TypeCode) + "@" + std::to_string(c) + "," + std::to_string(r) + " ";
    return out + std::to_string(grid.Columns) + "x" + std::to_string(grid.Rows);
}

// The placed component as a person would find it again: code, price, the
// structure and the symbol, its ports.
std::string Snapshot(TCellaCustom& cell) {
    std::string ports;
    for (const TPuntoPorta& p : cell.InputPoints)
        ports += "i" + std::to_string(p.Column) + "," + std::to_string(p.Row) + "," + std::to_string(p.Side) + " ";
    for (const TPuntoPorta& p : cell.OutputPoints)
        ports += "o" + std::to_string(p.Column) + "," + std::to_string(p.Row) + "," + std::to_string(p.Side) + " ";
    return std::string(cell.Code.c_str()) + " | " + std::to_string(cell.Price) + " | " +
           Contents(*GridOf(cell.Structure.get())) + " | " + Contents(*GridOf(cell.Drawing.get())) + " signs " +
           std::to_string(GridOf(cell.Drawing.get())->Signs->Count()) + " | " + ports;
}

}  // namespace

TEST(CustomComponentBadInput, RefusedInTheFormAndTheEditorNothingLost) {
    ScopedProgram program;
    TAntenne& main = StartWithDefaultLibrary(program);
    Settle();
    QMenuBar* bar = WindowOf(&main)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    if (!WindowOf(main.Palette)->isVisible()) qttest::ChooseFromMenu(bar, "&Visualizza", {"&Barra Strumenti"});
    if (!WindowOf(main.CodesPanel)->isVisible()) qttest::ChooseFromMenu(bar, "&Visualizza", {"Pannello codici"});
    ASSERT_TRUE(WindowOf(main.CodesPanel)->isVisible());

    qttest::PickArticleByKeys(main.CodesPanel, "CP-1-2");
    TDrawWindow* drawing = main.DrawWindow;
    TGridData* network = drawing->Grid();
    ASSERT_NE(network, nullptr);
    const int32_t column = drawing->LeftCol + 3, row = drawing->TopRow + 3;
    // Two of them side by side.
    for (int32_t c : {column, column + 2})
        QTest::mouseClick(WidgetOf(drawing), Qt::LeftButton, {}, qttest::Middle(drawing, c, row));
    Settle();
    ASSERT_NE(CustomAt(network, column + 2, row), nullptr);
    TCellaCustom* placed = CustomAt(network, column, row);
    ASSERT_NE(placed, nullptr) << "the article is not placed from the codes panel";
    EXPECT_EQ(placed->Code, "CP-1-2");
    PressTool(main.Palette, "BArrow");
    const std::string asPlaced = Snapshot(*placed);

    qttest::TBoxAnswers boxes;
    // The boxes shown since the last look, then forgotten.
    auto said = [&boxes] {
        std::vector<std::string> texts;
        texts.swap(boxes.Texts);
        return texts;
    };
    bool formSeen = false, editorSeen = false;
    qttest::WhenShown(
        "the component's form", [] { return FormInFront<TDatiComponenti>() != nullptr; },
        [&] {
            formSeen = true;
            TDatiComponenti* form = FormInFront<TDatiComponenti>();
            Settle();
            EXPECT_TRUE(WindowOf(form->ButtonStruttura)->isVisible());
            TypeInto(form->EditDescrizione, "Partitore del corridoio");
            // Letters in the form's number fields.
            struct TTyped {
                TEdit* edit;
                std::string text;
                std::string refusal;
            };
            const TTyped typed[] = {
                {form->EditPrezzo, "sei euro",
                 "Prezzo: \"sei euro\" non è ammesso: ammesso un numero da 0 a 99.999,99 con al più 2 "
                 "decimali, oppure nulla (nessun valore)."},
                {form->EditInstallazione, "dieci",
                 "Installazione: \"dieci\" non è ammesso: ammesso un numero intero da 0 a 100.000 min, oppure "
                 "nulla (nessun valore)."},
            };
            for (const TTyped& t : typed) {
                const AnsiString before = t.edit->Text;
                TypeInto(t.edit, t.text);
                EXPECT_EQ(said(), std::vector<std::string>{t.refusal}) << t.text;
                EXPECT_EQ(t.edit->Text.Get(), before) << t.text;
            }
            // No code for a new article.
            TypeInto(form->EditCodice, "");
            ClickOn(form->ButtonAggiungi);
            EXPECT_EQ(said(), std::vector<std::string>{"E' necessario specificare il codice."});
            TypeInto(form->EditCodice, "CP-1-2");

            qttest::WhenShown(
                "the editor", [] { return FormInFront<TDatiCellaCustom>() != nullptr; },
                [&] {
                    editorSeen = true;
                    TDatiCellaCustom* editor = FormInFront<TDatiCellaCustom>();
                    Settle();
                    QMenuBar* editorBar = WindowOf(editor)->findChild<QMenuBar*>();
                    ASSERT_NE(editorBar, nullptr);
                    const int32_t columns = editor->SymbolColumns(), rows = editor->SymbolRows();
                    // "Cambia dimensioni": letters, nothing, a size below the ports.
                    struct TSize {
                        std::string columns, rows;
                        std::vector<std::string> refusals;
                    };
                    // The ports stand on two columns: one is below them.
                    const TSize sizes[] = {
                        {"tre", "3", {"Colonne: \"tre\" non è ammesso: ammesso un numero intero da 2 a 50."}},
                        {"0", "3", {"Colonne: \"0\" non è ammesso: ammesso un numero intero da 2 a 50."}},
                        {"1", "3", {"Colonne: \"1\" non è ammesso: ammesso un numero intero da 2 a 50."}},
                        {"51", "3", {"Colonne: \"51\" non è ammesso: ammesso un numero intero da 2 a 50."}},
                        {"", "3", {"Errore nei parametri."}},
                    };
                    bool sized = false;
                    qttest::WhenShown(
                        "the size dialog", [] { return FormInFront<TCambiaDimensioni>() != nullptr; },
                        [&] {
                            TCambiaDimensioni* dialog = FormInFront<TCambiaDimensioni>();
                            for (const TSize& s : sizes) {
                                TypeInto(dialog->ERighe, s.rows);
                                TypeInto(dialog->EColonne, s.columns, false);
                                ClickOn(dialog->BOk);
                                EXPECT_EQ(said(), s.refusals) << s.columns << " x " << s.rows;
                                EXPECT_TRUE(qttest::InFront(dialog)) << s.columns << " x " << s.rows;
                            }
                            qttest::SaveShot(dialog, "custom-input-size.png");
                            TypeInto(dialog->EColonne, std::to_string(columns));
                            TypeInto(dialog->ERighe, std::to_string(rows + 1));
                            ClickOn(dialog->BOk);
                            sized = true;
                        });
                    qttest::ChooseFromMenu(editorBar, "&Visualizza", {"Cambia dimensioni"});
                    EXPECT_TRUE(qttest::WaitUntil([&] { return sized; }));
                    EXPECT_EQ(said(), std::vector<std::string>{});
                    EXPECT_EQ(editor->SymbolRows(), rows + 1);

                    // The structure broken: its splitter deleted.
                    editor->SelectTab(TabStruttura);
                    PressTool(editor->Palette, "BArrow");
                    TDrawWindow* inner = editor->DrawWindow;
                    ToTopLeft(inner);
                    const std::string whole = Contents(editor->StructureGrid);
                    QTest::mouseClick(WidgetOf(inner), Qt::LeftButton, {}, qttest::Middle(inner, 1, 1));
                    QTest::keyClick(WidgetOf(inner), Qt::Key_Delete);
                    Settle();
                    EXPECT_EQ(editor->StructureGrid.CellAt(1, 1), nullptr);
                    ClickOn(editor->BAvanti);
                    EXPECT_EQ(said(), std::vector<std::string>{"Esiste una interruzione nella cella marcata con 'Err'."});
                    EXPECT_EQ(editor->BAvanti->Caption.Get(), "Avanti >>");
                    qttest::SaveShot(editor, "custom-input-editor.png");
                    // Taken back with the drawing's popup menu.
                    qttest::ChooseFromPopup(WidgetOf(inner), qttest::Middle(inner, 1, 1),
                                            QString::fromStdString(editor->StructureGrid.UndoList->GetMenuCaption().c_str()));
                    EXPECT_EQ(Contents(editor->StructureGrid), whole);
                    ClickOn(editor->BAvanti);
                    EXPECT_EQ(said(), std::vector<std::string>{});
                    EXPECT_EQ(editor->BAvanti->Caption.Get(), "<< Indietro");
                    ClickOn(editor->BAvanti);
                    // Broken again, and taken to the form as it is.
                    QTest::mouseClick(WidgetOf(inner), Qt::LeftButton, {}, qttest::Middle(inner, 1, 1));
                    QTest::keyClick(WidgetOf(inner), Qt::Key_Delete);
                    Settle();
                    EXPECT_EQ(editor->StructureGrid.CellAt(1, 1), nullptr);
                    ClickOn(editor->BOk);
                });
            ClickOn(form->ButtonStruttura);
            EXPECT_TRUE(editorSeen);
            ClickOn(form->ButtonOk);
            EXPECT_EQ(said(), std::vector<std::string>{"Dati componente errati a causa del seguante problema: Ci "
                                                       "sono errori nel disegno del circuito della struttura."});
            EXPECT_TRUE(qttest::InFront(form));
            EXPECT_EQ(form->EditDescrizione->Text.Get(), "Partitore del corridoio");
            qttest::SaveShot(form, "custom-input-form.png");
            ClickOn(form->ButtonAnnulla);
        });
    qttest::DoubleClick(WidgetOf(drawing), qttest::Middle(drawing, column, row));
    EXPECT_TRUE(formSeen);
    EXPECT_EQ(Snapshot(*placed), asPlaced);

    // A wider symbol where the neighbour leaves no room: refused while the
    // form is open, which keeps what was typed there; made narrow again it
    // is taken.
    formSeen = false;
    bool corrected = false;
    qttest::WhenShown(
        "the component's form again", [] { return FormInFront<TDatiComponenti>() != nullptr; },
        [&] {
            formSeen = true;
            TDatiComponenti* form = FormInFront<TDatiComponenti>();
            Settle();
            TypeInto(form->EditDescrizione, "Partitore del corridoio");
            const int32_t columns = placed->FootprintColumns;
            // Left with "Annulla", the editor changes nothing.
            auto* edited = dynamic_cast<TCellaCustom*>(form->EditedCell);
            ASSERT_NE(edited, nullptr);
            const std::string before = Snapshot(*edited);
            ResizeInEditor(form, columns + 1, false);
            EXPECT_EQ(Snapshot(*edited), before);
            ResizeInEditor(form, columns + 1);
            // The refusal comes while the form stands, or after it closed.
            qttest::WhenShown(
                "the refusal of the wider symbol", [&boxes] { return !boxes.Texts.empty(); },
                [&, form, columns] {
                    EXPECT_EQ(said(), std::vector<std::string>{NoRoom});
                    ASSERT_TRUE(qttest::InFront(form));
                    EXPECT_EQ(form->EditDescrizione->Text.Get(), "Partitore del corridoio");
                    ResizeInEditor(form, columns);
                    corrected = true;
                    ClickOn(form->ButtonOk);
                });
            ClickOn(form->ButtonOk);
        });
    qttest::DoubleClick(WidgetOf(drawing), qttest::Middle(drawing, column, row));
    EXPECT_TRUE(formSeen);
    EXPECT_TRUE(corrected);
    EXPECT_EQ(said(), std::vector<std::string>{});
    EXPECT_EQ(placed->Description, "Partitore del corridoio");
    EXPECT_EQ(CustomAt(network, column + 2, row)->Code, "CP-1-2");
}
