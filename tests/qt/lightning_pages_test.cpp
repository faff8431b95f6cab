// The lightning-risk pages in real windows: a box ticked and a count typed on
// "Fulmini 81.10-2", a structure type picked and sizes typed on "Fulmini
// 81.1", each with its shown result. Screenshots: lightning-8110.png and
// lightning-811.png in test-artefacts/ of the build folder.
#include "app/lightning_pages.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <memory>

#include "document/lightning.h"
#include "document/project.h"
#include "platform/forms.h"
#include "qt/label_clash.h"
#include "qt/qt_test_support.h"
#include "qt/text_fit.h"
#include "support/globals_fixture.h"

using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

// Puts the focus in the edit's line editor and selects all of its text, so the typed keys replace
// what was there rather than add to it; fails the test if the control is not shown as a QLineEdit.
void TypeInto(TEdit* edit, const char* text) {
    auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit));
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
}

// Lets pending events run, then expects no hidden labels and no cut texts before saving the
// window's picture under name among the artefacts.
void Shoot(TForm* form, const char* name) {
    qttest::Settle();
    EXPECT_EQ(qttest::Lines(qttest::HiddenLabels(form)), "") << name;
    EXPECT_EQ(qttest::Describe(qttest::CutTexts(WindowOf(form))), "") << name;
    const QImage shot = WindowOf(form)->grab().toImage();
    // More than three colours, so a blank or nearly blank grab fails.
    EXPECT_GT(qttest::Colours(shot), 3);
    EXPECT_TRUE(shot.save(QString::fromStdString(qttest::Artefact(name))));
}

// A lightning page on a form of its own over a project of the test's own,
// shown; decimals with a comma.
template <class Page>
struct TPageShown {
    // The comma is set before the page is built and given the project, so its captions come out as
    // "1,65E-06" and "0,01"; the form is shown and settled before any test step.
    TPageShown(const char* caption, int width, int height) {
        FormatSettings().DecimalSeparator = ',';
        project.Reset(false);
        page = qttest::PageOnForm<Page>(form, caption, width, height);
        page->SetProject(&project);
        form->Show();
        qttest::Settle();
    }
    // Members are destroyed in reverse order, so the form goes before the project its page points
    // to, and the globals go last.
    ScopedGlobals globals;
    TProgetto project{nullptr};
    std::unique_ptr<TForm> form;
    Page* page = nullptr;
};

}  // namespace

TEST(QtLightningPages, Fulmini8110TakesABoxAndALineCount) {
    TPageShown<TPaginaFulmini8110> shown("Fulmini 81.10-2", 1000, 700);
    TProgetto& project = shown.project;
    TPaginaFulmini8110* page = shown.page;
    TForm* form = shown.form.get();
    EXPECT_EQ(page->ValoreR1->Caption.Get(), "1,65E-06");

    auto* box = qobject_cast<QCheckBox*>(WindowOf(page->PersoneEsterno));
    ASSERT_NE(box, nullptr);
    // The click lands 8 pixels in from the box's left edge, at half its height.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(project.Lightning->PersonsOutside, 1);
    EXPECT_EQ(page->ValoreLt->Caption.Get(), "0,01");
    // Cleared here, so the check below shows that typing the line count alone marks the project
    // modified.
    project.Modified = false;
    TypeInto(page->EditLinee[0], "1");
    EXPECT_EQ(project.Lightning->AerialLinesA, 1);
    EXPECT_TRUE(project.Modified);
    EXPECT_EQ(page->LabelEsitoVerdetto->Caption.Get(),
              "Protezione necessaria: R1 supera il rischio tollerabile.");
    Shoot(form, "lightning-8110.png");
}

TEST(QtLightningPages, Fulmini811EvaluatesTheTypedStructure) {
    TPageShown<TPaginaFulmini811> shown("Fulmini 81.1", 830, 530);
    TProgetto& project = shown.project;
    TPaginaFulmini811* page = shown.page;
    TForm* form = shown.form.get();

    // With rows 16 pixels high, row 4 spans y 64 to 79 and y = 72 is its middle, so the fifth
    // structure (index 4) is picked.
    QTest::mouseClick(WidgetOf(page->ListaStrutture), Qt::LeftButton, {}, QPoint(20, 4 * 16 + 8));
    EXPECT_EQ(project.Mast->StructureSelected[4], 1);
    page->ComboRischio->SelectByUser(1);
    page->ComboCoeffAmb->SelectByUser(2);
    page->ComboCoeffAmbAnt->SelectByUser(2);
    TypeInto(page->EditLunghezza, "20");
    TypeInto(page->EditLarghezza, "15");
    TypeInto(page->EditAltezzaSenza, "12");
    TypeInto(page->EditAltezzaCon, "15");
    EXPECT_EQ(project.Mast->HeightWith, 15);
    EXPECT_EQ(page->ValoreSenzaAntenne->Caption.Get(), "0,02757");
    EXPECT_EQ(page->ValoreConAntenne->Caption.Get(), "0,03925");
    EXPECT_EQ(page->LabelEsitoCon->Caption.Get(), "La struttura con antenne è autoprotetta.");
    Shoot(form, "lightning-811.png");
}
