/*
 * Implements scrolling containers, forms and the screen object they register with. A scroll bar
 * clamps each new Position against the client size and content extent, then shifts every child by
 * the difference from the last applied position. A form's visibility drives its peers, placement,
 * activation and focus memory. Focus moves through SetFocusedControl, which exits and enters only
 * the parts of the parent chains that differ. Keys pass menu shortcuts, the form's preview, the
 * focused control and then dialog keys. ShowModal runs either the peer's loop or the application's
 * script, and CheckModalEnd decides whether a chosen ModalResult really closes the form.
 */
#include "platform/forms.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/grids.h"
#include "platform/menus.h"

// ---------------------------------------------------------------- scrolling

bool TControlScrollBar::PropertyChanging(TPropId id) {
    // The pending Position is clamped to [0, range - visible], where AutoScroll widens the range
    // to the content's extent. Example: ClientHeight 100, Range 0 and content extent 250 give a
    // limit of 150, so a request for 200 becomes 150 and one for -5 becomes 0. Content that fits
    // gives a limit of 0.
    if (id == TPropId::Position) {
        int visible = horizontal_ ? control_->ClientWidth : control_->ClientHeight;
        int range = Range;
        if (control_->AutoScroll) range = std::max(range, control_->ContentExtent(horizontal_));
        int limit = std::max(0, range - visible);
        Position.Pending() = std::clamp(Position.Pending(), 0, limit);
    }
    return true;
}

void TControlScrollBar::PropertyChanged(TPropId id) {
    if (id == TPropId::Position) {
        // applied_ holds the offset already applied to the children, so each change shifts them
        // only by the difference. Moving from 0 to 30 gives delta -30, and the children move up or
        // left by 30 pixels.
        int delta = applied_ - Position;
        applied_ = Position;
        if (horizontal_)
            control_->ScrollBy(delta, 0);
        else
            control_->ScrollBy(0, delta);
    }
    // The peer is told of every change to the bar, not only of Position changes.
    control_->NotifyPeer(horizontal_ ? TPropId::HorzScrollBar : TPropId::VertScrollBar);
}

// The form owns both bars and deletes them in its destructor.
TScrollingWinControl::TScrollingWinControl(TComponent* owner)
    : TWinControl(owner),
      HorzScrollBar(new TControlScrollBar(this, true)),
      VertScrollBar(new TControlScrollBar(this, false)) {}

TScrollingWinControl::~TScrollingWinControl() {
    delete HorzScrollBar;
    delete VertScrollBar;
}

// Scrolling moves each child's bounds rather than offsetting the painting. A zero delta returns
// before any SetBounds call.
void TScrollingWinControl::ScrollBy(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        c->SetBounds(c->Left + dx, c->Top + dy, c->Width, c->Height);
    }
}

// Children already sit shifted by the scroll, so adding the current Position gives the extent in
// unscrolled coordinates. Example: Position 40 and a child at Top 10 with Height 100 give 150.
// Hidden children are ignored, and no visible children gives 0.
int TScrollingWinControl::ContentExtent(bool horizontal) const {
    int extent = 0;
    int offset = horizontal ? HorzScrollBar->Position : VertScrollBar->Position;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->Visible) continue;
        extent = std::max(extent, horizontal ? c->Left + c->Width + offset : c->Top + c->Height + offset);
    }
    return extent;
}

// Null, self and controls outside this one are ignored. The control's origin goes through screen
// coordinates into client ones, and the bar scrolls by the overhang so the nearer edge lines up.
// Example: y 180, Height 40 and ClientHeight 200 give Position += 20. When the control is larger
// than the client, its left or top edge wins. The assignments pass through the bar's clamping.
void TScrollingWinControl::ScrollInView(TControl* control) {
    if (!control || !ContainsControl(control) || control == this) return;
    TPoint topLeft = ScreenToClient(control->ClientToScreen(TPoint(0, 0)));
    if (topLeft.x < 0)
        HorzScrollBar->Position = HorzScrollBar->Position + topLeft.x;
    else if (topLeft.x + control->Width > ClientWidth)
        HorzScrollBar->Position = HorzScrollBar->Position + (topLeft.x + control->Width - ClientWidth);
    if (topLeft.y < 0)
        VertScrollBar->Position = VertScrollBar->Position + topLeft.y;
    else if (topLeft.y + control->Height > ClientHeight)
        VertScrollBar->Position = VertScrollBar->Position + (topLeft.y + control->Height - ClientHeight);
}

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
    SetBounds(0, 0, 185, 41);
    Color.SetQuiet(clBtnFace);
}

// ---------------------------------------------------------------- forms

TCustomForm::TCustomForm(TComponent* owner) : TScrollingWinControl(owner), Canvas(new TControlCanvas(this)) {
    // Forms start hidden; Show or ShowModal make them visible.
    Visible.SetQuiet(false);
    ParentFont.SetQuiet(false);
    SetBounds(0, 0, 400, 300);
    Canvas->SyncSize();
    // Membership in this list is what Release's posted callback checks before deleting the form.
    Screen->forms_.push_back(this);
}

TCustomForm::~TCustomForm() {
    // Set first so that VisibleChanged and Activate do nothing while peers are torn down. The form
    // then leaves the screen's list and clears the active and main form pointers that name it.
    destroying_ = true;
    auto& forms = Screen->forms_;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (Screen->activeForm_ == this) Screen->activeForm_ = nullptr;
    if (Application->mainForm_ == this) Application->mainForm_ = nullptr;
    entered_ = nullptr;
    DestroyPeers();
    delete Canvas;
}

// cx is both side borders, and cy is both borders plus the caption plus a 19-pixel menu bar when
// Menu is set. Example: bsSizeable with a menu gives {8, 8 + 19 + 19 = 46}.
TSize TCustomForm::NonClientSize() const {
    int border = 0, caption = 0;
    switch (BorderStyle) {
    case bsNone: break;
    case bsToolWindow:
    case bsSizeToolWin:
        border = 3;
        caption = 16;
        break;
    case bsSingle:
    case bsDialog:
        border = 3;
        caption = 19;
        break;
    case bsSizeable:
        border = 4;
        caption = 19;
        break;
    }
    int menu = Menu ? 19 : 0;
    return TSize{2 * border, 2 * border + caption + menu};
}

TPoint TCustomForm::ClientOrigin() const {
    TSize nc = NonClientSize();
    int border = nc.cx / 2;
    // The client area starts one border in and, vertically, past the top border, caption and menu
    // (nc.cy minus the bottom border). Example: bsSizeable with a menu at (100, 50) gives (104,
    // 92).
    return TPoint(Left + border, Top + nc.cy - border);
}

bool TCustomForm::PropertyChanging(TPropId id) {
    if (id == TPropId::ActiveControl) {
        TWinControl* c = ActiveControl.Pending();
        // A pending control that is the form itself, sits on another form or cannot take focus is
        // refused by throwing. Null passes and clears the active control.
        if (c && (c == this || GetParentForm(c) != this || !c->CanFocus()))
            throw EInvalidOperation("Impossibile spostare il fuoco su una finestra disattivata o invisibile");
    }
    return TScrollingWinControl::PropertyChanging(id);
}

void TCustomForm::DoPropertyChanged(TPropId id) {
    switch (id) {
    case TPropId::ActiveControl:
        // On a hidden form the choice is remembered as the control to start on after each hide. On
        // a shown form it moves the focus at once.
        if (!Visible) startControl_ = ActiveControl;
        if (Visible) {
            SetFocusedControl(ActiveControl);
            if (TWinControl* c = ActiveControl; c && c->Peer()) c->Peer()->SetFocus();
        }
        return;
    case TPropId::BorderStyle:
    case TPropId::Menu:
        // A border or menu change alters the non-client size, so the client size, canvas and
        // alignment are recomputed. A new menu gets its peer only once the form has one.
        SyncClientSize();
        Canvas->SyncSize();
        Realign();
        if (id == TPropId::Menu && Menu && Peer()) Menu.Get()->CreatePeer();
        return;
    case TPropId::WindowState:
        // Without a peer, maximizing simply sets the bounds to the whole screen.
        if (WindowState == wsMaximized && !Peer()) SetBounds(0, 0, Screen->Width(), Screen->Height());
        return;
    default: break;
    }
    TScrollingWinControl::DoPropertyChanged(id);
}

void TCustomForm::Resized() {
    Canvas->SyncSize();
    TScrollingWinControl::Resized();
}

void TCustomForm::Paint() {
    if (OnPaint) OnPaint(this);
}

void TCustomForm::Show() {
    if (Visible)
        Activate();  // already shown: brought to the front
    else
        Visible = true;
}

void TCustomForm::Hide() { Visible = false; }

void TCustomForm::VisibleChanged() {
    if (destroying_) return;
    if (Visible) {
        // Showing creates peers only when a backend exists. Centring example: a screen 1024 wide
        // and a form 400 wide give Left 312. Owner centring falls back to the main form when the
        // owner is not a form, and a form is never centred on itself.
        if (Application->Backend()) {
            CreatePeers();
            if (Menu) Menu.Get()->CreatePeer();
        }
        if (Position == poScreenCenter || Position == poDesktopCenter)
            SetBounds((Screen->Width() - Width) / 2, (Screen->Height() - Height) / 2, Width, Height);
        else if (Position == poMainFormCenter || Position == poOwnerFormCenter) {
            TCustomForm* center =
                Position == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
            if (!center) center = Application->MainForm();
            if (center && center != this)
                SetBounds(center->Left + (center->Width - Width) / 2,
                          center->Top + (center->Height - Height) / 2, Width, Height);
        }
        if (OnShow) OnShow(this);
        Activate();
    } else {
        if (OnHide) OnHide(this);
        // Every windowed descendant hears of the hide before the form deactivates and hands the
        // activation to another form.
        TellHidden(this);
        Deactivate();
        // Shown again, the form starts on its first field, not on the button
        // that closed it: a person typing on would otherwise press it.
        entered_ = nullptr;
        ActiveControl.SetQuiet(startControl_);
    }
}

// Recurses depth-first through windowed children only; other controls are not told.
void TCustomForm::TellHidden(TWinControl* parent) {
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto w = dynamic_cast<TWinControl*>(parent->Controls(i))) {
            w->FormHidden();
            TellHidden(w);
        }
}

void TCustomForm::Activate() {
    if (!Visible || destroying_) return;
    // OnDeactivate of the previous form and OnActivate of this one fire only when the active form
    // really changes.
    if (Screen->activeForm_ != this) {
        if (TCustomForm* previous = Screen->activeForm_; previous && previous->OnDeactivate)
            previous->OnDeactivate(previous);
        Screen->activeForm_ = this;
        if (OnActivate) OnActivate(this);
    }
    // Re-checked because an activation handler may hide this form or activate another. The focus
    // then goes to the last entered control, else to ActiveControl when it can focus and takes
    // input, else to FirstField.
    if (!Visible || Screen->activeForm_ != this) return;
    TWinControl* target = entered_;
    if (!target) {
        target = ActiveControl;
        // A form starts where the person can type: never on a read-only field.
        if (target && (!target->CanFocus() || !target->TakesInput())) target = nullptr;
        if (!target) target = FirstField();
    }
    if (target) {
        SetFocusedControl(target);
        if (target->Peer()) target->Peer()->SetFocus();
    }
}

TWinControl* TCustomForm::FirstField() const {
    // Each loop stops when the search wraps back to the start, so a form whose controls all take
    // no input keeps its first one, and a form holding only tab strips keeps the first strip.
    TWinControl* first = FindNextControl(nullptr, true, true);
    // Past the fields that take no input (read-only ones), when another does.
    for (TWinControl* c = first; c && !c->TakesInput();) {
        c = FindNextControl(c, true, true);
        if (!c || c == first) break;
        if (c->TakesInput()) {
            first = c;
            break;
        }
    }
    // A row of tabs is no field: the first control after it in tab order
    // (the first field of its page) is, when there is one.
    for (TWinControl* c = first; c && c->IsTabStrip();) {
        c = FindNextControl(c, true, true);
        if (!c || c == first) return first;
        if (!c->IsTabStrip()) return c;
    }
    return first;
}

void TCustomForm::Deactivate() {
    // Only the active form deactivates. Its successor is the visible main form, or else the
    // visible form registered most recently, scanning the list from its end.
    if (Screen->activeForm_ != this) return;
    Screen->activeForm_ = nullptr;
    if (OnDeactivate) OnDeactivate(this);
    // The focus goes back to another shown form, the main form first.
    TCustomForm* next = nullptr;
    if (TCustomForm* main = Application->MainForm(); main && main != this && main->Visible) next = main;
    for (int i = Screen->FormCount() - 1; i >= 0 && !next; --i)
        if (Screen->Forms(i) != this && Screen->Forms(i)->Visible) next = Screen->Forms(i);
    if (next) next->Activate();
}

bool TCustomForm::Active() const { return Screen->activeForm_ == this; }

int TCustomForm::ShowModal() {
    // Throws for a form already shown or already modal. The Restore guard clears modal_ on every
    // exit, thrown exceptions included.
    if (Visible || modal_) throw EInvalidOperation("Impossibile rendere modale una finestra già visibile");
    ModalResult.SetQuiet(mrNone);
    modal_ = true;
    modalEnded_ = false;
    struct Restore {
        TCustomForm* f;
        ~Restore() { f->modal_ = false; }
    } restore{this};
    Show();
    if (Application->Backend() && Peer()) {
        // With a peer the backend runs the loop. If that loop ends without CheckModalEnd
        // accepting, an unset result becomes mrCancel.
        Peer()->RunModal();
        if (!modalEnded_) {
            // The peer's loop ended without the model agreeing: close as by the close box.
            if (ModalResult == mrNone) ModalResult.SetQuiet(mrCancel);
        }
    } else {
        TScript& script = Application->Script();
        bool scripted = script.RunShowModal(*this);
        // The script runs first. If it closed nothing, a close box press is simulated with
        // mrCancel, and a form that still refuses raises a script error. The final result is
        // stored in the script's last modal record.
        if (!modalEnded_ && !CheckModalEnd()) {
            // Nobody closed the form: the person closes it with its close box.
            ModalResult = mrCancel;
            if (!CheckModalEnd())
                throw EScriptError(
                    "La finestra \"" + Caption.Get() + "\" non si è chiusa: " +
                    (scripted ? "la risposta del test la lascia aperta" : "nessuna risposta del test"));
        }
        if (!script.ModalForms.empty()) script.ModalForms.back().Result = ModalResult;
    }
    Hide();
    return ModalResult;
}

bool TCustomForm::CheckModalEnd() {
    // Each of three vetoes puts ModalResult back to mrNone and tells the peer: an OK with a typed
    // place that will not commit, OnCloseQuery answering false, or OnClose choosing caNone.
    // Otherwise the modal state ends, the peer's loop stops and caFree schedules deletion.
    if (ModalResult == mrNone) return false;
    // The form's OK takes the text of the place being edited, or stays.
    if (ModalResult == mrOk && !CommitTypedPlaces()) {
        ModalResult.SetQuiet(mrNone);
        NotifyPeer(TPropId::ModalResult);
        return false;
    }
    if (!CloseQuery()) {
        ModalResult.SetQuiet(mrNone);
        NotifyPeer(TPropId::ModalResult);
        return false;
    }
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) {
        ModalResult.SetQuiet(mrNone);
        NotifyPeer(TPropId::ModalResult);
        return false;
    }
    if (action == caFree) Release();
    modalEnded_ = true;
    if (Peer()) Peer()->EndModal();
    return true;
}

bool TCustomForm::CloseQuery() {
    // With no handler the form may close.
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    // A modal form only records mrCancel; the modal machinery does the closing.
    if (modal_) {
        ModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    // Closing the main form ends the application for any action other than caNone.
    if (Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: WindowState = wsMinimized; break;
    case caFree: Release(); break;
    default: break;
    }
}

void TCustomForm::Release() {
    TCustomForm* self = this;
    // Deletion waits for the posted callback. The form is looked up in the screen's list first, so
    // a second Release, or a form deleted meanwhile, is not deleted again.
    Application->Post([self] {
        auto& forms = Screen->forms_;
        if (std::find(forms.begin(), forms.end(), self) == forms.end()) return;  // already gone
        self->BeforeDestruction();
        delete self;
    });
}

void TCustomForm::AfterConstruction() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::BeforeDestruction() {
    // Guards OnDestroy so it fires at most once, whether the form is deleted by Release or
    // otherwise.
    if (destroyFired_) return;
    destroyFired_ = true;
    if (OnDestroy) OnDestroy(this);
}

// ---------------------------------------------------------------- focus

void TCustomForm::FocusControl(TWinControl* control) {
    // When the control is already ActiveControl, this branch checks it and moves the real focus
    // itself. Any other control goes through the ActiveControl property, with its checks in
    // PropertyChanging and its handling in DoPropertyChanged.
    if (ActiveControl == control) {
        if (control && !control->CanFocus())
            throw EInvalidOperation("Impossibile spostare il fuoco su una finestra disattivata o invisibile");
        if (Visible && entered_ != control) {
            SetFocusedControl(control);
            if (control && control->Peer()) control->Peer()->SetFocus();
        }
        return;
    }
    ActiveControl = control;
}

void TCustomForm::SetFocusedControl(TWinControl* control, bool byPress) {
    // focusByPress_ is true only while this call runs, and the Done guard resets it. Both chains
    // run from the control up to the form, excluding the form.
    if (entered_ == control) return;
    focusByPress_ = byPress;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{focusByPress_};
    refusedTo_ = nullptr;
    std::vector<TWinControl*> oldChain, newChain;
    for (TControl* c = entered_; c && c != this; c = c->Parent)
        oldChain.push_back(static_cast<TWinControl*>(c));
    for (TControl* c = control; c && c != this; c = c->Parent)
        newChain.push_back(static_cast<TWinControl*>(c));
    // Controls holding both the old and the new focus neither exit nor enter.
    while (!oldChain.empty() && !newChain.empty() && oldChain.back() == newChain.back()) {
        oldChain.pop_back();
        newChain.pop_back();
    }
    // Set before any handler runs, so handlers see the new target. Exits go innermost first and
    // enters outermost first, and a handler that moves the focus ends the remaining events.
    entered_ = control;
    ActiveControl.SetQuiet(control);
    for (TWinControl* c : oldChain) {
        c->DoExit();
        if (entered_ != control) return;  // the handler moved the focus elsewhere
    }
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
        (*it)->DoEnter();
        if (entered_ != control) return;
    }
}

void TCustomForm::ForgetControl(TControl* control) {
    // Clears every stored focus pointer that is the control or lies inside it, walking each
    // pointer's parent chain.
    auto holds = [control](TControl* c) {
        for (; c; c = c->Parent)
            if (c == control) return true;
        return false;
    };
    if (entered_ && holds(entered_)) entered_ = nullptr;
    if (refusedTo_ && holds(refusedTo_)) refusedTo_ = nullptr;
    if (ActiveControl && holds(ActiveControl)) ActiveControl.SetQuiet(nullptr);
    if (startControl_ && holds(startControl_)) startControl_ = nullptr;
}

void TCustomForm::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
    TWinControl* next = FindNextControl(current, forward, checkTabStop);
    // When nothing is found, the focus stays where it is.
    if (next) FocusControl(next);
}

void TCustomForm::SelectFirst() {
    TWinControl* first = FindNextControl(nullptr, true, true);
    if (first) FocusControl(first);
}

// ---------------------------------------------------------------- keyboard

bool TCustomForm::IsShortCut(WORD key, TShiftState shift) {
    // Only the form's menu supplies shortcuts.
    if (!Menu) return false;
    return Menu.Get()->IsShortCut(key, shift);
}

namespace {
// The button among the form's controls with the flag, visible and enabled.
TButton* FindButton(TWinControl* root, bool wantDefault) {
    // Depth-first in child order, returning the first match. A hidden or disabled control is
    // skipped together with everything inside it.
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* c = root->Controls(i);
        if (!c->Visible || !c->Enabled) continue;
        if (auto b = dynamic_cast<TButton*>(c); b && (wantDefault ? b->Default.Get() : b->Cancel.Get()))
            return b;
        if (auto w = dynamic_cast<TWinControl*>(c))
            if (TButton* b = FindButton(w, wantDefault)) return b;
    }
    return nullptr;
}
}  // namespace

bool TCustomForm::HandleDialogKey(WORD key, TShiftState shift) {
    switch (key) {
    case VK_TAB:
        // Tab with Ctrl or Alt is left unhandled; Shift+Tab moves backward. Return clicks the
        // focused button, else the default button, and Escape clicks the cancel button. A true
        // result means the key was used.
        if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return false;
        SelectNext(entered_, !shift.Contains(ssShift), true);
        return true;
    case VK_RETURN: {
        TButton* b = dynamic_cast<TButton*>(entered_);
        if (!b) b = FindButton(this, true);
        if (!b) return false;
        b->Click();
        return true;
    }
    case VK_ESCAPE: {
        TButton* b = FindButton(this, false);
        if (!b) return false;
        b->Click();
        return true;
    }
    default: return false;
    }
}

bool TCustomForm::HandleKeyDown(WORD key, TShiftState shift) {
    // When a handler sets key to 0, processing stops and the key counts as unused. A focused
    // control that wants the key keeps it from dialog handling. With KeyPreview and no focus, the
    // form has already seen the key and does not take it twice.
    if (IsShortCut(key, shift)) return true;
    if (KeyPreview) {
        TWinControl::KeyDown(key, shift);
        if (key == 0) return false;
    }
    TWinControl* target = entered_;
    if (target) {
        target->KeyDown(key, shift);
        if (key == 0) return false;
        if (target->WantsKey(key)) return false;
    } else if (!KeyPreview) {
        // Nothing has the focus: the form takes the key itself.
        TWinControl::KeyDown(key, shift);
        if (key == 0) return false;
    }
    return HandleDialogKey(key, shift);
}

void TCustomForm::HandleKeyUp(WORD key, TShiftState shift) {
    // Follows the same order as HandleKeyDown: the form's preview, then the focused control, else
    // the form itself.
    if (KeyPreview) {
        TWinControl::KeyUp(key, shift);
        if (key == 0) return;
    }
    if (entered_)
        entered_->KeyUp(key, shift);
    else if (!KeyPreview)
        TWinControl::KeyUp(key, shift);
}

void TCustomForm::HandleKeyPress(char key) {
    // Follows the same order as HandleKeyDown: the form's preview, then the focused control, else
    // the form itself.
    if (KeyPreview) {
        TWinControl::KeyPress(key);
        if (key == 0) return;
    }
    if (entered_)
        entered_->KeyPress(key);
    else if (!KeyPreview)
        TWinControl::KeyPress(key);
}

void TCustomForm::SendKey(WORD key, TShiftState shift) {
    bool used = HandleKeyDown(key, shift);
    char ch = 0;
    // A character follows only when the key down was not used and neither Ctrl nor Alt is held.
    // Letter key codes equal the upper-case letters, so 'A' without Shift gives 'a'. Other keys
    // give no character, but the key up is always sent.
    if (!used && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
        if (key >= 'A' && key <= 'Z')
            ch = static_cast<char>(shift.Contains(ssShift) ? key : key - 'A' + 'a');
        else if (key >= '0' && key <= '9')
            ch = static_cast<char>(key);
        else if (key == VK_SPACE)
            ch = ' ';
        else if (key == VK_BACK)
            ch = 8;
        else if (key == VK_RETURN)
            ch = '\r';
        else if (key == VK_TAB)
            ch = '\t';
        else if (key == VK_ESCAPE)
            ch = 27;
    }
    if (ch) HandleKeyPress(ch);
    HandleKeyUp(key, shift);
}

void TCustomForm::TypeText(const AnsiString& text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            HandleKeyPress(static_cast<char>(c));
            ++i;
            continue;
        }
        // ASCII bytes become key presses one by one. A multibyte UTF-8 sequence goes whole to the
        // focused control, its length read from the lead byte: 0xC3 >> 5 is 6, giving 2 bytes. A
        // cut-off sequence is shortened to the text's end, and without a focused control it is
        // dropped.
        size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        len = std::min(len, text.size() - i);
        if (entered_) entered_->InsertTypedText(text.substr(i, len));
        i += len;
    }
}

// ---------------------------------------------------------------- screen

namespace {
TScreen* TheScreen() {
    // Never freed: forms may outlive every other static object.
    static TScreen* screen = new TScreen;
    return screen;
}
}  // namespace

TScreen* Screen = TheScreen();

// Applying the default metrics fills Fonts, which is constructed before the body runs.
TScreen::TScreen() : TComponent(nullptr), Fonts(new TStringList) { SetMetrics(metrics_); }

TScreen::~TScreen() { delete Fonts; }

void TScreen::SetMetrics(const TScreenMetrics& metrics) {
    metrics_ = metrics;
    Fonts->Clear();
    // The font list is rebuilt sorted from the metrics each time they change.
    Fonts->SetSorted(true);
    for (const AnsiString& f : metrics_.Fonts) Fonts->Add(f);
}

TPoint TScreen::CursorPos() const {
    // The backend's cursor is used when one exists, else the stored position.
    if (TBackend* b = Application->Backend()) return b->CursorPos();
    return cursorPos_;
}

// Null when no form is active.
TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->FocusedControl() : nullptr; }

void TScreen::PropertyChanged(TPropId id) {
    if (id == TPropId::Cursor)
        if (TBackend* b = Application->Backend()) b->SetCursor(Cursor);
}

// ---------------------------------------------------------------- places that take typed text

namespace {
// Depth-first; stops at the first place that refuses to commit.
bool CommitPlacesWithin(TWinControl* parent) {
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto w = dynamic_cast<TWinControl*>(parent->Controls(i)); w && (!w->CommitPlace() || !CommitPlacesWithin(w)))
            return false;
    return true;
}
}  // namespace

bool TCustomForm::CommitTypedPlaces() {
    // The focused control and its parents commit first, so their refusal is reported before any
    // other, and then the whole tree is committed.
    for (TControl* c = entered_; c && c != this; c = c->Parent)
        if (auto w = dynamic_cast<TWinControl*>(c); w && !w->CommitPlace()) return false;
    return CommitPlacesWithin(this);
}

// refusedTo_ is a one-shot mark: TakeRefusedAction answers true once for that control and then
// clears it. SetFocusedControl and ForgetControl also clear it.
void TCustomForm::PlaceRefused(TWinControl* to) { refusedTo_ = to; }

bool TCustomForm::TakeRefusedAction(TWinControl* control) {
    if (!refusedTo_ || refusedTo_ != control) return false;
    refusedTo_ = nullptr;
    return true;
}

bool TCustomForm::LeavingToCancel() const {
    // Inside SetFocusedControl's exit handlers, entered_ already holds the new control. During a
    // press, this therefore asks whether the pressed control cancels the form.
    return ModalResult == mrCancel || (focusByPress_ && entered_ && entered_->CancelsForm());
}

namespace {
bool Reachable(const TWinControl* c) {
    // True only when the control and every ancestor are visible and enabled.
    for (const TControl* p = c; p; p = p->Parent)
        if (!p->Visible || !p->Enabled) return false;
    return true;
}

template <class F>
void WalkControls(const TWinControl* parent, F&& visit) {
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto w = dynamic_cast<TWinControl*>(parent->Controls(i))) {
            visit(w);
            WalkControls(w, visit);
        }
}

// The edits a person types in as places of their own: a grid's editor
// belongs to its grid's cells, a memo holds free text.
TCustomEdit* OwnEdit(TWinControl* w) {
    auto e = dynamic_cast<TCustomEdit*>(w);
    // Grid in-place editors and memos give null.
    if (!e || dynamic_cast<TInplaceEdit*>(e) || dynamic_cast<TMemo*>(e)) return nullptr;
    return e;
}
}  // namespace

std::vector<TNumericPlace> TCustomForm::NumericPlaces(bool all) const {
    std::vector<TNumericPlace> places;
    WalkControls(this, [&](TWinControl* w) {
        // Without all, only reachable read-write edits and grids with goEditing count. Each
        // numeric block yields one place, at its first non-fixed cell. Example: FixedCols 1 and a
        // block spanning columns 0..0 gives col 1 > Right 0, so it is skipped; columns 0..3 give
        // column 1.
        if (!all && !Reachable(w)) return;
        if (TCustomEdit* e = OwnEdit(w)) {
            if (e->HeldRule().IsNumber() && (all || !e->ReadOnly))
                places.push_back(TNumericPlace{e, nullptr, -1, -1, e->HeldRule(), e->PlaceName()});
        } else if (auto g = dynamic_cast<TCustomGrid*>(w); g && (all || g->Options->Contains(goEditing))) {
            for (const TCustomGrid::TCellRule& block : g->CellRules()) {
                if (!block.Rule.IsNumber()) continue;
                const int col = std::max(block.Cells.Left, g->FixedCols.Get());
                const int row = std::max(block.Cells.Top, g->FixedRows.Get());
                if (col > block.Cells.Right || row > block.Cells.Bottom || col >= g->ColCount || row >= g->RowCount)
                    continue;
                places.push_back(TNumericPlace{nullptr, g, col, row, block.Rule, g->PlaceName(col, row)});
            }
        }
    });
    return places;
}

std::vector<TUndeclaredPlace> TCustomForm::UndeclaredPlaces() const {
    std::vector<TUndeclaredPlace> places;
    WalkControls(this, [&](TWinControl* w) {
        // Only reachable, editable places count. An edit is named by Name, or by PlaceName when
        // Name is empty. A grid yields one entry per non-fixed column where no non-fixed cell is
        // declared, named at its first non-fixed row.
        if (!Reachable(w)) return;
        if (TCustomEdit* e = OwnEdit(w)) {
            if (!e->ReadOnly && !e->HeldRule().Declared())
                places.push_back(TUndeclaredPlace{e, -1, e->Name.empty() ? e->PlaceName() : e->Name});
        } else if (auto g = dynamic_cast<TCustomGrid*>(w); g && g->Options->Contains(goEditing)) {
            // A column says what it holds when a cell of it does: a cell
            // no person can choose (the diagonal of a table of factors)
            // may hold nothing.
            for (int col = g->FixedCols; col < g->ColCount; ++col) {
                bool declared = false;
                for (int row = g->FixedRows; row < g->RowCount && !declared; ++row)
                    declared = g->CellRule(col, row).Declared();
                if (!declared) places.push_back(TUndeclaredPlace{g, col, g->PlaceName(col, g->FixedRows)});
            }
        }
    });
    return places;
}
