// "Stampa > Selezione" and "Stampa > Calcoli" on projects with parts of the
// drawing missing: what would print nothing is grey, the outlet choice opens
// on "Tutte", and a ticked document with nothing chosen is named before
// anything prints.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QPrintDialog>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/estimate_page.h"
#include "cells/terminations.h"
#include "designed_project.h"
#include "document/estimate.h"
#include "document/estimate_amounts.h"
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

// A click on a check box's or a radio button's square.
void ClickBox(TControl* box) {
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

// ---------------------------------------------------------------- outlet tables

// An item of an open menu by its caption.
QAction* MenuItem(QMenu* menu, const char* caption) {
    for (QAction* a : menu->actions())
        if (a->text().section('\t', 0, 0) == QString::fromUtf8(caption)) return a;
    return nullptr;
}

// The menu "Stampa" opened by a click on the bar; fn runs with it once it
// shows, and the menu is closed unless fn clicked one of its items.
void WithPrintMenu(TAntenne& form, const std::function<void(QMenu*)>& fn) {
    auto* bar = WindowOf(&form)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* top = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == "&Stampa") top = a;
    ASSERT_NE(top, nullptr);
    bool done = false;
    WhenShown(
        "the menu Stampa", [] { return OpenMenu() && MenuItem(OpenMenu(), "&Calcoli"); },
        [&] {
            fn(OpenMenu());
            if (QMenu* still = OpenMenu()) still->close();
            done = true;
        });
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    EXPECT_TRUE(WaitUntil([&] { return done; }, 3 * Deadline));
    Settle();
}

// An item of the menu "Stampa" clicked; returns when what it opened is over.
void ClickPrintItem(TAntenne& form, const char* caption) {
    WithPrintMenu(form, [caption](QMenu* menu) {
        QAction* item = MenuItem(menu, caption);
        ASSERT_NE(item, nullptr) << caption;
        ASSERT_TRUE(item->isEnabled()) << caption;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    });
}

// A click on an item of a list.
void ClickItem(TListBox* list, int index) {
    const TRect r = list->ItemRect(index);
    QTest::mouseClick(WidgetOf(list), Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    Settle();
}

// The person at a print command's form: each time the form is shown (and
// in front) the next step runs. Message boxes are answered with Invio and
// their texts kept; Qt's print dialog is answered with the PDF device and
// Pdf when that is set, else cancelled, as is the PDF printer's file
// dialog; a preview is left with "Esci". All of it is counted, so a form
// that never comes back, or a print dialog or a preview where none belongs,
// shows in the counts.
class TPrintPerson {
public:
    TPrintPerson(TForm* form, TFAnteprima* preview, std::vector<std::function<void()>> steps)
        : form_(form), preview_(preview), steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(10);
    }
    std::vector<std::string> Texts;
    std::string Pdf;
    int Showings = 0, PrintDialogs = 0, Previews = 0;

private:
    void Look() {
        if (busy_) return;
        busy_ = true;
        if (QMessageBox* box = BoxInFront(); box && box->isVisible()) {
            Texts.push_back(box->text().toStdString());
            QTest::keyClick(box, Qt::Key_Return);
        } else if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            ++PrintDialogs;
            auto* printers = dialog->findChild<QComboBox*>("printers");
            auto* name = dialog->findChild<QLineEdit*>("filename");
            if (Pdf.empty() || !printers || !name) {
                dialog->reject();
            } else {
                printers->setCurrentIndex(printers->count() - 1);
                name->setText(QString::fromStdString(Pdf));
                dialog->accept();
            }
        } else if (auto* file = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // The PDF printer of the options asks for its file.
            ++PrintDialogs;
            file->reject();
        } else if (preview_ && InFront(preview_)) {
            ++Previews;
            QTest::mouseClick(WidgetOf(preview_->BEsci), Qt::LeftButton);
        } else if (InFront(form_) && !shownBefore_) {
            shownBefore_ = true;
            Settle();
            if (Showings < static_cast<int>(steps_.size())) {
                steps_[Showings++]();
            } else {
                ++Showings;
                ADD_FAILURE() << "the form came back once more than the steps foresee";
                form_->ModalResult = mrCancel;
            }
        }
        if (QWidget* w = WindowOf(form_); !w || !w->isVisible()) shownBefore_ = false;
        busy_ = false;
    }
    TForm* form_;
    TFAnteprima* preview_;
    std::vector<std::function<void()>> steps_;
    QTimer timer_;
    bool busy_ = false, shownBefore_ = false;
};

const char* const NothingTicked = "Nessuna tabella selezionata per la stampa.";

// The print forms of the designed building.
struct TPrintForms {
    ScopedProgram program;
    TAntenne* form = Designed(program);
    TInfoStampaCalcoli* calc = form->Printing().CalculationsForm;
    TDatiStampa* options = OwnedForm<TDatiStampa>(form);
    TFAnteprima* preview = OwnedForm<TFAnteprima>(form);
};

// On a building with outlets an outlet table ticked with "Alcune" and no
// outlet picked is named before anything prints, and the form comes back
// with the choice to correct; "Stampa > Calcoli" comes back as well when no
// table is ticked. Then the outlet picked prints.
TEST(QtPrintSelection, OutletTablesWithNothingToPrintAreNamedByCalcoli) {
    TPrintForms forms;
    TAntenne* form = forms.form;
    TInfoStampaCalcoli* calc = forms.calc;
    ASSERT_NE(calc, nullptr);
    const std::string pdf = FreshArtefact("outlet-tables-some-outlets.pdf");
    {
        TPrintPerson person(calc, nullptr,
                            {
                                [&] { QTest::mouseClick(WidgetOf(calc->BOk), Qt::LeftButton); },
                                [&] {
                                    ClickBox(calc->CMinMaxPrese);
                                    ClickBox(calc->CAlcune);
                                    EXPECT_TRUE(WidgetOf(calc->LPrese)->isEnabled());
                                    QTest::mouseClick(WidgetOf(calc->BOk), Qt::LeftButton);
                                },
                                [&] {
                                    // As the person left it.
                                    EXPECT_TRUE(calc->CMinMaxPrese->Checked);
                                    EXPECT_TRUE(calc->CAlcune->Checked);
                                    SaveShot(calc, "outlet-tables-calculations-back.png");
                                    ClickItem(calc->LPrese, 1);
                                    EXPECT_TRUE(calc->LPrese->IsSelected(1));
                                    QTest::mouseClick(WidgetOf(calc->BOk), Qt::LeftButton);
                                },
                            });
        person.Pdf = pdf;
        ClickPrintItem(*form, "&Calcoli");
        EXPECT_EQ(person.Texts,
                  (std::vector<std::string>{
                      NothingTicked,
                      "La tabella \"Segnali minimi e massimi ottenibili alle prese\" è spuntata, ma con "
                      "\"Alcune\" e nessuna presa scelta non ha nulla da stampare. Scegliere le prese "
                      "nell'elenco, o \"Tutte\"."}));
        EXPECT_EQ(person.Showings, 3);
        EXPECT_EQ(person.PrintDialogs, 1);
    }
    // The outlet picked, and it alone, is printed.
    ASSERT_TRUE(FileExists(pdf));
    Render(pdf);
    const std::string printed = PdfText(pdf);
    EXPECT_NE(printed.find("Segnali minimi e massimi ottenibili alle prese"), std::string::npos) << printed;
    EXPECT_NE(printed.find(" P2 "), std::string::npos) << printed;
    EXPECT_EQ(printed.find(" P1 "), std::string::npos) << printed;
}

// "Stampa > Selezione" names them the same way, on "Anteprima" and on
// "Stampa", before any preview or print.
TEST(QtPrintSelection, OutletTablesWithNothingToPrintAreNamedBySelezione) {
    TPrintForms forms;
    TAntenne* form = forms.form;
    TDatiStampa* options = forms.options;
    TFAnteprima* preview = forms.preview;
    ASSERT_TRUE(options && preview);
    const std::string both =
        "Le tabelle \"Separazione tra le prese\" e \"Segnali dei canali alle prese\" sono spuntate, ma con "
        "\"Alcune\" e nessuna presa scelta non hanno nulla da stampare. Scegliere le prese nell'elenco, o "
        "\"Tutte\".";
    TPrintPerson person(
        options, preview,
        {
            [&] {
                ClickBox(options->CCalcoli);
                ClickTab(options, options->TCalcoli);
                // The head end's table would print: the outlets' are still named.
                for (TCheckBox* box : {options->CMinMaxTesta, options->CSepPrese, options->CCanaliPrese})
                    ClickBox(box);
                ClickBox(options->RAlcune);
                QTest::mouseClick(WidgetOf(options->BAnteprima), Qt::LeftButton);
            },
            [&] {
                EXPECT_TRUE(options->RAlcune->Checked);
                EXPECT_TRUE(options->CSepPrese->Checked && options->CCanaliPrese->Checked);
                QTest::mouseClick(WidgetOf(options->BStampa), Qt::LeftButton);
            },
            [&] { QTest::mouseClick(WidgetOf(options->BAnnulla), Qt::LeftButton); },
        });
    ClickPrintItem(*form, "Sele&zione");
    EXPECT_EQ(person.Texts, (std::vector<std::string>{both, both}));
    EXPECT_EQ(person.Showings, 3);
    EXPECT_EQ(person.Previews, 0);
    EXPECT_EQ(person.PrintDialogs, 0);
}

// The building of two taps left with one: a single outlet, and no pair
// of outlets to separate.
TAntenne* OneOutlet(ScopedProgram& program) {
    TAntenne* form = Started(program);
    TProgetto& project = *form->CurrentProject;
    DrawTwoTaps(project);
    TGridData& grid = *project.NetworkGrid;
    // The second tap, its outlet and the termination go; a termination closes the first tap.
    grid.RemoveCellsIn(TCellRect{2, 37, 3, 38}, false, 0);
    auto end = std::make_unique<TChiusura>(&grid, 0, 0, 37, 2, 1);
    end->Described = 1;
    EXPECT_TRUE(grid.InsertCell(std::move(end), false, 0));
    grid.SetModified(ModAll);
    NextThroughTheWizard(*form);
    EXPECT_EQ(form->CurrentProject->Step, 2);
    int outlets = 0;
    for (TCella* o = grid.FirstOutlet; o; o = o->NextOutlet) ++outlets;
    EXPECT_EQ(outlets, 1);
    return form;
}

// With one outlet "Separazione tra le prese" is grey and unticked on both
// routes, though an earlier print ticked it; the outlet's own table is offered.
TEST(QtPrintSelection, OutletTablesWithNothingToPrintOneOutletHasNoSeparations) {
    ScopedProgram program;
    TAntenne* form = OneOutlet(program);
    form->Printing();
    TInfoStampaCalcoli* calc = form->Printing().CalculationsForm;
    TDatiStampa* options = OwnedForm<TDatiStampa>(form);
    ASSERT_TRUE(calc && options);
    calc->CSepPrese->Checked = true;
    options->CCalcoli->Checked = true;
    options->CSepPrese->Checked = true;
    const struct {
        const char* item;
        TForm* form;
        TCheckBox *separations, *levels;
        TButton* cancel;
        const char* shot;
    } routes[] = {
        {"&Calcoli", calc, calc->CSepPrese, calc->CMinMaxPrese, calc->BAnnulla,
         "outlet-tables-one-outlet-calc.png"},
        {"Sele&zione", options, options->CSepPrese, options->CMinMaxPrese, options->BAnnulla,
         "outlet-tables-one-outlet-selection.png"},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.item);
        TPrintPerson person(r.form, nullptr, {[&] {
                                if (r.form == options) ClickTab(options, options->TCalcoli);
                                EXPECT_FALSE(WidgetOf(r.separations)->isEnabled());
                                EXPECT_FALSE(r.separations->Checked);
                                EXPECT_TRUE(WidgetOf(r.levels)->isEnabled());
                                SaveShot(r.form, r.shot);
                                QTest::mouseClick(WidgetOf(r.cancel), Qt::LeftButton);
                            }});
        ClickPrintItem(*form, r.item);
        EXPECT_EQ(person.Showings, 1);
        EXPECT_TRUE(person.Texts.empty());
    }
}

// A drawing with nothing on it, moved on to its calculations: every table
// of "Stampa > Calcoli" would be grey, and so is the item.
// The designed building with its drawing taken away, in the data step: the
// estimate holds the labour row alone, of no hours. "Preventivo" and
// "Capitolato" are grey in the menu "Stampa" and in "Stampa > Selezione",
// like the other documents that would print nothing; an item added by hand
// makes them print again.
TEST(QtPrintSelection, EmptyEstimatePrintsNothing) {
    ScopedProgram program;
    TAntenne* form = Designed(program);
    ASSERT_NE(form, nullptr);
    NextThroughTheWizard(*form);
    ASSERT_EQ(form->CurrentProject->Step, 1);
    TGridData& network = *form->CurrentProject->NetworkGrid;
    TGridData& headEnd = *form->CurrentProject->HeadEndGrid;
    network.RemoveCellsIn(TCellRect{1, 0, network.Rows - 1, network.Columns - 1}, false, 0);
    headEnd.RemoveCellsIn(TCellRect{0, 0, headEnd.Rows - 2, headEnd.Columns - 1}, false, 0);
    ASSERT_FALSE(network.HasComponents());
    ASSERT_FALSE(headEnd.HasComponents());
    NextThroughTheWizard(*form);
    ASSERT_EQ(form->CurrentProject->Step, 2);

    // What the page shows: the labour row, 0 hours.
    qttest::ClickTab(*form, "Preventivo");
    const TDatiPreventivo& estimate = *form->CurrentProject->Estimate;
    ASSERT_EQ(estimate.Count(), 1);
    EXPECT_EQ(estimate.Rows()[0].Code, LabourCode);
    EXPECT_EQ(estimate.Rows()[0].Quantity, 0.0f);
    EXPECT_TRUE(WindowOf(form)->grab().save(QString::fromStdString(Artefact("empty-estimate-page.png"))));

    auto menuOffers = [&](bool offered) {
        bool seen = false;
        WithPrintMenu(*form, [&](QMenu* menu) {
            seen = true;
            for (const char* caption : {"&Preventivo", "Capito&lato"}) {
                QAction* item = MenuItem(menu, caption);
                ASSERT_NE(item, nullptr) << caption;
                EXPECT_EQ(item->isEnabled(), offered) << caption;
            }
        });
        EXPECT_TRUE(seen);
    };
    auto selectionOffers = [&](bool offered) {
        form->Printing();
        TDatiStampa* options = OwnedForm<TDatiStampa>(form);
        ASSERT_NE(options, nullptr);
        options->CPreventivo->Checked = true;
        options->CCapitolato->Checked = true;
        bool shown = false;
        WhenInFront(options, [&] {
            shown = true;
            for (TCheckBox* box : {options->CPreventivo, options->CCapitolato}) {
                SCOPED_TRACE(box->Caption.Get());
                EXPECT_EQ(WidgetOf(box)->isEnabled(), offered);
                EXPECT_EQ(box->Checked.Get(), offered);
            }
            EXPECT_TRUE(WindowOf(options)->grab().save(QString::fromStdString(
                Artefact(offered ? "print-selection-hand-estimate.png" : "print-selection-empty-estimate.png"))));
            QTest::mouseClick(WidgetOf(options->BAnnulla), Qt::LeftButton);
        });
        form->SSelezione->Click();
        Settle();
        EXPECT_TRUE(shown);
    };
    menuOffers(false);
    selectionOffers(false);

    // An item added by hand is something to print.
    TVoceListino item;
    item.Code = "SOP-1";
    item.Article = "Sopralluogo";
    item.Quantity = "1";
    item.Price = "50";
    ASSERT_TRUE(form->EstimatePage->AddEstimateItem(item));
    menuOffers(true);
    selectionOffers(true);
}

TEST(QtPrintSelection, OutletTablesWithNothingToPrintEmptyProjectMenu) {
    ScopedProgram program;
    TAntenne* form = Started(program);
    NextThroughTheWizard(*form);
    ASSERT_EQ(form->CurrentProject->Step, 2);
    bool seen = false;
    WithPrintMenu(*form, [&](QMenu* menu) {
        seen = true;
        QAction* item = MenuItem(menu, "&Calcoli");
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled());
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    EXPECT_TRUE(seen);
}

}  // namespace
