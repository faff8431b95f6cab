/*
 * Implements the standard controls: label, single-line edit, memo, button, check box, radio
 * button, group box, combo box, list box and scroll bar. Most property writes pass through two
 * hooks. PropertyChanging clamps or rejects the pending value before it is stored, and
 * DoPropertyChanged then brings dependent values into line. Those dependent values are written
 * with SetQuiet and, where the peer must show them, announced with NotifyPeer. User actions go
 * through UserSet, and ChangedByUser tells handlers whether to fire user events such as Click,
 * OnChange or OnSelect. Edits keep the last accepted text in taken_ and check typed text against a
 * number rule on Enter, on exit and from the form's buttons. List boxes keep selection flags in
 * selected_, one per line of Items.
 */
#include "platform/stdctrls.h"

#include <algorithm>

#include "platform/comctrls.h"
#include "platform/forms.h"
#include "platform/utf8.h"

namespace {
// Puts "\r\n" between lines but not after the last, so {"a","b"} gives "a\r\nb" and an empty list
// gives an empty string.
AnsiString JoinLines(const TStringList& lines) {
    AnsiString s;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i) s += "\r\n";
        s += lines[i];
    }
    return s;
}

// Binds a canvas to an engine for one drawing, and back.
struct EngineScope {
    TCanvas* canvas;
    TPaintEngine* previous;
    // Reads the canvas's current engine before switching, and the destructor puts it back. The
    // canvas is therefore rebound to its earlier engine even if the drawing in between throws.
    EngineScope(TCanvas* c, TPaintEngine* e) : canvas(c), previous(c->Engine()) { c->SetEngine(e); }
    ~EngineScope() { canvas->SetEngine(previous); }
};
}  // namespace

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    ParentColor.SetQuiet(true);
    SetBounds(0, 0, 65, 13);
}

// When ShowAccelChar is set, each lone '&' is dropped and "&&" becomes one '&', so "&Save && Exit"
// shows as "Save & Exit". A trailing '&' is also dropped. When ShowAccelChar is clear, the caption
// is returned as is.
AnsiString TLabel::DisplayText() const {
    const AnsiString& c = Caption;
    if (!ShowAccelChar) return c;
    AnsiString out;
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i] == '&') {
            if (i + 1 < c.size() && c[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += c[i];
    }
    return out;
}

// Does nothing unless AutoSize is set, and nothing during destruction. With WordWrap the width
// stays as it is, and the height is the number of wrapped lines times the height of "0". Without
// it, the width is the width of the whole text.
void TLabel::AdjustBounds() {
    if (!AutoSize || destroying_) return;
    TFontState f = FontStateOf(*Font);
    AnsiString text = DisplayText();
    int w = Width, h;
    if (WordWrap) {
        h = static_cast<int>(TTextMetrics::Wrap(f, text, w).size()) * TTextMetrics::Extent(f, "0").cy;
    } else {
        w = TTextMetrics::Extent(f, text).cx;
        // An empty caption is measured as "0", so the height keeps one line instead of dropping to
        // nothing.
        h = TTextMetrics::Extent(f, text.empty() ? AnsiString("0") : text).cy;
    }
    int left = Left;
    // A right-justified label keeps its right edge in place. Left 10 and Width 65 with a new width
    // of 40 give left = 10 + 65 - 40 = 35.
    if (!WordWrap && Alignment == taRightJustify) left = Left + Width - w;
    SetBounds(left, Top, w, h);
}

// Changes that affect the text's size measure the label again. A new FocusControl is registered
// for free notification, so Notification hears when it goes away.
void TLabel::DoPropertyChanged(TPropId id) {
    TGraphicControl::DoPropertyChanged(id);
    switch (id) {
    case TPropId::Caption:
    case TPropId::AutoSize:
    case TPropId::WordWrap:
    case TPropId::Font: AdjustBounds(); break;
    case TPropId::Control:
        if (FocusControl) FreeNotification(FocusControl);
        break;
    default: break;
    }
}

void TLabel::Notification(TComponent* component, TOperation operation) {
    // Clears the reference quietly when the focus control is removed, so the label does not keep
    // pointing at a component that is gone.
    if (operation == opRemove && component == FocusControl.Get()) FocusControl.SetQuiet(nullptr);
    TGraphicControl::Notification(component, operation);
}

// Fills the background unless Transparent is set. It then switches to a clear brush so the text
// does not paint over it, and draws in gray when disabled.
void TLabel::Paint() {
    Canvas->Font->Assign(*Font);
    TRect r = ClientRect();
    if (!Transparent) {
        Canvas->Brush->Color = Color;
        Canvas->Brush->Style = bsSolid;
        Canvas->FillRect(r);
    }
    Canvas->Brush->Style = bsClear;
    if (!Enabled) Canvas->Font->Color = clGrayText;
    TFontState f = FontStateOf(*Canvas->Font);
    std::vector<AnsiString> lines =
        WordWrap ? TTextMetrics::Wrap(f, DisplayText(), r.Width()) : std::vector<AnsiString>{DisplayText()};
    int lineHeight = TTextMetrics::Extent(f, "0").cy;
    int total = lineHeight * static_cast<int>(lines.size());
    // Places the block of lines according to Layout. With a height of 40 and two lines of 13, the
    // total is 26; centered this gives y = (40 - 26) / 2 = 7, and bottom gives 14.
    int y = Layout == tlTop ? 0 : Layout == tlCenter ? (r.Height() - total) / 2 : r.Height() - total;
    for (const AnsiString& line : lines) {
        int w = TTextMetrics::Extent(f, line).cx;
        // Each line is aligned on its own, using its own width.
        int x = Alignment == taLeftJustify ? 0 : Alignment == taCenter ? (r.Width() - w) / 2 : r.Width() - w;
        Canvas->TextRect(r, x, y, line);
        y += lineHeight;
    }
}

// ---------------------------------------------------------------- edits

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    TabStop.SetQuiet(true);
    Color.SetQuiet(clWindow);
    SetBounds(0, 0, 121, 21);
}

// Tells the up-down bound to this edit that the edit is being destroyed.
TCustomEdit::~TCustomEdit() {
    if (upDown_) upDown_->AssociateDestroyed();
}

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner) {}

// Counts UTF-8 characters, not bytes. SelStart and SelLength are in characters and become byte
// positions only through utf8::Offset.
int TCustomEdit::GetTextLen() const { return utf8::Length(Text); }

AnsiString TCustomEdit::SelText() const { return utf8::Mid(Text, SelStart, SelLength); }

// Keeps the pending selection inside the text. With 5 characters and SelStart 3, a pending
// SelLength of 10 becomes 2. SelLength is clamped against the current SelStart, not a pending one.
bool TCustomEdit::PropertyChanging(TPropId id) {
    if (id == TPropId::SelStart) SelStart.Pending() = std::clamp(SelStart.Pending(), 0, GetTextLen());
    if (id == TPropId::SelLength)
        SelLength.Pending() = std::clamp(SelLength.Pending(), 0, GetTextLen() - SelStart);
    return TWinControl::PropertyChanging(id);
}

void TCustomEdit::DoPropertyChanged(TPropId id) {
    if (id == TPropId::Text) {
        // A text set by the program starts with no selection. A text typed by the user keeps its
        // caret, only trimmed to the new length.
        if (!ChangedByUser()) {
            SelStart.SetQuiet(0);
            SelLength.SetQuiet(0);
        } else {
            int len = GetTextLen();
            SelStart.SetQuiet(std::min(SelStart.Get(), len));
            SelLength.SetQuiet(std::min(SelLength.Get(), len - SelStart));
        }
        // Only a text set by the program becomes the accepted text at once; typed text waits for
        // CommitTyped. The handler returns without calling the base class, and Change fires for
        // both kinds of change.
        if (!ChangedByUser()) taken_ = Text;
        if (upDown_) upDown_->AssociateTextChanged();
        Change();
        return;
    }
    // A caret moved toward the end shortens the selection, so selection start plus length stays
    // within the text.
    if (id == TPropId::SelStart) SelLength.SetQuiet(std::min(SelLength.Get(), GetTextLen() - SelStart));
    TWinControl::DoPropertyChanged(id);
}

void TCustomEdit::Change() {
    if (OnChange && !destroying_) OnChange(this);
}

// Applies an edit made by a keystroke, with the given caret and nothing selected.
void TCustomEdit::UserEdit(const AnsiString& text, int caret) {
    // A key that leaves the text as it was (a "3" typed over a selected "3")
    // still moves the caret past it: the window must drop its selection too,
    // or the next key would replace what was just typed.
    if (text == Text.Get()) {
        SelLength = 0;
        SelStart = caret;
        return;
    }
    // The caret is stored before the text. Because UserSet marks the change as the user's, the
    // Text handler keeps this caret instead of resetting it to 0.
    SelStart.SetQuiet(caret);
    SelLength.SetQuiet(0);
    UserSet(Text, text);
}

// Replaces the selection through a plain Text assignment, so the result counts as set by the
// program and also becomes the taken text. The caret goes after the insert: "abcdef" with "cd"
// selected and "X" gives "abXef" with SelStart 3.
void TCustomEdit::SetSelText(const AnsiString& text) {
    int start = SelStart;
    const AnsiString& t = Text;
    AnsiString updated =
        t.substr(0, utf8::Offset(t, start)) + text + t.substr(utf8::Offset(t, start + SelLength));
    Text = updated;
    // Set after Text, because the Text handler has just reset the selection to 0.
    SelStart = start + utf8::Length(text);
}

// clicked_ is set only while the base MouseDown runs, so a DoEnter caused by the click skips
// AutoSelect. The flag is cleared on an exception too, before rethrowing.
void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    clicked_ = true;
    try {
        TWinControl::MouseDown(button, shift, x, y);
    } catch (...) {
        clicked_ = false;
        throw;
    }
    clicked_ = false;
}

// Wraps a fixed place name in a function, so both overloads store the same thing.
void TCustomEdit::Holds(const TNumberRule& rule, const AnsiString& placeName) {
    Holds(rule, [placeName] { return placeName; });
}

// The place name is kept as a function and is asked for only when a refusal is worded.
void TCustomEdit::Holds(const TNumberRule& rule, std::function<AnsiString()> placeName) {
    rule_ = rule;
    placeName_ = std::move(placeName);
}

// Without a declared rule, an edit bound to an up-down holds whole numbers in the up-down's
// Min..Max. The range is read on each call, so later changes to the up-down apply.
TNumberRule TCustomEdit::HeldRule() const {
    if (!rule_.Declared() && upDown_) return TNumberRule::Whole(upDown_->Min, upDown_->Max);
    return rule_;
}

// Returns true when there is nothing to check: a refusal already under way, destruction,
// read-only, not showing, or text unchanged since it was last taken.
bool TCustomEdit::CommitTyped(bool quietly) {
    if (RefusingTyped() || destroying_ || ReadOnly || !Showing()) return true;
    const AnsiString text = Text;
    if (text == taken_) return true;
    const AnsiString refusal = HeldRule().Refusal(PlaceName(), text);
    // An empty refusal means the rule accepts the text. It then becomes the taken text and OnTaken
    // fires.
    if (refusal.empty()) {
        taken_ = text;
        if (OnTaken) OnTaken(this);
        return true;
    }
    // A quiet check reports the refusal only through the false result. Otherwise RefuseTyped gets
    // a callback that puts the taken text back, and its result is returned.
    if (quietly) return false;
    return RefuseTyped(refusal, [this] { Text = taken_; });
}

// Returns false when there is nothing to take back, so the caller can let the key go on. When it
// does restore the text, the whole text is selected so the next key retypes it.
bool TCustomEdit::TakeBackTyped() {
    if (destroying_ || ReadOnly || Text.Get() == taken_) return false;
    Text = taken_;
    SelectAll();
    return true;
}

// Once the keyboard is back, the whole text is selected, so typing replaces it.
void TCustomEdit::TakeKeyboardBack() {
    TWinControl::TakeKeyboardBack();
    SelectAll();
}

void TCustomEdit::DoExit() {
    // Left for a button that cancels the form, a text that would be refused
    // stays as typed and unannounced (the form's OK, or any other button,
    // checks it); it goes no further than the edit either: OnExit does not
    // fire for it.
    const TCustomForm* form = GetParentForm(this);
    // A false result stops the base DoExit, so OnExit does not fire for a refused or unchecked
    // text.
    if (!CommitTyped(form && form->LeavingToCancel())) return;
    TWinControl::DoExit();
}

void TCustomEdit::DoEnter() {
    // Selects all only when focus arrives other than by a mouse press, such as by Tab.
    if (AutoSelect && !clicked_ && !destroying_) SelectAll();
    TWinControl::DoEnter();
}

// SelStart must come first, because SelLength is clamped against the current SelStart. With 5
// characters and SelStart 3, setting SelLength first would clamp it to 2, and that 2 would remain
// after SelStart became 0.
void TCustomEdit::SelectAll() {
    SelStart = 0;
    SelLength = GetTextLen();
}

// MaxLength counts characters in the result, which is the current length minus the selection plus
// the insert. With MaxLength 5, length 5, one character selected and one typed, the result is 5
// and the edit goes ahead.
void TCustomEdit::InsertTypedText(const AnsiString& text) {
    if (ReadOnly || text.empty()) return;
    int len = GetTextLen(), add = utf8::Length(text);
    if (MaxLength > 0 && len - SelLength + add > MaxLength) return;
    const AnsiString& t = Text;
    int start = SelStart;
    AnsiString updated =
        t.substr(0, utf8::Offset(t, start)) + text + t.substr(utf8::Offset(t, start + SelLength));
    // The typed text replaces the selection, and the caret ends after it.
    UserEdit(updated, start + add);
}

// The base KeyPress runs first, and a handler that sets key to 0 cancels the edit.
void TCustomEdit::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    if (key == 0 || ReadOnly) return;
    // Backspace deletes the selection, or else the character before the caret. At position 0 with
    // nothing selected it does nothing.
    if (key == 8) {
        const AnsiString& t = Text;
        int start = SelStart, count = SelLength;
        if (count == 0) {
            if (start == 0) return;
            --start;
            count = 1;
        }
        UserEdit(t.substr(0, utf8::Offset(t, start)) + t.substr(utf8::Offset(t, start + count)), start);
        return;
    }
    // Only characters from 32 up, other than 127, are inserted. Other control characters are
    // ignored here.
    if (static_cast<unsigned char>(key) >= 32 && key != 127) InsertTypedText(AnsiString(1, key));
}

void TCustomEdit::KeyDown(WORD& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    // The length is read after the base KeyDown, whose handlers may have changed the text.
    int len = GetTextLen();
    switch (key) {
    case VK_RETURN:
        // Invio takes the text first: refused, the key goes no further; in
        // a table of edits it stays in the cell.
        if (!CommitTyped() || TableCell) key = 0;
        break;
    case VK_ESCAPE:
        // A text typed and not yet taken comes back first; the form's
        // "Annulla" is the Esc after it.
        if (TakeBackTyped()) key = 0;
        break;
    case VK_DELETE: {
        if (ReadOnly) return;
        const AnsiString& t = Text;
        // Delete removes the selection, or else the character after the caret. At the end of the
        // text with nothing selected the count is 0 and nothing happens.
        int start = SelStart, count = SelLength ? SelLength.Get() : (start < len ? 1 : 0);
        if (count)
            UserEdit(t.substr(0, utf8::Offset(t, start)) + t.substr(utf8::Offset(t, start + count)), start);
        break;
    }
    case VK_LEFT:
        // Moves one character left of the selection's start and drops the selection. SelStart is
        // clamped and trims SelLength when it is assigned.
        SelStart = std::max(0, SelStart - 1);
        SelLength = 0;
        break;
    case VK_RIGHT:
        // Moves one character past the selection's end, capped at the length. SelStart 2 with
        // SelLength 3 in a text of 10 characters gives 6.
        SelStart = std::min(len, SelStart + SelLength + 1);
        SelLength = 0;
        break;
    case VK_HOME:
        SelStart = 0;
        SelLength = 0;
        break;
    case VK_END:
        SelStart = len;
        SelLength = 0;
        break;
    default: break;
    }
}

// Text and Lines mirror each other. syncing_ stops the round trip in which Lines sets Text, whose
// handler would set Lines again.
TMemo::TMemo(TComponent* owner) : TCustomEdit(owner), Lines(new TStringList) {
    AutoSelect.SetQuiet(false);  // lines of text are added to, not retyped
    SetBounds(0, 0, 185, 89);
    Lines->OnChange = [this](TObject*) {
        if (syncing_) return;
        syncing_ = true;
        // Clears syncing_ when the scope ends, including when the assignment throws.
        struct Restore {
            bool& f;
            ~Restore() { f = false; }
        } restore{syncing_};
        Text = JoinLines(*Lines);
    };
}

TMemo::~TMemo() {
    // The handler is detached before the list is freed, so no change callback reaches the memo
    // during its destruction.
    Lines->OnChange = nullptr;
    delete Lines;
}

// A Text set other than from Lines is split into Lines. Both paths then get the edit's own Text
// handling.
void TMemo::DoPropertyChanged(TPropId id) {
    if (id == TPropId::Text && !syncing_) {
        syncing_ = true;
        struct Restore {
            bool& f;
            ~Restore() { f = false; }
        } restore{syncing_};
        Lines->SetText(Text);
    }
    TCustomEdit::DoPropertyChanged(id);
}

bool TMemo::WantsKey(WORD key) const {
    // Return and Tab are kept by the memo only when WantReturns or WantTabs allows it.
    return (key == VK_RETURN && WantReturns) || (key == VK_TAB && WantTabs);
}

void TMemo::KeyPress(char& key) {
    // Return inserts "\r\n" as one edit, after the base KeyPress has had the chance to cancel it.
    // Without WantReturns, '\r' reaches TCustomEdit::KeyPress, where it is ignored as a control
    // character.
    if (key == '\r' && WantReturns) {
        TWinControl::KeyPress(key);
        if (key) InsertTypedText("\r\n");
        return;
    }
    // Tab works the same way under WantTabs. Otherwise it is ignored as a control character.
    if (key == '\t' && WantTabs) {
        TWinControl::KeyPress(key);
        if (key) InsertTypedText("\t");
        return;
    }
    TCustomEdit::KeyPress(key);
}

// ---------------------------------------------------------------- buttons

TButton::TButton(TComponent* owner) : TWinControl(owner) {
    TabStop.SetQuiet(true);
    SetBounds(0, 0, 75, 25);
}

// An early return skips OnClick. The button's ModalResult goes to the form only once both checks
// pass.
void TButton::Click() {
    if (TCustomForm* form = GetParentForm(this)) {
        // A press that moved the keyboard from a place that refused its
        // text is not obeyed; a button that acts on the form first has the
        // typed texts checked (one that cancels the form needs none).
        if (form->TakeRefusedAction(this)) return;
        if (!CancelsForm() && !form->CommitTypedPlaces()) return;
        form->ModalResult = ModalResult.Get();
    }
    TWinControl::Click();
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
    TabStop.SetQuiet(true);
    SetBounds(0, 0, 97, 17);
}

// Cycles the state: unchecked goes to grayed when AllowGrayed is set and to checked otherwise,
// checked goes to unchecked, and grayed goes to checked.
void TCheckBox::Click() {
    TCheckBoxState next = State == cbUnchecked ? (AllowGrayed ? cbGrayed : cbChecked)
                          : State == cbChecked ? cbUnchecked
                                               : cbChecked;
    UserSet(State, next);
}

void TCheckBox::DoPropertyChanged(TPropId id) {
    // Checked and State mirror each other. The one not written is set quietly and the peer is told
    // of it, and TControl::Click runs for program and user changes alike.
    if (id == TPropId::Checked || id == TPropId::State) {
        if (id == TPropId::Checked)
            State.SetQuiet(Checked ? cbChecked : cbUnchecked);
        else
            Checked.SetQuiet(State == cbChecked);
        NotifyPeer(id == TPropId::Checked ? TPropId::State : TPropId::Checked);
        TControl::Click();
        return;
    }
    TWinControl::DoPropertyChanged(id);
}

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
    TabStop.SetQuiet(true);
    SetBounds(0, 0, 113, 17);
}

// A click can only check the button. Unchecking happens through a sibling being checked.
void TRadioButton::Click() { UserSet(Checked, true); }

void TRadioButton::DoPropertyChanged(TPropId id) {
    if (id == TPropId::Checked) {
        // Checking clears every other checked radio button under the same Parent and notifies each
        // one's peer. Unchecking does not touch siblings and does not click.
        if (Checked) {
            if (TWinControl* p = Parent)
                for (int i = 0; i < p->ControlCount(); ++i)
                    if (auto r = dynamic_cast<TRadioButton*>(p->Controls(i)); r && r != this && r->Checked) {
                        r->Checked.SetQuiet(false);
                        r->NotifyPeer(TPropId::Checked);
                    }
            TControl::Click();
        }
        return;
    }
    TWinControl::DoPropertyChanged(id);
}

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 185, 105); }

// Leaves a 2-pixel border and room for one caption line at the top. With a caption height of 13
// and a client area of 185x105, the result is (2, 15, 183, 103). The max calls keep the rectangle
// from turning inside out when the client area is small.
TRect TGroupBox::AlignRect() const {
    int caption = TTextMetrics::Extent(FontStateOf(*Font), "0").cy;
    return TRect(2, caption + 2, std::max(2, ClientWidth - 2), std::max(caption + 2, ClientHeight - 2));
}

// ---------------------------------------------------------------- combo boxes

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner), Items(new TStringList), Canvas(new TControlCanvas(this)) {
    TabStop.SetQuiet(true);
    Color.SetQuiet(clWindow);
    SetBounds(0, 0, 145, 21);
    Items->OnChange = [this](TObject*) { ItemsChanged(); };
}

// Peers are destroyed first, and the change handler is detached before Items and Canvas are freed.
TComboBox::~TComboBox() {
    DestroyPeers();
    Items->OnChange = nullptr;
    delete Items;
    delete Canvas;
}

void TComboBox::Resized() {
    // The canvas is sized to the control before the base class handles the resize.
    Canvas->SyncSize();
    TWinControl::Resized();
}

void TComboBox::Clear() {
    Items->Clear();
    Text = "";
}

void TComboBox::ItemsChanged() {
    if (destroying_) return;
    // An index past the end becomes -1. In a style without free text the text follows, cleared or
    // reloaded from the current item. Free text is left as typed.
    if (ItemIndex >= Items->Count()) {
        ItemIndex.SetQuiet(-1);
        NotifyPeer(TPropId::ItemIndex);
        if (!TextIsFree()) Text.SetQuiet("");
    } else if (ItemIndex >= 0 && !TextIsFree()) {
        Text.SetQuiet((*Items)[ItemIndex]);
    }
    NotifyPeer(TPropId::Items);
}

bool TComboBox::PropertyChanging(TPropId id) {
    if (id == TPropId::ItemIndex) {
        int& p = ItemIndex.Pending();
        // An index outside -1..Count-1 becomes -1, so 5 with three items gives -1.
        if (p < -1 || p >= Items->Count()) p = -1;
    }
    return TWinControl::PropertyChanging(id);
}

void TComboBox::DoPropertyChanged(TPropId id) {
    switch (id) {
    case TPropId::ItemIndex: {
        // syncing_ stops the Text handler from mapping the new text back to an index.
        syncing_ = true;
        Text.SetQuiet(ItemIndex >= 0 ? (*Items)[ItemIndex] : AnsiString());
        syncing_ = false;
        NotifyPeer(TPropId::Text);
        // User events fire only for a change made by the user. OnSelect takes precedence, and
        // OnChange fires only when OnSelect is not set.
        if (ChangedByUser()) {
            TControl::Click();
            if (OnSelect)
                OnSelect(this);
            else if (OnChange)
                OnChange(this);
        }
        return;
    }
    case TPropId::Text: {
        if (syncing_) return;
        // With free text, the index is the matching item's, or -1 when there is none. Otherwise
        // only an item's text is accepted and is written back as the stored item; any other text
        // reverts to the current item's.
        int found = Items->IndexOf(Text);
        if (TextIsFree()) {
            ItemIndex.SetQuiet(found);
        } else if (found >= 0) {
            ItemIndex.SetQuiet(found);
            Text.SetQuiet((*Items)[found]);
        } else {
            // A drop-down list shows only its items.
            Text.SetQuiet(ItemIndex >= 0 ? (*Items)[ItemIndex] : AnsiString());
            NotifyPeer(TPropId::Text);
        }
        NotifyPeer(TPropId::ItemIndex);
        if (ChangedByUser() && OnChange) OnChange(this);
        return;
    }
    case TPropId::Sorted: Items->SetSorted(Sorted); return;
    // Switching to a style without free text makes the text follow the current item again.
    case TPropId::Style:
        if (!TextIsFree()) Text.SetQuiet(ItemIndex >= 0 ? (*Items)[ItemIndex] : AnsiString());
        return;
    case TPropId::Position:
        // The Position change is reported as OnDropDown or OnCloseUp, depending on DroppedDown.
        if (DroppedDown) {
            if (OnDropDown) OnDropDown(this);
        } else if (OnCloseUp) {
            OnCloseUp(this);
        }
        return;
    default: TWinControl::DoPropertyChanged(id);
    }
}

// UserSet marks the choice as the user's, so the ItemIndex handler fires Click and OnSelect or
// OnChange.
void TComboBox::SelectByUser(int index) { UserSet(ItemIndex, index); }

void TComboBox::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    // Typing edits the text only in styles with free text. Backspace drops the last character, and
    // printable characters are appended at the end.
    if (key == 0 || !TextIsFree()) return;
    if (key == 8) {
        const AnsiString& t = Text;
        if (!t.empty()) UserSet(Text, t.substr(0, utf8::Offset(t, utf8::Length(t) - 1)));
        return;
    }
    if (static_cast<unsigned char>(key) >= 32 && key != 127) InsertTypedText(AnsiString(1, key));
}

void TComboBox::InsertTypedText(const AnsiString& text) {
    if (!TextIsFree()) return;
    // MaxLength counts characters. A key that would go past it is dropped whole.
    if (MaxLength > 0 && utf8::Length(Text) + utf8::Length(text) > MaxLength) return;
    UserSet(Text, Text + text);
}

// The canvas gets the default and highlight colors before OnDrawItem runs, so an owner-draw
// handler starts from them. Without a handler, the item text is drawn 2 pixels in.
void TComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    Canvas->Font->Assign(*Font);
    Canvas->Brush->Style = bsSolid;
    Canvas->Brush->Color = Color;
    if (state.Contains(odSelected)) {
        Canvas->Brush->Color = clHighlight;
        Canvas->Font->Color = clHighlightText;
    }
    if (OwnerDrawn() && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    Canvas->FillRect(rect);
    if (index >= 0 && index < Items->Count()) Canvas->TextOut(rect.Left + 2, rect.Top, (*Items)[index]);
    // The item with the focus shows the system's dotted focus mark, so that
    // a person sees where the arrows and the space bar act.
    if (state.Contains(odFocused)) Canvas->DrawFocusRect(rect, state.Contains(odSelected) ? clHighlightText : clBlack);
}

// Draws one item into the given engine instead of the canvas's own. A null engine draws nothing.
void TComboBox::PaintItemTo(TPaintEngine* engine, int index, const TRect& rect, TOwnerDrawState state) {
    if (!engine) return;
    EngineScope scope(Canvas, engine);
    DrawItem(index, rect, state);
}

// ---------------------------------------------------------------- list boxes

TListBox::TListBox(TComponent* owner)
    : TWinControl(owner), Items(new TStringList), Canvas(new TControlCanvas(this)) {
    TabStop.SetQuiet(true);
    Color.SetQuiet(clWindow);
    SetBounds(0, 0, 121, 97);
    Items->OnChange = [this](TObject*) { ItemsChanged(); };
}

TListBox::~TListBox() {
    DestroyPeers();
    Items->OnChange = nullptr;
    delete Items;
    delete Canvas;
}

void TListBox::Resized() {
    Canvas->SyncSize();
    TWinControl::Resized();
}

// Splices the selection flags using the list's last edit (index, removed, inserted), clamped to
// the flags' range. With flags [F,T,F,T,F], removing 2 at index 1 and inserting 1 gives [F,F,T,F],
// and the last T stays with its line. The final resize to Count covers any edit the record does
// not describe.
void TListBox::ItemsChanged() {
    if (destroying_) return;
    // The selection stays with its lines: removed lines take their flags
    // with them, inserted ones come unselected.
    const TStringList::TEdit& edit = Items->LastEdit();
    const int index = std::clamp(edit.Index, 0, static_cast<int>(selected_.size()));
    const int removed = std::clamp(edit.Removed, 0, static_cast<int>(selected_.size()) - index);
    selected_.erase(selected_.begin() + index, selected_.begin() + index + removed);
    selected_.insert(selected_.begin() + index, static_cast<size_t>(std::max(0, edit.Inserted)), false);
    selected_.resize(static_cast<size_t>(Items->Count()), false);
    anchor_ = -1;  // the lines moved under it: a run starts at the current item
    if (ItemIndex >= Items->Count()) {
        ItemIndex.SetQuiet(-1);
        NotifyPeer(TPropId::ItemIndex);
    }
    // TopIndex is kept at or below the last item. For an empty list max(1,0) = 1, so any TopIndex
    // of 1 or more drops to 0.
    if (TopIndex >= std::max(1, Items->Count())) TopIndex.SetQuiet(std::max(0, Items->Count() - 1));
    NotifyPeer(TPropId::Items);
    Invalidate();
}

bool TListBox::PropertyChanging(TPropId id) {
    if (id == TPropId::ItemIndex) {
        // An index outside -1..Count-1 becomes -1, and TopIndex is kept within 0..Count-1, which
        // is 0 when the list is empty.
        int& p = ItemIndex.Pending();
        if (p < -1 || p >= Items->Count()) p = -1;
    }
    if (id == TPropId::TopIndex)
        TopIndex.Pending() = std::clamp(TopIndex.Pending(), 0, std::max(0, Items->Count() - 1));
    return TWinControl::PropertyChanging(id);
}

void TListBox::DoPropertyChanged(TPropId id) {
    switch (id) {
    case TPropId::ItemIndex:
        // The new current item becomes the anchor for Shift runs. A single-select list keeps only
        // this item flagged, while a multi-select list adds it to the flags already set.
        anchor_ = ItemIndex;
        if (!MultiSelect) std::fill(selected_.begin(), selected_.end(), false);
        if (ItemIndex >= 0 && ItemIndex < static_cast<int>(selected_.size())) selected_[ItemIndex] = true;
        if (ChangedByUser()) TControl::Click();
        Invalidate();
        return;
    case TPropId::Sorted: Items->SetSorted(Sorted); return;
    // Switching mode keeps only the current item flagged.
    case TPropId::MultiSelect:
        std::fill(selected_.begin(), selected_.end(), false);
        if (ItemIndex >= 0) selected_[ItemIndex] = true;
        return;
    default: TWinControl::DoPropertyChanged(id);
    }
}

bool TListBox::IsSelected(int index) const {
    return index >= 0 && index < static_cast<int>(selected_.size()) && selected_[index];
}

// An index out of range throws. In a single-select list selecting means making the item current,
// and unselecting clears ItemIndex only if that item is current.
void TListBox::SetSelected(int index, bool value) {
    if (index < 0 || index >= Items->Count())
        throw Exception("Indice dell'elenco fuori dai limiti (" + std::to_string(index) + ")");
    if (!MultiSelect) {
        if (value)
            ItemIndex = index;
        else if (ItemIndex == index)
            ItemIndex = -1;
        return;
    }
    // In a multi-select list only the flag changes, and the peer and paint are updated only when
    // it actually flips.
    if (selected_[index] == value) return;
    selected_[index] = value;
    NotifyPeer(TPropId::Selected, index);
    Invalidate();
}

int TListBox::SelCount() const {
    // Returns -1 for a single-select list, where no count is kept.
    if (!MultiSelect) return -1;
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

// The row is TopIndex plus y divided by ItemHeight: TopIndex 3, ItemHeight 13 and y 30 give 3 + 2
// = 5. Below the last item the result is -1 when existing is set, and Count otherwise. Points left
// of, above or right of the client area give -1, and y is not checked against the height.
int TListBox::ItemAtPos(TPoint p, bool existing) const {
    if (p.x < 0 || p.y < 0 || p.x >= ClientWidth || ItemHeight <= 0) return -1;
    int index = TopIndex + p.y / ItemHeight;
    if (index >= Items->Count()) return existing ? -1 : Items->Count();
    return index;
}

TRect TListBox::ItemRect(int index) const {
    // Rows above TopIndex get a negative top.
    return Bounds(0, (index - TopIndex) * ItemHeight, ClientWidth, ItemHeight);
}

void TListBox::DoEnter() {
    // Repaints on focus changes so the focus mark appears and goes.
    Invalidate();
    TWinControl::DoEnter();
}

void TListBox::DoExit() {
    Invalidate();
    TWinControl::DoExit();
}

// The focus mark sits on the current item, or else on TopIndex clamped to the list, or nowhere
// (-1) in an empty list.
int TListBox::FocusMarkIndex() const {
    if (ItemIndex >= 0 && ItemIndex < Items->Count()) return ItemIndex;
    return Items->Count() > 0 ? std::clamp(TopIndex.Get(), 0, Items->Count() - 1) : -1;
}

void TListBox::ChooseRun(int index, bool keep) {
    const int count = Items->Count();
    // The run starts at the anchor if it is valid, else at the current item, else at the clicked
    // item itself. The anchor is kept, so the next Shift move still starts from it.
    int from = anchor_ >= 0 && anchor_ < count ? anchor_ : ItemIndex.Get();
    if (from < 0 || from >= count) from = index;
    anchor_ = from;
    const int low = std::min(from, index), high = std::max(from, index);
    for (int i = 0; i < count; ++i) {
        // With keep set (Ctrl held), flags outside the run stay as they were. Only flags that flip
        // are sent to the peer. Anchor 2 and index 5 without keep select 2..5 and clear the rest.
        const bool chosen = (i >= low && i <= high) || (keep && selected_[i]);
        if (selected_[i] == chosen) continue;
        selected_[i] = chosen;
        NotifyPeer(TPropId::Selected, i);
    }
    if (ItemIndex != index) {
        ItemIndex.SetQuiet(index);
        NotifyPeer(TPropId::ItemIndex);
    }
    Invalidate();
    TControl::Click();
}

void TListBox::MoveChoice(int index, TShiftState shift) {
    if (index < 0 || index >= Items->Count()) return;
    if (MultiSelect && ExtendedSelect) {
        if (shift.Contains(ssShift)) {
            ChooseRun(index, false);
            return;
        }
        // The arrows alone choose the item they reach, as a click does.
        const std::vector<bool> before = selected_;
        std::fill(selected_.begin(), selected_.end(), false);
        if (ItemIndex == index) {
            selected_[index] = true;
            anchor_ = index;
            if (selected_ != before) {
                NotifyPeer(TPropId::Selected, index);
                Invalidate();
                TControl::Click();
            }
            return;
        }
        NotifyPeer(TPropId::Selected, index);
    }
    // Otherwise UserSet runs the ItemIndex handler, which flags the new item and clicks.
    if (index != ItemIndex) UserSet(ItemIndex, index);
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Focus is taken first, and only existing items count as hit.
    if (CanFocus() && !Focused()) UserFocus();
    int index = ItemAtPos(TPoint(x, y), true);
    if (button == mbLeft && index >= 0) {
        if (MultiSelect && ExtendedSelect && shift.Contains(ssShift)) {
            ChooseRun(index, shift.Contains(ssCtrl));
        } else if (MultiSelect && (shift.Contains(ssCtrl) || !ExtendedSelect)) {
            // Without extended selection every click toggles its item.
            selected_[index] = !selected_[index];
            anchor_ = index;
            ItemIndex.SetQuiet(index);
            NotifyPeer(TPropId::Selected, index);
            TControl::Click();
        } else {
            const std::vector<bool> before = selected_;
            // A plain click keeps only the clicked item. When it is already current, the flags are
            // set here because the ItemIndex handler would not run.
            if (MultiSelect) std::fill(selected_.begin(), selected_.end(), false);
            if (ItemIndex == index) {
                if (MultiSelect) selected_[index] = true;
                anchor_ = index;
                // The others let go: the list's choice changed.
                if (selected_ != before) {
                    NotifyPeer(TPropId::Selected, index);
                    Invalidate();
                    TControl::Click();
                }
            } else {
                UserSet(ItemIndex, index);
            }
        }
    }
    TControl::MouseDown(button, shift, x, y);
}

void TListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    Canvas->Font->Assign(*Font);
    Canvas->Brush->Style = bsSolid;
    Canvas->Brush->Color = Color;
    if (state.Contains(odSelected)) {
        Canvas->Brush->Color = clHighlight;
        Canvas->Font->Color = clHighlightText;
    } else if (state.Contains(odDisabled)) {
        Canvas->Font->Color = clGrayText;  // a disabled list shows that it takes no choice
    }
    // Owner-draw styles hand over to OnDrawItem once the colors are set. The standard style fills
    // the rectangle and draws the text 2 pixels in.
    if (Style != lbStandard && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    Canvas->FillRect(rect);
    if (index >= 0 && index < Items->Count()) Canvas->TextOut(rect.Left + 2, rect.Top, (*Items)[index]);
    // The item with the focus shows the system's dotted focus mark, so that
    // a person sees where the arrows and the space bar act.
    if (state.Contains(odFocused)) Canvas->DrawFocusRect(rect, state.Contains(odSelected) ? clHighlightText : clBlack);
}

// Same as the combo box: a null engine draws nothing, and the canvas gets its engine back
// afterwards.
void TListBox::PaintItemTo(TPaintEngine* engine, int index, const TRect& rect, TOwnerDrawState state) {
    if (!engine) return;
    EngineScope scope(Canvas, engine);
    DrawItem(index, rect, state);
}

// ---------------------------------------------------------------- scroll bars

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
    TabStop.SetQuiet(true);
    SetBounds(0, 0, 121, 17);
}

bool TScrollBar::PropertyChanging(TPropId id) {
    if (id == TPropId::Position) {
        // The highest position is Max - (PageSize - 1), but not below Min. Min 0, Max 100 and
        // PageSize 10 give 91.
        int high = std::max(Min.Get(), Max - std::max(PageSize - 1, 0));
        Position.Pending() = std::clamp(Position.Pending(), Min.Get(), high);
    }
    // A Max below Min, or a Min above Max, throws before the value is stored.
    if (id == TPropId::Max && Max.Pending() < Min)
        throw EInvalidOperation("Valori della barra di scorrimento non validi");
    if (id == TPropId::Min && Min.Pending() > Max)
        throw EInvalidOperation("Valori della barra di scorrimento non validi");
    return TWinControl::PropertyChanging(id);
}

void TScrollBar::DoPropertyChanged(TPropId id) {
    switch (id) {
    case TPropId::Position:
        if (OnChange && !destroying_) OnChange(this);
        return;
    case TPropId::Min:
    case TPropId::Max:
    case TPropId::PageSize: {
        // After a range or page change, Position is clamped again. A plain assignment is used, so
        // OnChange fires when the position moves.
        int high = std::max(Min.Get(), Max - std::max(PageSize - 1, 0));
        int clamped = std::clamp(Position.Get(), Min.Get(), high);
        if (clamped != Position) Position = clamped;
        return;
    }
    case TPropId::Kind:
        // Turning vertical swaps width and height when the bar is wider than tall.
        if (Kind == sbVertical && Width > Height) SetBounds(Left, Top, Height, Width);
        return;
    default: TWinControl::DoPropertyChanged(id);
    }
}

// Works out the target position from the scroll code. OnScroll sees the unclamped value, and
// PropertyChanging clamps it when UserSet stores it; scBottom, for example, ends at Max -
// (PageSize - 1). scEndScroll leaves the position as it is.
void TScrollBar::Scroll(TScrollCode code, int position) {
    int p = Position;
    switch (code) {
    case scLineUp: p -= SmallChange; break;
    case scLineDown: p += SmallChange; break;
    case scPageUp: p -= LargeChange; break;
    case scPageDown: p += LargeChange; break;
    case scPosition:
    case scTrack: p = position; break;
    case scTop: p = Min; break;
    case scBottom: p = Max; break;
    case scEndScroll: break;
    }
    if (OnScroll) OnScroll(this, code, p);
    UserSet(Position, p);
}
