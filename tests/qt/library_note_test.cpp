// The component form of a component placed from the palette, as a person
// places and opens it: the "Testa" tab, the wideband amplifier's tool with
// its inputs chosen in the palette's first list, a click on a square, the
// arrow and a double click. Under the "Libreria" group the form says why
// its article list is empty (no article of the library of this type, or
// none with these inputs and outputs, and those it has), and says nothing
// when an article fits.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <filesystem>
#include <string>
#include <vector>

#include "cells/cables.h"
#include "cells/component_data.h"
#include "core/libraries.h"
#include "dialogs/component_palette.h"
#include "document/project.h"
#include "platform/qt/qt_paint.h"
#include "qt/designed_project.h"
#include "qt/qt_test_support.h"
#include "support/default_library_folder.h"
#include "view/draw_window.h"

using qttest::Settle;
using qttest::WaitUntil;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

struct TNoteCase {
    const char* name;
    bool defaultLibrary;  // the generator's "Varne.alb"; else an empty one
    int inputsItem;       // the item of the palette's first list: 0 "1 ingresso"
    const char* note;     // "" when the form says nothing
    std::vector<std::string> codes;
};

void PrintTo(const TNoteCase& c, std::ostream* out) { *out << c.name; }

const TNoteCase NoteCases[] = {
    {"one_input_on_the_default_library",
     true,
     0,
     "La libreria Varne non ha articoli di questo tipo con 1 ingresso e 1 uscita; ne ha con 3 ingressi "
     "e 1 uscita o 4 ingressi e 1 uscita.",
     {}},
    {"three_inputs_on_the_default_library", true, 2, "", {"GLB-3"}},
    {"one_input_on_an_empty_library", false, 0, "La libreria Varne non ha articoli di questo tipo.", {}},
};

class QtLibraryNote : public ::testing::TestWithParam<TNoteCase> {};

// An item of a menu of the bar clicked with the mouse, once the menu shows it.
void ClickMenu(QMenuBar* bar, const char* menu, const char* item) {
    auto action = [](QWidget* w, const char* text) -> QAction* {
        for (QAction* a : w->actions())
            if (a->text().section('\t', 0, 0) == QString::fromUtf8(text)) return a;
        return nullptr;
    };
    QAction* top = action(bar, menu);
    ASSERT_NE(top, nullptr) << menu;
    bool done = false;
    qttest::WhenShown(
        std::string("the menu ") + menu,
        [&] { return qttest::OpenMenu() && action(qttest::OpenMenu(), item); },
        [&] {
            QMenu* open = qttest::OpenMenu();
            QTest::mouseClick(open, Qt::LeftButton, {}, open->actionGeometry(action(open, item)).center());
            done = true;
        });
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    EXPECT_TRUE(WaitUntil([&] { return done; }));
    Settle();
}

// The form's words on its article list: a shown label of the form's own
// that speaks of the library (none when it says nothing).
TLabel* LibraryNote(TDatiComponenti& f) {
    for (int i = 0; i < f.ControlCount(); ++i)
        if (auto* label = dynamic_cast<TLabel*>(f.Controls(i));
            label && label->Visible && label->Caption.Get().rfind("La libreria ", 0) == 0)
            return label;
    return nullptr;
}

// How many lines the note's text takes in its width, in the font the screen
// draws it with, and their height.
int WrappedHeight(TLabel* label) {
    const QFontMetrics metrics(ovqt::ToQFont(*label->Font));
    return metrics
        .boundingRect(QRect(0, 0, label->Width, 10000), Qt::TextWordWrap,
                      QString::fromStdString(label->DisplayText()))
        .height();
}

}  // namespace

TEST_P(QtLibraryNote, AnEmptyArticleListSaysWhy) {
    const TNoteCase& c = GetParam();
    ScopedProgram program;
    TAntenne& form = program.Start();
    if (c.defaultLibrary)
        std::filesystem::copy_file(DefaultLibraryFolder() + "/Varne.alb", program.Dir().File("Varne.alb"),
                                   std::filesystem::copy_options::overwrite_existing);
    else
        ASSERT_TRUE(TLibreria::CreateFile(program.Dir().File("Varne.alb"), true));
    qttest::EndSplash(form);
    Settle();
    QMenuBar* bar = WindowOf(&form)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);

    // "Testa", and the palette shown.
    TTabControl* tabs = form.TabControl;
    const TRect tab = tabs->TabRect(tabs->Tabs->IndexOf(PageTesta));
    qttest::Click(WidgetOf(tabs), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    ASSERT_TRUE(WaitUntil([&] { return form.SelectedPage() == PageTesta; }));
    if (!form.Palette->Visible) ClickMenu(bar, "&Visualizza", "&Barra Strumenti");
    Settle();
    ASSERT_TRUE(form.Palette->Visible);
    auto tool = [&](const char* name) {
        TSpeedButton* b = form.Palette->ButtonNamed(name);
        QTest::mouseClick(WidgetOf(form.Palette), Qt::LeftButton, {},
                          QPoint(b->Left + b->Width / 2, b->Top + b->Height / 2));
        Settle();
    };
    tool("BTerrestre");
    ASSERT_EQ(form.Palette->CurrentTool(), CodeTerrestre);
    auto* inputs = qobject_cast<QComboBox*>(WidgetOf(form.Palette->FirstList));
    ASSERT_NE(inputs, nullptr);
    EXPECT_EQ(inputs->currentText().toStdString(), "1 ingresso");
    EXPECT_EQ(qobject_cast<QComboBox*>(WidgetOf(form.Palette->SecondList))->currentText().toStdString(),
              "1 uscita");
    inputs->setFocus();
    for (int i = 0; i < c.inputsItem; ++i) QTest::keyClick(inputs, Qt::Key_Down);
    Settle();

    // Placed on a free square in the middle of the view.
    TDrawWindow* drawing = form.DrawWindow;
    TGridData& grid = *form.CurrentProject->HeadEndGrid;
    const int32_t column = drawing->LeftCol + 4, row = drawing->TopRow + 3;
    ASSERT_EQ(grid.CellAt(column, row), nullptr);
    const TRect square = drawing->CellRect(column, row);
    QTest::mouseClick(WidgetOf(drawing), Qt::LeftButton, {},
                      QPoint((square.Left + square.Right) / 2, (square.Top + square.Bottom) / 2));
    Settle();
    TCella* amplifier = grid.CellAt(column, row);
    ASSERT_NE(amplifier, nullptr);
    ASSERT_EQ(amplifier->TypeCode, CodeTerrestre);
    EXPECT_EQ(amplifier->Inputs, c.inputsItem + 1);
    tool("BArrow");

    TDatiComponenti& f = *DatiComponenti;
    bool seen = false;
    qttest::WhenInFront(&f, [&] {
        Settle();
        EXPECT_EQ(f.ComboLibreria->Text.Get(), "Varne");
        std::vector<std::string> codes;
        for (int i = 0; i < f.ComboVoce->Items->Count(); ++i) codes.push_back(f.ComboVoce->Items->Strings(i));
        EXPECT_EQ(codes, c.codes);
        TLabel* note = LibraryNote(f);
        EXPECT_EQ(note != nullptr, *c.note != 0);
        if (*c.note && note) {
            EXPECT_EQ(note->Caption.Get(), c.note);
            // Under the group, whole, clear of the buttons below it.
            EXPECT_GE(note->Top.Get(), f.GroupLibreria->Top + f.GroupLibreria->Height);
            EXPECT_GE(note->Height.Get(), WrappedHeight(note));
            EXPECT_LE(note->Top + WrappedHeight(note), f.ButtonAnnulla->Top.Get());
            EXPECT_TRUE(WidgetOf(f.GroupLibreria)->isVisible());
        }
        const QImage shot = WindowOf(&f)->grab().toImage();
        EXPECT_TRUE(shot.save(
            QString::fromStdString(qttest::Artefact(std::string("library-note-") + c.name + ".png"))));
        seen = true;
        QTest::mouseClick(WindowOf(f.ButtonAnnulla), Qt::LeftButton);
    });
    qttest::DoubleClickCell(drawing, *amplifier);
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(Cases, QtLibraryNote, ::testing::ValuesIn(NoteCases),
                         [](const ::testing::TestParamInfo<TNoteCase>& info) { return info.param.name; });

// A cable's form: "1" typed as its length, then the article GCX-07 chosen
// with the mouse in the "Libreria" group's list. The article brings its code
// and its loss; the length is the run's and stays, in the form and in the
// cable after "Ok".
TEST(QtArticleChoice, ArticleChoiceKeepsTypedLength) {
    qttest::TComponentFixture fixture;
    RegisterDefaultLibrary(fixture.libraries.Get());
    TGridData network{nullptr, 75, 75, GridNetwork};
    TNCavo cable{&network, 0, 0, 4, 4, 0, 0};
    cable.RunEnd = 1;  // a run of one piece
    TDatiComponenti& f = fixture.Form();
    qttest::TFormKeys person;
    qttest::TBoxAnswers boxes;
    person.WhenShown(f, [&] {
        EXPECT_EQ(Trim(f.RowCaption[1]->Text), "Lunghezza  [m]");
        TEdit* length = f.ValueEdit[1][0];
        ASSERT_TRUE(WidgetOf(length)->isVisible());
        QTest::mouseClick(WidgetOf(length), Qt::LeftButton);
        Settle();
        person.Type("1");
        EXPECT_EQ(length->Text.Get(), "1");

        auto* articles = qobject_cast<QComboBox*>(WidgetOf(f.ComboVoce));
        ASSERT_NE(articles, nullptr);
        QTest::mouseClick(articles, Qt::LeftButton, {},
                          QPoint(articles->width() - 6, articles->height() / 2));
        ASSERT_TRUE(WaitUntil([&] { return articles->view()->isVisible(); })) << "the list did not open";
        const int item = articles->findText("GCX-07");
        ASSERT_GE(item, 0);
        QAbstractItemView* view = articles->view();
        const QRect place = view->visualRect(view->model()->index(item, 0));
        // The list lets a click through only once the press that opened it
        // is well past: the item is clicked until the list takes it.
        EXPECT_TRUE(WaitUntil([&] {
            if (view->isVisible()) QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place.center());
            return f.EditCodice->Text.Get() == "GCX-07";
        }));
        Settle();
        EXPECT_EQ(length->Text.Get(), "1");
        EXPECT_NE(Trim(f.ValueEdit[0][0]->Text), "");  // the article's loss
        qttest::SaveShot(&f, "article-choice-cable.png");
        QTest::mouseClick(WindowOf(f.ButtonOk), Qt::LeftButton);
    });
    EXPECT_TRUE(cable.OpenDataDialog());
    EXPECT_TRUE(boxes.Texts.empty());
    EXPECT_EQ(cable.Code, "GCX-07");
    EXPECT_FLOAT_EQ(cable.PassAttenuation(), 1.0f);
    EXPECT_GT(cable.LossPer100(0), 0.0f);
}
