// The peers every control shares: placing widgets, surfaces the model
// paints, controls without a window, and forms.
#include "platform/qt/qt_peers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenuBar>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <qdrawutil.h>

#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/qt/qt_input.h"
#include "platform/qt/qt_menus.h"

namespace ovqt {

namespace {
// PeerOfWidget looks up this property; it holds a widget's peer pointer.
const char* const PeerProperty = "ovqtPeer";

QRect Intersected(const QRect& a, const QRect& b) { return a & b; }
}  // namespace

// The message is copied into the lambda, so it outlives e. Posting it with a zero delay reports it
// from the event loop once the current handler has unwound.
void ReportLater(const std::exception& e) {
    AnsiString message = e.what();
    QTimer::singleShot(0, qApp,
                       [message] { Safely([&] { Application->HandleException(Exception(message)); }); });
}

void MarkDecoration(QWidget* widget) { widget->setProperty("ovqtDecoration", true); }

// A widget never marked has no such property, so the invalid QVariant reads as false.
bool IsDecoration(const QWidget* widget) { return widget->property("ovqtDecoration").toBool(); }

// The first object up the chain that has the property wins, so a nested peer's widget claims its
// own children before its parent's peer does.
TQtControlPeer* PeerOfWidget(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent()) {
        QVariant v = o->property(PeerProperty);
        if (v.isValid()) return static_cast<TQtControlPeer*>(v.value<void*>());
    }
    return nullptr;
}

// crDefault and any unlisted value give the arrow; callers check crDefault first when they mean to
// unset the cursor instead.
Qt::CursorShape CursorShape(int cursor) {
    switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

// ---------------------------------------------------------------- surface widget

TQtSurface::TQtSurface(TQtSurfacePeer* peer, QWidget* parent)
    : QWidget(parent), peer_(peer), engine_(buffer_) {
    // Every pixel comes from the buffer, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button held reach Mouse, for MouseMove and the cursor shape.
    setMouseTracking(true);
    // Drawing outside a paint shows as soon as the event loop runs.
    engine_.OnTouched = [this](const QRect& r) { update(r); };
}

void TQtSurface::EnsureBuffer() {
    // A new size means a new, unpainted buffer, so the whole widget becomes pending. Negative
    // sizes are clamped to 0.
    if (buffer_.Width != width() || buffer_.Height != height()) {
        buffer_.SetSize(std::max(0, width()), std::max(0, height()));
        pending_ = QRegion(rect());
    }
}

void TQtSurface::InvalidateModel(const QRect& r) {
    // The area is clipped to the widget, and an empty result is ignored. pending_ collects areas
    // until the next paint, and update schedules it.
    QRect area = r & rect();
    if (area.isEmpty()) return;
    pending_ += area;
    update(area);
}

void TQtSurface::PaintPending() {
    EnsureBuffer();
    // painting_ stops a nested paint when the model's painting asks for an update.
    if (pending_.isEmpty() || painting_ || buffer_.Empty() || !peer_) return;
    painting_ = true;
    // The bounding rectangle of the region is painted, so areas (0,0,10,10) and (90,90,10,10)
    // repaint (0,0,100,100).
    QRect limit = pending_.boundingRect() & rect();
    // pending_ is cleared first, so areas invalidated while painting wait for the next paint.
    pending_ = QRegion();
    engine_.SetLimit(limit);
    {
        // The destructor clears the limit and the flag even when PaintSurface throws.
        struct Reset {
            TQtBitmapEngine& e;
            bool& flag;
            ~Reset() {
                e.ClearLimit();
                flag = false;
            }
        } reset{engine_, painting_};
        peer_->PaintSurface(engine_, limit);
    }
}

void TQtSurface::paintEvent(QPaintEvent* event) {
    // The model draws into the buffer first; the buffer is then copied for each rectangle of the
    // event's region.
    Safely([this] { PaintPending(); });
    QPainter p(this);
    QImage image = WrapBitmap(buffer_);
    // A null image, as from an empty buffer, leaves the widget unpainted.
    if (image.isNull()) return;
    for (const QRect& r : event->region()) p.drawImage(r.topLeft(), image, r);
}

void TQtSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EnsureBuffer();
}

// ---------------------------------------------------------------- every peer

TQtControlPeer::TQtControlPeer(TControl* control) : control_(control) {}

TQtControlPeer::~TQtControlPeer() {
    if (!widget_) return;
    QWidget* w = widget_;
    // The property is cleared first, so PeerOfWidget no longer finds this peer through the widget
    // still alive until its deletion.
    w->setProperty(PeerProperty, QVariant());
    // Every connection from the widget is cut, so lambdas holding this peer no longer run.
    QObject::disconnect(w, nullptr, nullptr, nullptr);
    w->hide();
    // The widget may be in the middle of one of its own events (a button
    // whose click frees its form): it goes once that event is over.
    w->deleteLater();
}

void TQtControlPeer::Init(QWidget* widget) {
    widget_ = widget;
    // A cursor the widget had before Init is kept, so Cursor set back to crDefault restores it.
    hasOwnCursor_ = widget->testAttribute(Qt::WA_SetCursor);
    if (hasOwnCursor_) ownCursor_ = widget->cursor();
    widget->setProperty(PeerProperty, QVariant::fromValue<void*>(this));
    widget->setMouseTracking(true);
    // Inside QuietScope, Quiet() is true, so widget signals raised while syncing do not write back
    // into the model.
    QuietScope quiet(this);
    Place();
    SyncFont();
    SyncColor();
    // TPropId::None comes last; a subclass's Sync uses it for its full setup, such as a surface's
    // scroll bars.
    for (TPropId id : {TPropId::Enabled, TPropId::Hint, TPropId::Cursor, TPropId::None}) Sync(id, -1);
}

void TQtControlPeer::Place() {
    if (!widget_) return;
    // The container is the parent peer's Container(); with no parent peer it stays null, and the
    // widget is hidden.
    QWidget* container = nullptr;
    if (TWinControl* parent = control_->Parent)
        if (auto pp = dynamic_cast<TQtControlPeer*>(parent->Peer())) container = pp->Container();
    if (widget_->parentWidget() != container) {
        widget_->setParent(container);
        // Windowed controls stack above each other in the model's order.
        if (container) widget_->raise();
    }
    widget_->setGeometry(control_->Left, control_->Top, control_->Width, control_->Height);
    const bool shown = control_->Visible && container != nullptr;
    // The focus is moved off first, or Qt would hand it to the next widget in its chain.
    if (!shown && widget_->isVisible()) FocusAwayBeforeHiding();
    widget_->setVisible(shown);
    // The parent's surface is told its content changed; the check keeps a surface from telling
    // itself.
    if (TWinControl* parent = control_->Parent)
        if (auto pp = dynamic_cast<TQtControlPeer*>(parent->Peer()))
            if (TQtSurfacePeer* sp = pp->SurfacePeer(); sp && sp != this) sp->ContentChanged();
}

// Qt hands the focus of a widget it hides to the next widget of its chain,
// whose control would then take the model's focus (FocusIn): a grid's cell
// editor closed by Enter would pass the keys that follow to a box of the
// form. The focus goes first to the control the model has given it to.
void TQtControlPeer::FocusAwayBeforeHiding() {
    QWidget* focus = QApplication::focusWidget();
    // Nothing is done unless the focus is in this widget.
    if (!focus || (focus != widget_ && !widget_->isAncestorOf(focus))) return;
    TCustomForm* form = GetParentForm(control_);
    TWinControl* focused = form ? form->FocusedControl() : nullptr;
    auto* peer = focused && focused != control_ ? dynamic_cast<TQtControlPeer*>(focused->Peer()) : nullptr;
    QWidget* to = peer ? peer->InputWidget() : nullptr;
    // There is no target when the form's focused control is this one, is hidden, or lies inside
    // the widget being hidden; Qt then moves the focus itself.
    if (!to || !to->isVisible() || to == widget_ || widget_->isAncestorOf(to)) return;
    to->setFocus(Qt::OtherFocusReason);
}

void TQtControlPeer::PropertyChanged(TPropId id, int index) {
    // Graphic peers have no widget but still sync, through their own Sync.
    if (!widget_ && !dynamic_cast<TQtGraphicPeer*>(this)) return;
    QuietScope quiet(this);
    Sync(id, index);
}

void TQtControlPeer::Sync(TPropId id, int) {
    if (!widget_) return;
    switch (id) {
    case TPropId::Left:
    case TPropId::Top:
    case TPropId::Width:
    case TPropId::Height:
    case TPropId::ClientWidth:
    case TPropId::ClientHeight:
    case TPropId::Bounds:
    case TPropId::Parent:
    case TPropId::Visible: Place(); break;
    case TPropId::ZOrder:
        // Every windowed sibling is raised in the model's order, so the one with the highest index
        // ends on top. Graphic siblings have no widget and are skipped.
        if (TWinControl* parent = control_->Parent)
            for (int i = 0; i < parent->ControlCount(); ++i)
                if (auto p = dynamic_cast<TQtControlPeer*>(parent->Controls(i)->Peer()); p && p->Widget())
                    p->Widget()->raise();
        break;
    case TPropId::Enabled: widget_->setEnabled(control_->Enabled); break;
    case TPropId::Font:
    case TPropId::ParentFont: SyncFont(); break;
    case TPropId::Color:
    case TPropId::ParentColor: SyncColor(); break;
    case TPropId::Hint:
    case TPropId::ShowHint:
        // With ShowHint off, the tool tip is emptied.
        widget_->setToolTip(control_->ShowHint ? ToQString(control_->Hint) : QString());
        break;
    case TPropId::Cursor:
        // crDefault gives back the cursor the widget had at Init, or unsets it.
        if (control_->Cursor != crDefault)
            widget_->setCursor(CursorShape(control_->Cursor));
        else if (hasOwnCursor_)
            widget_->setCursor(ownCursor_);
        else
            widget_->unsetCursor();
        break;
    default: break;
    }
}

namespace {
// The control's own colour while it is enabled; disabled, the style's greys
// show that it takes no input.
void SetEnabledColour(QPalette& pal, QPalette::ColorRole role, const QColor& colour) {
    pal.setColor(QPalette::Active, role, colour);
    pal.setColor(QPalette::Inactive, role, colour);
    // The disabled group takes the application's palette, so a disabled control keeps the style's
    // look.
    pal.setColor(QPalette::Disabled, role, QApplication::palette().color(QPalette::Disabled, role));
}
}  // namespace

void TQtControlPeer::SyncFont() {
    if (!widget_) return;
    // The font's colour goes to all three text roles, so labels, edits and buttons use it alike.
    QFont f = ToQFont(*control_->Font);
    widget_->setFont(f);
    QPalette pal = widget_->palette();
    QColor ink = ToQColor(control_->Font->Color);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        SetEnabledColour(pal, role, ink);
    widget_->setPalette(pal);
}

void TQtControlPeer::SyncColor() {
    if (!widget_) return;
    QPalette pal = widget_->palette();
    // Color fills both window and base roles, so frames and edit fields share it.
    QColor back = ToQColor(control_->Color);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) SetEnabledColour(pal, role, back);
    widget_->setPalette(pal);
}

void TQtControlPeer::Invalidate(const TRect&) {
    // The rectangle is ignored: the whole widget is repainted.
    if (widget_) widget_->update();
}

void TQtControlPeer::Update() {
    // repaint paints at once, unlike Invalidate's update.
    if (widget_) widget_->repaint();
}

void TQtControlPeer::SetFocus() {
    QWidget* w = InputWidget();
    // An absent or hidden input widget is not focused.
    if (!w || !w->isVisible()) return;
    // The model moves the focus (Tab, a form shown, a handler), so Qt never
    // sees the Tab key that would make its styles draw the focus mark, and a
    // click clears it: the control the model focuses is marked, always.
    w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    // The reason is not Qt::MouseFocusReason, so FocusIn never records a refused press for it.
    w->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- surfaces

TQtSurfacePeer::TQtSurfacePeer(TControl* control, bool create) : TQtControlPeer(control) {
    // create is false for a subclass that makes its surface with another parent, as a form does.
    if (!create) return;
    MakeSurface(nullptr);
    // Windowed controls take the focus on a click; others never do.
    surface_->setFocusPolicy(dynamic_cast<TWinControl*>(control) ? Qt::ClickFocus : Qt::NoFocus);
    Init(surface_);
}

TQtSurfacePeer::~TQtSurfacePeer() {
    if (!surface_) return;
    surface_->Detach();
    // For a form, the surface carries its own peer property; it is cleared too.
    surface_->setProperty(PeerProperty, QVariant());
}

void TQtSurfacePeer::MakeSurface(QWidget* parent) { surface_ = new TQtSurface(this, parent); }

// Without a surface there is no engine, and null is returned.
TPaintEngine* TQtSurfacePeer::PaintEngine() { return surface_ ? &surface_->Engine() : nullptr; }

void TQtSurfacePeer::Invalidate(const TRect& r) {
    if (surface_) surface_->InvalidateModel(ToQRect(r));
}

void TQtSurfacePeer::Update() {
    if (!surface_) return;
    // Pending areas are painted into the buffer at once, then shown at once.
    surface_->PaintPending();
    surface_->repaint();
}

void TQtSurfacePeer::SyncScrollBars() {
    auto scrolling = dynamic_cast<TScrollingWinControl*>(control_);
    if (!scrolling || !surface_) return;
    QuietScope quiet(this);
    // For each direction, the range is Range, or at least the content's extent with AutoScroll,
    // and a bar shows only when it exceeds the client size. Client 200 with range 500 gives values
    // 0 to 300 and a page of 200.
    for (bool horizontal : {true, false}) {
        TControlScrollBar* model = horizontal ? scrolling->HorzScrollBar : scrolling->VertScrollBar;
        int client = horizontal ? control_->ClientWidth : control_->ClientHeight;
        int range = model->Range;
        if (scrolling->AutoScroll) range = std::max(range, scrolling->ContentExtent(horizontal));
        bool show = model->Visible && range > client;
        QPointer<QScrollBar>& bar = horizontal ? hbar_ : vbar_;
        if (!show) {
            if (bar) bar->hide();
            continue;
        }
        if (!bar) {
            // A bar is made on first need, as a child of the surface, takes no focus and is marked
            // so that InputPeer leaves its events to it.
            bar = new QScrollBar(horizontal ? Qt::Horizontal : Qt::Vertical, surface_);
            bar->setFocusPolicy(Qt::NoFocus);
            MarkDecoration(bar);
            QScrollBar* b = bar;
            QObject::connect(b, &QScrollBar::valueChanged, b, Guarded([this, horizontal](int v) {
                                 // Quiet() is true while the model's values are being set, so only
                                 // the person's scrolling reaches Position.
                                 if (Quiet()) return;
                                 auto sc = static_cast<TScrollingWinControl*>(control_);
                                 (horizontal ? sc->HorzScrollBar : sc->VertScrollBar)->Position = v;
                             }));
        }
        // The thickness is the vertical bar's width or the horizontal bar's height; the bar lies
        // along the bottom or right edge of the client area.
        int thickness = bar->sizeHint().width();
        if (horizontal) thickness = bar->sizeHint().height();
        bar->setRange(0, range - client);
        bar->setPageStep(std::max(1, client));
        bar->setSingleStep(std::max(1, model->Increment.Get()));
        bar->setValue(model->Position);
        if (horizontal)
            bar->setGeometry(0, control_->ClientHeight - thickness, control_->ClientWidth, thickness);
        else
            bar->setGeometry(control_->ClientWidth - thickness, 0, thickness, control_->ClientHeight);
        bar->raise();
        bar->show();
    }
}

void TQtSurfacePeer::Sync(TPropId id, int index) {
    // The base Sync runs first; scroll bars follow any size or scroll change, and look changes
    // repaint the whole surface.
    TQtControlPeer::Sync(id, index);
    switch (id) {
    case TPropId::None:
    case TPropId::HorzScrollBar:
    case TPropId::VertScrollBar:
    case TPropId::AutoScroll:
    case TPropId::Bounds:
    case TPropId::Width:
    case TPropId::Height: SyncScrollBars(); break;
    default: break;
    }
    switch (id) {
    case TPropId::Color:
    case TPropId::ParentColor:
    case TPropId::Caption:
    case TPropId::Enabled:
    case TPropId::Font:
        if (surface_) surface_->InvalidateModel(surface_->rect());
        break;
    default: break;
    }
}

void TQtSurfacePeer::PaintBackground(QPainter& painter, const QRect& rect) {
    // A scroll box with a single border also gets a sunken panel around the whole surface.
    painter.fillRect(rect, ToQColor(control_->Color));
    if (auto box = dynamic_cast<TScrollBox*>(control_); box && box->BorderStyle == bsSingle)
        qDrawWinPanel(&painter, surface_->rect(), surface_->palette(), true);
}

void TQtSurfacePeer::PaintSurface(TQtBitmapEngine& engine, const QRect& limit) {
    QImage image = WrapBitmap(surface_->Buffer());
    {
        QPainter p(&image);
        p.setClipRect(limit);
        PaintBackground(p, limit);
    }
    // Graphic children are painted after the control's own drawing, in the model's order, so later
    // ones cover earlier ones. Windowed children have their own widgets.
    if (control_->ModelPainted()) control_->PaintTo(&engine);
    // Controls without a window of their own, in the model's order.
    auto parent = dynamic_cast<TWinControl*>(control_);
    if (!parent) return;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* child = parent->Controls(i);
        if (!child->Visible || !dynamic_cast<TGraphicControl*>(child)) continue;
        QRect bounds(child->Left, child->Top, child->Width, child->Height);
        // A child outside the limit is skipped; the others get a view moved to their corner and
        // clipped to the limit within their bounds. Limit (0,0,50,50) and a child at (40,40,30,30)
        // give the clip (40,40,10,10).
        if (!bounds.intersects(limit)) continue;
        TQtBitmapEngine view(surface_->Buffer());
        view.SetView(bounds.topLeft(), bounds.size());
        view.SetLimit(Intersected(limit, bounds));
        child->PaintTo(&view);
    }
}

// ---------------------------------------------------------------- controls without a window

TPaintEngine& TQtGraphicEngine::Current() {
    // The graphic control draws into its parent's surface buffer.
    TQtSurface* surface = nullptr;
    if (TWinControl* parent = control_->Parent)
        if (auto pp = dynamic_cast<TQtControlPeer*>(parent->Peer()))
            if (TQtSurfacePeer* sp = pp->SurfacePeer()) surface = sp->Surface();
    // Without a parent surface, the drawing goes to nowhere_, which is cleared on each call and
    // sized to the control's device rect.
    if (!surface) {
        nowhere_.Clear();
        nowhere_.SetDeviceRect(DeviceRect());
        return nowhere_;
    }
    // The engine is remade when the control's parent surface changes. Its callback holds a
    // QPointer, so a deleted surface is not updated.
    if (!engine_ || surface_ != surface) {
        engine_ = std::make_unique<TQtBitmapEngine>(surface->Buffer());
        surface_ = surface;
        QPointer<TQtSurface> target(surface);
        engine_->OnTouched = [target](const QRect& r) {
            if (target) target->update(r);
        };
    }
    // The view is set on every call, since the control may have moved.
    engine_->SetView(QPoint(control_->Left, control_->Top), QSize(control_->Width, control_->Height));
    return *engine_;
}

// Place here invalidates the area where the control first appears.
TQtGraphicPeer::TQtGraphicPeer(TControl* control) : TQtControlPeer(control), engine_(control) { Place(); }

TQtGraphicPeer::~TQtGraphicPeer() {
    // The area last shown is repainted without the control.
    if (TQtSurfacePeer* s = ParentSurface(); s && s->Surface())
        s->Surface()->InvalidateModel(ToQRect(shown_));
}

TQtSurfacePeer* TQtGraphicPeer::ParentSurface() const {
    if (TWinControl* parent = control_->Parent)
        if (auto pp = dynamic_cast<TQtControlPeer*>(parent->Peer())) return pp->SurfacePeer();
    return nullptr;
}

void TQtGraphicPeer::InvalidateArea(const TRect& bounds) {
    TQtSurfacePeer* s = ParentSurface();
    // Without a parent surface, nothing is invalidated.
    if (s && s->Surface()) s->Surface()->InvalidateModel(ToQRect(bounds));
}

void TQtGraphicPeer::Place() {
    // An invisible control covers an empty rect. Both the old and the new area are repainted:
    // moving from (0,0,10,10) to (20,0,10,10) repaints both.
    TRect now = control_->Visible ? control_->BoundsRect() : TRect();
    InvalidateArea(shown_);
    InvalidateArea(now);
    shown_ = now;
}

void TQtGraphicPeer::Sync(TPropId id, int) {
    switch (id) {
    case TPropId::Left:
    case TPropId::Top:
    case TPropId::Width:
    case TPropId::Height:
    case TPropId::Bounds:
    case TPropId::Parent:
    case TPropId::Visible:
    case TPropId::ZOrder: Place(); break;
    // Any other property repaints the control's bounds.
    default: InvalidateArea(control_->BoundsRect()); break;
    }
}

void TQtGraphicPeer::Invalidate(const TRect& r) {
    // The rectangle is clipped to the control's client rect, then moved by Left and Top into the
    // parent's coordinates.
    InvalidateArea(OffsetRect(IntersectRect(r, control_->ClientRect()), control_->Left, control_->Top));
}

void TQtGraphicPeer::Update() {
    // The whole parent surface is painted at once.
    if (TQtSurfacePeer* s = ParentSurface()) s->Update();
}

TPaintEngine* TQtGraphicPeer::PaintEngine() { return &engine_; }

// ---------------------------------------------------------------- forms

namespace {

// The top-level window of a form: it tells the peer what the person and the
// window system did to it.
class FormWindow : public QWidget {
public:
    // No parent, so it is a top-level window.
    explicit FormWindow(TQtFormPeer* peer) : QWidget(nullptr, Qt::Window), peer_(peer) {}

protected:
    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        if (peer_) Safely([this] { peer_->WindowMoved(); });
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (peer_) Safely([this] { peer_->WindowResized(); });
    }
    void closeEvent(QCloseEvent* e) override {
        // The model decides: OnCloseQuery, OnClose, the modal result.
        bool close = true;
        // CloseRequested gives true only for a form already hidden; otherwise the event is
        // ignored, and the model closes the form by hiding it.
        if (peer_) Safely([&] { close = peer_->CloseRequested(); });
        if (!close) e->ignore();
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (!peer_) return;
        // ActivationChange comes on deactivation too; only activation goes on.
        if (e->type() == QEvent::ActivationChange && isActiveWindow())
            Safely([this] { peer_->WindowActivated(); });
        if (e->type() == QEvent::WindowStateChange) Safely([this] { peer_->WindowStateChanged(); });
    }

public:
    TQtFormPeer* peer_;
};

}  // namespace

TQtFormPeer::TQtFormPeer(TCustomForm* form) : TQtSurfacePeer(form, false), form_(form) {
    auto* window = new FormWindow(this);
    // Closing a form's window does not by itself quit the application.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    // The focused control is marked from the start (TQtControlPeer::SetFocus).
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    // create was false so that the surface could be made inside the window.
    MakeSurface(window);
    // Focusing the window focuses the surface.
    window->setFocusProxy(surface_);
    surface_->setFocusPolicy(Qt::ClickFocus);
    // The surface carries the peer as well, so events on it resolve to this peer.
    surface_->setProperty("ovqtPeer", QVariant::fromValue<void*>(static_cast<TQtControlPeer*>(this)));
    // The window becomes widget_, so Place, flags and titles apply to it.
    Init(window);
}

TQtFormPeer::~TQtFormPeer() {
    // A running modal loop is quit, so RunModal returns.
    if (loop_) loop_->quit();
    // Clearing peer_ stops window events from reaching this peer after it is gone.
    if (widget_) static_cast<FormWindow*>(widget_.data())->peer_ = nullptr;
    // The bar is unparented, so it is not deleted with the window.
    if (menuBar_) menuBar_->setParent(nullptr);
}

void TQtFormPeer::ApplyFlags() {
    // Tool and Dialog styles replace the base flag, and a dialog gets no minimise or maximise
    // button.
    Qt::WindowFlags flags = Qt::Window;
    switch (form_->BorderStyle) {
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    case bsToolWindow:
    case bsSizeToolWin: flags = Qt::Tool; break;
    case bsDialog: flags = Qt::Dialog; break;
    default: break;
    }
    if (form_->FormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    TBorderIcons icons = form_->BorderIcons;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons.Contains(biSystemMenu)) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons.Contains(biMinimize) && form_->BorderStyle != bsDialog) flags |= Qt::WindowMinimizeButtonHint;
    if (icons.Contains(biMaximize) && form_->BorderStyle != bsDialog) flags |= Qt::WindowMaximizeButtonHint;
    bool visible = widget_->isVisible();
    // Setting flags hides a shown window in Qt, so it is shown again; nothing is set when the
    // flags are unchanged.
    if (widget_->windowFlags() != flags) {
        widget_->setWindowFlags(flags);
        if (visible) widget_->show();
    }
}

void TQtFormPeer::LayoutClient() {
    int top = 0;
    // Only a bar placed in this form's window takes room at the top; the surface sits below it at
    // the client size.
    if (menuBar_ && menuBar_->parentWidget() == widget_) {
        int h = menuBar_->sizeHint().height();
        menuBar_->setGeometry(0, 0, form_->ClientWidth, h);
        top = h;
    }
    surface_->setGeometry(0, top, form_->ClientWidth, form_->ClientHeight);
}

void TQtFormPeer::Place() {
    if (!widget_ || !surface_) return;
    // Moves and resizes caused here must not reach the model again through WindowMoved or
    // WindowResized.
    fromWindow_ = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{fromWindow_};
    int menu = menuBar_ && menuBar_->parentWidget() == widget_ ? menuBar_->sizeHint().height() : 0;
    // The window is the client plus the menu bar: client 400×300 with a 22-pixel bar gives
    // 400×322.
    QSize size(form_->ClientWidth, form_->ClientHeight + menu);
    bool sizable = form_->BorderStyle == bsSizeable || form_->BorderStyle == bsSizeToolWin;
    if (sizable) {
        widget_->setMinimumSize(0, 0);
        widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        widget_->resize(size);
    } else {
        // A form that is not sizeable gets a fixed size, so the window cannot be resized.
        widget_->setFixedSize(size);
    }
    // The form's corner is the client area's: the window manager's frame
    // is known only some time after a window is first shown, and a corner
    // taken with the frame before it is known and without it after would
    // move the window by its title bar when it is shown again.
    if (widget_->geometry().topLeft() != QPoint(form_->Left, form_->Top))
        widget_->setGeometry(QRect(QPoint(form_->Left, form_->Top), widget_->size()));
    // The menu bar and surface follow the new size.
    LayoutClient();
    SyncScrollBars();
}

void TQtFormPeer::Sync(TPropId id, int index) {
    switch (id) {
    case TPropId::None:
        // None is the full setup from Init: flags, title and menu, then visibility.
        ApplyFlags();
        widget_->setWindowTitle(ToQString(form_->Caption));
        AttachMenu();
        Sync(TPropId::Visible, -1);
        return;
    case TPropId::Caption: widget_->setWindowTitle(ToQString(form_->Caption)); return;
    case TPropId::Visible:
        if (form_->Visible) {
            Place();
            if (surface_) surface_->InvalidateModel(surface_->rect());
            // Qt takes a window's modality only when it is shown: a modal
            // form gets it now, before ShowModal's own loop starts.
            if (!widget_->isVisible())
                widget_->setWindowModality(form_->Modal() ? Qt::ApplicationModal : Qt::NonModal);
            // The window is shown in the form's state, then brought forward and activated.
            switch (form_->WindowState) {
            case wsMaximized: widget_->showMaximized(); break;
            case wsMinimized: widget_->showMinimized(); break;
            default: widget_->show(); break;
            }
            widget_->raise();
            widget_->activateWindow();
        } else {
            // Hidden while still modal, so that Qt stops blocking the other windows.
            widget_->hide();
            // Modality is dropped after hiding, ready for the next show.
            widget_->setWindowModality(Qt::NonModal);
        }
        return;
    case TPropId::BorderStyle:
    case TPropId::BorderIcons:
    case TPropId::FormStyle:
        ApplyFlags();
        Place();
        return;
    case TPropId::Menu: AttachMenu(); return;
    case TPropId::WindowState:
        if (!form_->Visible) return;
        switch (form_->WindowState) {
        case wsMaximized: widget_->showMaximized(); break;
        case wsMinimized: widget_->showMinimized(); break;
        default: widget_->showNormal(); break;
        }
        return;
    case TPropId::ModalResult:
        // After the event that set it, the model says whether the form closes.
        if (form_->Modal() && form_->ModalResult != mrNone && !checkPosted_) {
            // Only one check is posted at a time. It runs after the current event, skips a deleted
            // window, and checks again since a handler may have reset ModalResult.
            checkPosted_ = true;
            QPointer<QWidget> alive(widget_);
            TCustomForm* form = form_;
            QTimer::singleShot(0, widget_, Guarded([this, alive, form] {
                                   if (!alive) return;
                                   checkPosted_ = false;
                                   if (form->Modal() && form->ModalResult != mrNone) form->CheckModalEnd();
                               }));
        }
        return;
    case TPropId::Color:
    case TPropId::ParentColor:
        if (surface_) surface_->InvalidateModel(surface_->rect());
        return;
    case TPropId::Enabled: widget_->setEnabled(form_->Enabled); return;
    case TPropId::HorzScrollBar:
    case TPropId::VertScrollBar:
    case TPropId::AutoScroll: SyncScrollBars(); return;
    case TPropId::Hint:
    case TPropId::ShowHint:
    case TPropId::Cursor:
    case TPropId::Font:
    case TPropId::ParentFont:
        TQtControlPeer::Sync(id, index);
        // The surface covers the client area, so it takes the cursor the base Sync gave the
        // window.
        if (id == TPropId::Cursor && surface_) surface_->setCursor(widget_->cursor());
        return;
    case TPropId::Left:
    case TPropId::Top:
    case TPropId::Width:
    case TPropId::Height:
    case TPropId::ClientWidth:
    case TPropId::ClientHeight:
    case TPropId::Bounds: Place(); return;
    default: return;
    }
}

void TQtFormPeer::AttachMenu() {
    QMenuBar* bar = nullptr;
    if (TMainMenu* menu = form_->Menu) {
        // The menu's peer is made first, then its bar is taken.
        menu->CreatePeer();
        if (auto mp = dynamic_cast<TQtMenuPeer*>(menu->Peer())) bar = mp->MenuBar();
    }
    // The old bar is removed only when it sits in this window.
    if (menuBar_ && menuBar_ != bar && menuBar_->parentWidget() == widget_) {
        menuBar_->hide();
        menuBar_->setParent(nullptr);
    }
    menuBar_ = bar;
    if (bar) {
        bar->setParent(widget_);
        bar->show();
    }
    // Place resizes the window for the bar's height.
    Place();
}

void TQtFormPeer::PaintBackground(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, ToQColor(form_->Color));
}

void TQtFormPeer::WindowMoved() {
    // Moves made by Place and moves to the form's own corner are ignored; fromWindow_ blocks the
    // echo of SetBounds.
    if (fromWindow_ || !widget_) return;
    QPoint p = widget_->geometry().topLeft();
    if (p.x() == form_->Left && p.y() == form_->Top) return;
    fromWindow_ = true;
    form_->SetBounds(p.x(), p.y(), form_->Width, form_->Height);
    fromWindow_ = false;
}

void TQtFormPeer::WindowResized() {
    if (!widget_ || !surface_) return;
    int menu = menuBar_ && menuBar_->parentWidget() == widget_ ? menuBar_->sizeHint().height() : 0;
    // The client height is the window's height less the menu bar, never below 0.
    int cw = widget_->width(), ch = std::max(0, widget_->height() - menu);
    if (fromWindow_ || (cw == form_->ClientWidth && ch == form_->ClientHeight)) {
        LayoutClient();
        return;
    }
    fromWindow_ = true;
    // The non-client difference is kept: Width 416 with ClientWidth 400 gives 16, so a window
    // resized to 500 wide sets Width 516.
    int ncw = form_->Width - form_->ClientWidth, nch = form_->Height - form_->ClientHeight;
    form_->SetBounds(form_->Left, form_->Top, cw + ncw, ch + nch);
    fromWindow_ = false;
    LayoutClient();
}

bool TQtFormPeer::CloseRequested() {
    // A hidden form's window closes directly.
    if (!form_->Visible) return true;
    form_->Close();
    // The model hides the form when it may close; the window follows it.
    return false;
}

void TQtFormPeer::WindowActivated() {
    // Show makes the form active in the model.
    if (form_->Visible && !form_->Active()) form_->Show();
}

void TQtFormPeer::WindowStateChanged() {
    if (!widget_ || fromWindow_) return;
    Qt::WindowStates s = widget_->windowState();
    // Minimised wins when both flags are set.
    TWindowState state = (s & Qt::WindowMinimized)   ? wsMinimized
                         : (s & Qt::WindowMaximized) ? wsMaximized
                                                     : wsNormal;
    if (state != form_->WindowState) form_->UserSet(form_->WindowState, state);
}

void TQtFormPeer::RunModal() {
    if (!widget_) return;
    if (widget_->windowModality() != Qt::ApplicationModal) {
        // A window already shown takes a new modality only when shown again.
        widget_->hide();
        // The window is hidden first, so the new modality takes effect when it is shown.
        widget_->setWindowModality(Qt::ApplicationModal);
    }
    if (!widget_->isVisible()) widget_->show();
    widget_->activateWindow();
    // The call blocks in a nested event loop until EndModal or the destructor quits it.
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    // loop_ pointed at a local, so it is cleared once the loop ends.
    loop_ = nullptr;
    // The modality goes when the form hides (ShowModal hides it next): reset
    // on a window still shown, it would leave Qt blocking the other windows.
}

void TQtFormPeer::EndModal() {
    // Without a running loop, this does nothing.
    if (loop_) loop_->quit();
}

}  // namespace ovqt
