// The calculation print follows the calculation pages. On the designed
// building in the data step, "Elimina descrizioni componenti" > "Prese",
// "Cavi" or "Tutti" on "Rete" takes the four calculation pages away, and
// with them "Stampa > Calcoli" (grey) and the document "Calcoli" of "Stampa
// > Selezione" (grey, unticked, its tables grey), though the person ticked
// it before. The descriptions given back (the outlets on their forms, or the
// project opened again) bring the pages, the item and the choice back, and
// the print shows the tables again. Screenshots: calculation-print-<when>.png.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <string>
#include <vector>

#include "cells/component_data.h"
#include "printing/calc_print_options.h"
#include "qt/designed_project.h"
#include "qt/drawing_steps.h"
#include "qt/menu_clicks.h"

namespace {

using namespace qttest;

const char* const CalculationPages[] = {PageCalcoliRete, PageCalcoliReteRichiesti, PageCalcoliCanali,
                                        PageCalcoliCanaliRichiesti};

// A click on a check box's square.
void ClickBox(TCheckBox* box) {
    QWidget* w = WidgetOf(box);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(7, w->height() / 2));
    Settle();
}

// What the window offers of the calculations: the pages, "Stampa >
// Calcoli", and in "Stampa > Selezione" the document "Calcoli" and its
// tables. Where they are offered the person ticks "Calcoli" and
// "Separazione tra le prese"; the choice is left with "Annulla".
void ExpectCalculationsOffered(TAntenne& f, QMenuBar* bar, bool offered, const std::string& when) {
    SCOPED_TRACE(when);
    for (const char* page : CalculationPages) EXPECT_EQ(f.FindPage(page), offered) << page;
    EXPECT_EQ(MenuItemEnabled(bar, "&Stampa", "&Calcoli"), offered);

    f.Printing();
    TDatiStampa* options = OwnedForm<TDatiStampa>(&f);
    ASSERT_NE(options, nullptr);
    bool shown = false;
    ClickMenu(bar, "&Stampa", "Sele&zione", options, [&] {
        shown = true;
        EXPECT_EQ(WidgetOf(options->CCalcoli)->isEnabled(), offered);
        for (TCheckBox* table : {options->CMinMaxTesta, options->CMinMaxPrese, options->CSepPrese,
                                 options->CCanaliTesta, options->CCanaliPrese}) {
            EXPECT_EQ(WidgetOf(table)->isEnabled(), offered) << table->Caption.Get();
            if (!offered) {
                EXPECT_FALSE(table->Checked) << table->Caption.Get();
            }
        }
        if (offered) {
            if (!options->CCalcoli->Checked) ClickBox(options->CCalcoli);
            if (!options->CSepPrese->Checked) ClickBox(options->CSepPrese);
            EXPECT_TRUE(options->CCalcoli->Checked && options->CSepPrese->Checked);
        } else {
            EXPECT_FALSE(options->CCalcoli->Checked);
        }
        SaveShot(options, ("calculation-print-selection-" + when + ".png").c_str());
        QTest::mouseClick(WidgetOf(options->BAnnulla), Qt::LeftButton);
    });
    EXPECT_TRUE(shown);
    SaveShot(&f, ("calculation-print-" + when + ".png").c_str());
}

// "Elimina descrizioni componenti" > item on "Rete", "Sì".
void DeleteDescriptions(TAntenne& f, QMenuBar* bar, const char* item) {
    ClickTab(f, PageRete);
    TBoxAnswers boxes;
    boxes.Answers = {"Sì"};
    ChooseFromMenu(bar, "&Modifica", {"Elimina descrizioni componenti", item});
    EXPECT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
    Settle();
}

// The first outlet's form opened with a double click, its own article chosen
// from the list, "Ok"; then "Copia su tutti" on it for the others.
void DescribeTheOutletsAgain(TAntenne& f) {
    ClickTab(f, PageRete);
    TCella* outlet = f.CurrentProject->NetworkGrid->FirstOutlet;
    ASSERT_NE(outlet, nullptr);
    const std::string code = outlet->Code;
    TDatiComponenti& data = *DatiComponenti;
    bool described = false;
    WhenInFront(&data, [&] {
        Settle();
        ChooseByMouse(data.ComboVoce, code);
        described = true;
        QTest::mouseClick(WindowOf(data.ButtonOk), Qt::LeftButton);
    });
    f.DrawWindow->LeftCol = std::max(0, outlet->Column - 2);
    f.DrawWindow->TopRow = std::max(0, outlet->Row - 2);
    Settle();
    DoubleClickCell(f.DrawWindow, *outlet);
    ASSERT_TRUE(WaitUntil([&] { return described && !data.Visible; }));
    Settle();
    EXPECT_TRUE(outlet->Described);
    // The others are not described: nothing to overwrite, nothing asked.
    TBoxAnswers boxes;
    ChooseOnCell(f, *outlet, "Copia su tutti");
    EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();
    for (TCella* o = f.CurrentProject->NetworkGrid->FirstOutlet; o; o = o->NextOutlet)
        EXPECT_TRUE(o->Described) << o->GetShortCode();
}

// "Stampa > Calcoli", every table ticked, printed to a PDF file; its text.
std::string PrintCalculations(TAntenne& f, QMenuBar* bar, const std::string& name) {
    TInfoStampaCalcoli* calc = f.Printing().CalculationsForm;
    EXPECT_NE(calc, nullptr);
    if (!calc) return {};
    const std::string pdf = FreshArtefact(name);
    ClickMenu(bar, "&Stampa", "&Calcoli", calc, [&] {
        for (TCheckBox* table : {calc->CMinMaxTesta, calc->CMinMaxPrese, calc->CSepPrese, calc->CCanaliTesta,
                                 calc->CCanaliPrese})
            if (!table->Checked) ClickBox(table);
        AnswerPrintDialogWithPdf(pdf);
        QTest::mouseClick(WidgetOf(calc->BOk), Qt::LeftButton);
    });
    EXPECT_TRUE(WaitUntil([&] { return FileExists(pdf); }));
    return FileExists(pdf) ? PdfText(pdf) : std::string();
}

}  // namespace

TEST(QtCalculationPrint, CalculationPrintFollowsDescriptions) {
    ScopedProgram program;
    TAntenne* form = nullptr;
    {
        TBoxAnswers designMessages("OK");
        form = StartDesigned(program, 2, 10);
    }
    TAntenne& f = *form;
    QMenuBar* bar = WindowOf(&f)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(f.CurrentProject->Step, 2);
    const std::string file = program.Dir().File("Descritto.ant");
    SaveAsFromMenu(bar, file);
    ASSERT_EQ(f.CurrentProject->Name, file);
    ExpectCalculationsOffered(f, bar, true, "designed");

    // The outlets' descriptions deleted, then given back on their forms.
    DeleteDescriptions(f, bar, "Prese");
    ExpectCalculationsOffered(f, bar, false, "outlets-deleted");
    ASSERT_NO_FATAL_FAILURE(DescribeTheOutletsAgain(f));
    ExpectCalculationsOffered(f, bar, true, "outlets-described");

    // The cables', then everything's, each given back by the file opened again.
    for (const char* item : {"Cavi", "Tutti"}) {
        DeleteDescriptions(f, bar, item);
        ExpectCalculationsOffered(f, bar, false, std::string(item) + "-deleted");
        {
            TBoxAnswers boxes("No");  // the deletion is not kept
            OpenFromMenu(bar, file);
        }
        ASSERT_EQ(f.CurrentProject->Step, 2);
        ExpectCalculationsOffered(f, bar, true, std::string(item) + "-reopened");
    }

    // The print shows the tables again.
    const std::string printed = PrintCalculations(f, bar, "calculation-print-back.pdf");
    EXPECT_NE(printed.find("Separazioni tra le prese"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Segnali minimi e massimi"), std::string::npos) << printed;
    EXPECT_NE(printed.find("P1"), std::string::npos) << printed;
}
