// Printing through Qt to PDF files, checked with poppler's tools.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <string>

#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/qt/qt_printer.h"
#include "qt/pdf_files.h"
#include "qt/qt_test_support.h"

namespace {

using qttest::Shell;

// Reads one value from pdfinfo's "Key:   value" lines: it finds "key:", skips the spaces after the
// colon and returns everything up to the line's end. For "Pages:          2\n" and key "Pages" it
// returns "2". It returns an empty string when the key is absent, which no expectation below
// accepts.
std::string Field(const std::string& info, const std::string& key) {
    size_t at = info.find(key + ":");
    if (at == std::string::npos) return {};
    size_t start = info.find_first_not_of(' ', at + key.size() + 1);
    // On a last line with no newline, end is npos and substr returns the rest of the text.
    size_t end = info.find('\n', start);
    return info.substr(start, end - start);
}

}  // namespace

// The PDF device is expected to be last in the peer's list; the tests below rely on this when they
// take the last index.
TEST(QtPrinter, ListsThePdfDeviceAsA4At600Dpi) {
    ovqt::TQtPrinterPeer peer;
    std::vector<TPrinterDevice> devices = peer.Devices();
    ASSERT_FALSE(devices.empty());
    const TPrinterDevice& pdf = devices.back();
    EXPECT_EQ(pdf.Name, ovqt::PdfDeviceName);
    EXPECT_EQ(pdf.DpiX, 600);
    EXPECT_EQ(pdf.DpiY, 600);
    // 210 mm is 8.27 in, and 8.27 × 600 ≈ 4961 px; 297 mm is 11.69 in, which gives 7016 px. The
    // tolerance of 4 allows for rounding of the paper size.
    EXPECT_NEAR(pdf.PaperWidth, 4961, 4);   // 210 mm
    EXPECT_NEAR(pdf.PaperHeight, 7016, 4);  // 297 mm
    // A laser printer's unprintable edge of 12 pt all round, so that nothing
    // printed at the page's edge is lost when the file goes to paper.
    EXPECT_EQ(pdf.Printable, TRect(100, 100, pdf.PaperWidth - 100, pdf.PaperHeight - 100));
}

TEST(QtPrinter, PrintsPagesToAPdfFile) {
    std::string file = qttest::FreshArtefact("printer-two-pages.pdf");
    ovqt::TQtPrinterPeer peer;
    // The last device is the PDF one, as the test above checks.
    int pdf = static_cast<int>(peer.Devices().size()) - 1;
    // The file has to be named before BeginDoc opens the document.
    peer.SetPdfFile(QString::fromStdString(file));
    TPrintJob job;
    job.Device = pdf;
    job.Title = "Prova di stampa";
    TPaintEngine* engine = peer.BeginDoc(job);
    ASSERT_NE(engine, nullptr);
    // DeviceRect is the printable area, not the paper: 100 px is lost on each side, so the width
    // is 4961 − 200.
    TRect page = engine->DeviceRect();
    EXPECT_NEAR(page.Width(), 4961 - 200, 4);
    EXPECT_NEAR(page.Height(), 7016 - 200, 4);
    TCanvas canvas(engine);
    // The font is told the device's 600 dpi, so a 12 pt size becomes 100 device pixels rather than
    // screen pixels.
    canvas.Font->PixelsPerInch = 600;
    canvas.Font->Name = "Arial";
    canvas.Font->Size = 12;
    canvas.Rectangle(500, 500, 4400, 6500);
    canvas.TextOut(600, 600, "Distribuzione del segnale");
    // NewPage hands back the engine for the next page, and the canvas has to be switched to it
    // before drawing again.
    canvas.SetEngine(peer.NewPage(poPortrait));
    canvas.Font->Name = "Times New Roman";
    canvas.TextOut(600, 600, "Seconda pagina: perché");
    peer.EndDoc();

    // stderr is merged into the output so that a pdfinfo error shows up in the failure message.
    std::string info = Shell("pdfinfo '" + file + "' 2>&1");
    EXPECT_EQ(Field(info, "Pages"), "2") << info;
    EXPECT_NE(Field(info, "Page size").find("(A4)"), std::string::npos) << info;
    EXPECT_EQ(Field(info, "Title"), "Prova di stampa") << info;
    std::string page1 = Shell("pdftotext -f 1 -l 1 '" + file + "' - 2>&1");
    std::string page2 = Shell("pdftotext -f 2 -l 2 '" + file + "' - 2>&1");
    EXPECT_NE(page1.find("Distribuzione del segnale"), std::string::npos) << page1;
    // The text of the second page must not leak onto the first.
    EXPECT_EQ(page1.find("Seconda pagina"), std::string::npos) << page1;
    EXPECT_NE(page2.find("Seconda pagina: perché"), std::string::npos) << page2;
    std::string fonts = Shell("pdffonts '" + file + "' 2>&1");
    // The requested faces are expected to be embedded as the Liberation fonts, so pdffonts must
    // list both.
    EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;
    // The file name was for that document only.
    EXPECT_TRUE(peer.PdfFile().isEmpty());
}

TEST(QtPrinter, LandscapeTurnsThePage) {
    std::string file = qttest::FreshArtefact("printer-landscape.pdf");
    ovqt::TQtPrinterPeer peer;
    TPrintJob job;
    job.Orientation = poLandscape;
    // BeginPdfJob takes the job's landscape orientation along with the file.
    TPaintEngine* engine = qttest::BeginPdfJob(peer, file, job);
    ASSERT_NE(engine, nullptr);
    EXPECT_GT(engine->DeviceRect().Width(), engine->DeviceRect().Height());
    TCanvas canvas(engine);
    canvas.TextOut(100, 100, "Orizzontale");
    peer.EndDoc();
    std::string info = Shell("pdfinfo '" + file + "' 2>&1");
    // A4 is 595 × 842 pt; landscape swaps the two into 842 × 595.
    EXPECT_NE(Field(info, "Page size").find("842 x 595"), std::string::npos) << info;
}

TEST(QtPrinter, AbortLeavesNoFile) {
    std::string file = qttest::FreshArtefact("printer-aborted.pdf");
    ovqt::TQtPrinterPeer peer;
    TPaintEngine* engine = qttest::BeginPdfJob(peer, file);
    ASSERT_NE(engine, nullptr);
    TCanvas canvas(engine);
    canvas.TextOut(100, 100, "Annullata");
    // Abort ends the job without finishing the file, so nothing should be left on disk.
    peer.Abort();
    EXPECT_FALSE(FileExists(file));
}

// ---------------------------------------------------------------- through the program's printer

#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>

#include "platform/dialogs.h"
#include "platform/printers.h"
#include "platform/qt/qt_backend_impl.h"
#include "qt/pdf_files.h"
#include "qt/qt_test_support.h"

namespace {

// Returns null when the application runs on a backend other than Qt's; the tests assert non-null
// before using it.
ovqt::TQtPrinterPeer* PrinterPeer() {
    auto* backend = dynamic_cast<ovqt::TQtBackend*>(Application->Backend());
    return backend ? backend->PrinterPeer() : nullptr;
}

// The result is negative when the PDF device is not listed, which is why each test asserts ≥ 0
// first.
int PdfIndex() { return Printer()->Printers->IndexOf(ovqt::PdfDeviceName); }

}  // namespace

TEST(QtPrinter, TwoPagesThroughThePrinterMakeATwoPageA4Pdf) {
    std::string file = qttest::FreshArtefact("printer-document.pdf");
    TPrinter* p = Printer();
    ASSERT_GE(PdfIndex(), 0);
    p->SetPrinterIndex(PdfIndex());
    p->Orientation = poPortrait;
    p->Title = "Impianto condominiale";
    EXPECT_EQ(p->PixelsPerInchX(), 600);
    // PageWidth and PageHeight give the printable area, the same as DeviceRect in the direct test.
    EXPECT_NEAR(p->PageWidth(), 4961 - 200, 4);
    EXPECT_NEAR(p->PageHeight(), 7016 - 200, 4);
    ASSERT_NE(PrinterPeer(), nullptr);
    PrinterPeer()->SetPdfFile(QString::fromStdString(file));
    p->BeginDoc();
    // The same canvas object is kept across NewPage, so it is taken only once here.
    TCanvas* c = p->Canvas;
    c->Font->Name = "Arial";
    c->Font->Size = 14;
    c->TextOut(600, 500, "Schema della distribuzione");
    c->Pen->Width = 6;
    // With a clear brush the rectangle is only an outline, so it does not cover the text drawn
    // first.
    c->Brush->Style = bsClear;
    c->Rectangle(500, 400, p->PageWidth() - 500, p->PageHeight() - 500);
    p->NewPage();
    c->Font->Name = "Times New Roman";
    c->Font->Size = 12;
    c->TextOut(600, 500, "Preventivo dei materiali");
    p->EndDoc();

    std::string info = Shell("pdfinfo '" + file + "' 2>&1");
    EXPECT_EQ(Field(info, "Pages"), "2") << info;
    EXPECT_NE(Field(info, "Page size").find("(A4)"), std::string::npos) << info;
    std::string text = Shell("pdftotext '" + file + "' - 2>&1");
    EXPECT_NE(text.find("Schema della distribuzione"), std::string::npos) << text;
    EXPECT_NE(text.find("Preventivo dei materiali"), std::string::npos) << text;
    // The second page holds only its own text.
    std::string page2 = Shell("pdftotext -f 2 -l 2 '" + file + "' - 2>&1");
    EXPECT_EQ(page2.find("Schema"), std::string::npos) << page2;
}

// What is laid out outside a job in the printer's pixels (the print
// preview) measures as the printed page does, not with the headless metrics.
TEST(QtPrinter, TheMeasurerMeasuresAsThePrintedPage) {
    std::string file = qttest::FreshArtefact("printer-measures.pdf");
    TPrinter* p = Printer();
    ASSERT_GE(PdfIndex(), 0);
    p->SetPrinterIndex(PdfIndex());
    p->Orientation = poPortrait;
    struct Case {
        const char* face;
        int height;
        TFontStyles style;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {"Arial", -66, {}, "T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 T12"},
        {"Arial", -83, TFontStyles{fsBold}, "Tipologia del materiale della rete"},
        {"Times New Roman", -100, {}, "Dichiarazione di conformità"},
    };
    // clang-format on
    std::vector<TSize> before;
    // These extents are measured before BeginDoc, that is, outside any job.
    for (const Case& c : cases) {
        TFontState font;
        font.Name = c.face;
        font.Height = c.height;
        font.Style = c.style;
        before.push_back(p->Measurer()->TextExtent(font, c.text));
    }
    ASSERT_NE(PrinterPeer(), nullptr);
    PrinterPeer()->SetPdfFile(QString::fromStdString(file));
    p->BeginDoc();
    ASSERT_TRUE(p->Printing());
    for (size_t i = 0; i < std::size(cases); ++i) {
        TCanvas* canvas = p->Canvas;
        canvas->Font->Name = cases[i].face;
        canvas->Font->Height = cases[i].height;
        canvas->Font->Style = cases[i].style;
        SCOPED_TRACE(cases[i].text);
        // The same extent has to come from the canvas inside the job, from the measurer inside the
        // job, and from the measurer before the job. The headless metrics must give a different
        // extent, otherwise the test could not tell the measurer from a fallback to them.
        EXPECT_EQ(canvas->TextExtent(cases[i].text), before[i]);
        EXPECT_EQ(p->Measurer()->TextExtent(canvas->State().Font, cases[i].text), before[i]);
        EXPECT_NE(before[i], TTextMetrics::Extent(canvas->State().Font, cases[i].text));
    }
    p->EndDoc();
    // The printer index is put back to −1 so that later tests choose their own device.
    p->SetPrinterIndex(-1);
}

TEST(QtPrinter, AJobTurnsBetweenPages) {
    std::string file = qttest::FreshArtefact("printer-turning.pdf");
    TPrinter* p = Printer();
    ASSERT_GE(PdfIndex(), 0);
    p->SetPrinterIndex(PdfIndex());
    p->Orientation = poPortrait;
    ASSERT_NE(PrinterPeer(), nullptr);
    PrinterPeer()->SetPdfFile(QString::fromStdString(file));
    p->BeginDoc();
    p->Canvas->TextOut(600, 500, "Verticale");
    // An orientation set during a job takes effect at the next NewPage, not on the page already
    // begun.
    p->Orientation = poLandscape;
    p->NewPage();
    EXPECT_GT(p->PageWidth(), p->PageHeight());
    EXPECT_GT(p->Canvas->Engine()->DeviceRect().Width(), p->Canvas->Engine()->DeviceRect().Height());
    p->Canvas->TextOut(600, 500, "Orizzontale");
    p->Orientation = poPortrait;
    p->NewPage();
    p->Canvas->TextOut(600, 500, "Di nuovo verticale");
    p->EndDoc();
    // With -f and -l, pdfinfo prints a "Page N size" line for each page.
    std::string sizes = Shell("pdfinfo -f 1 -l 3 '" + file + "' 2>&1");
    EXPECT_NE(sizes.find("Page    1 size:  595 x 842"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("Page    2 size:  842 x 595"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("Page    3 size:  595 x 842"), std::string::npos) << sizes;
    std::string page2 = Shell("pdftotext -f 2 -l 2 '" + file + "' - 2>&1");
    EXPECT_NE(page2.find("Orizzontale"), std::string::npos) << page2;
}

TEST(QtPrinter, AFileThatCannotBeWrittenLeavesTheDocumentAborted) {
    TPrinter* p = Printer();
    ASSERT_GE(PdfIndex(), 0);
    p->SetPrinterIndex(PdfIndex());
    ASSERT_NE(PrinterPeer(), nullptr);
    PrinterPeer()->SetPdfFile("/nonexistent-folder/impianto.pdf");
    QString told;
    // The handler is registered before BeginDoc because the box is modal and appears inside that
    // call. It clicks the first button to let BeginDoc return.
    qttest::WhenBoxShown([&](QMessageBox* box) {  // the device says why, in a message box
        told = box->text();
        box->buttons().first()->click();
    });
    p->BeginDoc();
    EXPECT_TRUE(told.contains("impianto.pdf")) << told.toStdString();
    EXPECT_FALSE(p->Printing());
    EXPECT_TRUE(p->Aborted());
    // After the refusal, the canvas, NewPage and EndDoc all still have to be callable.
    p->Canvas->TextOut(10, 10, "perso");  // goes nowhere, harmlessly
    p->NewPage();
    p->EndDoc();
    EXPECT_FALSE(p->Printing());
    // The printer is free for the next document.
    std::string file = qttest::FreshArtefact("after-refusal.pdf");
    PrinterPeer()->SetPdfFile(QString::fromStdString(file));
    p->BeginDoc();
    EXPECT_TRUE(p->Printing());
    p->Canvas->TextOut(600, 500, "Seconda prova");
    p->EndDoc();
    EXPECT_TRUE(FileExists(file));
}

TEST(QtPrinter, QtsPrintDialogChoosesAPdfFile) {
    std::string file = qttest::FreshArtefact("printer-from-dialog.pdf");
    // Starting from −1 means that only the dialog's choice can make the index match the PDF
    // device.
    Printer()->SetPrinterIndex(-1);
    // Qt's own dialog offers printing to a PDF file as its last printer.
    qttest::AnswerPrintDialogWithPdf(file);
    TPrintDialog d(nullptr);
    d.Copies = 1;
    ASSERT_TRUE(d.Execute());
    TPrinter* p = Printer();
    EXPECT_EQ(p->PrinterIndex(), PdfIndex());
    EXPECT_EQ(p->PixelsPerInchY(), 600);
    p->Title = "Dal dialogo";
    p->BeginDoc();
    p->Canvas->TextOut(400, 400, "Stampato su file");
    p->EndDoc();
    std::string text = Shell("pdftotext '" + file + "' - 2>&1");
    EXPECT_NE(text.find("Stampato su file"), std::string::npos) << text;
}

// A file that exists is replaced only when the person agrees, asked by its
// name; one that Qt's print dialog already asked about is not asked again.
TEST(QtPrinter, AnExistingFileIsReplacedOnlyAfterTheQuestion) {
    // Artefact, unlike FreshArtefact, keeps the file in place. Plain text is written into it so
    // the test can see whether it was replaced.
    const std::string file = qttest::Artefact("printer-existing.pdf");
    if (FILE* out = std::fopen(file.c_str(), "w")) {
        std::fputs("vecchio", out);
        std::fclose(out);
    }
    TPrinter* p = Printer();
    ASSERT_GE(PdfIndex(), 0);
    p->SetPrinterIndex(PdfIndex());
    ASSERT_NE(PrinterPeer(), nullptr);
    struct Case {
        const char* button;
        const char* text;  // what the file holds afterwards
    };
    // "No" has to leave the old text in place; "Sì" has to let the new PDF replace it.
    const Case cases[] = {{"No", "vecchio"}, {"Sì", "Nuovo contenuto"}};
    for (const Case& c : cases) {
        QString asked;
        qttest::WhenBoxShown([&](QMessageBox* box) {
            asked = box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8(c.button)) b->click();
        });
        PrinterPeer()->SetPdfFile(QString::fromStdString(file));
        p->BeginDoc();
        // After "No", BeginDoc leaves the printer not printing, so EndDoc is skipped.
        if (p->Printing()) {
            p->Canvas->TextOut(600, 500, "Nuovo contenuto");
            p->EndDoc();
        }
        EXPECT_EQ(asked.toStdString(), "Il file \"" + file + "\" esiste già. Sostituirlo?") << c.button;
        // pdftotext fails on the plain-text old file, and the fallback cat then shows its raw
        // content.
        const std::string now = Shell("pdftotext '" + file + "' - 2>/dev/null || cat '" + file + "'");
        EXPECT_NE(now.find(c.text), std::string::npos) << c.button << ": " << now;
    }
    bool asked = false;
    // Any modal message box that comes up is recorded and dismissed, so that a question asked by
    // mistake cannot block the test.
    qttest::Later([&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = true;
            box->buttons().front()->click();
        }
    });
    // The second argument marks the file as already confirmed, the way a name confirmed in Qt's
    // print dialog is; no question may follow.
    PrinterPeer()->SetPdfFile(QString::fromStdString(file), true);
    p->BeginDoc();
    EXPECT_TRUE(p->Printing());
    if (p->Printing()) p->EndDoc();
    // Settle lets the deferred check run before the flag is read.
    qttest::Settle();
    EXPECT_FALSE(asked);
    p->SetPrinterIndex(-1);
}

namespace {

// The message boxes that show, in order: title, text and buttons.
class TShownBoxes {
public:
    // Each entry reads "title: text [button] [button]", in the order the boxes appeared.
    std::vector<std::string> shown;

private:
    // Seen after the box has taken its own show event: as the person sees it.
    qttest::ShowWatch watch_{[this](QWidget* widget) {
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            // The box may be closed and deleted before the deferred call runs; QPointer turns null
            // then, and the entry is skipped.
            QPointer<QMessageBox> shownBox(box);
            // The reading is deferred until after the show event, so title, text and buttons are
            // read as they are shown.
            qttest::Later([this, shownBox] {
                if (!shownBox) return;
                std::string buttons;
                for (QAbstractButton* b : shownBox->buttons())
                    buttons += " [" + b->text().toStdString() + "]";
                shown.push_back(shownBox->windowTitle().toStdString() + ": " +
                                shownBox->text().toStdString() + buttons);
            });
        }
    }};
};

// Writes the plain-text "vecchio" over the file, so that a replacement can be told apart from the
// old content.
void WriteOldFile(const std::string& file) {
    if (FILE* out = std::fopen(file.c_str(), "w")) {
        std::fputs("vecchio", out);
        std::fclose(out);
    }
}

}  // namespace

// A file printed over is asked about once, in the program's words, whether
// it was named in Qt's print dialog or in the file dialog of a print on the
// PDF device ("Stampa" > "Selezione"); "No" in the print dialog keeps it
// open for another name, "Sì" prints without asking again.
TEST(QtPrinter, TheReplaceQuestionIsOneAndTheSameThroughBothRoutes) {
    const std::string file = qttest::Artefact("printer-replaced.pdf");
    // The title is saved here and restored at the end, since the expected box title is built from
    // it.
    const AnsiString title = Application->Title;
    Application->Title = "Ordivex Varne";
    // The same line is expected from both routes: the application title, the question naming the
    // file, then "Sì" and "No".
    const std::string expected =
        Application->Title + ": Il file \"" + file + "\" esiste già. Sostituirlo? [Sì] [No]";
    TPrinter* p = Printer();
    ASSERT_GE(PdfIndex(), 0);

    // Qt's print dialog: the file typed, "OK" pressed, "No", then again "Sì".
    WriteOldFile(file);
    p->SetPrinterIndex(-1);
    std::vector<std::string> dialogRoute;
    bool stayedOpen = false;
    {
        TShownBoxes boxes;
        qttest::WhenDialogShown<QPrintDialog>("the print dialog", [&](QPrintDialog* dialog) {
            auto* printers = dialog->findChild<QComboBox*>("printers");
            auto* name = dialog->findChild<QLineEdit*>("filename");
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_TRUE(printers && name && buttons);
            // The last entry is the PDF printer in Qt's dialog, and the file name is typed into
            // its field.
            printers->setCurrentIndex(printers->count() - 1);
            name->setText(QString::fromStdString(file));
            QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
            ASSERT_NE(ok, nullptr);
            // Each answer is queued before the click that makes its box appear.
            qttest::AnswerBox("No");
            QTest::mouseClick(ok, Qt::LeftButton);
            qttest::Settle();
            // After "No" the dialog must still be visible, so that another name can be entered.
            stayedOpen = dialog->isVisible();
            qttest::AnswerBox("Sì");
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        TPrintDialog d(nullptr);
        ASSERT_TRUE(d.Execute());
        p->BeginDoc();
        ASSERT_TRUE(p->Printing());
        p->Canvas->TextOut(600, 500, "Dal dialogo di stampa");
        p->EndDoc();
        qttest::Settle();
        dialogRoute = boxes.shown;
    }
    EXPECT_TRUE(stayedOpen);
    // Two presses of "OK" give two questions, both worded the same.
    EXPECT_EQ(dialogRoute, (std::vector<std::string>{expected, expected}));
    EXPECT_NE(Shell("pdftotext '" + file + "' -").find("Dal dialogo di stampa"), std::string::npos);

    // The PDF device chosen elsewhere: the job's file dialog names the file.
    WriteOldFile(file);
    p->SetPrinterIndex(PdfIndex());
    // An empty file name makes BeginDoc ask for one through a file dialog.
    PrinterPeer()->SetPdfFile(QString());
    std::vector<std::string> fileRoute;
    {
        TShownBoxes boxes;
        qttest::WhenDialogShown<QFileDialog>("the file dialog", [&](QFileDialog* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromStdString(file));
            qttest::AnswerBox("Sì");
            // Return accepts the typed name in the file dialog; the replace question comes after
            // that.
            QTest::keyClick(edit, Qt::Key_Return);
        });
        p->BeginDoc();
        ASSERT_TRUE(p->Printing());
        p->Canvas->TextOut(600, 500, "Dalla selezione");
        p->EndDoc();
        qttest::Settle();
        fileRoute = boxes.shown;
    }
    // Only one question is allowed on this route: the file dialog's own overwrite prompt must not
    // add a second one.
    EXPECT_EQ(fileRoute, std::vector<std::string>{expected});
    EXPECT_NE(Shell("pdftotext '" + file + "' -").find("Dalla selezione"), std::string::npos);
    p->SetPrinterIndex(-1);
    // The title is restored for the tests that follow.
    Application->Title = title;
}
