// The walk of a form's numeric places with real keys (numeric_places_walk.h).
// Keys and clicks go to the widgets a person would reach: the edit itself,
// or the line of a grid cell's editor once F2 has opened it; every wait is
// for what the key or press is meant to bring about.
#include "qt/numeric_places_walk.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "platform/grids.h"
#include "platform/stdctrls.h"
#include "qt/qt_test_support.h"

namespace qttest {
namespace {

// How a bad text leaves the place.
enum class TLeave { Tab, Invio, Ok };

const char* LeaveName(TLeave how) {
    switch (how) {
    case TLeave::Tab: return "Tab";
    case TLeave::Invio: return "Invio";
    case TLeave::Ok: return "a press of Ok";
    }
    return "";
}

// What the place holds now: the edit's text, or the cell's.
AnsiString PlaceText(const TNumericPlace& place) {
    if (place.Edit) return place.Edit->Text.Get();
    if (auto* strings = dynamic_cast<TStringGrid*>(place.Grid)) return strings->Cell(place.Col, place.Row);
    return place.Grid->GetEditText(place.Col, place.Row);
}

// What the row of the place shows, cell by cell: the grid's row; for an
// edit, every edit and list shown beside it on its line (a channel row's
// edges, channel and plan; a value row's caption). A refused text, or one
// taken back with Esc, leaves all of it as it was.
std::vector<std::string> RowTexts(const TNumericPlace& place) {
    std::vector<std::string> row;
    if (place.Grid) {
        if (auto* strings = dynamic_cast<TStringGrid*>(place.Grid))
            for (int c = 0; c < strings->ColCount; ++c) row.push_back(strings->Cell(c, place.Row));
        return row;
    }
    const TWinControl* parent = place.Edit->Parent;
    if (!parent) return row;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible.Get() || c->Top.Get() != place.Edit->Top.Get()) continue;
        if (auto* edit = dynamic_cast<TCustomEdit*>(c))
            row.push_back(edit->Text.Get());
        else if (auto* list = dynamic_cast<TComboBox*>(c))
            row.push_back(list->Text.Get());
    }
    return row;
}

// The line a person's keys reach at the place: the edit, or the open
// editor of the grid's cell.
QLineEdit* PlaceLine(const TNumericPlace& place) {
    if (place.Edit) return qobject_cast<QLineEdit*>(WidgetOf(place.Edit));
    TInplaceEdit* editor = place.Grid->InplaceEditor();
    if (!editor || !place.Grid->EditorMode.Get()) return nullptr;
    return qobject_cast<QLineEdit*>(WindowOf(editor));
}

// Whether the keyboard is at the place: on the edit, or on the grid (its
// cell current) or the editor of its cell.
bool KeyboardAt(const TNumericPlace& place) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return false;
    if (place.Edit) return focused == WidgetOf(place.Edit);
    if (place.Grid->Col != place.Col || place.Grid->Row != place.Row) return false;
    if (focused == WidgetOf(place.Grid)) return true;
    TInplaceEdit* editor = place.Grid->InplaceEditor();
    return editor && focused == WindowOf(editor);
}

// A window system hands the activation back to the form once a message box
// over it has closed; the offscreen platform leaves no window active, so
// the walk does it for it, as a person's click on the form would.
void Reactivate(TCustomForm& form) {
    QWidget* window = WindowOf(&form);
    if (!BoxInFront() && !QApplication::activePopupWidget() && !window->isActiveWindow()) window->activateWindow();
}

// Where the keyboard is, for a failure's message.
std::string Where(TCustomForm& form) {
    std::string where = form.FocusedControl() ? "control " + form.FocusedControl()->Name : "no control";
    QWidget* focused = QApplication::focusWidget();
    where += focused ? std::string(", widget ") + focused->metaObject()->className() : ", no widget";
    QWidget* active = QApplication::activeWindow();
    where += active ? std::string(active == WindowOf(&form) ? ", the form active" : ", another window active")
                    : ", no window active";
    return where;
}

// Puts the keyboard on the place as a person does (a click on the edit; a
// click on the cell, then F2), its text selected for typing over. The line
// the keys go to, or null (with a failure) when the place could not be
// reached.
QLineEdit* Reach(TCustomForm& form, const TNumericPlace& place) {
    QLineEdit* line = nullptr;
    Reactivate(form);
    if (!WaitUntil([&] { return WindowOf(&form)->isActiveWindow(); })) {
        ADD_FAILURE() << "the form is not the active window";
        return nullptr;
    }
    if (place.Edit) {
        line = PlaceLine(place);
        if (!line) {
            ADD_FAILURE() << "no line shows the edit";
            return nullptr;
        }
        QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
        if (!WaitUntil([&] { return QApplication::focusWidget() == line; })) {
            ADD_FAILURE() << "a click on the edit does not give it the keyboard; it is at " << Where(form);
            return nullptr;
        }
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    } else {
        auto* strings = dynamic_cast<TStringGrid*>(place.Grid);
        if (!strings) {
            ADD_FAILURE() << "the walk types only into string grids";
            return nullptr;
        }
        line = EditCell(strings, place.Col, place.Row);
        if (!line) {
            ADD_FAILURE() << "F2 opens no editor on the cell";
            return nullptr;
        }
        if (!WaitUntil([&] { return QApplication::focusWidget() == line; })) {
            ADD_FAILURE() << "the cell's editor does not have the keyboard";
            return nullptr;
        }
    }
    if (!line->hasSelectedText() && !line->text().isEmpty()) {
        ADD_FAILURE() << "the text at the place is not selected for typing over: " << line->text().toStdString();
        return nullptr;
    }
    return line;
}

// Types text over what the place holds; false (with a failure) when the
// place does not show what was typed.
bool Type(QLineEdit* line, const std::string& text) {
    QTest::keyClicks(line, QString::fromStdString(text));
    Settle();
    if (line->text().toStdString() == text) return true;
    ADD_FAILURE() << "typed \"" << text << "\", the place shows \"" << line->text().toStdString() << "\"";
    return false;
}

// Whether the place lets a person type the whole text (its line may be
// shorter: such a figure cannot reach it at all).
bool Typeable(QLineEdit* line, const std::string& text) {
    return QString::fromStdString(text).size() <= line->maxLength();
}

// The key or press that leaves a typed text.
void Leave(QLineEdit* line, TLeave how, TControl* pressOk) {
    switch (how) {
    case TLeave::Tab: QTest::keyClick(line, Qt::Key_Tab); break;
    case TLeave::Invio: QTest::keyClick(line, Qt::Key_Return); break;
    case TLeave::Ok: {
        QWidget* button = WidgetOf(pressOk);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        break;
    }
    }
}

// A text the place must refuse, typed and left one way: one message naming
// the place and the text, the value before kept, the keyboard back at the
// place, the form open. False when the walk cannot go on with this form.
bool RefusedOnce(TCustomForm& form, const TNumericPlace& place, const std::string& text, TLeave how,
                 TControl* pressOk, const AnsiString& before, const std::vector<std::string>& rowBefore) {
    SCOPED_TRACE("\"" + text + "\" left by " + LeaveName(how));
    BoxWatch boxes;
    QLineEdit* line = Reach(form, place);
    if (!line) return false;
    if (!Typeable(line, text)) return true;
    if (!Type(line, text)) return false;
    Leave(line, how, pressOk);
    if (!WaitUntil([&] { return !boxes.Texts.empty(); })) {
        ADD_FAILURE() << "no message; the place holds \"" << PlaceText(place) << "\"";
        return form.Visible.Get();
    }
    // The box answered, the keyboard comes back to the place; a second box
    // would be shown before that.
    const bool back = WaitUntil([&] {
        Reactivate(form);
        return !BoxInFront() && KeyboardAt(place);
    });
    Settle();
    EXPECT_EQ(boxes.Texts.size(), 1u) << "messages: " << ::testing::PrintToString(boxes.Texts);
    const std::string said = OneSpaced(place.Name) + ": \"" + text + "\" non è ammesso";
    EXPECT_NE(boxes.Texts.front().find(said), std::string::npos) << boxes.Texts.front() << "\nwanted: " << said;
    EXPECT_EQ(boxes.Texts.front().find("  "), std::string::npos) << boxes.Texts.front();
    EXPECT_EQ(PlaceText(place), before);
    EXPECT_EQ(RowTexts(place), rowBefore) << "the row of the place";
    EXPECT_TRUE(back) << "the keyboard is not back at the place; it is at " << Where(form);
    if (!form.Visible.Get()) {
        ADD_FAILURE() << "the form closed";
        return false;
    }
    return true;
}

// A figure the place takes: 1 where it may, else the least.
double ValidFigure(const TNumberRule& rule) { return std::max(rule.Least(), std::min(rule.Greatest(), 1.0)); }

// A figure the place takes, written otherwise than the text it holds.
std::string OtherValidFigure(const TNumberRule& rule, const AnsiString& before) {
    for (const double figure : {ValidFigure(rule), rule.Least(), rule.Greatest()})
        if (NumberText(figure) != before) return NumberText(figure);
    return NumberText(ValidFigure(rule));
}

// A figure the place would take, typed and then taken back with Esc: no
// word, the value before back, its row whole, the keyboard still at the
// place, the form open.
bool TakenBackByEsc(TCustomForm& form, const TNumericPlace& place, const AnsiString& before,
                    const std::vector<std::string>& rowBefore) {
    SCOPED_TRACE("a figure taken back with Esc");
    BoxWatch boxes;
    QLineEdit* line = Reach(form, place);
    if (!line) return false;
    const std::string figure = OtherValidFigure(place.Rule, before);
    if (!Typeable(line, figure)) return true;
    if (!Type(line, figure)) return false;
    QTest::keyClick(line, Qt::Key_Escape);
    const bool back = WaitUntil([&] { return PlaceText(place) == before || !form.Visible.Get(); });
    Settle();
    if (!form.Visible.Get() || form.ModalResult.Get() != mrNone) {
        ADD_FAILURE() << "Esc with \"" << figure << "\" typed closed the form";
        return false;
    }
    EXPECT_TRUE(back) << "the place holds \"" << PlaceText(place) << "\"";
    EXPECT_EQ(PlaceText(place), before);
    EXPECT_EQ(RowTexts(place), rowBefore) << "the row of the place";
    EXPECT_TRUE(boxes.Texts.empty()) << ::testing::PrintToString(boxes.Texts);
    EXPECT_TRUE(KeyboardAt(place)) << "the keyboard is not at the place; it is at " << Where(form);
    return true;
}

// The edits of a parent that holds a cell of a table: the table's other
// cells, captions and headers included.
void TableEditsWithin(const TWinControl* parent, std::vector<TCustomEdit*>& edits) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* edit = dynamic_cast<TCustomEdit*>(parent->Controls(i));
        if (edit && !dynamic_cast<TInplaceEdit*>(edit)) edits.push_back(edit);
    }
}

// Whether a control and all its parents are shown and enabled.
bool Reachable(const TControl* control) {
    for (const TControl* c = control; c; c = c->Parent)
        if (!c->Visible.Get() || !c->Enabled.Get()) return false;
    return true;
}

// The form's default button, the one Invio presses, when shown and enabled.
TControl* DefaultButton(const TWinControl& parent) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        if (auto* button = dynamic_cast<TButton*>(c); button && button->Default.Get() && Reachable(button))
            return button;
        if (auto* inner = dynamic_cast<TWinControl*>(c))
            if (TControl* found = DefaultButton(*inner)) return found;
    }
    return nullptr;
}

// A figure just beyond the greatest.
double BeyondGreatest(const TNumberRule& rule) { return rule.Greatest() + 1; }

}  // namespace

void WalkNumericPlaces(TCustomForm& form, const std::string& formName, const std::vector<TNumericPlace>& places,
                       TControl* pressOk) {
    SCOPED_TRACE("form: " + formName);
    EXPECT_FALSE(places.empty()) << formName << " has no numeric place";
    std::vector<TLeave> leaves = {TLeave::Tab, TLeave::Invio};
    if (pressOk) leaves.push_back(TLeave::Ok);
    for (const TNumericPlace& place : places) {
        SCOPED_TRACE("place: " + place.Name);
        const AnsiString before = PlaceText(place);
        const std::vector<std::string> rowBefore = RowTexts(place);
        if (!TakenBackByEsc(form, place, before, rowBefore)) return;
        std::vector<std::string> bad = {"abc", NumberText(BeyondGreatest(place.Rule))};
        if (place.Rule.Least() >= 0) bad.push_back("-5");
        for (const std::string& text : bad)
            for (TLeave how : leaves)
                if (!RefusedOnce(form, place, text, how, pressOk, before, rowBefore)) return;
        // A valid figure is taken, with no word.
        const double valid = ValidFigure(place.Rule);
        BoxWatch boxes;
        QLineEdit* line = Reach(form, place);
        if (!line || !Type(line, NumberText(valid))) return;
        QTest::keyClick(line, Qt::Key_Tab);
        // The place may show the figure in its own format ("1,00").
        double shown = 0;
        int decimals = 0;
        const bool taken = WaitUntil([&] {
            return !KeyboardAt(place) && ReadTypedNumber(PlaceText(place), shown, decimals) && shown == valid;
        });
        Settle();
        EXPECT_TRUE(boxes.Texts.empty()) << ::testing::PrintToString(boxes.Texts);
        EXPECT_TRUE(taken) << NumberText(valid) << " left by Tab; the place holds \"" << PlaceText(place) << "\"";
        if (!form.Visible.Get()) {
            ADD_FAILURE() << "the form closed";
            return;
        }
    }
}

void PressInvioOnCellsThatTakeNoTyping(TCustomForm& form, const std::string& formName,
                                       const std::vector<TNumericPlace>& places) {
    SCOPED_TRACE("form: " + formName);
    // The cells of the tables of edits the places lie in.
    std::vector<TCustomEdit*> edits;
    std::vector<const TWinControl*> tables;
    for (const TNumericPlace& place : places)
        if (place.Edit && place.Edit->TableCell && place.Edit->Parent &&
            std::find(tables.begin(), tables.end(), place.Edit->Parent) == tables.end()) {
            tables.push_back(place.Edit->Parent);
            TableEditsWithin(place.Edit->Parent, edits);
        }
    TControl* ok = DefaultButton(form);
    for (TCustomEdit* edit : edits) {
        // Read-only or greyed, in a table that is shown and open.
        const bool greyed = !edit->Enabled.Get();
        if ((!edit->ReadOnly.Get() && !greyed) || !edit->Visible.Get() || !Reachable(edit->Parent) ||
            !WidgetOf(edit))
            continue;
        SCOPED_TRACE(std::string(greyed ? "greyed" : "read-only") + " cell \"" + edit->Text.Get() + "\" at " +
                     std::to_string(edit->Left.Get()) + "," + std::to_string(edit->Top.Get()));
        Reactivate(form);
        if (!WaitUntil([&] { return WindowOf(&form)->isActiveWindow(); })) {
            ADD_FAILURE() << "the form is not the active window";
            return;
        }
        // From where Invio confirms the form: the click must bring the
        // keyboard into the table.
        if (ok) {
            WidgetOf(ok)->setFocus();
            if (!WaitUntil([&] { return QApplication::focusWidget() == WidgetOf(ok); }))
                ADD_FAILURE() << "the default button does not take the keyboard";
        }
        BoxWatch boxes;
        QWidget* line = WidgetOf(edit);
        QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
        const bool clicked = WaitUntil([&] { return QApplication::focusWidget() == line; });
        EXPECT_TRUE(clicked) << "a click on the cell does not give it the keyboard; it is at " << Where(form);
        const AnsiString text = edit->Text.Get();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : line, Qt::Key_Return);
        Settle();
        if (!form.Visible.Get() || form.ModalResult.Get() != mrNone) {
            ADD_FAILURE() << "Invio on the cell closed the form";
            return;
        }
        EXPECT_EQ(edit->Text.Get(), text);
        EXPECT_TRUE(boxes.Texts.empty()) << ::testing::PrintToString(boxes.Texts);
        EXPECT_EQ(QApplication::focusWidget(), line) << "the keyboard left the cell for " << Where(form);
    }
}

namespace {

// What a control shows as its text: an edit's text, else its caption.
std::string ShownText(const TControl* c) {
    if (auto* edit = dynamic_cast<const TCustomEdit*>(c)) return Trim(edit->Text.Get());
    return Trim(c->Caption.Get());
}

}  // namespace

void ExpectPlaceNamesShown(const std::string& formName, const std::vector<TNumericPlace>& places) {
    SCOPED_TRACE("form: " + formName);
    for (const TNumericPlace& place : places) {
        const TCustomEdit* cell = place.Edit;
        if (!cell || !cell->TableCell || !cell->Parent) continue;
        // The captions shown on the cell's line before it (the name may
        // leave out their unit, which the message states), and the texts
        // shown over the cell.
        const TWinControl* table = cell->Parent;
        const int left = cell->Left.Get(), right = left + cell->Width.Get();
        std::vector<std::string> rows, over;
        // A cell alone on its line holds the line's one value: whatever
        // stands over it names the columns of other lines.
        bool alone = true;
        for (int i = 0; i < table->ControlCount(); ++i) {
            const auto* other = dynamic_cast<const TCustomEdit*>(table->Controls(i));
            if (other && other != cell && other->TableCell && other->Visible.Get() &&
                other->Top.Get() == cell->Top.Get())
                alone = false;
        }
        for (int i = 0; i < table->ControlCount(); ++i) {
            const TControl* c = table->Controls(i);
            if (c == cell || !c->Visible.Get() || ShownText(c).empty()) continue;
            if (c->Top.Get() == cell->Top.Get() && c->Left.Get() < left) {
                const std::string caption = ShownText(c);
                rows.push_back(caption);
                if (const size_t unit = caption.rfind(" ["); unit != std::string::npos && caption.back() == ']')
                    rows.push_back(Trim(caption.substr(0, unit)));
            } else if (c->Top.Get() < cell->Top.Get() && c->Left.Get() < right &&
                       left < c->Left.Get() + c->Width.Get()) {
                over.push_back(ShownText(c));
            }
        }
        bool shown = false;
        for (const std::string& row : rows) {
            shown = shown || place.Name == row;
            if (!alone)
                for (const std::string& above : over) shown = shown || place.Name == row + ", " + above;
        }
        EXPECT_TRUE(shown) << "\"" << place.Name << "\" is not what the form shows at the place: rows "
                           << ::testing::PrintToString(rows) << ", over it " << ::testing::PrintToString(over);
    }
}

void ExpectEveryPlaceDeclared(TCustomForm& form, const std::string& formName) {
    for (const TUndeclaredPlace& place : form.UndeclaredPlaces())
        ADD_FAILURE() << formName << ": " << place.Name
                      << (place.Col >= 0 ? ", column " + std::to_string(place.Col) : std::string())
                      << " says neither text nor number";
}

}  // namespace qttest
