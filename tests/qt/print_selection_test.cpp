// "Stampa > Selezione" and "Stampa > Calcoli" on projects with parts of the
// drawing missing: what would print nothing is grey, the outlet choice opens
// on "Tutte", and a ticked document with nothing chosen is named before
// anything prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "designed_project.h"
#include "printing/calc_print_options.h"

namespace {

using namespace qttest;

// "Avanti >>" (or "<< Indietro") on the window, the wizard it opens clicked
// through to "Fine": nothing to design, the drawing moves on (or back).
void NextThroughTheWizard(TAntenne& form) {
    TAutoProgetto* wizard = form.Wizard;
    WhenInFront(wizard, [wizard] {
        for (int page = 0; page < WizardPages && wizard->ModalResult.Get() == mrNone; ++page)
            QTest::mouseClick(WidgetOf(wizard->BAvanti), Qt::LeftButton);
        EXPECT_EQ(wizard->ModalResult.Get(), WizardDone);
    });
    QTest::mouseClick(WidgetOf(form.NextButton), Qt::LeftButton);
    Settle();
}

// A click on a check box's square.
void ClickBox(TCheckBox* box) {
    QWidget* w = WidgetOf(box);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(7, w->height() / 2));
    Settle();
}

// A click on a tab of the options form.
void ClickTab(TDatiStampa* options, TTabSheet* sheet) {
    TPageControl* pages = options->Pagine;
    int index = -1;
    for (int i = 0; i < pages->PageCount(); ++i)
        if (pages->Page(i) == sheet) index = i;
    ASSERT_GE(index, 0);
    const TRect r = pages->TabRect(index);
    QTest::mouseClick(WidgetOf(pages), Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    Settle();
    EXPECT_EQ(pages->ActivePage.Get(), sheet);
}

template <class F>
F* OwnedForm(TAntenne* form) {
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* f = dynamic_cast<F*>(form->Components(i))) return f;
    return nullptr;
}

// Which boxes a project offers.
struct Offered {
    bool schemes, networkScheme, headEndScheme, material, estimate, calculations;
    bool networkTables, outletTables, channelTables;
};

struct ProjectCase {
    const char* name;
    std::function<TAntenne*(ScopedProgram&)> make;
    Offered offered;
    bool untickSchemes;   // the scheme boxes unticked as well as the tables
    const char* message;  // what "Stampa" then says
};

TAntenne* Started(ScopedProgram& program) {
    TAntenne* form = &program.Start();
    EndSplash(*form);
    Settle();
    return form;
}

TAntenne* NetworkOnly(ScopedProgram& program) {
    TAntenne* form = Started(program);
    DrawTwoTaps(*form->CurrentProject);
    NextThroughTheWizard(*form);
    EXPECT_EQ(form->CurrentProject->Step, 2);
    return form;
}

TAntenne* Designed(ScopedProgram& program) {
    TAntenne* form = StartDesigned(program, 2, 10);
    EXPECT_EQ(form->CurrentProject->Step, 2);
    return form;
}

// The designed building, back to drawing, its network taken away below the
// head end's terminal, and on to the calculations again.
TAntenne* HeadEndOnly(ScopedProgram& program) {
    TAntenne* form = Designed(program);
    NextThroughTheWizard(*form);
    EXPECT_EQ(form->CurrentProject->Step, 1);
    TGridData& network = *form->CurrentProject->NetworkGrid;
    network.RemoveCellsIn(TCellRect{0, 1, network.Columns - 1, network.Rows - 1}, false, 0);
    EXPECT_FALSE(network.HasComponents());
    NextThroughTheWizard(*form);
    EXPECT_EQ(form->CurrentProject->Step, 2);
    return form;
}

const char* const BothNamed =
    "I documenti \"Schemi\" e \"Calcoli\" sono spuntati, ma con le scelte delle loro schede non hanno "
    "nulla da stampare.";

TEST(QtPrintSelection, SelectionPrintsNothingSilently) {
    // clang-format off
    const ProjectCase cases[] = {
        {"empty", Started,
         {false, false, false, false, false, false, false, false, false}, true,
         "Nessun documento selezionato per la stampa."},
        {"network only", NetworkOnly,
         {true, true, false, true, true, true, true, true, false}, true, BothNamed},
        {"head end only", HeadEndOnly,
         {true, false, true, true, true, true, false, false, true}, true, BothNamed},
        {"both", Designed,
         {true, true, true, true, true, true, true, true, true}, false,
         "Il documento \"Calcoli\" è spuntato, ma con le scelte della sua scheda non ha nulla da stampare."},
    };
    // clang-format on
    for (const ProjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedProgram program;
        TAntenne* form = c.make(program);
        ASSERT_NE(form, nullptr);
        form->Printing();  // the print forms come with the printing
        TDatiStampa* options = OwnedForm<TDatiStampa>(form);
        ASSERT_NE(options, nullptr);
        const Offered& o = c.offered;

        // The last job ticked everything and chose some outlets.
        for (TCheckBox* box :
             {options->CSchemi, options->CSRete, options->CSTesta, options->CMateriale, options->CPreventivo,
              options->CCapitolato, options->CCalcoli, options->CMinMaxTesta, options->CMinMaxPrese,
              options->CSepPrese, options->CCanaliTesta, options->CCanaliPrese})
            box->Checked = true;
        options->RAlcune->Checked = true;
        options->LPrese->Enabled = true;

        std::vector<std::string> messages;
        bool shown = false;
        WhenInFront(options, [&] {
            shown = true;
            const struct {
                TCheckBox* box;
                bool offered;
            } boxes[] = {
                {options->CSchemi, o.schemes},
                {options->CSRete, o.networkScheme},
                {options->CSTesta, o.headEndScheme},
                {options->CMateriale, o.material},
                {options->CPreventivo, o.estimate},
                {options->CCapitolato, o.estimate},
                {options->CCalcoli, o.calculations},
                {options->CMinMaxTesta, o.networkTables},
                {options->CMinMaxPrese, o.outletTables},
                {options->CSepPrese, o.outletTables},
                {options->CCanaliTesta, o.channelTables},
                {options->CCanaliPrese, o.channelTables && o.outletTables},
            };
            for (const auto& b : boxes) {
                SCOPED_TRACE(b.box->Caption.Get());
                EXPECT_EQ(WidgetOf(b.box)->isEnabled(), b.offered);
                // What is grey prints nothing: it is not left ticked.
                if (!b.offered) EXPECT_FALSE(b.box->Checked);
            }
            EXPECT_TRUE(options->RTutte->Checked);
            EXPECT_FALSE(options->RAlcune->Checked);
            EXPECT_FALSE(WidgetOf(options->LPrese)->isEnabled());

            // Nothing left chosen in the tab "Calcoli" (and in "Schemi"), by clicks.
            ClickTab(options, options->TCalcoli);
            for (TCheckBox* box : {options->CMinMaxTesta, options->CMinMaxPrese, options->CSepPrese,
                                   options->CCanaliTesta, options->CCanaliPrese})
                if (box->Checked) ClickBox(box);
            std::string shot = std::string("print-selection-") + c.name + ".png";
            std::replace(shot.begin(), shot.end(), ' ', '-');
            EXPECT_TRUE(WindowOf(options)->grab().save(QString::fromStdString(Artefact(shot))));
            ClickTab(options, options->TSchemi);
            if (c.untickSchemes)
                for (TCheckBox* box : {options->CSRete, options->CSTesta, options->CSStessoFoglio})
                    if (box->Checked) ClickBox(box);
            EXPECT_EQ(options->CCalcoli->Checked.Get(), o.calculations);

            WhenBoxShown([&](QMessageBox* box) {
                messages.push_back(box->text().toStdString());
                // The options come back: nothing was printed.
                WhenInFront(options, [&] { QTest::mouseClick(WidgetOf(options->BAnnulla), Qt::LeftButton); });
                QTest::keyClick(box, Qt::Key_Return);
            });
            QTest::mouseClick(WidgetOf(options->BStampa), Qt::LeftButton);
        });
        form->SSelezione->Click();
        Settle();
        EXPECT_TRUE(shown);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});

        // "Stampa > Calcoli" opens its outlet choice the same way, its tables
        // grey where the tab "Calcoli" has them grey.
        if (!o.calculations) continue;
        TInfoStampaCalcoli* calc = form->Printing().CalculationsForm;
        ASSERT_NE(calc, nullptr);
        for (TCheckBox* box : {calc->CMinMaxTesta, calc->CMinMaxPrese, calc->CSepPrese, calc->CCanaliTesta,
                               calc->CCanaliPrese})
            box->Checked = true;
        calc->CAlcune->Checked = true;
        calc->LPrese->Enabled = true;
        bool calcShown = false;
        WhenInFront(calc, [&] {
            calcShown = true;
            EXPECT_TRUE(calc->CTutte->Checked);
            EXPECT_FALSE(WidgetOf(calc->LPrese)->isEnabled());
            const struct {
                TCheckBox* box;
                bool offered;
            } tables[] = {
                {calc->CMinMaxTesta, o.networkTables},
                {calc->CMinMaxPrese, o.outletTables},
                {calc->CSepPrese, o.outletTables},
                {calc->CCanaliTesta, o.channelTables},
                {calc->CCanaliPrese, o.channelTables && o.outletTables},
            };
            for (const auto& t : tables) {
                SCOPED_TRACE(t.box->Caption.Get());
                EXPECT_EQ(WidgetOf(t.box)->isEnabled(), t.offered);
                if (!t.offered) EXPECT_FALSE(t.box->Checked);
            }
            std::string shot = std::string("print-calculations-") + c.name + ".png";
            std::replace(shot.begin(), shot.end(), ' ', '-');
            EXPECT_TRUE(WindowOf(calc)->grab().save(QString::fromStdString(Artefact(shot))));
            QTest::mouseClick(WidgetOf(calc->BAnnulla), Qt::LeftButton);
        });
        form->Stampa2->Click();
        ASSERT_TRUE(form->SCalcoli->Enabled);
        form->SCalcoli->Click();
        Settle();
        EXPECT_TRUE(calcShown);
    }
}

}  // namespace
