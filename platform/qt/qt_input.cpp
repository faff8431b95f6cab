// Mouse, wheel, keys and focus from Qt to the model.
#include "platform/qt/qt_input.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>

#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/qt/qt_peers.h"

namespace ovqt {

// Letters and digits are found by offset, since Qt numbers them in order: Qt::Key_C gives 'A' + 2
// = 'C', and Qt::Key_5 gives '5', or 0x60 + 5 = 0x65 with the keypad modifier. F1 to F12 are
// offsets from VK_F1. The rest go through the switch, and an unlisted key gives 0, which callers
// read as a key with no virtual code.
WORD VirtualKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WORD>('A' + (key - Qt::Key_A));
    // This is read once because the digits and several of the punctuation cases below depend on
    // it.
    bool keypad = modifiers & Qt::KeypadModifier;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<WORD>(keypad ? 0x60 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab; it maps to the plain Tab key, and Key adds ssShift for
    // it.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // The keys of the numeric keypad and the punctuation keys of a Windows keyboard.
    case Qt::Key_Asterisk: return keypad ? 0x6A : 0xBB;
    case Qt::Key_Plus: return keypad ? 0x6B : 0xBB;
    case Qt::Key_Minus: return keypad ? 0x6D : 0xBD;
    case Qt::Key_Period: return keypad ? 0x6E : 0xBE;
    case Qt::Key_Slash: return keypad ? 0x6F : 0xBF;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Semicolon: return 0xBA;
    case Qt::Key_Apostrophe: return 0xDB;
    case Qt::Key_Backslash: return 0xDC;
    case Qt::Key_Less:
    case Qt::Key_Greater: return 0xE2;
    default: return 0;
    }
}

// buttons defaults to Qt::NoButton, so a key event gets only the modifier flags. Modifiers other
// than Shift, Control and Alt are dropped.
TShiftState ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState s;
    if (modifiers & Qt::ShiftModifier) s << ssShift;
    if (modifiers & Qt::ControlModifier) s << ssCtrl;
    if (modifiers & Qt::AltModifier) s << ssAlt;
    if (buttons & Qt::LeftButton) s << ssLeft;
    if (buttons & Qt::RightButton) s << ssRight;
    if (buttons & Qt::MiddleButton) s << ssMiddle;
    return s;
}

namespace {

// The peer whose input widget holds the widget.
TQtControlPeer* InputPeer(QWidget* widget) {
    // PeerOfWidget walks up the parents, so a child widget inside a peer's widget still finds that
    // peer.
    TQtControlPeer* peer = PeerOfWidget(widget);
    if (!peer) return nullptr;
    QWidget* input = peer->InputWidget();
    // The event must come from the input widget itself or from a widget inside it; events
    // elsewhere in the peer's widget are left to Qt.
    if (!input || (widget != input && !input->isAncestorOf(widget))) return nullptr;
    // A disabled control, or one inside a disabled parent, takes no input:
    // Qt keeps the event from the widget, and the model must not see it either.
    if (!input->isEnabled()) return nullptr;
    // Widgets marked by MarkDecoration, such as a surface's scroll bars, keep their own input.
    // Only the widgets between the event's widget and the input widget are checked.
    for (const QWidget* w = widget; w && w != input; w = w->parentWidget())
        if (IsDecoration(w)) return nullptr;
    return peer;
}

// The pointer is only compared with the controls that peers of live widgets hold, never followed,
// so it can be checked after a handler may have freed it. Only direct children of a peer's
// windowed control are looked at. Each call scans all the application's widgets.
bool IsAlive(TControl* c) {
    // A control still shown by a peer, or a child without a window of one.
    for (QWidget* w : QApplication::allWidgets()) {
        TQtControlPeer* p = PeerOfWidget(w);
        if (!p) continue;
        if (p->Control() == c) return true;
        if (auto win = dynamic_cast<TWinControl*>(p->Control()))
            for (int i = 0; i < win->ControlCount(); ++i)
                if (win->Controls(i) == c) return true;
    }
    return false;
}

// Any other button, including Qt::NoButton as on a move, becomes mbLeft.
TMouseButton ButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

// The default (Enter) or cancel (Escape) button of a form.
TButton* FindButton(TWinControl* root, bool wantDefault) {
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

// Children are walked from last to first, so the topmost of overlapping children wins. Windowed
// children are skipped because they have widgets and peers of their own. A point (30,40) over a
// child at Left 20, Top 25 becomes (10,15). A control that is not windowed is returned with the
// point unchanged.
TControl* TQtInput::TargetAt(TControl* control, QPoint& point) const {
    auto parent = dynamic_cast<TWinControl*>(control);
    if (!parent) return control;
    for (int i = parent->ControlCount() - 1; i >= 0; --i) {
        TControl* c = parent->Controls(i);
        if (!dynamic_cast<TGraphicControl*>(c) || !c->Visible || !c->Enabled) continue;
        if (c->BoundsRect().Contains(TPoint(point.x(), point.y()))) {
            point -= QPoint(c->Left, c->Top);
            return c;
        }
    }
    return control;
}

bool TQtInput::eventFilter(QObject* watched, QEvent* event) {
    // Objects that are not widgets are let through untouched.
    if (!watched->isWidgetType()) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
    case QEvent::FocusIn: break;
    // Only the types listed above reach Dispatch; returning false lets Qt deliver every other
    // event as usual.
    default: return false;
    }
    // used is written only when Dispatch returns, so an event whose handling does not finish is
    // left to Qt.
    bool used = false;
    Safely([&] { used = Dispatch(static_cast<QWidget*>(watched), event); });
    return used;
}

bool TQtInput::Dispatch(QWidget* widget, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return Key(widget, static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return Mouse(widget, static_cast<QMouseEvent*>(event));
    case QEvent::Wheel: return Wheel(widget, static_cast<QWheelEvent*>(event));
    case QEvent::ContextMenu: return ContextMenu(widget, static_cast<QContextMenuEvent*>(event));
    case QEvent::ToolTip: return ToolTip(widget, static_cast<QHelpEvent*>(event));
    // The model is told of the focus, but false is returned so the widget still handles its focus
    // event.
    case QEvent::FocusIn: FocusIn(widget, static_cast<QFocusEvent*>(event)->reason()); return false;
    default: return false;
    }
}

bool TQtInput::Mouse(QWidget* widget, QMouseEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // The press is swallowed when it lands on the widget FocusIn recorded, or inside it. Any
        // press clears the record, so it covers only the first press after that focus change.
        const bool refused = refusedPress_ && (refusedPress_ == widget || refusedPress_->isAncestorOf(widget));
        refusedPress_ = nullptr;
        // The release that ends a swallowed press must be swallowed too, or the control would get
        // a MouseUp with no MouseDown.
        refusedRelease_ = refused;
        if (refused) return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && refusedRelease_) {
        refusedRelease_ = false;
        return true;
    }
    TQtControlPeer* peer = InputPeer(widget);
    if (!peer) return false;
    QPoint global = event->globalPosition().toPoint();
    // The handlers return false, so Qt hands the same event on to the parent widget, which may
    // belong to the same peer. A matching type, timestamp and global position mark that copy, and
    // it is not handled again.
    if (event->type() == lastType_ && event->timestamp() == lastTime_ && global == lastGlobal_) return false;
    lastType_ = event->type();
    lastTime_ = event->timestamp();
    lastGlobal_ = global;

    // The QPointer becomes null if a handler deletes the widget; every step after a model call
    // checks it.
    QPointer<QWidget> guard(widget);
    // The global position is mapped into the input widget, so an event from any child widget gets
    // the coordinates the model's control uses.
    QPoint local = peer->InputWidget()->mapFromGlobal(global);
    TShiftState shift = ShiftState(event->modifiers(), event->buttons());
    TControl* target;
    // While a button is held, moves and releases go to the captured control even outside its
    // bounds, moved by captureOffset_. A new press always picks its target again, and a freed
    // control loses the capture.
    if (captured_ && event->type() != QEvent::MouseButtonPress && IsAlive(captured_)) {
        target = captured_;
        local -= captureOffset_;
    } else {
        captured_ = nullptr;
        QPoint p = local;
        target = TargetAt(peer->Control(), p);
        // This is the target's corner in the input widget: for local (30,40) and p becoming
        // (10,15), the offset is (20,25).
        captureOffset_ = local - p;
        local = p;
    }
    // This is read before any handler runs, since a handler may free the peer.
    bool native = peer->NativeClick();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        TMouseButton b = ButtonOf(event->button());
        captured_ = target;
        // Only a left press can end in Click.
        pressed_ = b == mbLeft ? target : nullptr;
        target->MouseDown(b, shift, local.x(), local.y());
        break;
    }
    case QEvent::MouseButtonDblClick: {
        TMouseButton b = ButtonOf(event->button());
        captured_ = target;
        // Clearing pressed_ means the release after a double-click gives no Click. The second
        // press reaches the model as DblClick, then as MouseDown with ssDouble, the latter only if
        // the widget and the control outlived the DblClick handler.
        pressed_ = nullptr;
        if (b == mbLeft) target->DblClick();
        if (guard && IsAlive(target))
            target->MouseDown(b, shift + TShiftState{ssDouble}, local.x(), local.y());
        break;
    }
    case QEvent::MouseButtonRelease: {
        TMouseButton b = ButtonOf(event->button());
        // A Click needs all of these: the left button released on the control that took the left
        // press, a peer that does not click by itself, a control that wants click events, and the
        // point still inside its client rect. Pressing, dragging out and releasing gives no Click.
        bool click = b == mbLeft && pressed_ == target && !native && target->ClickEvents() &&
                     target->ClientRect().Contains(TPoint(local.x(), local.y()));
        // The capture ends only when no button is held, so releasing one of two held buttons keeps
        // it.
        if (!event->buttons()) captured_ = nullptr;
        pressed_ = nullptr;
        // Click comes before MouseUp, and MouseUp is skipped if Click freed the widget or the
        // control.
        if (click) target->Click();
        if (guard && IsAlive(target)) target->MouseUp(b, shift, local.x(), local.y());
        break;
    }
    default:
        // Over a control without a window, the pointer takes its shape.
        if (!captured_ && peer->InputWidget() && target != peer->Control()) {
            // The target's own cursor is used, else the peer control's. crDefault gives the widget
            // back its default shape.
            int cursor = target->Cursor != crDefault ? target->Cursor.Get() : peer->Control()->Cursor.Get();
            if (cursor == crDefault)
                peer->InputWidget()->unsetCursor();
            else
                peer->InputWidget()->setCursor(CursorShape(cursor));
        } else if (!captured_ && peer->SurfacePeer() && peer->InputWidget() &&
                   peer->Control()->Cursor == crDefault) {
            peer->InputWidget()->unsetCursor();
        }
        // The cursor is left alone while captured; MouseMove is sent in every case.
        target->MouseMove(shift, local.x(), local.y());
        break;
    }
    // InputPeer is looked up again because the peer found at the start may have been freed by a
    // handler.
    if (guard)
        if (TQtControlPeer* p = InputPeer(widget)) p->Resync();
    // Native widgets keep their own handling of the mouse as well.
    return false;
}

// Only the vertical angle delta is used, in Qt's eighths of a degree (usually 120 a notch). A
// wheel that moves only sideways gives 0 and is left to Qt.
bool TQtInput::Wheel(QWidget* widget, QWheelEvent* event) {
    TQtControlPeer* peer = InputPeer(widget);
    if (!peer) return false;
    QPoint local = peer->InputWidget()->mapFromGlobal(event->globalPosition().toPoint());
    TControl* target = TargetAt(peer->Control(), local);
    int delta = event->angleDelta().y();
    if (delta == 0) return false;
    // MouseWheel takes screen coordinates, so the target's client point is converted.
    TPoint screen = target->ClientToScreen(TPoint(local.x(), local.y()));
    QPointer<QWidget> guard(widget);
    bool handled = target->MouseWheel(ShiftState(event->modifiers(), event->buttons()), delta, screen);
    if (guard)
        if (TQtControlPeer* p = InputPeer(widget)) {
            // When the model's handler does not use the wheel, the peer may scroll with it; either
            // result is returned, so a used wheel is not passed to parent widgets.
            if (!handled) handled = p->WheelScroll(delta);
            p->Resync();
        }
    return handled;
}

// A windowed control's hint is its widget's tool tip. A control without a
// window (a speed button, a label) has no widget to carry one: its hint is
// shown here, for as long as the pointer stays over its bounds.
bool TQtInput::ToolTip(QWidget* widget, QHelpEvent* event) {
    TQtControlPeer* peer = InputPeer(widget);
    if (!peer) return false;
    auto parent = dynamic_cast<TWinControl*>(peer->Control());
    if (!parent) return false;
    // The bounds of graphic children are in the parent's client coordinates, which are those of
    // the input widget.
    const QPoint at = peer->InputWidget()->mapFromGlobal(event->globalPos());
    // As the system does, a disabled button tells what it is too.
    for (int i = parent->ControlCount() - 1; i >= 0; --i) {
        TControl* c = parent->Controls(i);
        if (!dynamic_cast<TGraphicControl*>(c) || !c->Visible ||
            !c->BoundsRect().Contains(TPoint(at.x(), at.y())))
            continue;
        // The topmost child under the pointer decides. If it has no hint to show, false lets Qt
        // show the widget's own tool tip, if it has one, without looking at the children beneath.
        if (!c->ShowHint || c->Hint.Get().empty()) return false;
        // Qt hides the tip once the pointer leaves this rectangle, given in the input widget's
        // coordinates.
        QToolTip::showText(event->globalPos(), ToQString(c->Hint), peer->InputWidget(),
                           QRect(c->Left, c->Top, c->Width, c->Height));
        return true;
    }
    return false;
}

bool TQtInput::ContextMenu(QWidget* widget, QContextMenuEvent* event) {
    TQtControlPeer* peer = InputPeer(widget);
    if (!peer) return false;
    QPoint local = peer->InputWidget()->mapFromGlobal(event->globalPos());
    TControl* target = TargetAt(peer->Control(), local);
    bool handled = false;
    // OnContextPopup gets the client point first; setting handled keeps any popup menu from
    // showing.
    if (target->OnContextPopup) target->OnContextPopup(target, TPoint(local.x(), local.y()), handled);
    if (handled) return true;
    // The nearest control up the parent chain with a PopupMenu decides. One whose AutoPopup is off
    // still consumes the event, so Qt shows no menu of its own.
    for (TControl* c = target; c; c = c->Parent) {
        if (TPopupMenu* popup = c->PopupMenu) {
            if (!popup->AutoPopup) return true;
            // PopupComponent is the control under the pointer, not the one owning the menu.
            popup->PopupComponent = target;
            TPoint screen = target->ClientToScreen(TPoint(local.x(), local.y()));
            popup->Popup(screen.x, screen.y);
            return true;
        }
    }
    // With no menu anywhere up the chain, Qt's own handling runs, such as a native edit's menu.
    return false;
}

void TQtInput::FocusIn(QWidget* widget, Qt::FocusReason reason) {
    // Any focus change cancels a pending refusal.
    refusedPress_ = nullptr;
    TQtControlPeer* peer = InputPeer(widget);
    if (!peer) return;
    auto w = dynamic_cast<TWinControl*>(peer->Control());
    // Forms, controls already focused and controls that cannot take focus are not asked. The first
    // of these stops a loop when the model's own SetFocus leads back here.
    if (!w || dynamic_cast<TCustomForm*>(w) || w->Focused() || !w->CanFocus()) return;
    w->UserFocus();
    // Qt gives the focus on a press before it hands the press over: when
    // the place the keyboard left refused its text and took the keyboard
    // back, the press that would have moved it is not obeyed (a button is
    // not pressed, a cell not chosen, and the focus is not asked for twice).
    if (reason == Qt::MouseFocusReason && !w->Focused()) refusedPress_ = widget;
}

bool TQtInput::Key(QWidget* widget, QKeyEvent* event) {
    // Qt sends a key that was not accepted on to parent widgets; only the focus widget's own copy
    // is handled. With no focus widget at all, the event is taken where it arrives.
    if (widget != QApplication::focusWidget() && QApplication::focusWidget()) return false;
    TQtControlPeer* peer = InputPeer(widget);
    if (!peer) return false;
    TControl* control = peer->Control();
    TCustomForm* form = GetParentForm(control);
    if (!form) return false;
    auto target = dynamic_cast<TWinControl*>(control);
    if (auto f = dynamic_cast<TCustomForm*>(control))
        target = f->FocusedControl() ? f->FocusedControl() : nullptr;
    // Qt may have moved the focus without the model knowing; the model's focus is brought in line
    // before the key is handled.
    if (target && target != form && !target->Focused() && target->CanFocus()) target->UserFocus();
    WORD key = VirtualKey(event->key(), event->modifiers());
    TShiftState shift = ShiftState(event->modifiers());
    // The shift flag is ensured for Backtab, so SelectNext below goes backwards.
    if (event->key() == Qt::Key_Backtab) shift << ssShift;
    QPointer<QWidget> guard(widget);
    // A handler may free the control (and its peer) on the way.
    auto alive = [&] { return guard && InputPeer(widget) == peer; };
    // Both this peer and the peer of the screen's active control are resynced, then the argument
    // is returned.
    auto done = [&](bool used) {
        if (guard)
            if (TQtControlPeer* p = InputPeer(widget)) p->Resync();
        // The model may have changed the focused control without telling its peer.
        if (TWinControl* f = Screen->ActiveControl())
            if (auto p = dynamic_cast<TQtControlPeer*>(f->Peer())) p->Resync();
        return used;
    };

    if (event->type() == QEvent::KeyRelease) {
        if (key) form->HandleKeyUp(key, shift);
        // A model-only control's release is consumed; a widget with native keys gets it too.
        return done(!peer->NativeKeys());
    }

    // The character the key types, as the model's key presses take it.
    QString text = event->text();
    char ch = 0;
    // Only a single ASCII character becomes ch. "é" (U+00E9) leaves ch at 0, and its text is
    // inserted whole below.
    if (text.size() == 1 && text[0].unicode() < 0x80) ch = static_cast<char>(text[0].unicode());
    // With Ctrl or Alt held, only control codes 1 to 31 survive. Ctrl+C typed as code 3 reaches
    // KeyPress, while Alt with a plain letter types nothing.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ch = (ch >= 1 && ch < 32) ? ch : 0;

    if (!peer->NativeKeys() || !target || target == form) {
        // The model is the control's whole behaviour: it gets every key.
        bool used = key ? form->HandleKeyDown(key, shift) : false;
        // A key the form handled is not typed as a character. true is returned in every case on
        // this path, so the widget never sees the key.
        if (!used && alive()) {
            if (ch)
                form->HandleKeyPress(ch);
            else if (!text.isEmpty() && text[0].unicode() >= 0x80 && form->FocusedControl())
                form->FocusedControl()->InsertTypedText(FromQString(text));
        }
        return done(true);
    }

    // A widget that edits by itself: the model's handlers and shortcuts see
    // the key first and may use it up or change it; then the widget edits.
    if (key) {
        // A shortcut is matched before any control sees the key.
        if (form->IsShortCut(key, shift)) return done(true);
        if (form->KeyPreview) {
            // The handler may change key; a zero means it was used up.
            form->TWinControl::KeyDown(key, shift);
            if (key == 0) return done(true);
        }
        // Once the control's peer is gone, the key is consumed with nothing to resync for it.
        if (!alive()) return true;
        // The base KeyDown is called directly, skipping the control's override, when the widget
        // edits with this key itself.
        if (peer->WidgetEditsKey(key))
            target->TWinControl::KeyDown(key, shift);
        else
            target->KeyDown(key, shift);
        if (key == 0) return done(true);
        // Keys the control does not want get form meaning. Tab without Ctrl or Alt moves the
        // focus, backwards with Shift. Enter clicks the focused button or else the form's Default
        // button; Escape clicks its Cancel button. With no such button, the key goes on.
        if (!target->WantsKey(key)) {
            if (key == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
                form->SelectNext(target, !shift.Contains(ssShift), true);
                return done(true);
            }
            if (key == VK_RETURN || key == VK_ESCAPE) {
                TButton* b = key == VK_RETURN ? dynamic_cast<TButton*>(target) : nullptr;
                if (!b) b = FindButton(form, key == VK_RETURN);
                if (b) {
                    b->Click();
                    return done(true);
                }
            }
        }
    }
    // The form's preview and then the control's base KeyPress may zero ch to consume it, or
    // replace it. A replaced character is typed by the peer and the original key is withheld from
    // the widget, so a handler turning 'a' into 'A' makes the widget get "A".
    if (ch && alive()) {
        char original = ch;
        if (form->KeyPreview) form->TWinControl::KeyPress(ch);
        if (ch && alive()) target->TWinControl::KeyPress(ch);
        if (ch == 0) return done(true);
        if (ch != original) {
            if (alive()) peer->InsertText(QString(QChar(ch)));
            return done(true);
        }
    }
    // The peer's own default handling is the last chance; false lets the widget edit with the key.
    if (key && alive() && peer->DefaultKey(key, shift)) return done(true);
    return done(false);
}

}  // namespace ovqt
