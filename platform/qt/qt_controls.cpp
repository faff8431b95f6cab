// Edits, memos, buttons, check and radio buttons, group boxes, combo boxes,
// list boxes and scroll bars.
#include "platform/qt/qt_controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <qdrawutil.h>

#include "platform/forms.h"
#include "platform/qt/qt_comctrls.h"
#include "platform/utf8.h"

namespace ovqt {

namespace {

// Turns the model's CRLF or lone CR line breaks into LF for QPlainTextEdit. CRLF is replaced
// first; otherwise "\r\n" would become two line breaks.
QString MemoText(const AnsiString& text) {
    QString q = ToQString(text);
    q.replace("\r\n", "\n");
    q.replace('\r', '\n');
    return q;
}

// The keys the model's edits handle themselves; Qt's edit widgets do that here.
bool EditingKey(WORD key) {
    // WidgetEditsKey reports these keys so the Qt widget moves the caret and deletes itself,
    // instead of the model.
    return key == VK_DELETE || key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END;
}

// The reverse of MemoText. Resync compares through MemoText, so an unchanged text survives the
// round trip without a reset.
AnsiString ModelMemoText(const QString& text) {
    QString q = text;
    q.replace('\n', "\r\n");
    return FromQString(q);
}

// ---------------------------------------------------------------- edits

// Edits, and the editor a grid shows over a cell.
class EditPeer : public TQtControlPeer {
public:
    explicit EditPeer(TCustomEdit* edit) : TQtControlPeer(edit), edit_(edit) {
        line_ = new QLineEdit;
        // textEdited fires only for typing, not for setText. The caret is stored quietly before
        // UserSet so handlers of the text change see where the caret is. The Quiet check keeps the
        // peer's own writes from coming back as input.
        QObject::connect(line_, &QLineEdit::textEdited, line_, Guarded([this](const QString& text) {
                             if (Quiet()) return;
                             QuietScope quiet(this);
                             edit_->SelStart.SetQuiet(line_->cursorPosition());
                             edit_->SelLength.SetQuiet(0);
                             edit_->UserSet(edit_->Text, FromQString(text));
                             // Run after the text changes so the limit stays at least the new
                             // length.
                             SyncMaxLength();
                         }));
        QObject::connect(line_, &QLineEdit::cursorPositionChanged, line_,
                         Guarded([this](int, int) { CaretFromWidget(); }));
        QObject::connect(line_, &QLineEdit::selectionChanged, line_, Guarded([this] { CaretFromWidget(); }));
        Init(line_);
    }
    bool NativeKeys() const override { return true; }
    bool WidgetEditsKey(WORD key) const override { return EditingKey(key); }
    void InsertText(const QString& text) override {
        // A read-only edit ignores inserted text.
        if (!edit_->ReadOnly) line_->insert(text);
    }
    void Resync() override {
        QuietScope quiet(this);
        // Rewrites the widget only when it differs, so the caret is not reset needlessly.
        if (line_->text() != ToQString(edit_->Text)) Sync(TPropId::Text, -1);
    }

protected:
    void Sync(TPropId id, int index) override {
        switch (id) {
        // None syncs everything at once, e.g. when the widget is first shown.
        case TPropId::None:
            Sync(TPropId::Text, -1);
            Sync(TPropId::ReadOnly, -1);
            Sync(TPropId::PasswordChar, -1);
            Sync(TPropId::BorderStyle, -1);
            return;
        case TPropId::Text:
            line_->setText(ToQString(edit_->Text));
            SyncMaxLength();
            // setText moves the cursor to the end, so the model's caret is applied again after it.
            Sync(TPropId::SelStart, -1);
            return;
        case TPropId::SelStart:
        case TPropId::SelLength:
            // A positive SelLength selects from SelStart; otherwise only the caret is placed.
            if (edit_->SelLength > 0)
                line_->setSelection(edit_->SelStart, edit_->SelLength);
            else
                line_->setCursorPosition(edit_->SelStart);
            return;
        case TPropId::ReadOnly: line_->setReadOnly(edit_->ReadOnly); return;
        case TPropId::MaxLength: SyncMaxLength(); return;
        case TPropId::PasswordChar:
            // Any nonzero PasswordChar gives Qt's password echo; the character itself is not used.
            line_->setEchoMode(edit_->PasswordChar ? QLineEdit::Password : QLineEdit::Normal);
            return;
        case TPropId::BorderStyle: line_->setFrame(edit_->BorderStyle != bsNone); return;
        default: TQtControlPeer::Sync(id, index);
        }
    }

private:
    // The person types at most MaxLength characters; a longer text set by the program stays whole.
    void SyncMaxLength() {
        int len = static_cast<int>(line_->text().size());
        // Example: MaxLength 5 and a program text of 8 characters give a limit of 8, so setText
        // keeps the whole text but typing can add nothing. MaxLength 0 or less gives Qt's default
        // of 32767.
        line_->setMaxLength(edit_->MaxLength > 0 ? std::max(edit_->MaxLength.Get(), len) : 32767);
    }
    void CaretFromWidget() {
        if (Quiet()) return;
        // The start is the selection start when there is a selection, else the caret; the length
        // is counted in QString characters.
        int start = line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
        edit_->SelStart.SetQuiet(start);
        edit_->SelLength.SetQuiet(line_->hasSelectedText() ? static_cast<int>(line_->selectedText().size())
                                                           : 0);
    }
    TCustomEdit* edit_;
    QLineEdit* line_;
};

class MemoPeer : public TQtControlPeer {
public:
    explicit MemoPeer(TMemo* memo) : TQtControlPeer(memo), memo_(memo) {
        text_ = new QPlainTextEdit;
        // textChanged also fires for setPlainText, unlike the line edit's textEdited, so the Quiet
        // check is what tells a text set by Sync apart from typing. The caret is stored before the
        // text, as in EditPeer.
        QObject::connect(text_, &QPlainTextEdit::textChanged, text_, Guarded([this] {
                             if (Quiet()) return;
                             QuietScope quiet(this);
                             memo_->SelStart.SetQuiet(text_->textCursor().position());
                             memo_->SelLength.SetQuiet(0);
                             memo_->UserSet(memo_->Text, ModelMemoText(text_->toPlainText()));
                         }));
        Init(text_);
    }
    bool NativeKeys() const override { return true; }
    bool WidgetEditsKey(WORD key) const override { return EditingKey(key); }
    // Enter that no default button took makes a new line only where the memo wants it.
    bool DefaultKey(WORD key, TShiftState shift) override {
        // Returns true for Enter when WantReturns is off and Ctrl is not held.
        return key == VK_RETURN && !memo_->WantReturns && !shift.Contains(ssCtrl);
    }
    void InsertText(const QString& text) override {
        if (!memo_->ReadOnly) text_->insertPlainText(text);
    }
    void Resync() override {
        QuietScope quiet(this);
        // Compares in Qt's line-break form so equal texts with CRLF do not count as different.
        if (text_->toPlainText() != MemoText(memo_->Text)) Sync(TPropId::Text, -1);
    }

protected:
    void Sync(TPropId id, int index) override {
        switch (id) {
        case TPropId::None:
            Sync(TPropId::Text, -1);
            Sync(TPropId::ReadOnly, -1);
            Sync(TPropId::WordWrap, -1);
            Sync(TPropId::ScrollBars, -1);
            return;
        case TPropId::Text:
        // Text and Lines both replace the whole content.
        case TPropId::Lines: text_->setPlainText(MemoText(memo_->Text)); return;
        case TPropId::ReadOnly: text_->setReadOnly(memo_->ReadOnly); return;
        case TPropId::WordWrap:
            text_->setLineWrapMode(memo_->WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            return;
        case TPropId::ScrollBars: {
            TScrollStyle s = memo_->ScrollBars;
            // Bars are always on or always off; ssNone turns both off.
            bool h = s == ssHorizontal || s == ssBoth, v = s == ssVertical || s == ssBoth;
            text_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            text_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            return;
        }
        default: TQtControlPeer::Sync(id, index);
        }
    }

private:
    TMemo* memo_;
    QPlainTextEdit* text_;
};

// ---------------------------------------------------------------- buttons

// The system marks the focused button with a dotted rectangle inside it; the
// style Qt picks here marks none, whichever way the focus came.
class FocusMarkStyle : public QProxyStyle {
public:
    explicit FocusMarkStyle(const QString& base) : QProxyStyle(base) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        // Draws on top of the base drawing, and only for a focused push button.
        if (element != CE_PushButton || !(option->state & State_HasFocus)) return;
        // Inset one pixel from the focus rectangle on the left and top and two on the right and
        // bottom.
        const QRect r = subElementRect(SE_PushButtonFocusRect, option, widget).adjusted(1, 1, -2, -2);
        // Saved and restored so the dotted pen and empty brush do not stay on the painter.
        painter->save();
        QPen pen(option->palette.color(QPalette::ButtonText));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        painter->restore();
    }
};

QStyle* ButtonStyle() {
    // Owned by the application, made again for a new one.
    static QPointer<FocusMarkStyle> style;
    if (!style) {
        style = new FocusMarkStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

class ButtonPeer : public TQtControlPeer {
public:
    explicit ButtonPeer(TButton* button) : TQtControlPeer(button), button_(button) {
        push_ = new QPushButton;
        // Without this Qt would make a focused button the default of its window; here only the
        // model's Default does that.
        push_->setAutoDefault(false);
        push_->setStyle(ButtonStyle());
        QObject::connect(push_, &QPushButton::clicked, push_, Guarded([this] {
                             // Clicks from the widget go to the model's Click.
                             if (!Quiet()) button_->Click();
                         }));
        Init(push_);
    }
    bool NativeKeys() const override { return true; }
    bool NativeClick() const override { return true; }

protected:
    void Sync(TPropId id, int index) override {
        switch (id) {
        case TPropId::None:
        // None and Caption also reapply Default, since Default is not synced on its own then.
        case TPropId::Caption:
            push_->setText(ToQString(button_->Caption));
            push_->setDefault(button_->Default);
            return;
        case TPropId::Default: push_->setDefault(button_->Default); return;
        default: TQtControlPeer::Sync(id, index);
        }
    }

private:
    TButton* button_;
    QPushButton* push_;
};

class CheckBoxPeer : public TQtControlPeer {
public:
    explicit CheckBoxPeer(TCheckBox* box) : TQtControlPeer(box), box_(box) {
        check_ = new QCheckBox;
        QObject::connect(check_, &QCheckBox::clicked, check_, Guarded([this] {
                             if (Quiet()) return;
                             // The model decides the new State; Resync writes it back over the
                             // state Qt toggled to, e.g. when the model does not allow grayed.
                             box_->Click();
                             Resync();
                         }));
        Init(check_);
    }
    bool NativeKeys() const override { return true; }
    bool NativeClick() const override { return true; }
    void Resync() override {
        QuietScope quiet(this);
        Sync(TPropId::State, -1);
    }

protected:
    void Sync(TPropId id, int index) override {
        switch (id) {
        case TPropId::None:
            check_->setText(ToQString(box_->Caption));
            Sync(TPropId::State, -1);
            // Left justification puts the caption to the left of the box by laying the widget out
            // right to left.
            check_->setLayoutDirection(box_->Alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
            return;
        case TPropId::Caption: check_->setText(ToQString(box_->Caption)); return;
        case TPropId::AllowGrayed:
        case TPropId::Checked:
        case TPropId::State:
            // Tristate is on when AllowGrayed is set or the state is already grayed, so a grayed
            // state the program set can be shown.
            check_->setTristate(box_->AllowGrayed || box_->State == cbGrayed);
            check_->setCheckState(box_->State == cbChecked  ? Qt::Checked
                                  : box_->State == cbGrayed ? Qt::PartiallyChecked
                                                            : Qt::Unchecked);
            return;
        case TPropId::Alignment:
            check_->setLayoutDirection(box_->Alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
            return;
        default: TQtControlPeer::Sync(id, index);
        }
    }

private:
    TCheckBox* box_;
    QCheckBox* check_;
};

class RadioPeer : public TQtControlPeer {
public:
    explicit RadioPeer(TRadioButton* radio) : TQtControlPeer(radio), radio_(radio) {
        button_ = new QRadioButton;
        // The model unchecks the radio buttons beside the one checked.
        button_->setAutoExclusive(false);
        QObject::connect(button_, &QRadioButton::clicked, button_, Guarded([this] {
                             if (Quiet()) return;
                             radio_->Click();
                             // Qt has already toggled the button; the model's Checked is written
                             // back over it.
                             Resync();
                         }));
        Init(button_);
    }
    bool NativeKeys() const override { return true; }
    bool NativeClick() const override { return true; }
    void Resync() override {
        QuietScope quiet(this);
        button_->setChecked(radio_->Checked);
    }

protected:
    void Sync(TPropId id, int index) override {
        switch (id) {
        case TPropId::None:
        case TPropId::Caption:
            button_->setText(ToQString(radio_->Caption));
            button_->setChecked(radio_->Checked);
            return;
        case TPropId::Checked: button_->setChecked(radio_->Checked); return;
        default: TQtControlPeer::Sync(id, index);
        }
    }

private:
    TRadioButton* radio_;
    QRadioButton* button_;
};

// ---------------------------------------------------------------- group boxes

class GroupBoxPeer : public TQtSurfacePeer {
public:
    explicit GroupBoxPeer(TGroupBox* box) : TQtSurfacePeer(box), box_(box) {}
    // The forms place a group's first row 16 pixels or so below its top, as
    // for a frame whose top line runs through the middle of the caption: the
    // group is drawn so, the caption interrupting the line near its left end.
    void PaintBackground(QPainter& painter, const QRect& rect) override {
        TQtSurfacePeer::PaintBackground(painter, rect);
        const QString text = ToQString(box_->Caption);
        const QFont font = surface_->font();
        const QFontMetrics metrics(font);
        // The frame's top line goes through the middle of the caption; with no caption it runs
        // along the top edge.
        const int lineTop = text.isEmpty() ? 0 : metrics.height() / 2;
        // An etched line: a shadow line and a light one beside it.
        qDrawShadeRect(&painter, surface_->rect().adjusted(0, lineTop, 0, 0), surface_->palette(), true, 1,
                       0);
        if (text.isEmpty()) return;
        constexpr int CaptionLeft = 8;
        constexpr int CaptionMargin = 2;
        // The caption box starts 8 pixels in and is the text width plus 2 pixels on each side; a
        // 60-pixel caption spans x 8 to 72.
        const QRect caption(CaptionLeft, 0, metrics.horizontalAdvance(text) + 2 * CaptionMargin,
                            metrics.height());
        // Filling the box with the group's color cuts the frame line where the caption goes.
        painter.fillRect(caption, ToQColor(box_->Color));
        painter.setFont(font);
        // The model's font color is used while enabled, the palette's disabled text color
        // otherwise.
        painter.setPen(surface_->isEnabled()
                           ? ToQColor(box_->Font->Color)
                           : surface_->palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(caption.adjusted(CaptionMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }

private:
    TGroupBox* box_;
};

// ---------------------------------------------------------------- combo boxes

class ComboPeer;

// The edit of an editable combo box. Leaving it makes Qt choose the item
// that its text names, as if the person had picked it; the peer needs to
// tell that apart, since leaving a combo chooses nothing.
class ComboLineEdit : public QLineEdit {
public:
    bool Leaving() const { return leaving_; }

protected:
    void focusOutEvent(QFocusEvent* e) override {
        // Leaving is true only while the base handler runs, which is when Qt emits activated for
        // the typed text.
        leaving_ = true;
        QLineEdit::focusOutEvent(e);
        leaving_ = false;
    }

private:
    bool leaving_ = false;
};

class ComboWidget : public QComboBox {
public:
    explicit ComboWidget(TComboBox* combo) : combo_(combo) {}
    // The callbacks may be empty, and Detach clears them; each call is guarded.
    std::function<void()> BeforePopup, AfterPopup;
    // Esc in the open list: Qt closes the list and keeps the key, so the
    // model hears it afterwards, from the event loop.
    std::function<void()> EscapedFromList;
    TComboBox* Combo() const { return combo_; }
    // The peer is gone: the widget shows nothing of the model any more.
    void Detach() {
        combo_ = nullptr;
        BeforePopup = nullptr;
        AfterPopup = nullptr;
        EscapedFromList = nullptr;
    }
    void showPopup() override {
        // BeforePopup runs before Qt builds the list, so items the program adds then are shown.
        if (BeforePopup) Safely(BeforePopup);
        escaped_ = false;
        QComboBox::showPopup();
        // The list's keys go to its view; the list closes by hiding its window.
        if (QWidget* list = view()->window(); list != watchedList_) {
            view()->installEventFilter(this);
            list->installEventFilter(this);
            watchedList_ = list;
        }
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        // AfterPopup runs after the list is hidden.
        if (AfterPopup) Safely(AfterPopup);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt closes the list as the key is first offered (ShortcutOverride).
        const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        // Esc on the visible view only marks escaped_; the hide of the list window that follows
        // sends the notice.
        if (watched == view() && key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            view()->isVisible())
            escaped_ = true;
        else if (watched == watchedList_ && event->type() == QEvent::Hide && escaped_) {
            escaped_ = false;
            // Queued so EscapedFromList runs after Qt has finished closing the list and handling
            // the key.
            QMetaObject::invokeMethod(
                this, [this] { if (EscapedFromList) Safely(EscapedFromList); }, Qt::QueuedConnection);
        }
        // The event always goes on to the base filter; nothing is swallowed.
        return QComboBox::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent* e) override {
        // A combo that is detached or not owner-drawn is painted by Qt.
        if (!combo_ || !combo_->OwnerDrawn()) {
            QComboBox::paintEvent(e);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // With the text cleared the style draws only the frame and arrow; the model paints the
        // edit field.
        opt.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        TQtPainterEngine engine;
        painter.save();
        // Translated so the model draws from (0, 0) at the edit field's top left.
        painter.translate(edit.topLeft());
        engine.Attach(&painter, TRect(0, 0, edit.width(), edit.height()));
        TOwnerDrawState state{odComboBoxEdit};
        // A focused combo shows its edit field as focused and selected.
        if (hasFocus()) state << odFocused << odSelected;
        Safely([&] {
            combo_->PaintItemTo(&engine, combo_->ItemIndex, TRect(0, 0, edit.width(), edit.height()), state);
        });
        painter.restore();
    }

private:
    TComboBox* combo_;
    QPointer<QWidget> watchedList_;
    bool escaped_ = false;
};

// Items of an owner-drawn combo box are drawn by the model.
class ComboDelegate : public QStyledItemDelegate {
public:
    // Parented to the box, so it is deleted with it.
    explicit ComboDelegate(ComboWidget* box) : QStyledItemDelegate(box), box_(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TComboBox* combo = box_->Combo();
        // After Detach the items paint nothing.
        if (!combo) return;
        TQtPainterEngine engine;
        QRect r = option.rect;
        painter->save();
        painter->translate(r.topLeft());
        engine.Attach(painter, TRect(0, 0, r.width(), r.height()));
        TOwnerDrawState state;
        if (option.state & QStyle::State_Selected) state << odSelected;
        if (option.state & QStyle::State_HasFocus) state << odFocused;
        if (!(option.state & QStyle::State_Enabled)) state << odDisabled;
        Safely([&] { combo->PaintItemTo(&engine, index.row(), TRect(0, 0, r.width(), r.height()), state); });
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        TComboBox* combo = box_->Combo();
        // The model's ItemHeight sets each row's height; the width stays Qt's.
        return combo ? QSize(s.width(), combo->ItemHeight) : s;
    }

private:
    ComboWidget* box_;
};

class ComboPeer : public TQtControlPeer {
public:
    // Clears the callbacks that capture this and stops painting from reaching the model.
    ~ComboPeer() override { box_->Detach(); }
    explicit ComboPeer(TComboBox* combo) : TQtControlPeer(combo), combo_(combo) {
        box_ = new ComboWidget(combo);
        // Enter in the edit adds no item; only the model fills the list.
        box_->setInsertPolicy(QComboBox::NoInsert);
        box_->setItemDelegate(new ComboDelegate(box_));
        // Opening the list lets the program fill it first (OnDropDown).
        box_->BeforePopup = [this] {
            // DroppedDown is set only when not already set, then the items are synced quietly so
            // those added by the handler appear.
            if (!combo_->DroppedDown) combo_->UserSet(combo_->DroppedDown, true);
            QuietScope quiet(this);
            SyncItems();
        };
        box_->AfterPopup = [this] {
            if (combo_->DroppedDown) combo_->UserSet(combo_->DroppedDown, false);
        };
        // The Esc that closed the list reaches the combo box's own key
        // handler, as a key typed in it (a list over a grid's cell takes
        // back the cell's edit); nothing else answers it, the form's
        // "Annulla" included: this Esc was the list's.
        box_->EscapedFromList = [this] {
            if (combo_->DroppedDown) combo_->UserSet(combo_->DroppedDown, false);
            // KeyDown takes the key by reference, hence the local. DroppedDown is cleared before
            // it so the handler sees a closed list.
            WORD key = VK_ESCAPE;
            combo_->KeyDown(key, TShiftState());
            Resync();
        };
        QObject::connect(box_, &QComboBox::activated, box_, Guarded([this](int index) {
                             if (Quiet()) return;
                             // An activation raised while the edit loses focus is undone by Resync
                             // instead of being taken as a choice.
                             if (auto* line = dynamic_cast<ComboLineEdit*>(box_->lineEdit());
                                 line && line->Leaving()) {
                                 Resync();
                                 return;
                             }
                             combo_->SelectByUser(index);
                             Resync();
                         }));
        Init(box_);
    }
    bool NativeKeys() const override { return true; }
    void InsertText(const QString& text) override {
        // Only an editable combo has a line edit; other combos ignore inserted text.
        if (box_->lineEdit()) box_->lineEdit()->insert(text);
    }
    void Resync() override {
        QuietScope quiet(this);
        // Only differing values are written, so a matching edit text keeps its caret.
        if (box_->currentIndex() != combo_->ItemIndex) box_->setCurrentIndex(combo_->ItemIndex);
        if (box_->isEditable() && box_->currentText() != ToQString(combo_->Text))
            box_->setEditText(ToQString(combo_->Text));
    }

protected:
    void Sync(TPropId id, int index) override {
        switch (id) {
        case TPropId::None:
            SyncStyle();
            SyncItems();
            // At least one row is visible even when DropDownCount is zero or less.
            box_->setMaxVisibleItems(std::max(1, combo_->DropDownCount.Get()));
            return;
        case TPropId::Style:
            SyncStyle();
            SyncItems();
            return;
        case TPropId::Items:
        case TPropId::Sorted: SyncItems(); return;
        case TPropId::ItemIndex:
        case TPropId::Text:
            box_->setCurrentIndex(combo_->ItemIndex);
            if (box_->isEditable()) box_->setEditText(ToQString(combo_->Text));
            box_->update();
            return;
        case TPropId::DropDownCount:
            box_->setMaxVisibleItems(std::max(1, combo_->DropDownCount.Get()));
            return;
        case TPropId::MaxLength:
            if (box_->lineEdit())
                box_->lineEdit()->setMaxLength(combo_->MaxLength > 0 ? combo_->MaxLength.Get() : 32767);
            return;
        case TPropId::Position:
            // Opens or closes the list to match DroppedDown. The visibility checks stop the
            // DroppedDown change made in BeforePopup or AfterPopup from showing or hiding the list
            // again.
            if (combo_->DroppedDown && !box_->view()->isVisible())
                box_->showPopup();
            else if (!combo_->DroppedDown && box_->view()->isVisible())
                box_->hidePopup();
            return;
        default: TQtControlPeer::Sync(id, index);
        }
    }

private:
    void SyncStyle() {
        // An editable combo gets a ComboLineEdit so activated can be told apart from leaving. The
        // text signal is connected only when the combo becomes editable; a non-editable combo has
        // no line edit.
        bool editable = combo_->TextIsFree();
        if (box_->isEditable() != editable) {
            if (editable)
                box_->setLineEdit(new ComboLineEdit);
            else
                box_->setEditable(false);
            if (QLineEdit* line = box_->lineEdit()) {
                QObject::connect(line, &QLineEdit::textEdited, box_, Guarded([this](const QString& text) {
                                     if (Quiet()) return;
                                     QuietScope quiet(this);
                                     combo_->UserSet(combo_->Text, FromQString(text));
                                 }));
                line->setMaxLength(combo_->MaxLength > 0 ? combo_->MaxLength.Get() : 32767);
            }
        }
    }
    void SyncItems() {
        QStringList items;
        for (int i = 0; i < combo_->Items->Count(); ++i) items << ToQString((*combo_->Items)[i]);
        // The list is rebuilt only when its texts differ, so an unchanged list keeps Qt's current
        // state.
        bool same = box_->count() == items.size();
        for (int i = 0; same && i < box_->count(); ++i) same = box_->itemText(i) == items[i];
        if (!same) {
            box_->clear();
            box_->addItems(items);
        }
        box_->setCurrentIndex(combo_->ItemIndex);
        if (box_->isEditable()) box_->setEditText(ToQString(combo_->Text));
    }
    TComboBox* combo_;
    ComboWidget* box_;
};

// ---------------------------------------------------------------- list boxes

// The model draws the items and picks them with the mouse; the peer adds
// the scroll bar and the keys that move the choice.
class ListBoxPeer : public TQtSurfacePeer {
public:
    explicit ListBoxPeer(TListBox* list) : TQtSurfacePeer(list), list_(list) {
        // StrongFocus lets both Tab and a click focus the list so its keys arrive.
        surface_->setFocusPolicy(Qt::StrongFocus);
        bar_ = new QScrollBar(Qt::Vertical, surface_);
        MarkDecoration(bar_);
        QObject::connect(bar_, &QScrollBar::valueChanged, bar_, Guarded([this](int v) {
                             if (Quiet()) return;
                             QuietScope quiet(this);
                             // Moving the bar scrolls the model's TopIndex and repaints the items.
                             list_->UserSet(list_->TopIndex, v);
                             surface_->InvalidateModel(surface_->rect());
                         }));
        SyncBar();
    }
    bool NativeKeys() const override { return true; }
    void PaintBackground(QPainter& painter, const QRect& rect) override {
        painter.fillRect(rect, ToQColor(list_->Color));
    }
    void PaintSurface(TQtBitmapEngine& engine, const QRect& limit) override {
        TQtSurfacePeer::PaintSurface(engine, limit);
        int h = std::max(1, list_->ItemHeight.Get());
        // Paints from TopIndex until the items run out or an item's top lies below the client
        // area.
        for (int i = list_->TopIndex; i < list_->Items->Count(); ++i) {
            TRect r = list_->ItemRect(i);
            if (r.Top >= list_->ClientHeight) break;
            TOwnerDrawState state;
            if (list_->IsSelected(i)) state << odSelected;
            // The focus mark shows only while the list has focus.
            if (i == list_->FocusMarkIndex() && list_->Focused()) state << odFocused;
            if (!list_->Enabled) state << odDisabled;
            list_->PaintItemTo(&engine, i, r, state);
            (void)h;
        }
    }
    bool DefaultKey(WORD key, TShiftState shift) override {
        int count = list_->Items->Count();
        if (count == 0) return false;
        // page is the number of whole rows that fit, at least 1: a 100-pixel client with 16-pixel
        // items gives 6.
        int page = std::max(1, list_->ClientHeight / std::max(1, list_->ItemHeight.Get()));
        int i = list_->ItemIndex;
        switch (key) {
        // With no choice (ItemIndex -1), Down goes to 0 and Up stays at 0.
        case VK_UP: i = std::max(0, i - 1); break;
        case VK_DOWN: i = std::min(count - 1, i + 1); break;
        case VK_PRIOR: i = std::max(0, i - page); break;
        case VK_NEXT: i = std::min(count - 1, i + page); break;
        case VK_HOME: i = 0; break;
        case VK_END: i = count - 1; break;
        default: return false;
        }
        list_->MoveChoice(i, shift);
        // Scrolls just enough to show the new choice: page 6, TopIndex 0 and i 7 give TopIndex 2.
        if (i < list_->TopIndex) list_->TopIndex = i;
        if (i >= list_->TopIndex + page) list_->TopIndex = i - page + 1;
        return true;
    }
    bool WheelScroll(int delta) override {
        // One notch of 120 is 3 rows; a forward turn gives a positive delta and so scrolls up. A
        // delta under 40 is not used and returns false.
        int lines = -delta / 40;
        if (lines == 0) return false;
        list_->TopIndex = list_->TopIndex + lines;
        return true;
    }
    void Resync() override {
        QuietScope quiet(this);
        SyncBar();
    }

protected:
    void Sync(TPropId id, int index) override {
        // The base sync runs first; changes to items, choice or size also redo the bar and
        // repaint.
        TQtSurfacePeer::Sync(id, index);
        switch (id) {
        case TPropId::Items:
        case TPropId::ItemIndex:
        case TPropId::Selected:
        case TPropId::TopIndex:
        case TPropId::ItemHeight:
        case TPropId::Style:
        case TPropId::MultiSelect:
        case TPropId::Width:
        case TPropId::Height:
        case TPropId::Bounds:
            SyncBar();
            surface_->InvalidateModel(surface_->rect());
            break;
        default: break;
        }
    }

private:
    void SyncBar() {
        if (!bar_) return;
        int page = std::max(1, list_->ClientHeight / std::max(1, list_->ItemHeight.Get()));
        // Example: 20 items and page 6 give a range of 0 to 14. The bar is hidden when every item
        // fits.
        int max = std::max(0, list_->Items->Count() - page);
        bar_->setRange(0, max);
        bar_->setPageStep(page);
        bar_->setValue(list_->TopIndex);
        int w = bar_->sizeHint().width();
        // The bar sits at the right edge of the client area, over the items.
        bar_->setGeometry(list_->ClientWidth - w, 0, w, list_->ClientHeight);
        bar_->setVisible(max > 0);
    }
    TListBox* list_;
    QScrollBar* bar_ = nullptr;
};

// ---------------------------------------------------------------- scroll bars

class ScrollBarPeer : public TQtControlPeer {
public:
    explicit ScrollBarPeer(TScrollBar* bar) : TQtControlPeer(bar), model_(bar) {
        bar_ = new QScrollBar;
        QObject::connect(bar_, &QScrollBar::actionTriggered, bar_, Guarded([this](int action) {
                             if (Quiet()) return;
                             TScrollCode code;
                             // Qt's actions map to the model's scroll codes; other actions are
                             // ignored.
                             switch (action) {
                             case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
                             case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
                             case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
                             case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
                             case QAbstractSlider::SliderToMinimum: code = scTop; break;
                             case QAbstractSlider::SliderToMaximum: code = scBottom; break;
                             case QAbstractSlider::SliderMove: code = scTrack; break;
                             default: return;
                             }
                             QuietScope quiet(this);
                             // The model may change the proposed position, so its Position is
                             // written back to the slider.
                             model_->Scroll(code, bar_->sliderPosition());
                             bar_->setSliderPosition(model_->Position);
                         }));
        QObject::connect(bar_, &QScrollBar::sliderReleased, bar_, Guarded([this] {
                             if (Quiet()) return;
                             QuietScope quiet(this);
                             // A release reports the final position and then the end of scrolling,
                             // and shows the model's Position.
                             model_->Scroll(scPosition, bar_->sliderPosition());
                             model_->Scroll(scEndScroll, model_->Position);
                             bar_->setValue(model_->Position);
                         }));
        Init(bar_);
    }
    bool NativeKeys() const override { return true; }

protected:
    void Sync(TPropId id, int index) override {
        switch (id) {
        case TPropId::None:
        case TPropId::Kind:
        case TPropId::Min:
        case TPropId::Max:
        case TPropId::Position:
        case TPropId::SmallChange:
        case TPropId::LargeChange:
        case TPropId::PageSize: {
            bar_->setOrientation(model_->Kind == sbVertical ? Qt::Vertical : Qt::Horizontal);
            int page = std::max(0, model_->PageSize.Get());
            // The maximum is reduced by PageSize - 1 so a full page fits: Min 0, Max 99 and
            // PageSize 10 give 0 to 90. It never drops below Min.
            bar_->setRange(model_->Min, std::max(model_->Min.Get(), model_->Max - std::max(page - 1, 0)));
            bar_->setSingleStep(model_->SmallChange);
            // Paging uses PageSize when it is set, else LargeChange.
            bar_->setPageStep(page > 0 ? page : model_->LargeChange.Get());
            bar_->setValue(model_->Position);
            return;
        }
        default: TQtControlPeer::Sync(id, index);
        }
    }

private:
    TScrollBar* model_;
    QScrollBar* bar_;
};

}  // namespace

TControlPeer* MakeControlPeer(TControl* control) {
    // Checks run in order and the first match wins: forms, graphic controls, the common controls,
    // controls the model paints, then native widgets. A memo that is also a TCustomEdit gets a
    // MemoPeer because the memo is checked first.
    if (auto f = dynamic_cast<TCustomForm*>(control)) return new TQtFormPeer(f);
    if (dynamic_cast<TGraphicControl*>(control)) return new TQtGraphicPeer(control);
    if (TControlPeer* p = MakeComCtrlPeer(control)) return p;
    // Panels, tab controls, status bars, rich edits: the model paints them and takes their keys.
    if (control->ModelPainted()) return new TQtSurfacePeer(control);
    if (auto m = dynamic_cast<TMemo*>(control)) return new MemoPeer(m);
    if (auto e = dynamic_cast<TCustomEdit*>(control)) return new EditPeer(e);
    if (auto b = dynamic_cast<TButton*>(control)) return new ButtonPeer(b);
    if (auto c = dynamic_cast<TCheckBox*>(control)) return new CheckBoxPeer(c);
    if (auto r = dynamic_cast<TRadioButton*>(control)) return new RadioPeer(r);
    if (auto g = dynamic_cast<TGroupBox*>(control)) return new GroupBoxPeer(g);
    if (auto c = dynamic_cast<TComboBox*>(control)) return new ComboPeer(c);
    if (auto l = dynamic_cast<TListBox*>(control)) return new ListBoxPeer(l);
    if (auto s = dynamic_cast<TScrollBar*>(control)) return new ScrollBarPeer(s);
    // Panels, scroll boxes, the program's own controls: the model paints them.
    return new TQtSurfacePeer(control);
}

}  // namespace ovqt
