// The drawing control's popup menus (editing commands; the head-end
// terminal's line count) and its port hints.
#include <algorithm>

#include "cells/head_end.h"
#include "core/reporter.h"
#include "document/copy_buffer.h"
#include "document/project.h"
#include "document/undo.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "view/draw_window.h"

namespace {
// Number of entries in the line-count popup; the counts offered run from 1 to this value.
constexpr int32_t LineCounts = 20;
// The hint window stays while the mouse is this close to it.
constexpr int HintReach = 10;
// Room the hint keeps around its text, and beside it for its scroll bar.
constexpr int HintTextMargin = 6;
// Width added to the hint for its vertical scroll bar, only when the report is taller than the
// control.
constexpr int HintBarRoom = 16;
}  // namespace

// ---- Popups ----

void TDrawWindow::BuildPopups() {
    // One item per count; its Tag holds the count so ContextPopup can check the entry equal to the
    // head end's current count.
    for (int32_t n = 1; n <= LineCounts; ++n) {
        auto* item = new TMenuItem(LinesPopup);
        item->Caption = IntToStr(n) + (n == 1 ? " linea" : " linee");
        item->Tag = n;
        // n is captured by value, so each item sets its own count.
        item->OnClick = [this, n](TObject*) { SetLineCount(n); };
        LinesPopup->Items->Add(item);
    }
    // Every edit item is created with EditPopup as owner. A null fn leaves OnClick unset, which
    // the separator and the "rotated" parent item rely on.
    auto add = [this](TMenuItem* parent, const char* caption, std::function<void()> fn) {
        auto* item = new TMenuItem(EditPopup);
        item->Caption = caption;
        if (fn) item->OnClick = [fn](TObject*) { fn(); };
        parent->Add(item);
        return item;
    };
    TMenuItem* root = EditPopup->Items;
    ItemCopyData = add(root, "Copia dati", [this] { CopyDataClick(); });
    // The flag passed to CopyDataToSameKind is the only difference between this item (0) and the
    // next one (1).
    ItemCopyTo = add(root, "Copia su ...", [this] { CopyToClick(0); });
    ItemCopyToAll = add(root, "Copia su tutti", [this] { CopyToClick(1); });
    ItemUndo = add(root, "&Annulla", [this] { UndoClick(); });
    ItemSeparator = add(root, "-", nullptr);
    ItemCut = add(root, "&Taglia", [this] { CutClick(); });
    ItemCopy = add(root, "&Copia", [this] { CopyClick(); });
    ItemPaste = add(root, "&Incolla", [this] { PasteClick(TPasteKind::Plain); });
    ItemPasteMirrored = add(root, "Incolla &speculare", [this] { PasteClick(TPasteKind::Mirrored); });
    // No handler here: the three child items carry the angles.
    ItemPasteRotated = add(root, "Incolla &ruotato", nullptr);
    add(ItemPasteRotated, "90°", [this] { PasteClick(TPasteKind::Rotated90); });
    add(ItemPasteRotated, "180°", [this] { PasteClick(TPasteKind::Rotated180); });
    add(ItemPasteRotated, "270°", [this] { PasteClick(TPasteKind::Rotated270); });
    ItemDelete = add(root, "&Elimina", [this] { DeleteClick(); });
}

// handled is set first, so it is reported as handled on every path, including a click that misses
// the grid.
void TDrawWindow::ContextPopup(TPoint at, bool& handled) {
    handled = true;
    if (!grid_ || !Locate(at.x, at.y)) return;
    // Remembered so that a command chosen from the popup works on the clicked square, which
    // CommandSquare reads, rather than on the focused one.
    PopupColumn = MouseInfo.Column;
    PopupRow = MouseInfo.Row;
    PopupCell = MouseInfo.Cell;
    const TPoint screen = ClientToScreen(at);
    auto* head = dynamic_cast<TTesta*>(grid_->CellAt(PopupColumn, PopupRow));
    // Only in step 1, and only over a head-end cell, does the line-count menu open; everything
    // else opens the edit menu.
    if (Step() == 1 && head) {
        const int32_t count = head->NumThroughOutputs;
        for (int i = 0; i < LinesPopup->Items->Count(); ++i)
            LinesPopup->Items->Items[i]->Checked = LinesPopup->Items->Items[i]->Tag == count;
        LinesPopup->PopupComponent = this;
        LinesPopup->Popup(screen.x, screen.y);
    } else {
        EditPopup->PopupComponent = this;
        EditPopup->Popup(screen.x, screen.y);
    }
    // The chosen item has run: the same commands from the main menu work on
    // the focused square.
    PopupColumn = PopupRow = -1;
    // With the column and row at -1, CommandSquare falls back to Col and Row.
    PopupCell = nullptr;
}

// Gives the square a command works on: the one the popup was opened on while that is set and
// inside the grid, otherwise the focused square. The popup's remembered cell is handed out only if
// StandsAt confirms it still stands there; otherwise the cell is null, so a cell removed meanwhile
// is never used.
void TDrawWindow::CommandSquare(int32_t& column, int32_t& row, TCella*& cell) const {
    if (grid_ && grid_->Inside(PopupColumn, PopupRow)) {
        column = PopupColumn;
        row = PopupRow;
        cell = StandsAt(PopupCell, column, row) ? PopupCell : nullptr;
        return;
    }
    column = Col;
    row = Row;
    cell = grid_ ? grid_->CellAt(column, row) : nullptr;
}

// A block needs non-negative corners and must not be inverted. A network grid refuses a block
// touching row 0, and a head-end grid refuses one touching its last row. For example, with 30
// rows, a head-end block whose Bottom is 29 is not usable.
bool TDrawWindow::BlockUsable() const {
    if (!grid_) return false;
    const TGridRect b = Selection;
    if (b.Left < 0 || b.Top < 0 || b.Right < b.Left || b.Bottom < b.Top) return false;
    if (grid_->Kind == GridNetwork && b.Top == 0) return false;
    if (grid_->Kind == GridHeadEnd && b.Bottom == grid_->Rows - 1) return false;
    return true;
}

// The block commands (cut, copy, delete) are offered when there is a usable block or at least one
// selected sign.
bool TDrawWindow::BlockCommandsOffered() const { return BlockUsable() || !SelectedSigns.Empty(); }

// With signs selected, a one-square selection (the focus alone) means the command takes only the
// signs. A selection of two or more squares takes the cells too. For example, Left=Right=3 and
// Top=Bottom=5 gives false.
bool TDrawWindow::CommandsTakeCells() const {
    if (SelectedSigns.Empty()) return true;
    const TGridRect b = Selection;
    return b.Right > b.Left || b.Bottom > b.Top;
}

namespace {
// A block of no square: a command on the selected signs alone.
constexpr TCellRect NoSquares{0, 0, -1, -1};
}  // namespace

// TCellRect takes its corners as Top, Left, Bottom, Right, so the grid rectangle's fields are
// reordered here.
TCellRect TDrawWindow::SelectedBlock() const {
    const TGridRect b = Selection;
    return TCellRect{b.Top, b.Left, b.Bottom, b.Right};
}

// Runs as EditPopup opens. In step 1 the editor is closed and the editing items are shown; in any
// other step only the three data items are shown.
void TDrawWindow::EditPopupOpening() {
    const bool drawing = Step() == 1;
    if (drawing) HideEditor();
    for (TMenuItem* item : {ItemCopyData, ItemCopyTo, ItemCopyToAll}) item->Visible = !drawing;
    for (TMenuItem* item : {ItemUndo, ItemSeparator, ItemCut, ItemCopy, ItemPaste, ItemPasteMirrored,
                            ItemPasteRotated, ItemDelete})
        item->Visible = drawing;
    ItemUndo->Caption = UndoCaption();
    ItemUndo->Enabled = !UndoEmpty();
    const bool usable = BlockUsable();
    const bool blockCommands = BlockCommandsOffered();
    // Pasting needs a usable cell block, not just selected signs, and a non-empty copy buffer.
    const bool pastes = blockCommands && usable && !CopyBufferEmpty();
    for (TMenuItem* item : {ItemCut, ItemCopy, ItemDelete}) item->Enabled = blockCommands;
    for (TMenuItem* item : {ItemPaste, ItemPasteMirrored, ItemPasteRotated}) item->Enabled = pastes;
}

// The head end is looked up again at the command square rather than taken from the popup's stored
// cell.
void TDrawWindow::SetLineCount(int32_t count) {
    if (!grid_) return;
    int32_t column, row;
    TCella* cell;
    CommandSquare(column, row, cell);
    auto* head = dynamic_cast<TTesta*>(grid_->CellAt(column, row));
    if (!head || head->NumThroughOutputs == count) return;
    head->SetLineCount(count);
    // The grid is marked modified only if the head end actually took the count; if SetLineCount
    // left it unchanged, nothing is marked.
    if (head->NumThroughOutputs == count) grid_->SetModified(ModAll);
}

void TDrawWindow::CopyDataClick() {
    int32_t column, row;
    TCella* cell;
    CommandSquare(column, row, cell);
    // An empty square, or a cell that has gone, makes the command do nothing.
    if (cell) cell->StoreAsLastUsed();
}

void TDrawWindow::CopyToClick(uint8_t flag) {
    int32_t column, row;
    TCella* cell;
    CommandSquare(column, row, cell);
    if (cell) cell->CopyDataToSameKind(flag);
}

// The signs lying in the block leave the selection before the block goes.
void TDrawWindow::UnselectSignsIn(const TCellRect& block) {
    // The matches are gathered first because UnselectSign removes entries from SelectedSigns, the
    // list being walked.
    std::vector<TSegnoGrafico*> inside;
    for (TSegnoGrafico* sign : SelectedSigns)
        if (sign->HitTest(block.Top, block.Left, block.Bottom, block.Right)) inside.push_back(sign);
    for (TSegnoGrafico* sign : inside) UnselectSign(sign);
}

// The selected signs go wherever they lie, with the cells and signs of the
// selected block when the command takes the block: what the person sees
// marked is what goes.
void TDrawWindow::DeleteClick() {
    if (!grid_) return;
    // NoSquares has Bottom and Right below Top and Left, so DeleteRect gets a block of no squares
    // and removes only the listed signs.
    const TCellRect block = CommandsTakeCells() ? SelectedBlock() : NoSquares;
    // Copied before ClearSignSelection empties the selection, so DeleteRect still receives every
    // selected sign.
    const std::vector<TSegnoGrafico*> selected(SelectedSigns.begin(), SelectedSigns.end());
    ClearSignSelection();
    grid_->DeleteRect(block, true, CaptionDelete, selected);
}

void TDrawWindow::KeyDown(WORD& key, TShiftState shift) {
    // Only a bare Delete in step 1 with no sign interaction going on. The key is zeroed even when
    // nothing is offered, so the base grid never acts on it.
    if (key == VK_DELETE && shift.Empty() && grid_ && Step() == 1 && SignMode == SignIdle) {
        if (BlockCommandsOffered()) DeleteClick();
        key = 0;
        return;
    }
    TDrawGrid::KeyDown(key, shift);
}

// ---- Hints ----

TCella* TDrawWindow::NamedCell(TCella* square, TInfoMousePos& position) {
    // Ports start at -1 and the name empty, so a cell whose GetPortName names no port leaves a
    // hint with no port.
    position.Input = position.TapOutput = position.ThroughOutput = -1;
    position.PortName = AnsiString();
    if (!square) return nullptr;
    position.Cell = square;
    square->GetPortName(position);
    // GetPortName may replace position.Cell with the cell that names the port. If it leaves it
    // null, the square's own cell is used.
    return position.Cell ? position.Cell : square;
}

void TDrawWindow::UpdateHint() {
    if (HintsSuspended || !grid_) return;
    TCella* square = MouseInfo.Cell;
    TInfoMousePos named = MouseInfo;
    TCella* cell = NamedCell(square, named);
    MouseInfo.Input = named.Input;
    MouseInfo.TapOutput = named.TapOutput;
    MouseInfo.ThroughOutput = named.ThroughOutput;
    MouseInfo.PortName = named.PortName;
    const THintPort port{named.Input, named.TapOutput, named.ThroughOutput};
    // While the hint is hidden, the delay runs only while a cell is under the pointer, and it is
    // stopped otherwise.
    if (!HintWindow->Visible) {
        HintDelay->Enabled = false;
        if (cell) {
            RememberHint(square, cell, port);
            HintDelay->Enabled = true;
        }
        return;
    }
    if (cell) {
        // The pieces of one cable name one run: along it the hint stays.
        if (cell == MouseInfo.HintCell && port == hintPort_) return;
        // Another cell or port: the hint of the one left goes, and the new
        // one's shows after the usual delay.
        HideHint();
        RememberHint(square, cell, port);
        HintDelay->Enabled = true;
        return;
    }
    // With no cell under the pointer, the hint stays while the pointer is within HintReach pixels
    // of it. For example, with Left 100 and Width 200, X from 90 to 310 keeps it.
    const TRect near(HintWindow->Left - HintReach, HintWindow->Top - HintReach,
                     HintWindow->Left + HintWindow->Width + HintReach,
                     HintWindow->Top + HintWindow->Height + HintReach);
    if (!near.Contains(TPoint(MouseInfo.X, MouseInfo.Y))) HideHint();
}

// Both cells are kept: ShowHintWindow checks that the square's cell still stands at the remembered
// column and row before writing the named cell's report.
void TDrawWindow::RememberHint(TCella* square, TCella* named, const THintPort& port) {
    MouseInfo.HintCell = named;
    hintSquareCell_ = square;
    hintPort_ = port;
    hintColumn_ = MouseInfo.Column;
    hintRow_ = MouseInfo.Row;
}

void TDrawWindow::ShowHintWindow() {
    // The delay fires once: it is stopped before anything else.
    HintDelay->Enabled = false;
    // The cell may have left the grid since the mouse was over it.
    if (!HintsActive || HintsSuspended || !StandsAt(hintSquareCell_, hintColumn_, hintRow_)) return;
    // The report's rows are written for the port the hint remembers, by the
    // cell the square's cell names now (a cable piece: its run's head).
    TInfoMousePos position = MouseInfo;
    TCella* cell = NamedCell(hintSquareCell_, position);
    if (!cell) return;
    // The remembered port overrides whatever NamedCell found now, and Cell goes back to the
    // square's cell.
    position.Input = hintPort_.Input;
    position.TapOutput = hintPort_.TapOutput;
    position.ThroughOutput = hintPort_.ThroughOutput;
    position.Cell = hintSquareCell_;
    HintWindow->Lines->Clear();
    if (!position.PortName.empty()) HintWindow->Lines->Add(position.PortName);
    cell->WriteReport(HintWindow, position);

    // Sized to its text as the hint lays it out (its own line pitch and tab
    // stops), below and right of the pointer, inside the control. A report
    // taller than the control keeps to it and scrolls: the bar shows, and the
    // wheel over the hint moves its lines.
    const int clientW = ClientWidth, clientH = ClientHeight;
    // At least one line is counted. For example, 12 lines at 14 pixels give 168 + 6 = 174; in a
    // control 150 pixels high the hint scrolls, gains 16 pixels of width, and is cut to 150 pixels
    // high.
    const int lines = std::max(1, HintWindow->LineCount());
    int height = lines * HintWindow->LineHeight() + HintTextMargin;
    const bool scrolls = height > clientH;
    HintWindow->ScrollBars = scrolls ? ssVertical : ssNone;
    HintWindow->TopLine = 0;
    int width = HintWindow->ContentWidth() + HintTextMargin + (scrolls ? HintBarRoom : 0);
    width = std::min(width, std::max(1, clientW));
    height = std::min(height, std::max(1, clientH));
    // The hint is placed 12 pixels right of and 16 below the pointer. Where that would pass the
    // control's right or bottom edge, it is pulled back, but never past 0.
    int x = MouseInfo.X + 12, y = MouseInfo.Y + 16;
    if (x + width > clientW) x = std::max(0, clientW - width);
    if (y + height > clientH) y = std::max(0, clientH - height);
    HintWindow->SetBounds(x, y, width, height);
    int c0, r0, c1, r1;
    // HintArea records the squares under the hint so HideHint can repaint them. A corner outside
    // the cells gives -1 and falls back to the visible edge.
    MouseToCell(HintWindow->Left, HintWindow->Top, c0, r0);
    MouseToCell(HintWindow->Left + HintWindow->Width - 1, HintWindow->Top + HintWindow->Height - 1, c1, r1);
    if (c0 < 0) c0 = LeftCol;
    if (r0 < 0) r0 = TopRow;
    if (c1 < 0) c1 = std::min(ColCount - 1, LeftCol + VisibleColCount());
    if (r1 < 0) r1 = std::min(RowCount - 1, TopRow + VisibleRowCount());
    HintArea = TRect(c0, r0, c1, r1);
    HintWindow->Visible = true;
    HintWindow->BringToFront();
}

// Polled by HintWatch every second: it hides the hint once the cursor is over neither the hint nor
// the control.
void TDrawWindow::HintWatchTick() {
    if (!HintWindow->Visible) return;
    const TPoint at = ScreenToClient(Screen->CursorPos());
    const bool overHint = HintWindow->BoundsRect().Contains(at);
    const bool overControl = ClientRect().Contains(at);
    if (!overHint && !overControl) HideHint();
}

void TDrawWindow::HideHint() {
    // A pending delay is stopped even when no hint is showing.
    HintDelay->Enabled = false;
    if (!HintWindow->Visible) return;
    HintWindow->Visible = false;
    // The squares the hint covered are repainted; the empty rectangle left afterwards repaints
    // nothing next time.
    for (int32_t c = HintArea.Left; c <= HintArea.Right; ++c)
        for (int32_t r = HintArea.Top; r <= HintArea.Bottom; ++r) RepaintCell(c, r);
    HintArea = TRect(0, 0, -1, -1);
}

// Scrolling moves the drawing under the hint, so the hint goes.
void TDrawWindow::ScrolledTopLeft() { HideHint(); }

// ---- The grid's undo list and copy buffer ----

AnsiString TDrawWindow::UndoCaption() const { return grid_ ? grid_->UndoList->GetMenuCaption() : "&Annulla"; }
// With no grid, both the undo list and the copy buffer count as empty, which disables Undo and the
// pastes.
bool TDrawWindow::UndoEmpty() const { return !grid_ || grid_->UndoList->Empty(); }
bool TDrawWindow::CopyBufferEmpty() const {
    return !grid_ || !grid_->CopyBuffer || grid_->CopyBuffer->Empty();
}
void TDrawWindow::UndoClick() {
    if (grid_) grid_->UndoList->Undo();
}
void TDrawWindow::CopyClick() {
    if (!grid_) return;
    // Takes the same choice DeleteClick makes: the block with its cells, or the selected signs
    // alone.
    if (CommandsTakeCells())
        grid_->CopyBuffer->Copy(grid_, SelectedBlock());
    else
        grid_->CopyBuffer->CopySigns(grid_,
                                     std::vector<TSegnoGrafico*>(SelectedSigns.begin(), SelectedSigns.end()));
}
void TDrawWindow::CutClick() {
    if (!grid_) return;
    // Decided before copying, with the same test CopyClick applies, so the copy and the deletion
    // agree.
    const bool cells = CommandsTakeCells();
    CopyClick();
    if (!cells) {
        const std::vector<TSegnoGrafico*> selected(SelectedSigns.begin(), SelectedSigns.end());
        ClearSignSelection();
        grid_->DeleteRect(NoSquares, true, CaptionCut, selected);
        return;
    }
    const TCellRect block = SelectedBlock();
    // The signs in the block leave the selection first, as they go with it.
    UnselectSignsIn(block);
    grid_->DeleteRect(block, true, CaptionCut);
}
void TDrawWindow::PasteClick(TPasteKind kind) {
    int32_t column, row;
    TCella* cell;
    CommandSquare(column, row, cell);
    if (!grid_ || !grid_->Inside(column, row)) return;
    // The selection shrinks to the pasted-at square.
    Selection = TGridRect{column, row, column, row};
    PasteAt(kind, column, row);
}
void TDrawWindow::PasteAt(TPasteKind kind, int32_t column, int32_t row) {
    if (!grid_ || !grid_->Inside(column, row)) return;
    TBufferCopia& buffer = *grid_->CopyBuffer;
    TBufferCopia::TPasteOutcome outcome;
    switch (kind) {
    case TPasteKind::Plain: outcome = buffer.Paste(grid_, column, row, true); break;
    case TPasteKind::Mirrored: outcome = buffer.PasteMirrored(grid_, column, row, true); break;
    case TPasteKind::Rotated90: outcome = buffer.PasteRotated90(grid_, column, row, true); break;
    case TPasteKind::Rotated180: outcome = buffer.PasteRotated180(grid_, column, row, true); break;
    case TPasteKind::Rotated270: outcome = buffer.PasteRotated270(grid_, column, row, true); break;
    }
    // Nothing is said when the paste was done, or when there is no Application to show a message.
    if (outcome.Done() || !Application) return;
    AnsiString text = "Il blocco non è stato incollato: ";
    // Two refusals are told apart: the block would leave the grid, or a named component cannot
    // take the mirroring or the rotation.
    if (outcome.Refusal == TBufferCopia::TRefusal::OutsideGrid)
        text += "in questa posizione uscirebbe dallo schema.";
    else
        text += "il componente " + outcome.Cell +
                (kind == TPasteKind::Mirrored ? " non si può specchiare." : " non si può ruotare così.");
    Application->MessageBox(text, ApplicationTitle, MB_OK | MB_ICONWARNING);
}
