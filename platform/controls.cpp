/*
 * Runs the control model: each control keeps its position relative to its parent, property changes
 * are kept in step with the peer, the parent and the children, painting goes to a peer or to a
 * recording canvas, mouse input arrives from a peer or from test calls, and windowed containers
 * keep child lists, tab order, alignment and anchors. A property write passes through
 * PropertyChanging, which clamps or rejects the value, and then PropertyChanged, which tells the
 * peer unless the person made the change and then runs DoPropertyChanged for side effects.
 * Changing Parent calls SetParentLink, which moves the control between the parents' child and tab
 * lists. Drag and drop uses one shared DragInfo that BeginDrag, MouseMove, MouseUp, EndDrag and
 * the destructor all read or reset.
 */
#include "platform/controls.h"

#include <algorithm>
#include <cstdlib>

#include "platform/application.h"
#include "platform/engines.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/numeric_places.h"

namespace {
// The one drag in progress (there is one mouse).
struct DragInfo {
    // The control that called BeginDrag; the move and up handlers act on the drag only while the
    // event's control is this one.
    TControl* source = nullptr;
    bool pending = false;  // waiting for the mouse to pass the threshold
    bool active = false;
    // Screen point where the drag began, taken from lastMouse_ when BeginDrag runs.
    TPoint start;
    // Distance on either axis in screen pixels. With 5 and a start at (100,100), a move to
    // (104,103) stays pending and a move to (105,100) makes the drag active.
    int threshold = 5;
    // Control under the mouse at the last DragOverAt; a change of target is what produces the
    // leave and enter states.
    TControl* target = nullptr;
    // The last answer of the target's OnDragOver; a drop reaches the target only when this is
    // true.
    bool accepted = false;
    // Last screen point seen, used for the drop and end coordinates.
    TPoint last;
};
// Reset by assigning a fresh DragInfo(), which clears source, target and flags together.
DragInfo drag;

// Returns false when there is no target, no handler, or the target is being destroyed, so a
// control without OnDragOver never accepts a drop. Accept starts true, so a handler refuses only
// by clearing it.
bool FireDragOver(TControl* target, TDragState state, TPoint screen) {
    if (!target || !target->OnDragOver || target->Destroying()) return false;
    bool accept = true;
    TPoint p = target->ScreenToClient(screen);
    target->OnDragOver(target, drag.source, p.x, p.y, state, accept);
    return accept;
}

// When the control under the mouse changes, the old target gets dsDragLeave and the new one
// dsDragEnter instead of dsDragMove. A point outside every form gives a null target, which still
// replaces the old one and leaves accepted false.
void DragOverAt(TPoint screen) {
    drag.last = screen;
    TControl* target = FindDragTarget(screen);
    TDragState state = dsDragMove;
    if (target != drag.target) {
        if (drag.target) FireDragOver(drag.target, dsDragLeave, screen);
        drag.target = target;
        state = dsDragEnter;
    }
    drag.accepted = FireDragOver(target, state, screen);
}

// Copies and clears the global first, so handlers that call BeginDrag or EndDrag see no drag in
// progress. A cancel sends dsDragLeave to the last target. A drop goes only to an accepting
// target. OnEndDrag gets that target, or null on a cancel or refusal, with the point in the
// target's client coordinates or (0,0).
void FinishDrag(bool drop) {
    DragInfo d = drag;
    drag = DragInfo();
    TControl* target = (drop && d.accepted) ? d.target : nullptr;
    if (!drop && d.target) {
        // The finished drag is put back only for this call, so FireDragOver passes the right
        // source to the leave handler. The cleared state is restored right after.
        DragInfo saved = drag;
        drag = d;
        FireDragOver(d.target, dsDragLeave, d.last);
        drag = saved;
    }
    if (target && target->OnDragDrop) {
        TPoint p = target->ScreenToClient(d.last);
        target->OnDragDrop(target, d.source, p.x, p.y);
    }
    // The source is skipped if it is being destroyed, because its events must not fire during
    // teardown.
    if (d.source && !d.source->Destroying() && d.source->OnEndDrag) {
        TPoint p = target ? target->ScreenToClient(d.last) : TPoint();
        d.source->OnEndDrag(d.source, target, p.x, p.y);
    }
}

// Whether a person could click the control: it and its parents visible and
// enabled (the form itself may be hidden, so that tests need not show it).
bool ShownAndEnabled(const TControl* c) {
    // A form at the root counts only its Enabled, since the comment above lets it be hidden. A
    // chain whose root is not a form passes when every level is visible and enabled.
    for (; c; c = c->Parent) {
        if (!c->Parent && dynamic_cast<const TCustomForm*>(c)) return c->Enabled;
        if (!c->Visible || !c->Enabled) return false;
    }
    return true;
}
}  // namespace

// ---------------------------------------------------------------- TControlCanvas

TControlCanvas::TControlCanvas(TControl* control) : TCanvas(nullptr), control_(control) {
    // Starts on its own recording engine; CreatePeers may switch to the peer's engine, and
    // DestroyPeers switches back.
    SetEngine(&recording_);
    // Reads the control's client rect at once. Graphic and custom controls build the canvas after
    // their TControl base, so the size properties already exist.
    SyncSize();
}

// The device rect follows the client rect; graphic and custom controls call this from Resized.
void TControlCanvas::SyncSize() { recording_.SetDeviceRect(control_->ClientRect()); }

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* owner) : TComponent(owner), Font(new TFont) {
    // Every change except one made by ParentFontChanged (fontAssigning_) clears ParentFont, so
    // setting a font detaches it from the parent's. Windowed controls then pass the font on to
    // children that still follow their parent's font.
    Font->OnChange = [this](TObject*) {
        if (!fontAssigning_) ParentFont = false;
        NotifyPeer(TPropId::Font);
        if (auto w = dynamic_cast<TWinControl*>(this)) w->FontChanged();
        Invalidate();
    };
}

// destroying_ is set first so NotifyPeer and the event fires are skipped from here on. Drag
// references to this control are cleared so later mouse or drag code never reaches freed memory.
TControl::~TControl() {
    destroying_ = true;
    if (drag.source == this) drag = DragInfo();
    if (drag.target == this) drag.target = nullptr;
    if (TCustomForm* form = GetParentForm(this)) form->ForgetControl(this);
    peer_.reset();
    if (linkedParent_) linkedParent_->RemoveControl(this);
    delete Font;
}

// Adds Left and Top up the parent chain. A form at (100,50) holding a panel at (10,20) gives the
// panel an origin of (110,70); a root control's origin is its own Left and Top.
TPoint TControl::ClientOrigin() const {
    if (linkedParent_) {
        TPoint o = linkedParent_->ClientOrigin();
        return TPoint(o.x + Left, o.y + Top);
    }
    return TPoint(Left, Top);
}

TPoint TControl::ClientToScreen(TPoint p) const {
    TPoint o = ClientOrigin();
    return TPoint(p.x + o.x, p.y + o.y);
}

// Inverse of ClientToScreen: with origin (110,70), screen (115,80) becomes client (5,10).
TPoint TControl::ScreenToClient(TPoint p) const {
    TPoint o = ClientOrigin();
    return TPoint(p.x - o.x, p.y - o.y);
}

// When the recursion reaches the root, the Visible test has already been applied to it, so a
// hidden form is not showing. A root that is not a form is never showing.
bool TControl::Showing() const {
    if (!Visible) return false;
    if (linkedParent_) return linkedParent_->Showing();
    return dynamic_cast<const TCustomForm*>(this) != nullptr;
}

// Negative sizes clamp to 0, so SetBounds(0,0,-10,20) stores width 0. An unchanged rectangle
// returns early. The four values are written quietly, so their property handlers do not each run,
// and one Bounds notice goes to the peer.
void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    bool sized = width != Width || height != Height;
    bool moved = left != Left || top != Top;
    if (!sized && !moved) return;
    Left.SetQuiet(left);
    Top.SetQuiet(top);
    Width.SetQuiet(width);
    Height.SetQuiet(height);
    // The peer lays out its inside by the client size: it must be the new one.
    SyncClientSize();
    NotifyPeer(TPropId::Bounds);
    // A pure move does not count as a resize, so OnResize and the anchor pass for children run
    // only when the size changes.
    if (sized) Resized();
    // Aligned children placed by AlignControls come back here, but Realign returns at once while
    // aligning_ is set.
    if (linkedParent_ && Align != alNone) linkedParent_->Realign();
    // While a parent's Resized is applying anchors, anchoring_ keeps the recorded distances
    // unchanged; any other placement records new distances.
    if (!anchoring_) UpdateAnchorRules();
}

// Client size is the size minus NonClientSize, clamped to 0. Width 200 with a frame of 16 gives
// 184, and width 10 gives 0.
void TControl::SyncClientSize() {
    TSize nc = NonClientSize();
    ClientWidth.SetQuiet(std::max(0, Width - nc.cx));
    ClientHeight.SetQuiet(std::max(0, Height - nc.cy));
}

// Records the distance from the parent's right and bottom client edges. For a parent ClientWidth
// of 300 and a child at Left 200 with Width 80, anchorRight_ is 20. The value is negative if the
// child sticks out.
void TControl::UpdateAnchorRules() {
    if (!linkedParent_) return;
    anchorRight_ = linkedParent_->ClientWidth - (Left + Width);
    anchorBottom_ = linkedParent_->ClientHeight - (Top + Height);
}

// The end of controls_ is the top of the z-order, and ControlAtPos searches from the end, so the
// control moved there is also hit first.
void TControl::BringToFront() {
    if (!linkedParent_) return;
    auto& list = linkedParent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    NotifyPeer(TPropId::ZOrder);
}

void TControl::SendToBack() {
    if (!linkedParent_) return;
    auto& list = linkedParent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
    NotifyPeer(TPropId::ZOrder);
}

// Without a peer this only marks the control dirty; Update repaints it into the recording later.
void TControl::Invalidate() {
    if (peer_)
        peer_->Invalidate(ClientRect());
    else
        dirty_ = true;
}

void TControl::InvalidateRect(const TRect& r) {
    if (peer_)
        peer_->Invalidate(r);
    else
        dirty_ = true;
}

// Without a peer, the recording is cleared before the repaint, so it holds exactly one paint. A
// control without a PaintCanvas only clears the dirty flag.
void TControl::Repaint() {
    if (peer_) {
        peer_->Invalidate(ClientRect());
        peer_->Update();
        return;
    }
    dirty_ = false;
    if (TControlCanvas* canvas = PaintCanvas()) {
        canvas->Recording().Clear();
        PaintTo(&canvas->Recording());
    }
}

// Without a peer, this repaints only when Invalidate has marked the control dirty since the last
// paint.
void TControl::Update() {
    if (peer_)
        peer_->Update();
    else if (dirty_)
        Repaint();
}

// Switches the canvas to the given engine for one Paint. The Restore destructor puts the previous
// engine back and releases the clip even if Paint throws. The clip is released first so none is
// left over from an earlier paint.
void TControl::PaintTo(TPaintEngine* engine) {
    TControlCanvas* canvas = PaintCanvas();
    if (!canvas || !engine || destroying_) return;
    TPaintEngine* previous = canvas->Engine();
    struct Restore {
        TCanvas* c;
        TPaintEngine* e;
        ~Restore() {
            c->ReleaseClip();
            c->SetEngine(e);
        }
    } restore{canvas, previous};
    canvas->SetEngine(engine);
    canvas->ReleaseClip();
    Paint();
}

void TControl::FireMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown && !destroying_) OnMouseDown(this, button, shift, x, y);
}

// lastMouse_ must be set before BeginDrag, which takes the drag start from it. The order is focus,
// then the automatic drag, then OnMouseDown.
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    lastMouse_ = TPoint(x, y);
    // A click gives the focus, unless it already is here or on a child (a grid's editor).
    if (auto w = dynamic_cast<TWinControl*>(this); w && w->TakesFocusOnClick() && w->CanFocus()) {
        TCustomForm* form = GetParentForm(this);
        TWinControl* focused = form ? form->FocusedControl() : nullptr;
        if (!focused || !w->ContainsControl(focused)) UserFocus();
    }
    // An automatic drag starts pending; MouseMove makes it active once the threshold is passed.
    if (DragMode == dmAutomatic && button == mbLeft) BeginDrag(false);
    FireMouseDown(button, shift, x, y);
}

// Only the source sees drag moves. While the drag is active, moves feed DragOverAt and OnMouseMove
// is not fired. A pending drag still under the threshold lets OnMouseMove fire.
void TControl::MouseMove(TShiftState shift, int x, int y) {
    lastMouse_ = TPoint(x, y);
    if (drag.source == this && (drag.pending || drag.active)) {
        TPoint screen = ClientToScreen(TPoint(x, y));
        if (drag.pending && (std::abs(screen.x - drag.start.x) >= drag.threshold ||
                             std::abs(screen.y - drag.start.y) >= drag.threshold)) {
            drag.pending = false;
            drag.active = true;
            if (OnStartDrag) OnStartDrag(this);
        }
        if (drag.active) {
            DragOverAt(screen);
            return;
        }
    }
    if (OnMouseMove && !destroying_) OnMouseMove(this, shift, x, y);
}

// An active drag runs one last drag-over at the release point, so accepted matches the control
// under the button, then drops and skips OnMouseUp. A pending drag that never passed the threshold
// is dropped without events, and OnMouseUp fires as usual.
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    lastMouse_ = TPoint(x, y);
    if (drag.source == this) {
        if (drag.active) {
            DragOverAt(ClientToScreen(TPoint(x, y)));
            FinishDrag(true);
            return;
        }
        drag = DragInfo();
    }
    if (OnMouseUp && !destroying_) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
    if (OnClick && !destroying_) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick && !destroying_) OnDblClick(this);
}

bool TControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
    return handled;
}

// Tries OnMouseWheel, then the handler for the direction, then the parent with the same mousePos,
// stopping at the first that handles it. A delta of -120 goes to DoMouseWheelDown; 0 counts as up.
bool TControl::MouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    if (!handled)
        handled = wheelDelta < 0 ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos);
    if (!handled && linkedParent_) handled = linkedParent_->MouseWheel(shift, wheelDelta, mousePos);
    return handled;
}

// Does nothing on a control a person could not click. MouseDown carries ssLeft in the shift state
// and MouseUp does not, since the button has been released.
void TControl::ClickAt(int x, int y, TShiftState shift) {
    if (!ShownAndEnabled(this)) return;
    MouseDown(mbLeft, shift + TShiftState{ssLeft}, x, y);
    if (ClickEvents()) Click();
    MouseUp(mbLeft, shift, x, y);
}

// The calls run as down, Click, up, DblClick, a second down with ssDouble, then up, all after the
// same ShownAndEnabled check.
void TControl::DoubleClickAt(int x, int y, TShiftState shift) {
    if (!ShownAndEnabled(this)) return;
    MouseDown(mbLeft, shift + TShiftState{ssLeft}, x, y);
    if (ClickEvents()) Click();
    MouseUp(mbLeft, shift, x, y);
    DblClick();
    MouseDown(mbLeft, shift + TShiftState{ssLeft, ssDouble}, x, y);
    MouseUp(mbLeft, shift, x, y);
}

// An OnContextPopup that sets handled stops the menu. Otherwise the nearest PopupMenu up the
// parent chain is shown at the click's screen point, with PopupComponent set to the clicked
// control even when the menu belongs to a parent. A menu with AutoPopup off ends the search.
void TControl::RightClickAt(int x, int y, TShiftState shift) {
    if (!ShownAndEnabled(this)) return;
    MouseDown(mbRight, shift + TShiftState{ssRight}, x, y);
    MouseUp(mbRight, shift, x, y);
    bool handled = false;
    if (OnContextPopup) OnContextPopup(this, TPoint(x, y), handled);
    if (handled) return;
    for (TControl* c = this; c; c = c->linkedParent_) {
        if (TPopupMenu* popup = c->PopupMenu) {
            if (!popup->AutoPopup) return;
            popup->PopupComponent = this;
            TPoint screen = ClientToScreen(TPoint(x, y));
            popup->Popup(screen.x, screen.y);
            return;
        }
    }
}

// ActiveControl is written quietly so its property handler does not run. The focus moves only on a
// visible form, so a hidden form just remembers the control.
void TControl::UserFocus() {
    auto w = dynamic_cast<TWinControl*>(this);
    TCustomForm* form = GetParentForm(this);
    if (!w || !form || !w->CanFocus()) return;
    form->ActiveControl.SetQuiet(w);
    if (form->Visible) form->SetFocusedControl(w);
}

// An active drag from any control is cancelled first (leave, then OnEndDrag with a null target); a
// pending one is simply replaced. A negative threshold becomes 5, and 0 lets any move start the
// drag. An immediate drag fires OnStartDrag and a drag-over at the start point at once.
void TControl::BeginDrag(bool immediate, int threshold) {
    if (drag.active && drag.source) FinishDrag(false);
    drag = DragInfo();
    drag.source = this;
    drag.pending = !immediate;
    drag.active = immediate;
    drag.threshold = threshold < 0 ? 5 : threshold;
    drag.start = ClientToScreen(lastMouse_);
    drag.last = drag.start;
    if (immediate) {
        if (OnStartDrag) OnStartDrag(this);
        DragOverAt(drag.start);
    }
}

// Only the source can end its drag. A drag still pending is discarded without events.
void TControl::EndDrag(bool drop) {
    if (drag.source != this) return;
    if (drag.active)
        FinishDrag(drop);
    else
        drag = DragInfo();
}

// A pending drag does not count until the threshold is passed.
bool TControl::Dragging() const { return drag.source == this && drag.active; }

// Needs a back end, no existing peer and a control not being destroyed. The canvas draws on the
// peer's paint engine when it has one and keeps recording otherwise.
void TControl::CreatePeers() {
    TBackend* backend = Application->Backend();
    if (peer_ || !backend || destroying_) return;
    peer_.reset(backend->CreatePeer(this));
    if (peer_)
        if (TControlCanvas* canvas = PaintCanvas())
            canvas->SetEngine(peer_->PaintEngine() ? peer_->PaintEngine() : &canvas->Recording());
}

// Children go first, so no child peer outlives its parent's. Canvases return to recording so
// painting still works without a peer.
void TControl::DestroyPeers() {
    if (auto w = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < w->ControlCount(); ++i) w->Controls(i)->DestroyPeers();
    if (TControlCanvas* canvas = PaintCanvas()) canvas->SetEngine(&canvas->Recording());
    peer_.reset();
}

void TControl::NotifyPeer(TPropId id, int index) {
    if (peer_ && !destroying_) peer_->PropertyChanged(id, index);
}

// Sizes are clamped to 0 before they are stored. A new parent is rejected with EInvalidOperation
// when this control appears on the new parent's chain, for example when a panel is given one of
// its own children as Parent.
bool TControl::PropertyChanging(TPropId id) {
    switch (id) {
    case TPropId::Width: Width.Pending() = std::max(0, Width.Pending()); break;
    case TPropId::Height: Height.Pending() = std::max(0, Height.Pending()); break;
    case TPropId::ClientWidth: ClientWidth.Pending() = std::max(0, ClientWidth.Pending()); break;
    case TPropId::ClientHeight: ClientHeight.Pending() = std::max(0, ClientHeight.Pending()); break;
    case TPropId::Parent:
        for (const TControl* c = Parent.Pending(); c; c = c->linkedParent_)
            if (c == this) throw EInvalidOperation("Un controllo non può contenere se stesso");
        if (Parent.Pending() && dynamic_cast<TCustomForm*>(this) == nullptr &&
            !dynamic_cast<TWinControl*>(Parent.Pending()))
            return false;
        break;
    default: break;
    }
    return true;
}

// When UserSet is setting this property, userProp_ is cleared, which tells UserSet the value was
// taken, and the peer is not told back because it already shows the value. byUser_ holds for the
// length of DoPropertyChanged, and Restore puts back the outer value for nested changes.
void TControl::PropertyChanged(TPropId id) {
    bool byUser = userProp_ == id;
    if (byUser) {
        userProp_ = TPropId::None;
    } else {
        // The peer lays out its inside by the client size: it must be the new one.
        if (id == TPropId::Width || id == TPropId::Height) SyncClientSize();
        NotifyPeer(id);
    }
    bool saved = byUser_;
    byUser_ = byUser;
    struct Restore {
        bool& flag;
        bool saved;
        ~Restore() { flag = saved; }
    } restore{byUser_, saved};
    DoPropertyChanged(id);
}

// ClientWidth 184 with a frame of 16 sets Width 200. That change syncs the client size itself, and
// the extra SyncClientSize also covers a width that was already right.
void TControl::DoPropertyChanged(TPropId id) {
    switch (id) {
    case TPropId::Left:
    case TPropId::Top:
        if (linkedParent_ && Align != alNone) linkedParent_->Realign();
        if (!anchoring_) UpdateAnchorRules();
        break;
    case TPropId::Width:
    case TPropId::Height:
        SyncClientSize();
        Resized();
        if (linkedParent_ && Align != alNone) linkedParent_->Realign();
        if (!anchoring_) UpdateAnchorRules();
        break;
    case TPropId::ClientWidth: {
        int w = ClientWidth + NonClientSize().cx;
        if (w != Width) Width = w;
        SyncClientSize();
        break;
    }
    case TPropId::ClientHeight: {
        int h = ClientHeight + NonClientSize().cy;
        if (h != Height) Height = h;
        SyncClientSize();
        break;
    }
    case TPropId::Align:
    case TPropId::Anchors:
        if (linkedParent_) linkedParent_->Realign();
        UpdateAnchorRules();
        break;
    case TPropId::Visible: VisibleChanged(); break;
    case TPropId::Enabled:
        // Disabling the focused control, or a windowed control containing it, makes the form
        // forget that control. The form disabling itself is excluded.
        if (!Enabled)
            if (TCustomForm* form = GetParentForm(this); form && form != this)
                if (TWinControl* f = form->FocusedControl();
                    f && (f == this || (dynamic_cast<TWinControl*>(this) &&
                                        static_cast<TWinControl*>(this)->ContainsControl(f))))
                    form->ForgetControl(f);
        EnabledChanged();
        Invalidate();
        break;
    case TPropId::Parent: SetParentLink(Parent); break;
    case TPropId::ParentFont:
        if (ParentFont) ParentFontChanged();
        break;
    case TPropId::ParentColor:
        // Turning ParentColor on copies the parent's color quietly, so the Color handler below
        // does not turn ParentColor off again.
        if (ParentColor && linkedParent_) {
            Color.SetQuiet(linkedParent_->Color);
            NotifyPeer(TPropId::Color);
        }
        break;
    case TPropId::Color:
        // A color set in code detaches the control from its parent's color; a change the person
        // made leaves ParentColor as it was.
        if (!ChangedByUser()) ParentColor.SetQuiet(false);
        Invalidate();
        break;
    case TPropId::PopupMenu:
        // Registers for the menu's removal, so Notification clears PopupMenu when the menu is
        // destroyed.
        if (PopupMenu) FreeNotification(PopupMenu);
        break;
    case TPropId::Caption: Invalidate(); break;
    default: break;
    }
}

void TControl::Resized() {
    if (destroying_) return;
    if (OnResize) OnResize(this);
}

// The parent realigns because AlignControls skips hidden children. Hiding drops the focus just as
// disabling does.
void TControl::VisibleChanged() {
    if (linkedParent_) linkedParent_->Realign();
    if (!Visible)
        if (TCustomForm* form = GetParentForm(this); form && form != this)
            if (TWinControl* f = form->FocusedControl())
                if (f == this ||
                    (dynamic_cast<TWinControl*>(this) && static_cast<TWinControl*>(this)->ContainsControl(f)))
                    form->ForgetControl(f);
    Invalidate();
}

// The old parent removes the control from its child and tab lists before the new link is made. A
// new parent passes on its font and color, anchor distances are recorded, and peers are made if
// the parent already has one.
void TControl::SetParentLink(TWinControl* parent) {
    if (linkedParent_ == parent) return;
    if (linkedParent_) {
        if (TCustomForm* form = GetParentForm(this)) form->ForgetControl(this);
        linkedParent_->RemoveControl(this);
    }
    linkedParent_ = parent;
    if (parent) {
        parent->InsertControl(this);
        if (ParentFont) ParentFontChanged();
        if (ParentColor) Color.SetQuiet(parent->Color);
        UpdateAnchorRules();
        if (parent->Peer()) CreatePeers();
    }
}

// fontAssigning_ stops the font's OnChange from clearing ParentFont during the copy; Restore
// resets it even if Assign throws.
void TControl::ParentFontChanged() {
    if (!ParentFont || !linkedParent_) return;
    fontAssigning_ = true;
    struct Restore {
        bool& f;
        ~Restore() { f = false; }
    } restore{fontAssigning_};
    Font->Assign(*linkedParent_->Font);
}

// The property is cleared quietly, so no PopupMenu handler runs; only the peer is told.
void TControl::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component == PopupMenu.Get()) {
        PopupMenu.SetQuiet(nullptr);
        NotifyPeer(TPropId::PopupMenu);
    }
}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// The whole subtree is marked first, so the children's destructors fire no events. Each child's
// destructor calls RemoveControl on this control, shrinking controls_ until the loop ends. With
// destroying_ set, RemoveControl skips Realign.
TWinControl::~TWinControl() {
    destroying_ = true;
    MarkDestroying(this);
    while (!controls_.empty()) delete controls_.back();
}

// Children being destroyed with their parent fire no events.
void TWinControl::MarkDestroying(TWinControl* w) {
    for (TControl* c : w->controls_) {
        c->destroying_ = true;
        if (auto cw = dynamic_cast<TWinControl*>(c)) MarkDestroying(cw);
    }
}

// A new child lands on top of the z-order. A windowed child is appended to the tab list, and its
// TabOrder is set quietly to its index: the third windowed child gets 2.
void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    if (auto w = dynamic_cast<TWinControl*>(control)) {
        tabList_.push_back(w);
        w->TabOrder.SetQuiet(static_cast<int>(tabList_.size()) - 1);
    }
    if (control->Align != alNone) Realign();
}

// Renumbering keeps TabOrder values at 0 to n-1 after a removal.
void TWinControl::RemoveControl(TControl* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    if (auto w = dynamic_cast<TWinControl*>(control)) {
        tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
        RenumberTabs();
    }
    if (!destroying_ && control->Align != alNone) Realign();
}

void TWinControl::RenumberTabs() {
    for (size_t i = 0; i < tabList_.size(); ++i) tabList_[i]->TabOrder.SetQuiet(static_cast<int>(i));
}

bool TWinControl::Focused() const {
    TCustomForm* form = GetParentForm(this);
    return form && form->FocusedControl() == this;
}

// Checks every level below the form but not the form itself, so focus can be set on a hidden form.
// A control without a form can never take the focus.
bool TWinControl::CanFocus() const {
    TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    for (const TControl* c = this; c && c != form; c = c->Parent)
        if (!c->Visible || !c->Enabled) return false;
    return true;
}

void TWinControl::SetFocus() {
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    form->FocusControl(this);
}

bool TWinControl::WantsKey(WORD) const { return false; }

// Reads where the focus was going before restore runs. The steps are restore, message, keyboard
// back, then PlaceRefused for a destination outside this place. The Done guard clears
// refusingTyped_ on any exit, including a throw.
bool TWinControl::RefuseTyped(const AnsiString& refusal, const std::function<void()>& restore) {
    refusingTyped_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{refusingTyped_};
    TCustomForm* form = GetParentForm(this);
    // Where the keyboard was going when the place was left (this place
    // itself for Invio or the form's OK).
    TWinControl* going = form ? form->FocusedControl() : nullptr;
    restore();
    ShowRefusal(refusal);
    TakeKeyboardBack();
    if (form && going && going != this && !ContainsControl(going)) form->PlaceRefused(going);
    return false;
}

// Moves the focus only when it can and when it is not already here.
void TWinControl::TakeKeyboardBack() {
    if (CanFocus() && !Focused()) SetFocus();
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown && !destroying_) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp && !destroying_) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
    if (OnKeyPress && !destroying_) OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
    if (OnEnter && !destroying_) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit && !destroying_) OnExit(this);
}

// Searches from the top of the z-order down. p is in this control's client coordinates, the same
// ones the children's BoundsRect uses. A windowed child converts p through screen coordinates and
// searches its own children, and it is returned itself when none of them matches.
TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (!c->Visible || (!allowDisabled && !c->Enabled)) continue;
        if (!c->BoundsRect().Contains(p)) continue;
        if (auto w = dynamic_cast<TWinControl*>(c)) {
            TPoint inner = w->ScreenToClient(ClientToScreen(p));
            if (TControl* deeper = w->ControlAtPos(inner, allowDisabled)) return deeper;
        }
        return c;
    }
    return nullptr;
}

// Also true for the control itself, since the walk starts at control.
bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c; c = c->Parent)
        if (c == this) return true;
    return false;
}

// Depth-first: each child is followed by its own descendants, so a panel's fields come right after
// the panel.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    for (TWinControl* w : tabList_) {
        list.push_back(w);
        w->GetTabOrderList(list);
    }
}

// Wraps at either end. An unknown current starts forward at the first entry and backward at the
// last. Every entry is tried once, with current itself last, so a lone focusable control can
// return itself; with none eligible the result is null.
TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[i] == current) start = i;
    if (start < 0) start = forward ? n - 1 : 0;
    int i = start;
    for (int k = 0; k < n; ++k) {
        i = forward ? (i + 1) % n : (i - 1 + n) % n;
        TWinControl* c = list[i];
        if ((!checkTabStop || c->TabStop) && c->CanFocus() && c->AcceptsFocus()) return c;
    }
    return nullptr;
}

// Realigns only when the last lock is released; extra calls at zero do nothing.
void TWinControl::EnableAlign() {
    if (alignLock_ > 0 && --alignLock_ == 0) Realign();
}

// aligning_ stops the children's SetBounds from aligning again inside AlignControls; Restore
// clears it even on a throw.
void TWinControl::Realign() {
    if (alignLock_ > 0 || aligning_ || destroying_) return;
    aligning_ = true;
    struct Restore {
        bool& f;
        ~Restore() { f = false; }
    } restore{aligning_};
    TRect r = AlignRect();
    AlignControls(r);
}

// Places children in the fixed order top, bottom, left, right, client, each step shrinking rect.
// For a 300x200 area with a top child of height 30 and a left child of width 50: top gets
// (0,0,300,30), left gets (0,30,50,170), and a client child gets (50,30,250,170). stable_sort
// keeps equal positions in list order.
void TWinControl::AlignControls(TRect& rect) {
    auto placeAll = [&](TAlign align) {
        std::vector<TControl*> list;
        for (TControl* c : controls_)
            if (c->Visible && c->Align == align) list.push_back(c);
        std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
            switch (align) {
            case alTop: return a->Top < b->Top;
            // Sorted by bottom edge, highest value first, so the lowest child takes the bottom
            // edge first.
            case alBottom: return a->Top + a->Height > b->Top + b->Height;
            case alLeft: return a->Left < b->Left;
            case alRight: return a->Left + a->Width > b->Left + b->Width;
            default: return false;
            }
        });
        for (TControl* c : list) {
            int w = c->Width, h = c->Height;
            switch (align) {
            case alTop:
                c->SetBounds(rect.Left, rect.Top, rect.Width(), h);
                rect.Top += h;
                break;
            case alBottom:
                c->SetBounds(rect.Left, rect.Bottom - h, rect.Width(), h);
                rect.Bottom -= h;
                break;
            case alLeft:
                c->SetBounds(rect.Left, rect.Top, w, rect.Height());
                rect.Left += w;
                break;
            case alRight:
                c->SetBounds(rect.Right - w, rect.Top, w, rect.Height());
                rect.Right -= w;
                break;
            case alClient: c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height()); break;
            default: break;
            }
        }
    };
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) placeAll(a);
}

// Runs after SetBounds has updated ClientWidth. With anchorRight_ 20 and ClientWidth grown to 400,
// right is 380: a child at Left 200 with akLeft stretches to width 180, and one without akLeft
// moves to Left 300. OnResize fires last, after the children are placed.
void TWinControl::Resized() {
    if (destroying_) return;
    // Children anchored to the right or bottom keep their distance from that edge.
    for (TControl* c : controls_) {
        if (c->Align != alNone) continue;
        TAnchors a = c->Anchors;
        if (!a.Contains(akRight) && !a.Contains(akBottom)) continue;
        int l = c->Left, t = c->Top, w = c->Width, h = c->Height;
        if (a.Contains(akRight)) {
            int right = ClientWidth - c->anchorRight_;
            if (a.Contains(akLeft))
                w = right - l;
            else
                l = right - w;
        }
        if (a.Contains(akBottom)) {
            int bottom = ClientHeight - c->anchorBottom_;
            if (a.Contains(akTop))
                h = bottom - t;
            else
                t = bottom - h;
        }
        // anchoring_ keeps the child's SetBounds from recording new distances, so the same gap is
        // kept on the next resize.
        c->anchoring_ = true;
        c->SetBounds(l, t, w, h);
        c->anchoring_ = false;
    }
    Realign();
    TControl::Resized();
}

// Moves the control within its parent's tab list. TabOrder 99 with three siblings clamps to 3, and
// renumbering then overwrites the requested value with the real index.
void TWinControl::DoPropertyChanged(TPropId id) {
    if (id == TPropId::TabOrder) {
        if (TWinControl* p = Parent) {
            auto& list = p->tabList_;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
            int index = std::clamp(TabOrder.Get(), 0, static_cast<int>(list.size()));
            list.insert(list.begin() + index, this);
            p->RenumberTabs();
        }
        return;
    }
    if (id == TPropId::Color)
        for (TControl* c : controls_)
            if (c->ParentColor) {
                // Written quietly so the child's Color handler does not clear its ParentColor.
                c->Color.SetQuiet(Color);
                c->NotifyPeer(TPropId::Color);
                c->Invalidate();
            }
    TControl::DoPropertyChanged(id);
}

void TWinControl::FontChanged() {
    for (TControl* c : controls_)
        if (c->ParentFont) c->ParentFontChanged();
}

// Children get peers only once this control has one. The loop runs over a copy of the child list,
// so changes to controls_ during creation do not disturb it.
void TWinControl::CreatePeers() {
    TControl::CreatePeers();
    if (!peer_) return;
    for (TControl* c : std::vector<TControl*>(controls_)) c->CreatePeers();
}

// ---------------------------------------------------------------- graphic and custom controls

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner), Canvas(new TControlCanvas(this)) {}
// Releases the peer while the canvas still exists, then deletes the canvas before the TControl
// destructor runs.
TGraphicControl::~TGraphicControl() {
    peer_.reset();
    delete Canvas;
}
// The canvas takes the new size before OnResize fires, so handlers see it.
void TGraphicControl::Resized() {
    Canvas->SyncSize();
    TControl::Resized();
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner), Canvas(new TControlCanvas(this)) {}
TCustomControl::~TCustomControl() {
    peer_.reset();
    delete Canvas;
}
void TCustomControl::Resized() {
    Canvas->SyncSize();
    TWinControl::Resized();
}

// ---------------------------------------------------------------- helpers

TCustomForm* GetParentForm(const TControl* control) {
    // Climbs Parent to the root; the result is null when the root is not a form.
    if (!control) return nullptr;
    const TControl* c = control;
    while (c->Parent) c = c->Parent;
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

// The active form is checked first, then the other forms from last to first. The first visible
// form whose client area holds the point wins, giving the deepest control there or else the form
// itself; forms beneath it are never checked.
TControl* FindDragTarget(TPoint screenPos, bool allowDisabled) {
    std::vector<TCustomForm*> forms;
    if (Screen->ActiveForm()) forms.push_back(Screen->ActiveForm());
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
        if (Screen->Forms(i) != Screen->ActiveForm()) forms.push_back(Screen->Forms(i));
    for (TCustomForm* f : forms) {
        if (!f->Visible || f->Destroying()) continue;
        TPoint p = f->ScreenToClient(screenPos);
        if (!f->ClientRect().Contains(p)) continue;
        if (TControl* c = f->ControlAtPos(p, allowDisabled)) return c;
        return f;
    }
    return nullptr;
}
