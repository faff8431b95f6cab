#pragma once
// What the person does to a project on the main window: the step button
// with the wizard's "Fine", a square of the drawing, everything of a
// drawing selected and deleted with the keys, the file dialog answered,
// and a project saved under a name or opened.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <algorithm>
#include <string>

#include "app/main_form.h"
#include "autodesign/wizard.h"
#include "document/grid.h"
#include "qt/qt_test_support.h"
#include "view/draw_window.h"

namespace qttest {

// The square's middle in the drawing window.
inline QPoint Middle(TDrawWindow* drawing, int32_t column, int32_t row) {
    const TRect r = drawing->CellRect(column, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// The step button clicked, and the wizard it opens on its components page
// confirmed with "Fine", nothing changed.
inline void StepWithFine(TAntenne& f) {
    TAutoProgetto* wizard = f.Wizard;
    bool confirmed = false;
    WhenInFront(wizard, [wizard, &confirmed] {
        EXPECT_EQ(wizard->VisiblePage(), WizardComponentsPage);
        EXPECT_EQ(wizard->BAvanti->Caption.Get(), "Fine");
        QTest::mouseClick(WindowOf(wizard->BAvanti), Qt::LeftButton);
        confirmed = true;
    });
    QTest::mouseClick(WindowOf(f.NextButton), Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return confirmed && !WindowOf(wizard)->isVisible(); }));
    Settle();
}

// Everything of the drawing shown selected with the keys and deleted with
// Canc: from the square clicked, Home, then Shift with Fine and the page
// keys to the far corner, away from the head-end terminal's row.
inline void DeleteAllBut(TAntenne& f, int32_t terminalRow) {
    TDrawWindow* drawing = f.DrawWindow;
    QWidget* view = WidgetOf(drawing);
    const TGridData& grid = *drawing->Grid();
    const bool down = terminalRow == 0;
    const int32_t first = down ? 1 : grid.Rows - 2;
    const int32_t last = down ? grid.Rows - 1 : 0;
    QTest::mouseClick(view, Qt::LeftButton, {}, Middle(drawing, drawing->LeftCol + 1, drawing->TopRow + 1));
    Settle();
    const Qt::Key toFirst = down ? Qt::Key_Up : Qt::Key_Down;
    for (int i = 0; i < grid.Rows && drawing->Row != first; ++i) QTest::keyClick(view, toFirst);
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
    const Qt::Key page = down ? Qt::Key_PageDown : Qt::Key_PageUp;
    for (int i = 0; i < grid.Rows && drawing->Row != last; ++i)
        QTest::keyClick(view, page, Qt::ShiftModifier);
    Settle();
    const TGridRect s = drawing->Selection;
    ASSERT_EQ(s.Left, 0);
    ASSERT_EQ(s.Right, grid.Columns - 1);
    ASSERT_EQ(std::min(s.Top, s.Bottom), std::min(first, last));
    ASSERT_EQ(std::max(s.Top, s.Bottom), std::max(first, last));
    QTest::keyClick(view, Qt::Key_Delete);
    Settle();
}

// Once the file dialog is in front: the name it proposes and its folder
// are kept, then the keys given go to its name field (a whole name typed
// first when one is given), and Invio.
inline void AtTheFileDialog(std::string* proposed, std::string* folder, const std::string& typed = "") {
    WhenDialogShown<QFileDialog>("the file dialog", [=](QFileDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        if (proposed) *proposed = edit->text().toStdString();
        if (folder) *folder = dialog->directory().absolutePath().toStdString();
        if (!typed.empty()) edit->setText(QString::fromStdString(typed));
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

// "Salva con Nome" and "Apri" from the File menu, the file named in the dialog.
inline void SaveAs(QMenuBar* bar, const std::string& file) {
    AtTheFileDialog(nullptr, nullptr, file);
    ChooseFromMenu(bar, "&File", {"Salva &con Nome"});
}

inline void Open(QMenuBar* bar, const std::string& file) {
    AtTheFileDialog(nullptr, nullptr, file);
    ChooseFromMenu(bar, "&File", {"&Apri"});
}

}  // namespace qttest
