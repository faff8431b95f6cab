// File > Dati progettuali holds every text the prints read: the declarant,
// the designer, the kind of work and of building and the notes are typed
// there (a list item chosen, a text of one's own typed over a list), every
// field seen whole; the cover and the declaration of conformity printed
// from Stampa > Selezione carry them, and no gap of the declaration's
// sentence is left as ", ,"; the project saved and opened again shows them
// in the form. Screenshot: customer-data-work.png; the PDF
// declaration-signer.pdf and its pages.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/customer_data.h"
#include "document/project.h"
#include "printing/print_options.h"
#include "qt/designed_project.h"
#include "qt/drawing_steps.h"
#include "qt/group_layout.h"
#include "qt/label_clash.h"
#include "qt/menu_clicks.h"
#include "qt/pdf_files.h"
#include "qt/text_fit.h"

namespace {

using namespace qttest;

// The five texts of the work group, by header index.
struct TWorkText {
    int index;
    const char* text;
};
const TWorkText WorkTexts[] = {{20, "Luca Bianchi"},
                               {21, "Ing. Paola Neri"},
                               {23, "manutenzione straordinaria"},
                               {24, "civile abitazione"},
                               {25, "Collaudo con misura dei livelli"}};

// A click into a field where its text is typed: a memo's page, an editable
// list's line, an edit; the field then has the keyboard.
void ClickInto(TWinControl* field) {
    QWidget* w = WidgetOf(field);
    ASSERT_NE(w, nullptr);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) w = combo->lineEdit();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    EXPECT_TRUE(WaitUntil([&] { return DatiCommittente->FocusedControl() == field; }));
}

// A field's text replaced by keys: everything selected, then typed over.
void TypeOver(TWinControl* field, const char* text) {
    ClickInto(field);
    QTest::keyClick(FocusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(FocusWidget(), QString::fromUtf8(text));
    Settle();
}

// The rectangles of two controls, in their parent's pixels, share a pixel.
bool Overlap(const TControl* a, const TControl* b) {
    return a->Left < b->Left + b->Width && b->Left < a->Left + a->Width && a->Top < b->Top + b->Height &&
           b->Top < a->Top + a->Height;
}

// What of the form is not seen whole: controls over one another, controls
// past the window's client area, list items wider than their list's line.
std::string NotSeenWhole(TDatiCommittente& form) {
    std::string faults;
    const QWidget* window = WindowOf(&form);
    std::vector<TControl*> top;
    for (int i = 0; i < form.ControlCount(); ++i)
        if (form.Controls(i)->Visible) top.push_back(form.Controls(i));
    for (TControl* c : top) {
        if (c->Left < 0 || c->Top < 0 || c->Left + c->Width > window->width() ||
            c->Top + c->Height > window->height())
            faults += "a control at (" + std::to_string(c->Left.Get()) + ", " + std::to_string(c->Top.Get()) +
                      ") runs past the window\n";
    }
    auto pairs = [&](const std::vector<TControl*>& controls, const std::string& where) {
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j)
                if (Overlap(controls[i], controls[j]))
                    faults += where + ": controls at (" + std::to_string(controls[i]->Left.Get()) + ", " +
                              std::to_string(controls[i]->Top.Get()) + ") and (" +
                              std::to_string(controls[j]->Left.Get()) + ", " +
                              std::to_string(controls[j]->Top.Get()) + ") overlap\n";
    };
    pairs(top, "form");
    for (TGroupBox* group : {form.GCommittente, form.GLocazione, form.GProprietario, form.GLavoro}) {
        std::vector<TControl*> inside;
        for (int i = 0; i < group->ControlCount(); ++i)
            if (dynamic_cast<TWinControl*>(group->Controls(i)) && group->Controls(i)->Visible)
                inside.push_back(group->Controls(i));
        pairs(inside, group->Caption.Get());
    }
    for (int i = 0; i < CustomerTextCount; ++i) {
        QWidget* w = WidgetOf(form.Control(i));
        if (!w || !w->isVisible()) faults += "the field of text " + std::to_string(i + 1) + " is not shown\n";
        auto* combo = qobject_cast<QComboBox*>(w);
        if (!combo) continue;
        if (!combo->isEditable()) faults += "list " + std::to_string(i + 1) + " takes no typing\n";
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const int room =
            combo->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                .width() -
            4;
        for (int k = 0; k < combo->count(); ++k)
            if (combo->fontMetrics().horizontalAdvance(combo->itemText(k)) > room)
                faults += "\"" + combo->itemText(k).toStdString() + "\" is cut in its list's line\n";
    }
    return faults;
}

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The window's menu bar.
QMenuBar* BarOf(TAntenne* form) { return WindowOf(form)->findChild<QMenuBar*>(); }

// Stampa > Selezione with only the documentation cover and the declaration
// ticked, printed on the PDF printer into that file.
void PrintCoverAndDeclaration(TAntenne* form, const std::string& file) {
    form->Printing();  // the print forms come with the printing
    TDatiStampa* options = OwnedForm<TDatiStampa>(form);
    ASSERT_NE(options, nullptr);
    DeleteFile(file);
    ClickMenu(BarOf(form), "&Stampa", "Sele&zione", options, [&] {
        auto click = [](TControl* box) {
            QWidget* w = WidgetOf(box);
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(7, w->height() / 2));
            Settle();
        };
        for (TCheckBox* box :
             {options->CSchemi, options->CMateriale, options->CPreventivo, options->CCapitolato,
              options->CCalcoli, options->CRelSostegno, options->CRelScariche})
            if (box->Checked && WidgetOf(box)->isEnabled()) click(box);
        if (!options->CDichiarazione->Checked) click(options->CDichiarazione);
        click(options->RCopEsecuzione);
        EXPECT_TRUE(options->CDichiarazione->Checked);
        EXPECT_TRUE(options->RCopEsecuzione->Checked);
        // The PDF printer chosen in the form asks for its file.
        ChooseByMouse(options->CBStampante, ovqt::PdfDeviceName);
        AtTheFileDialog(nullptr, nullptr, file);
        QTest::mouseClick(WidgetOf(options->BStampa), Qt::LeftButton);
    });
    ASSERT_TRUE(WaitUntil([&] { return FileExists(file) && PdfPages(file) == 2; }, 3 * Deadline))
        << "pages: " << PdfPages(file);
    Render(file);
}

}  // namespace

TEST(QtCustomerData, DeclarationSignerTyped) {
    ScopedProgram program;
    TAntenne* form = StartDesigned(program, 2, 10);
    ASSERT_EQ(form->CurrentProject->Step, 2);
    QMenuBar* bar = BarOf(form);
    ASSERT_NE(bar, nullptr);

    // The five fields typed: a list item chosen with the mouse, a text of
    // one's own typed over the other list.
    ClickMenu(bar, "&File", "Dati &progettuali", DatiCommittente, [&] {
        TDatiCommittente& d = *DatiCommittente;
        TypeOver(d.ELEsecutore, "Luca Bianchi");
        TypeOver(d.ELProgettista, "Ing. Paola Neri");
        ChooseByMouse(d.ELInteso, "manutenzione straordinaria");
        TypeOver(d.ELUso, "civile abitazione");
        TypeOver(d.ELNote, "Collaudo con misura dei livelli");
        EXPECT_EQ(Lines(HiddenLabels(&d)), "");
        EXPECT_EQ(Describe(CutTexts(WindowOf(&d))), "");
        EXPECT_EQ(NotSeenWhole(d), "");
        ExpectGroupContentsInsideFrames(&d);
        ExpectGroupContentsBelowCaptions(&d);
        SaveShot(&d, "customer-data-work.png");
        QTest::mouseClick(WidgetOf(d.BOk), Qt::LeftButton);
    });
    for (const TWorkText& w : WorkTexts)
        EXPECT_EQ(form->CurrentProject->HeaderTexts[w.index], w.text) << w.index;

    // The cover and the declaration carry them.
    const std::string pdf = Artefact("declaration-signer.pdf");
    ASSERT_NO_FATAL_FAILURE(PrintCoverAndDeclaration(form, pdf));
    const std::string cover = PdfText(pdf, 1), declaration = PdfText(pdf, 2);
    EXPECT_NE(cover.find("DOCUMENTAZIONE DI ESECUZIONE PROGETTO"), std::string::npos) << cover;
    EXPECT_NE(cover.find("NOTE: Collaudo con misura dei livelli"), std::string::npos) << cover;
    EXPECT_NE(cover.find("Progettista: Ing. Paola Neri"), std::string::npos) << cover;
    for (const char* text : {"Il sottoscritto Luca Bianchi, titolare e responsabile tecnico",
                             "inteso come manutenzione straordinaria, commissionato da",
                             "in edificio adibito ad uso civile abitazione,"})
        EXPECT_NE(declaration.find(text), std::string::npos) << text << "\n" << declaration;
    // The fields left empty (the installer's data, the customer) leave a
    // line to write on, never a gap between two commas.
    const size_t from = declaration.find("Il sottoscritto"), to = declaration.find("DICHIARA", from);
    ASSERT_NE(to, std::string::npos) << declaration;
    const std::string sentence = declaration.substr(from, to - from);
    EXPECT_EQ(sentence.find(" ,"), std::string::npos) << sentence;
    EXPECT_NE(sentence.find("commissionato da ____"), std::string::npos) << sentence;

    // Saved, every field changed in the form, the file opened again without
    // saving the change: the form shows the texts the file holds, in the
    // order of the file's layout.
    const std::string file = program.Dir().File("Firmatario.ant");
    SaveAsFromMenu(bar, file);
    ASSERT_TRUE(WaitUntil([&] { return form->CurrentProject->Name == file; }));
    const std::string bytes = Bytes(file);
    size_t last = 0;
    for (int index : {20, 23, 24, 21, 25}) {
        const char* text = nullptr;
        for (const TWorkText& w : WorkTexts)
            if (w.index == index) text = w.text;
        const size_t at = bytes.find(text);
        EXPECT_NE(at, std::string::npos) << text;
        EXPECT_GT(at, last) << text;
        last = at;
    }
    ClickMenu(bar, "&File", "Dati &progettuali", DatiCommittente, [&] {
        for (const TWorkText& w : WorkTexts) TypeOver(DatiCommittente->Control(w.index), "altro");
        QTest::mouseClick(WidgetOf(DatiCommittente->BOk), Qt::LeftButton);
    });
    EXPECT_EQ(form->CurrentProject->HeaderTexts[20], "altro");
    {
        TBoxAnswers boxes("No");
        OpenFromMenu(bar, file);
        EXPECT_TRUE(WaitUntil([&] { return form->CurrentProject->HeaderTexts[20] == "Luca Bianchi"; }));
    }
    ClickMenu(bar, "&File", "Dati &progettuali", DatiCommittente, [&] {
        for (const TWorkText& w : WorkTexts) {
            EXPECT_TRUE(WidgetOf(DatiCommittente->Control(w.index))->isVisible()) << w.text;
            EXPECT_EQ(DatiCommittente->ControlText(w.index), w.text);
        }
        QTest::mouseClick(WidgetOf(DatiCommittente->BAnnulla), Qt::LeftButton);
    });
}
