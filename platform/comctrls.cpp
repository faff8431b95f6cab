/*
 * Implements a set of self-drawn common controls: a tab control and a page control built on it
 * from tab sheets, a status bar with a panel collection, a progress bar, up-down arrows tied to an
 * edit, a rich edit with per-character formats, and a page scroller that slides one child.
 * Property changes go in two phases: PropertyChanging sees the pending value and may clamp or
 * refuse it, and DoPropertyChanged reacts once it is stored. SetQuiet stores a value without that
 * round trip, and NotifyPeer tells the platform peer. A page control rebuilds its Tabs from the
 * sheets in SyncTabs, and its syncing_ flag keeps that rebuild from choosing a page. The rich edit
 * turns each Text change into a TTextChange, which TextReplaced uses to splice the format map and
 * reindex lines; LayoutLine then measures lines for painting and hit testing.
 */
#include "platform/comctrls.h"

#include <algorithm>
#include <array>
#include <deque>
#include <functional>

#include "platform/forms.h"
#include "platform/utf8.h"

// ---------------------------------------------------------------- tab controls

TTabControl::TTabControl(TComponent* owner) : TCustomControl(owner), Tabs(new TStringList) {
    TabStop.SetQuiet(true);
    SetBounds(0, 0, 289, 193);
    // Every edit of the tab list runs TabsChanged, which keeps TabIndex in range; the destructor
    // clears this handler before deleting the list, so the deletion cannot call back into the
    // control.
    Tabs->OnChange = [this](TObject*) { TabsChanged(); };
}

TTabControl::~TTabControl() {
    Tabs->OnChange = nullptr;
    delete Tabs;
}

// Keeps TabIndex inside the list. For example, 3 tabs with TabIndex 5 give 2, an emptied list
// gives -1, and a first tab added while TabIndex is -1 gives 0. The quiet set skips OnChanging and
// OnChange, but the peer is still told.
void TTabControl::TabsChanged() {
    if (destroying_) return;
    int count = Tabs->Count();
    int index = TabIndex;
    if (count == 0)
        index = -1;
    else if (index >= count)
        index = count - 1;
    else if (index < 0)
        index = 0;  // the first tab added is the chosen one
    if (index != TabIndex) {
        TabIndex.SetQuiet(index);
        NotifyPeer(TPropId::TabIndex);
    }
    NotifyPeer(TPropId::Tabs);
    Realign();
    Invalidate();
}

// A positive TabHeight is used as it stands; otherwise the row is as tall as "Ag" in the control's
// font plus 6 pixels.
int TTabControl::RowHeight() const {
    if (TabHeight > 0) return TabHeight;
    return TTextMetrics::Extent(FontStateOf(*Font), "Ag").cy + 6;
}

// Tabs sit in one row from x = 2, each TabWidth wide or its caption width plus 12, so the widths
// of all earlier tabs are measured again on each call. For example, with captions 40 and 60 pixels
// wide, tab 0 spans 2..54 and tab 1 spans 54..126. Out of range gives an empty rect.
TRect TTabControl::TabRect(int index) const {
    if (index < 0 || index >= Tabs->Count()) return TRect();
    TFontState f = FontStateOf(*Font);
    int x = 2;
    for (int i = 0; i <= index; ++i) {
        int w = TabWidth > 0 ? TabWidth.Get() : TTextMetrics::Extent(f, (*Tabs)[i]).cx + 12;
        if (i == index) return TRect(x, 2, x + w, 2 + RowHeight());
        x += w;
    }
    return TRect();
}

// Gives -1 when the point is on no tab. Each TabRect call walks again from the first tab.
int TTabControl::IndexOfTabAt(int x, int y) const {
    for (int i = 0; i < Tabs->Count(); ++i)
        if (TabRect(i).Contains(TPoint(x, y))) return i;
    return -1;
}

// The page area below the tab row, inset 4 pixels; the max calls keep its width and height from
// going negative on a control smaller than its margins. With no tabs the top is 4.
TRect TTabControl::DisplayRect() const {
    int top = Tabs->Count() > 0 ? 2 + RowHeight() + 2 : 4;
    return TRect(4, top, std::max(4, ClientWidth - 4), std::max(top, ClientHeight - 4));
}

// A TabIndex outside -1..Count-1 is refused before any handler runs. OnChanging is asked only for
// changes the user makes, so a value set by code cannot be vetoed.
bool TTabControl::PropertyChanging(TPropId id) {
    if (id == TPropId::TabIndex) {
        int p = TabIndex.Pending();
        if (p < -1 || p >= Tabs->Count()) return false;
        if (UserChanging(TPropId::TabIndex) && OnChanging) {
            bool allow = true;
            OnChanging(this, allow);
            if (!allow) return false;
        }
    }
    return TCustomControl::PropertyChanging(id);
}

// A TabIndex change returns here without reaching TCustomControl. OnChange fires only for user
// changes and never while the control is being destroyed.
void TTabControl::DoPropertyChanged(TPropId id) {
    if (id == TPropId::TabIndex) {
        Invalidate();
        if (ChangedByUser() && OnChange && !destroying_) OnChange(this);
        return;
    }
    if (id == TPropId::TabHeight || id == TPropId::TabWidth) {
        Realign();
        Invalidate();
    }
    TCustomControl::DoPropertyChanged(id);
}

// UserSet marks the change as the user's, which lets PropertyChanging consult OnChanging and
// DoPropertyChanged fire OnChange.
void TTabControl::SelectByUser(int index) { UserSet(TabIndex, index); }

// Only a left click on a tab other than the current one selects; the base handler runs in every
// case except a refused commit, which returns early.
void TTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        int index = IndexOfTabAt(x, y);
        if (index >= 0 && index != TabIndex) {
            // What was typed on the tab shown is taken before another tab
            // is shown (its controls may lie inside the tab control and
            // keep the keyboard): a refused text keeps the tab.
            if (TCustomForm* form = GetParentForm(this); form && !form->CommitTypedPlaces()) return;
            SelectByUser(index);
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

// Fills the background, draws a raised frame below the tab row, then draws each tab. The chosen
// tab is grown by 2 pixels on each side so it overlaps its neighbours and the frame.
void TTabControl::Paint() {
    Canvas->Brush->Style = bsSolid;
    Canvas->Brush->Color = Color;
    Canvas->FillRect(ClientRect());
    Canvas->Font->Assign(*Font);
    TRect frame(0, Tabs->Count() > 0 ? 2 + RowHeight() : 0, ClientWidth, ClientHeight);
    Frame3D(Canvas, frame, clBtnHighlight, clBtnShadow, 1);
    for (int i = 0; i < Tabs->Count(); ++i) {
        TRect r = TabRect(i);
        if (i == TabIndex) r = InflateRect(r, 2, 2);
        Canvas->Brush->Color = Color;
        Canvas->FillRect(r);
        Frame3D(Canvas, r, clBtnHighlight, clBtnShadow, 1);
        // A clear brush keeps the caption from painting a box over the tab; the brush is set back
        // to solid for the next tab's fill.
        Canvas->Brush->Style = bsClear;
        Canvas->TextOut(r.Left + 6, r.Top + 3, (*Tabs)[i]);
        Canvas->Brush->Style = bsSolid;
    }
}

// ---------------------------------------------------------------- page controls

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
    // A sheet starts hidden and fills its parent; the page control shows only its active sheet.
    Visible.SetQuiet(false);
    Align.SetQuiet(alClient);
}

TTabSheet::~TTabSheet() {
    // Takes the sheet out of its page control's list so that list holds no pointer to a destroyed
    // sheet.
    if (TPageControl* pc = PageControl) pc->RemovePage(this);
}

// Counts every page, including sheets whose tab is hidden; -1 when the sheet is in no page
// control.
int TTabSheet::PageIndex() const {
    TPageControl* pc = PageControl;
    if (!pc) return -1;
    for (int i = 0; i < pc->PageCount(); ++i)
        if (pc->Pages[i] == this) return i;
    return -1;
}

// PageControl and Parent are kept in step. Setting PageControl sets Parent, and the Parent change
// then removes the sheet from its old control, stores the new one quietly, and inserts it after
// the base has reparented it. A parent that is not a page control leaves PageControl null.
void TTabSheet::DoPropertyChanged(TPropId id) {
    switch (id) {
    // Returns without the base, because assigning Parent above runs its own DoPropertyChanged.
    case TPropId::PageControl: Parent = static_cast<TWinControl*>(PageControl.Get()); return;
    case TPropId::Parent: {
        TPageControl* now = dynamic_cast<TPageControl*>(Parent.Get());
        if (TPageControl* old = PageControl; old && old != now) old->RemovePage(this);
        PageControl.SetQuiet(now);
        TWinControl::DoPropertyChanged(id);
        if (now) now->InsertPage(this);
        return;
    }
    case TPropId::Caption:
    case TPropId::TabVisible:
        if (TPageControl* pc = PageControl) pc->SyncTabs();
        break;
    default: break;
    }
    TWinControl::DoPropertyChanged(id);
}

TPageControl::TPageControl(TComponent* owner) : TTabControl(owner) {}

TPageControl::~TPageControl() {
    // The sheets go with the control's children, after this list.
    for (TTabSheet* p : pages_) p->PageControl.SetQuiet(nullptr);
    pages_.clear();
}

// Null for any index out of range, so SetActivePageIndex(-1) clears the active page.
TTabSheet* TPageControl::Page(int index) const {
    if (index < 0 || index >= PageCount()) return nullptr;
    return pages_[index];
}

// A position in pages_, not a tab index; the two differ when a sheet before the active one hides
// its tab.
int TPageControl::ActivePageIndex() const {
    auto it = std::find(pages_.begin(), pages_.end(), ActivePage.Get());
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void TPageControl::SetActivePageIndex(int index) { ActivePage = Page(index); }

// Duplicates are ignored. The first page added becomes active through a normal assignment, which
// shows it; this relies on the sheet having stored this control as its PageControl first, as
// TTabSheet does before calling here, or PropertyChanging refuses it.
void TPageControl::InsertPage(TTabSheet* page) {
    if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    pages_.push_back(page);
    SyncTabs();
    if (!ActivePage) ActivePage = page;
}

// Removing the active page leaves no page active rather than choosing another one. Tabs are not
// rebuilt during destruction.
void TPageControl::RemovePage(TTabSheet* page) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    if (ActivePage == page) {
        ActivePage.SetQuiet(nullptr);
        NotifyPeer(TPropId::ActivePage);
    }
    if (!destroying_) SyncTabs();
}

// Rebuilds Tabs from the sheets whose tab is visible, then points TabIndex at the active sheet's
// tab. For example, with pages A, B (tab hidden) and C, and C active, Tabs become [A, C] and
// TabIndex 1. TabIndex is -1 when the active sheet's tab is hidden or no sheet is active.
void TPageControl::SyncTabs() {
    if (destroying_) return;
    // While syncing_ is set, DoPropertyChanged does not treat a TabIndex change as the user
    // picking a page.
    syncing_ = true;
    Tabs->Clear();
    for (TTabSheet* p : pages_)
        if (p->TabVisible) Tabs->Add(p->Caption);
    int tab = -1, n = 0;
    for (TTabSheet* p : pages_) {
        if (!p->TabVisible) continue;
        if (p == ActivePage.Get()) tab = n;
        ++n;
    }
    TabIndex.SetQuiet(tab);
    syncing_ = false;
    Invalidate();
}

// Only null or a sheet of this control can become active.
bool TPageControl::PropertyChanging(TPropId id) {
    if (id == TPropId::ActivePage) {
        TTabSheet* p = ActivePage.Pending();
        if (p && p->PageControl != this) return false;
    }
    return TTabControl::PropertyChanging(id);
}

// A new active page shows only itself and hides every other sheet; SyncTabs then moves TabIndex to
// match, and the base class is not run.
void TPageControl::DoPropertyChanged(TPropId id) {
    if (id == TPropId::ActivePage) {
        for (TTabSheet* p : pages_) p->Visible = p == ActivePage.Get();
        SyncTabs();
        return;
    }
    // Maps the n-th visible tab back to its sheet, skipping sheets with hidden tabs; with pages A,
    // B (tab hidden) and C, tab 1 selects C. TabIndex -1 matches no sheet and leaves ActivePage as
    // it is.
    if (id == TPropId::TabIndex && !syncing_) {
        int n = 0;
        for (TTabSheet* p : pages_) {
            if (!p->TabVisible) continue;
            if (n++ == TabIndex) {
                ActivePage.SetQuiet(p);
                NotifyPeer(TPropId::ActivePage);
                for (TTabSheet* q : pages_) q->Visible = q == p;
                break;
            }
        }
    }
    TTabControl::DoPropertyChanged(id);
}

// ---------------------------------------------------------------- status bars

int TStatusPanel::Index() const { return bar_->Panels->IndexOf(this); }

// Any change to a panel reports its own index; the collection reports -1 when the list itself
// changes.
void TStatusPanel::PropertyChanged(TPropId) { bar_->PanelChanged(Index()); }

TStatusPanel* TStatusPanels::Add() {
    panels_.push_back(std::make_unique<TStatusPanel>(bar_));
    bar_->PanelChanged(-1);
    return panels_.back().get();
}

// Out of range throws, while Delete ignores a bad index.
TStatusPanel* TStatusPanels::Item(int index) const {
    if (index < 0 || index >= Count())
        throw Exception("Indice del pannello fuori dai limiti (" + std::to_string(index) + ")");
    return panels_[index].get();
}

void TStatusPanels::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    panels_.erase(panels_.begin() + index);
    bar_->PanelChanged(-1);
}

void TStatusPanels::Clear() {
    panels_.clear();
    bar_->PanelChanged(-1);
}

int TStatusPanels::IndexOf(const TStatusPanel* panel) const {
    for (int i = 0; i < Count(); ++i)
        if (panels_[i].get() == panel) return i;
    return -1;
}

// A new bar docks at the bottom of its parent.
TStatusBar::TStatusBar(TComponent* owner) : TCustomControl(owner), Panels(new TStatusPanels(this)) {
    SetBounds(0, 0, 200, 19);
    Align.SetQuiet(alBottom);
}

TStatusBar::~TStatusBar() {
    DestroyPeers();
    delete Panels;
}

// Index -1 means the panel list changed rather than one panel; nothing is sent while the bar is
// being destroyed.
void TStatusBar::PanelChanged(int index) {
    if (destroying_) return;
    NotifyPeer(TPropId::Panels, index);
    Invalidate();
}

void TStatusBar::DoPropertyChanged(TPropId id) {
    if (id == TPropId::SimplePanel || id == TPropId::SimpleText) Invalidate();
    TCustomControl::DoPropertyChanged(id);
}

TRect TStatusBar::PanelRect(int index) const {
    if (index < 0 || index >= Panels->Count()) return TRect();
    int x = 0;
    for (int i = 0; i < index; ++i) x += Panels->Items[i]->Width;
    // The last panel reaches the right edge.
    int right =
        index == Panels->Count() - 1 ? std::max(x, ClientWidth.Get()) : x + Panels->Items[index]->Width;
    return TRect(x, 0, right, ClientHeight);
}

// In simple mode only SimpleText is drawn; otherwise each panel gets a sunken frame inset 1 pixel.
void TStatusBar::Paint() {
    Canvas->Brush->Style = bsSolid;
    Canvas->Brush->Color = Color;
    Canvas->FillRect(ClientRect());
    Canvas->Font->Assign(*Font);
    Canvas->Brush->Style = bsClear;
    if (SimplePanel) {
        Canvas->TextOut(2, 2, SimpleText);
        return;
    }
    for (int i = 0; i < Panels->Count(); ++i) {
        TRect r = PanelRect(i);
        Frame3D(Canvas, InflateRect(r, -1, -1), clBtnShadow, clBtnHighlight, 1);
        TStatusPanel* p = Panels->Items[i];
        int w = Canvas->TextWidth(p->Text);
        // For example, centred text 40 pixels wide in a panel spanning 50..200 starts at 50 + (150
        // - 40) / 2 = 105.
        int x = p->Alignment == taLeftJustify ? r.Left + 3
                : p->Alignment == taCenter    ? r.Left + (r.Width() - w) / 2
                                              : r.Right - 3 - w;
        // Clipping to the panel inset by 2 keeps long text out of the next panel.
        Canvas->TextRect(InflateRect(r, -2, -2), x, 3, p->Text);
    }
}

// ---------------------------------------------------------------- progress bars

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 150, 16); }

// The upper bound is max(Min, Max), so if Max is below Min the position is pinned at Min. With Min
// 0 and Max 100, a pending 150 becomes 100.
bool TProgressBar::PropertyChanging(TPropId id) {
    if (id == TPropId::Position)
        Position.Pending() = std::clamp(Position.Pending(), Min.Get(), std::max(Min.Get(), Max.Get()));
    return TWinControl::PropertyChanging(id);
}

// Only a step past Max starts over; for example, Position 95 with Max 100 and delta 10 gives 105,
// which becomes Min. A step below Min is clamped by PropertyChanging instead.
void TProgressBar::StepBy(int delta) {
    int p = Position + delta;
    if (p > Max) p = Min;  // a full bar starts over
    Position = p;
}

// ---------------------------------------------------------------- up-down arrows

TUpDown::TUpDown(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 15, 21); }

TUpDown::~TUpDown() {
    // Clears the edit's pointer back to these arrows.
    if (linked_) linked_->upDown_ = nullptr;
}

bool TUpDown::PropertyChanging(TPropId id) {
    if (id == TPropId::Position)
        Position.Pending() = std::clamp(Position.Pending(), Min.Get(), std::max(Min.Get(), Max.Get()));
    return TWinControl::PropertyChanging(id);
}

// The old edit loses its pointer back, and the new associate is linked only if it is a
// TCustomEdit. FreeNotification makes Notification clear Associate when that control is destroyed.
void TUpDown::DoPropertyChanged(TPropId id) {
    switch (id) {
    case TPropId::Associate: {
        if (linked_) linked_->upDown_ = nullptr;
        linked_ = dynamic_cast<TCustomEdit*>(Associate.Get());
        if (TWinControl* a = Associate) {
            FreeNotification(a);
            // The arrows take the right end of the edit.
            Parent = a->Parent.Get();
            // For example, an edit at Left 10 and Width 121 with 15-pixel arrows shrinks to Width
            // 106, and the arrows go to Left 116 at the edit's top and height.
            int w = Width;
            a->Width = std::max(0, a->Width - w);
            SetBounds(a->Left + a->Width, a->Top, w, a->Height);
        }
        if (linked_) linked_->upDown_ = this;
        ShowInAssociate();
        return;
    }
    case TPropId::Position: ShowInAssociate(); return;
    // The position is clamped again through a normal assignment, so the edit's text follows;
    // nothing happens when it is already in range.
    case TPropId::Min:
    case TPropId::Max: {
        int p = std::clamp(Position.Get(), Min.Get(), std::max(Min.Get(), Max.Get()));
        if (p != Position) Position = p;
        return;
    }
    case TPropId::Thousands: ShowInAssociate(); return;
    default: TWinControl::DoPropertyChanged(id);
    }
}

// Setting the edit's text can call AssociateTextChanged, which returns early while updating_ is
// set; Restore clears the flag when the scope ends, even if the assignment throws.
void TUpDown::ShowInAssociate() {
    if (!linked_ || updating_) return;
    updating_ = true;
    struct Restore {
        bool& f;
        ~Restore() { f = false; }
    } restore{updating_};
    // With Thousands set, the digits are grouped by the locale's separator.
    linked_->Text = Thousands ? FormatFloat("#,##0", Position) : std::to_string(Position.Get());
}

// Strips thousand separators and spaces and parses the rest. Text that is not a number, or lies
// outside Min..Max, leaves Position unchanged. The quiet set does not rewrite the edit while the
// user types.
void TUpDown::AssociateTextChanged() {
    if (!linked_ || updating_) return;
    AnsiString digits;
    for (char c : linked_->Text.Get())
        if (c != FormatSettings().ThousandSeparator && c != ' ') digits += c;
    int v;
    if (TryStrToInt(digits, v) && v >= Min && v <= Max) Position.SetQuiet(v);
}

// The edit's text is read first, so a value typed in is what gets stepped.
void TUpDown::ClickButton(TUDBtnType button) {
    if (!Enabled) return;
    AssociateTextChanged();
    // For example, with Min 0, Max 10, Increment 3 and Position 9, btNext gives 12, which becomes
    // 0 with Wrap and 10 without.
    int p = Position + (button == btNext ? Increment.Get() : -Increment.Get());
    if (p > Max) p = Wrap ? Min.Get() : Max.Get();
    if (p < Min) p = Wrap ? Max.Get() : Min.Get();
    bool allow = true;
    // OnChanging can keep the position, but OnClick fires either way.
    if (OnChanging) OnChanging(this, allow);
    if (allow) UserSet(Position, p);
    if (OnClick) OnClick(this, button);
}

void TUpDown::Notification(TComponent* component, TOperation operation) {
    // Once the associated control is being removed, both links are dropped without the Associate
    // change handling, which would reposition the arrows.
    if (operation == opRemove && component == Associate.Get()) {
        linked_ = nullptr;
        Associate.SetQuiet(nullptr);
    }
    TWinControl::Notification(component, operation);
}

// ---------------------------------------------------------------- rich edits

namespace {
// Assumes 96 pixels per inch, so 36 points give 48 pixels.
int PointsToPixels(int points) { return MulDiv(points, 96, 72); }

// The color goes through ColorToRGB into the font state.
TFontState StateOf(const TCharFormat& f) {
    TFontState s;
    s.Name = f.Name;
    s.Height = f.Height;
    s.Color = ColorToRGB(f.Color);
    s.Style = f.Style;
    return s;
}
}  // namespace

// Default attributes read default_. With a selection, the first selected character's format is
// used. At a bare caret, a pending insertion format stored at that spot wins; otherwise the
// character before the caret is used, or default_ at the start.
TCharFormat TTextAttributes::Get() const {
    TRichEdit* e = edit_;
    if (!selection_) return e->default_;
    int start = e->SelStart;
    if (e->SelLength > 0) return e->FormatAt(start);
    if (e->insertion_ && e->insertionAt_ == start) return *e->insertion_;
    return start > 0 ? e->FormatAt(start - 1) : e->default_;
}

// Default attributes replace default_ and drop a pending insertion format only when the text is
// empty. At a bare caret the format is only held for the next typed characters, with no repaint. A
// selection interns the format and points each selected character at it, stopping at the end of
// the format map.
void TTextAttributes::Set(const TCharFormat& f) {
    TRichEdit* e = edit_;
    if (!selection_) {
        e->default_ = f;
        if (e->GetTextLen() == 0) e->insertion_.reset();
        e->Invalidate();
        return;
    }
    int start = e->SelStart, count = e->SelLength;
    if (count == 0) {
        e->insertion_ = f;
        e->insertionAt_ = start;
        return;
    }
    int index = e->FormatIndex(f);
    for (int i = start; i < start + count && i < static_cast<int>(e->formatOf_.size()); ++i)
        e->formatOf_[i] = index;
    e->NotifyPeer(TPropId::SelAttributes);
    e->Invalidate();
}

TColor TTextAttributes::Color() const { return Get().Color; }
void TTextAttributes::SetColor(TColor c) {
    TCharFormat f = Get();
    f.Color = c;
    Set(f);
}
AnsiString TTextAttributes::Name() const { return Get().Name; }
void TTextAttributes::SetName(const AnsiString& name) {
    TCharFormat f = Get();
    f.Name = name;
    Set(f);
}
int TTextAttributes::Height() const { return Get().Height; }
void TTextAttributes::SetHeight(int h) {
    TCharFormat f = Get();
    f.Height = h;
    Set(f);
}
// Heights are negative pixel character heights; for example, Height -16 gives 12 points, and
// SetSize(12) stores -16.
int TTextAttributes::Size() const { return -MulDiv(Get().Height, 72, 96); }
void TTextAttributes::SetSize(int points) { SetHeight(-MulDiv(points, 96, 72)); }
TFontStyles TTextAttributes::Style() const { return Get().Style; }
void TTextAttributes::SetStyle(TFontStyles style) {
    TCharFormat f = Get();
    f.Style = style;
    Set(f);
}
// Converts the font's Size in points to the negative pixel height, as SetSize does.
void TTextAttributes::Assign(const TFont& font) {
    TCharFormat f;
    f.Color = font.Color;
    f.Name = font.Name;
    f.Height = -MulDiv(font.Size, 96, 72);
    f.Style = font.Style;
    Set(f);
}

// The count is clamped to 0..32. For example, stops at 36 and 72 grown to a count of 4 add 108 and
// 144, and shrinking drops the last stops.
void TParaAttributes::SetTabCount(int count) {
    count = std::clamp(count, 0, 32);
    int old = TabCount();
    tabs_.resize(count);
    // New stops every half inch after the last one.
    for (int i = old; i < count; ++i) tabs_[i] = (i == 0 ? 0 : tabs_[i - 1]) + 36;
    edit_->Invalidate();
}

// An index out of range reads as 0.
int TParaAttributes::Tab(int index) const { return index >= 0 && index < TabCount() ? tabs_[index] : 0; }

void TParaAttributes::SetTab(int index, int points) {
    if (index < 0 || index >= TabCount()) return;
    tabs_[index] = points;
    edit_->Invalidate();
}

TRichEdit::TRichEdit(TComponent* owner)
    : TCustomEdit(owner),
      Lines(new TStringList),
      SelAttributes(new TTextAttributes(this, true)),
      DefAttributes(new TTextAttributes(this, false)),
      Paragraph(new TParaAttributes(this)),
      Canvas(new TControlCanvas(this)) {
    SetBounds(0, 0, 185, 89);
    AutoSelect.SetQuiet(false);  // lines of text are added to, not retyped
    // Keeps Text in step with every edit of Lines.
    Lines->OnChange = [this](TObject*) { LinesChanged(); };
}

// The handler is cleared before Lines is deleted, so the deletion does not run LinesChanged on a
// half-destroyed edit.
TRichEdit::~TRichEdit() {
    DestroyPeers();
    Lines->OnChange = nullptr;
    delete Lines;
    delete SelAttributes;
    delete DefAttributes;
    delete Paragraph;
    delete Canvas;
}

namespace {
// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Bytes of the character at s[i], never past the end.
size_t CharBytes(const AnsiString& s, size_t i) {
    return std::min(utf8::SequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
}

// Characters in s[from, to), from a character's first byte.
int CountChars(const AnsiString& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from; i < to; ++n) i += CharBytes(s, i);
    return n;
}

// The widths of the ASCII characters in a font, measured once for the run:
// the measures depend on nothing else.
const std::array<int, 128>& AsciiWidths(const TFontState& font) {
    struct Entry {
        TFontState font;
        std::array<int, 128> widths;
    };
    // A deque keeps the references already returned valid as entries are appended; it holds one
    // entry per distinct font state and is searched linearly.
    static std::deque<Entry> measured;
    for (const Entry& e : measured)
        if (e.font == font) return e.widths;
    Entry& e = measured.emplace_back();
    e.font = font;
    // Each code 0..127 is measured as a one-character string.
    for (int c = 0; c < 128; ++c) e.widths[c] = TTextMetrics::Extent(font, AnsiString(1, static_cast<char>(c))).cx;
    return e.widths;
}
}  // namespace

// syncing_ blocks re-entry: when DoPropertyChanged rebuilds Lines from Text, this handler returns
// at once, and Restore clears the flag on every exit.
void TRichEdit::LinesChanged() {
    if (syncing_) return;
    syncing_ = true;
    struct Restore {
        bool& f;
        ~Restore() { f = false; }
    } restore{syncing_};
    const TStringList::TEdit& edit = Lines->LastEdit();
    const int count = Lines->Count();
    // The fast path applies only when Text already equals the joined lines and the edit just
    // appended lines at the end.
    if (textJoinsLines_ && edit.Removed == 0 && edit.Inserted > 0 && edit.Index + edit.Inserted == count) {
        // Lines added at the end: the text grows by them, in place.
        AnsiString tail;
        for (int i = edit.Index; i < count; ++i) {
            if (i) tail += "\r\n";
            tail += Lines->Strings(i);
        }
        // For example, adding one empty line to an empty list gives an empty tail and leaves the
        // text unchanged.
        if (tail.empty()) return;
        // The whole old text counts as kept before the change. For example, old text "ab" with
        // Add("cd") gives tail "\r\ncd", KeptBefore 2 and NewLength 6.
        change_.KeptBefore = GetTextLen();
        change_.KeptAfter = 0;
        change_.KeptBeforeBytes = Text->size();
        change_.NewLength = change_.KeptBefore + utf8::Length(tail);
        Text.Edit([&](AnsiString& text) { text += tail; });
        return;
    }
    AnsiString joined;
    for (int i = 0; i < count; ++i) {
        if (i) joined += "\r\n";
        joined += (*Lines)[i];
    }
    // The lines around the edited ones keep their characters, and with
    // them their formats, even where the new text repeats the old.
    if (edit.Index > 0 || edit.Inserted < count) {
        // keptBefore_ counts the bytes of the lines before the edit plus 2 for each CRLF, and
        // keptAfter_ does the same for the lines after it; PropertyChanging uses them to bound its
        // prefix and suffix match.
        keptBefore_ = keptAfter_ = 0;
        for (int i = 0; i < edit.Index; ++i) keptBefore_ += Lines->Strings(i).size() + 2;
        for (int i = edit.Index + edit.Inserted; i < count; ++i) keptAfter_ += Lines->Strings(i).size() + 2;
    }
    // The bounds go back to unlimited at scope end, after the Text assignment has used them, so a
    // later Text change made directly can match freely.
    struct Unbound {
        size_t& before;
        size_t& after;
        ~Unbound() { before = after = std::numeric_limits<size_t>::max(); }
    } unbound{keptBefore_, keptAfter_};
    Text = joined;
    // Text now equals the joined lines, which allows the fast append path next time.
    textJoinsLines_ = true;
}

void TRichEdit::Resized() {
    // The canvas takes the new size before the base class handles the resize.
    Canvas->SyncSize();
    TCustomEdit::Resized();
}

// Interns formats so equal formats share one slot; formats_ only grows until an emptied text
// clears it.
int TRichEdit::FormatIndex(const TCharFormat& f) {
    for (size_t i = 0; i < formats_.size(); ++i)
        if (formats_[i] == f) return static_cast<int>(i);
    formats_.push_back(f);
    return static_cast<int>(formats_.size()) - 1;
}

// A character beyond the format map reads as default_.
const TCharFormat& TRichEdit::FormatRef(int index) const {
    if (index < 0 || index >= static_cast<int>(formatOf_.size())) return default_;
    return formats_[formatOf_[index]];
}

TCharFormat TRichEdit::FormatAt(int index) const { return FormatRef(index); }

bool TRichEdit::PropertyChanging(TPropId id) {
    if (!TCustomEdit::PropertyChanging(id)) return false;
    if (id == TPropId::Text) {
        // The characters the old and new text share at each end, within
        // what an edit of Lines left as it was.
        const AnsiString& a = Text.Get();
        const AnsiString& b = Text.Pending();
        // The shared prefix is counted in bytes and cannot reach past keptBefore_.
        size_t prefix = 0;
        const size_t prefixMax = std::min({keptBefore_, a.size(), b.size()});
        while (prefix < prefixMax && a[prefix] == b[prefix]) ++prefix;
        // Backs up so the prefix never ends inside a UTF-8 character of either text.
        while (prefix > 0 && ((prefix < a.size() && IsContinuation(a[prefix])) ||
                              (prefix < b.size() && IsContinuation(b[prefix]))))
            --prefix;
        size_t suffix = 0;
        // The suffix is limited to what lies after the prefix, so the two never overlap.
        const size_t suffixMax = std::min({keptAfter_, a.size() - prefix, b.size() - prefix});
        while (suffix < suffixMax && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) ++suffix;
        while (suffix > 0 && IsContinuation(a[a.size() - suffix])) --suffix;
        // For example, "abc" changed to "abXc" with unlimited bounds gives prefix 2 and suffix 1,
        // so KeptBefore 2, KeptAfter 1 and NewLength 4.
        change_.KeptBeforeBytes = prefix;
        change_.KeptBefore = CountChars(a, 0, prefix);
        change_.KeptAfter = CountChars(a, a.size() - suffix, a.size());
        change_.NewLength = utf8::Length(b);
    }
    return true;
}

void TRichEdit::TextReplaced(const TTextChange& change) {
    // An emptied text drops every format, the pending insertion and all line starts but the first.
    if (change.NewLength == 0) {
        insertion_.reset();
        formats_.clear();
        formatOf_.clear();
        lineStarts_.assign(1, TLineStart{});
        return;
    }
    // Both counts are clamped to the format map's size, so the splice stays inside it.
    const int before = std::min(change.KeptBefore, static_cast<int>(formatOf_.size()));
    const int after = std::min(change.KeptAfter, static_cast<int>(formatOf_.size()) - before);
    // New characters take the pending insertion format, else that of the character before them.
    const TCharFormat f = (insertion_ && insertionAt_ == before) ? *insertion_
                          : before > 0                          ? FormatRef(before - 1)
                                                                : default_;
    const int index = FormatIndex(f);
    const auto from = formatOf_.begin() + before;
    // Continuing the example, a map of 3 with before 2 and after 1 erases nothing and inserts 1
    // slot for the new character, giving 4.
    const int inserted = std::max(0, change.NewLength - before - after);
    formatOf_.erase(from, formatOf_.end() - after);
    formatOf_.insert(formatOf_.begin() + before, static_cast<size_t>(inserted), index);
    Reindex(change.KeptBeforeBytes);
}

// lineStarts_ holds the character and byte where each line begins, sorted.
void TRichEdit::Reindex(size_t fromByte) {
    const AnsiString& text = Text.Get();
    // The line that holds the last byte kept may now end elsewhere (a CR
    // kept, an LF added after it): it is laid out again with all after it.
    const size_t kept = fromByte > 0 ? fromByte - 1 : 0;
    // upper_bound finds the first line starting after the kept byte; those lines are dropped and
    // the scan resumes at the start of the line that holds it.
    auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), kept,
                                  [](size_t byte, const TLineStart& line) { return byte < line.Byte; });
    lineStarts_.erase(after, lineStarts_.end());
    if (lineStarts_.empty()) lineStarts_.push_back(TLineStart{});
    size_t i = lineStarts_.back().Byte;
    int c = lineStarts_.back().Char;
    while (i < text.size()) {
        const char ch = text[i];
        i += CharBytes(text, i);
        ++c;
        // LF ends a line, and CR does only when no LF follows, so CRLF counts once. For example,
        // "a\r\nb" gives starts {0,0} and {3,3}.
        if (ch == '\n' || (ch == '\r' && !(i < text.size() && text[i] == '\n')))
            lineStarts_.push_back(TLineStart{c, i});
    }
}

void TRichEdit::DoPropertyChanged(TPropId id) {
    if (id == TPropId::Text) {
        // fromLines is true when LinesChanged made this change; otherwise Lines is rebuilt from
        // Text under syncing_, so LinesChanged ignores the result.
        bool fromLines = syncing_;
        if (!syncing_) {
            syncing_ = true;
            struct Restore {
                bool& f;
                ~Restore() { f = false; }
            } restore{syncing_};
            Lines->SetText(Text);
            // Lines read from a text joins back into it only when empty.
            textJoinsLines_ = Text->empty();
        }
        // change_ was filled by PropertyChanging or by the fast path in LinesChanged; the format
        // map and line index are rebuilt before the base class runs.
        TextReplaced(change_);
        // A new text starts at its top; a shorter one keeps its last line in view.
        if (Text->empty())
            TopLine.SetQuiet(0);
        else if (TopLine > LastTopLine())
            TopLine.SetQuiet(LastTopLine());
        TCustomEdit::DoPropertyChanged(id);
        if (fromLines) {
            // Lines added at the end leave the caret after them.
            SelStart.SetQuiet(GetTextLen());
        }
        Invalidate();
        return;
    }
    if (id == TPropId::TopIndex) {
        // Clamps TopLine into 0..LastTopLine and still passes the change to the base.
        const int top = std::clamp(TopLine.Get(), 0, LastTopLine());
        if (top != TopLine) TopLine.SetQuiet(top);
        Invalidate();
    }
    if (id == TPropId::SelStart || id == TPropId::SelLength) {
        // A pending insertion format is dropped once the caret moves or a selection is made.
        if (insertion_ && (SelStart != insertionAt_ || SelLength > 0)) insertion_.reset();
        if (OnSelectionChange) OnSelectionChange(this);
    }
    TCustomEdit::DoPropertyChanged(id);
}

// Every line gets one pitch, from "Ag" in the default format, whatever formats the line holds.
int TRichEdit::LineHeight() const { return TTextMetrics::Extent(StateOf(default_), "Ag").cy; }

int TRichEdit::LineCount() const { return std::max(1, Lines->Count()); }

// For example, a client height of 89 with 16-pixel lines shows (89 - 2) / 16 = 5 lines, and never
// fewer than 1.
int TRichEdit::VisibleLineCount() const {
    return std::max(1, (ClientHeight - 2) / std::max(1, LineHeight()));
}

// Takes the first explicit stop to the right of x; past those, stops fall every 36 points. For
// example, x = 50 with no stops gives (50 / 48 + 1) * 48 = 96.
int TRichEdit::TabStopAfter(int x) const {
    for (int i = 0; i < Paragraph->TabCount(); ++i) {
        int stop = PointsToPixels(Paragraph->Tab(i));
        if (stop > x) return stop;
    }
    int step = PointsToPixels(36);
    return (x / step + 1) * step;
}

// Walks the characters of one line as laid out, its line break included:
// index, bytes, left and right pixel of each.
template <class F>
void TRichEdit::LayoutLine(int line, F visit) const {
    const AnsiString& text = Text.Get();
    const TLineStart start = lineStarts_[static_cast<size_t>(line)];
    // A line ends at the next line's first byte, or at the end of the text for the last line.
    const size_t end =
        line + 1 < LaidOutLineCount() ? lineStarts_[static_cast<size_t>(line) + 1].Byte : text.size();
    // x starts at the 2-pixel left margin.
    int index = start.Char, x = 2;
    // The font of the characters last measured, looked up again only where
    // the format changes.
    int format = -2;
    TFontState font;
    const std::array<int, 128>* ascii = nullptr;
    for (size_t i = start.Byte; i < end; ++index) {
        const char c = text[i];
        const size_t bytes = CharBytes(text, i);
        int w = 0;
        if (c == '\t') {
            // A tab reaches the next stop measured from the margin; for example, at x = 52 the
            // stop is 96, so the tab is 46 wide and ends at 98.
            w = TabStopAfter(x - 2) + 2 - x;
        } else if (c != '\r' && c != '\n') {
            // Characters beyond the format map get -1, which FormatRef maps to default_.
            const int f = index < static_cast<int>(formatOf_.size()) ? formatOf_[index] : -1;
            if (f != format) {
                const TCharFormat& cf = FormatRef(index);
                font = TFontState();
                font.Name = cf.Name;
                font.Height = cf.Height;
                font.Style = cf.Style;
                ascii = &AsciiWidths(font);
                format = f;
            }
            const auto u = static_cast<unsigned char>(c);
            // ASCII widths come from the cache; other characters are measured one at a time. Color
            // is left out of the font state, since widths do not depend on it.
            w = u < 128 ? (*ascii)[u] : TTextMetrics::Extent(font, text.substr(i, bytes)).cx;
        }
        visit(TPlaced{index, i, bytes, x, x + w});
        x += w;
        i += bytes;
    }
}

// Finds the last line whose first character is at or before index, or 0.
int TRichEdit::LineOfChar(int index) const {
    auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), index,
                                  [](int i, const TLineStart& line) { return i < line.Char; });
    return std::max(0, static_cast<int>(after - lineStarts_.begin()) - 1);
}

// Lays out every line to find the widest right edge.
int TRichEdit::ContentWidth() const {
    int right = 0;
    for (int line = 0; line < LaidOutLineCount(); ++line)
        LayoutLine(line, [&](const TPlaced& p) { right = std::max(right, p.Right); });
    return right;
}

int TRichEdit::CharFromPos(TPoint p) const {
    int lh = std::max(1, LineHeight());
    // The row comes from y, the 1-pixel top offset and TopLine.
    int wantLine = std::max(0, TopLine + (p.y - 1) / lh);
    const int length = GetTextLen();
    // The line of the last character: below it there is only the end of the text.
    const int lastLine = length > 0 ? LineOfChar(length - 1) : 0;
    int best = -1, lastOnLine = -1, lineEnd = -1;
    if (wantLine < LaidOutLineCount())
        LayoutLine(wantLine, [&](const TPlaced& c) {
            if (best >= 0) return;
            // CR and LF are laid out with zero width, which marks the line break.
            if (c.Left == c.Right) {  // the line break ends the line
                if (lineEnd < 0) lineEnd = c.Index;
                return;
            }
            lastOnLine = c.Index;
            // A point on a character's left half places the caret before it, on its right half
            // after it; for example, for a character spanning 10..20, x 14 gives its index and x
            // 16 the next one.
            if (p.x < c.Right) best = p.x < (c.Left + c.Right) / 2 ? c.Index : c.Index + 1;
        });
    if (best >= 0) return best;
    // Past a line's last character the caret goes before the line break, or after the last
    // character on the final line; a row below the last character's line gives the end of the
    // text.
    if (lineEnd >= 0) return lineEnd;
    if (lastOnLine >= 0) return lastOnLine + 1;
    return wantLine > lastLine ? length : std::min(length, std::max(0, lineEnd));
}

TPoint TRichEdit::PosFromChar(int index) const {
    // Any index outside 0..length-1, the end position included, gives the top-left origin.
    if (index < 0 || index >= GetTextLen()) return TPoint(2, 1);
    const int lh = std::max(1, LineHeight());
    const int line = LineOfChar(index);
    TPoint result(2, 1);
    LayoutLine(line, [&](const TPlaced& c) {
        if (c.Index == index) result = TPoint(c.Left, 1 + (line - TopLine) * lh);
    });
    return result;
}

void TRichEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        // A left click collapses the selection at the clicked character before the base handler
        // runs.
        SelStart = CharFromPos(TPoint(x, y));
        SelLength = 0;
    }
    TCustomEdit::MouseDown(button, shift, x, y);
}

void TRichEdit::Paint() {
    Canvas->Brush->Style = bsSolid;
    Canvas->Brush->Color = Color;
    Canvas->FillRect(ClientRect());
    Canvas->Brush->Style = bsClear;
    const AnsiString& text = Text.Get();
    const int lh = std::max(1, LineHeight());
    // One TextOut per run of equally formatted characters on a line.
    int runStart = -1, runLine = 0, runX = 0, runFormat = -1;
    AnsiString run;
    auto flush = [&]() {
        if (run.empty()) return;
        const TCharFormat& f = FormatRef(runStart);
        Canvas->Font->Name = f.Name;
        Canvas->Font->Height = f.Height;
        Canvas->Font->Style = f.Style;
        Canvas->Font->Color = f.Color;
        Canvas->TextOut(runX, 1 + (runLine - TopLine) * lh, run);
        run.clear();
        runStart = -1;
    };
    // The lines that reach into the client area: from the one above the top
    // line (its last pixel row shows) down to the bottom edge.
    for (int line = std::max(0, TopLine - 1);
         line < LaidOutLineCount() && 1 + (line - TopLine) * lh < ClientHeight; ++line) {
        LayoutLine(line, [&](const TPlaced& c) {
            // Line breaks and tabs end a run, and the run after a tab starts at its right edge.
            if (c.Left == c.Right || text[c.Byte] == '\t') {
                flush();
                return;
            }
            const int format = c.Index < static_cast<int>(formatOf_.size()) ? formatOf_[c.Index] : -1;
            // A format change starts a new run at the character's own left edge.
            if (runStart >= 0 && format != runFormat) flush();
            if (runStart < 0) {
                runStart = c.Index;
                runLine = line;
                runX = c.Left;
                runFormat = format;
            }
            run.append(text, c.Byte, c.Bytes);
        });
        flush();
    }
}

// ---------------------------------------------------------------- page scrollers

TPageScroller::TPageScroller(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 150, 45); }

// How far the child reaches past the client area along the scroll axis, or 0 when it fits or there
// is no child.
int TPageScroller::MaxPosition() const {
    TWinControl* c = Control;
    if (!c) return 0;
    return Orientation == soHorizontal ? std::max(0, c->Width - ClientWidth)
                                       : std::max(0, c->Height - ClientHeight);
}

bool TPageScroller::PropertyChanging(TPropId id) {
    if (id == TPropId::Position) Position.Pending() = std::clamp(Position.Pending(), 0, MaxPosition());
    return TWinControl::PropertyChanging(id);
}

void TPageScroller::DoPropertyChanged(TPropId id) {
    switch (id) {
    // The new child is watched for destruction and reparented here, and the position is clamped
    // again to its size before placing it.
    case TPropId::Control:
        if (TWinControl* c = Control) {
            FreeNotification(c);
            c->Parent = this;
        }
        Position.SetQuiet(std::clamp(Position.Get(), 0, MaxPosition()));
        PlaceControl();
        return;
    case TPropId::Position:
    case TPropId::Orientation: PlaceControl(); return;
    default: TWinControl::DoPropertyChanged(id);
    }
}

// The child moves back by Position along the scroll axis and stretches to the client area on the
// other axis; for example, a horizontal Position of 30 puts it at Left -30.
void TPageScroller::PlaceControl() {
    TWinControl* c = Control;
    if (!c) return;
    if (Orientation == soHorizontal)
        c->SetBounds(-Position, 0, c->Width, ClientHeight);
    else
        c->SetBounds(0, -Position, ClientWidth, c->Height);
}

void TPageScroller::Notification(TComponent* component, TOperation operation) {
    // Forgets a destroyed child without placing anything.
    if (operation == opRemove && component == Control.Get()) Control.SetQuiet(nullptr);
    TWinControl::Notification(component, operation);
}
