/*
 * Runs the custom-component editor: a maximized form with a "Struttura" page holding the circuit
 * and a "Disegno" page holding the symbol, each a member grid shown in turn in one drawing
 * control. The symbol grid has a frame of one square around the symbol, and the entry and exit
 * anchors stand on that frame; LoadDrawing builds it from a symbol and its port tables, and
 * StoreDrawing takes it apart again. While the form lives it borrows the main window's component
 * palette and codes panel, and gives them back on close or destruction. The "Avanti" button
 * analyses and numbers the structure before passing to a second step without the panels.
 * EditCustomCellStructure drives the whole round trip for one custom cell, with TCambiaDimensioni
 * asking for a new symbol size.
 */
#include "dialogs/custom_editor.h"

#include <algorithm>
#include <memory>

#include "cells/anchors.h"
#include "core/control_builders.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/reporter.h"
#include "dialogs/codes_palette.h"
#include "cells/component_data.h"
#include "dialogs/component_palette.h"
#include "document/circuit_errors.h"
#include "document/copy_buffer.h"
#include "platform/application.h"
#include "platform/sysutils.h"
#include "view/draw_window.h"

namespace {

// Shown by the size dialog when either field is no whole number or lies outside the caller's
// bounds.
constexpr const char* ParameterError = "Errore nei parametri.";

// Set through SetPanelLender; while it is null the editor opens with no palette and no codes
// panel.
TPanelLender PanelLender = nullptr;

// Borders of the symbol, as the port records name them.
enum : uint8_t { BorderTop = 0, BorderRight = 1, BorderBottom = 2, BorderLeft = 3 };

// The editor square of a port standing on a border, from its record's square
// in symbol coordinates.
void BorderSquare(const TPuntoPorta& p, uint8_t border, int32_t& column, int32_t& row) {
    // Example: a top-border record at column 2 goes to editor square (3, 0), since the frame
    // shifts symbol squares by one; a right-border record at column 4, row 1 (its Column naming
    // the symbol's last column) goes to (6, 2), the frame column beyond it.
    switch (border) {
    case BorderTop:
        column = p.Column + 1;
        row = 0;
        break;
    case BorderRight:
        column = p.Column + 2;
        row = p.Row + 1;
        break;
    case BorderBottom:
        column = p.Column + 1;
        row = p.Row + 2;
        break;
    default:
        column = 0;
        row = p.Row + 1;
        break;
    }
}

// An entry stands on the border its side names; an exit's side is the
// border opposite the one it stands on.
uint8_t BorderOf(uint8_t side, bool exit) { return static_cast<uint8_t>(exit ? (side + 2) % 4 : side % 4); }

// Holds only where the cell's own position is the square asked about, so a cell found from any
// other square is not taken as an anchor there.
bool IsAnchorAt(const TCella* cell, int32_t column, int32_t row) {
    return cell && cell->Kind == KindAnchor && cell->Column == column && cell->Row == row;
}

// The border a square of an editor grid lies on, or -1 inside it and in the
// corners, which belong to no border.
int BorderAt(const TGridData& grid, int32_t column, int32_t row) {
    // Example: on a 6 x 5 grid, squares (0, 1) to (0, 3) are the left border and (5, 1) to (5, 3)
    // the right one, while (0, 0) and (5, 4) are corners and give -1.
    const int32_t lastColumn = grid.Columns - 1, lastRow = grid.Rows - 1;
    const bool innerRow = row >= 1 && row < lastRow;
    const bool innerColumn = column >= 1 && column < lastColumn;
    if (column == 0 && innerRow) return BorderLeft;
    if (column == lastColumn && innerRow) return BorderRight;
    if (row == 0 && innerColumn) return BorderTop;
    if (row == lastRow && innerColumn) return BorderBottom;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- TCambiaDimensioni

TCambiaDimensioni::TCambiaDimensioni(TComponent* owner) : TForm(owner) {
    Caption = ApplicationTitle;
    BorderStyle = bsDialog;
    Position = poMainFormCenter;
    SetBounds(0, 0, 200, 150);
    LabelColonne = MakeControl<TLabel>(this, this, 16, 20, 60, 16);
    LabelColonne->Caption = "Colonne";
    EColonne = MakeControl<TEdit>(this, this, 88, 16, 81, 21);
    LabelRighe = MakeControl<TLabel>(this, this, 16, 52, 60, 16);
    LabelRighe->Caption = "Righe";
    ERighe = MakeControl<TEdit>(this, this, 88, 48, 81, 21);
    BOk = MakeControl<TButton>(this, this, 16, 84, 75, 25);
    BOk->Caption = "Ok";
    BOk->Default = true;
    BOk->OnClick = Handler(this, &TCambiaDimensioni::BOkClick);
    BAnnulla = MakeControl<TButton>(this, this, 96, 84, 75, 25);
    BAnnulla->Caption = "Annulla";
    BAnnulla->Cancel = true;
    BAnnulla->OnClick = Handler(this, &TCambiaDimensioni::BAnnullaClick);
    // The sizes the caller allows, set before the form shows.
    OnShow = [this](TObject*) {
        // The bounds are read when the form shows, so the caller may set MinColumns, MaxColumns,
        // MinRows and MaxRows after construction; a minimum below 1 counts as 1.
        EColonne->Holds(TNumberRule::Whole(std::max<int32_t>(1, MinColumns), MaxColumns), "Colonne");
        ERighe->Holds(TNumberRule::Whole(std::max<int32_t>(1, MinRows), MaxRows), "Righe");
    };
}

void TCambiaDimensioni::BOkClick(TObject*) {
    int columns = 0, rows = 0;
    // A text that is no whole number is a wrong parameter like any other.
    const bool read = TryStrToInt(EColonne->Text, columns) && TryStrToInt(ERighe->Text, rows);
    // On failure ModalResult stays unset, so the dialog stays open with the values still in the
    // fields for correcting.
    if (read && columns > 0 && columns <= MaxColumns && rows > 0 && rows <= MaxRows &&
        columns >= MinColumns && rows >= MinRows) {
        Columns = columns;
        Rows = rows;
        ModalResult = 1;
        return;
    }
    Application->MessageBox(ParameterError, ApplicationTitle, MB_OK | MB_ICONINFORMATION);
}

// 2 is the cancel result; the callers only act on 1.
void TCambiaDimensioni::BAnnullaClick(TObject*) { ModalResult = 2; }

// ---------------------------------------------------------------- TDatiCellaCustom

void SetPanelLender(TPanelLender lender) { PanelLender = lender; }

TDatiCellaCustom::TDatiCellaCustom(TComponent* owner) : TForm(owner) {
    Caption = AnsiString(ApplicationTitle) + " - Definizione componente personalizzato";
    HorzScrollBar->Visible = false;
    VertScrollBar->Visible = false;
    AutoScroll = false;
    SetBounds(0, 0, 1024, 740);
    WindowState = wsMaximized;

    // Three panels: 0 is a fixed 80 pixels, 1 is sized by ArrangeLayout to leave room for the
    // three buttons.
    StatusBar = MakeControl<TStatusBar>(this, this, 0, 0, 400, 21);
    for (int i = 0; i < 3; ++i) StatusBar->Panels->Add();
    StatusBar->Panels->Items[0]->Width = 80;
    // The buttons are created at the origin; ArrangeLayout gives them their place over the status
    // bar's row.
    BAvanti = MakeControl<TButton>(this, this, 0, 0, 100, 21);
    BAvanti->Caption = NextCaption;
    BAvanti->OnClick = Handler(this, &TDatiCellaCustom::BAvantiClick);
    BAnnulla = MakeControl<TButton>(this, this, 0, 0, 75, 21);
    BAnnulla->Caption = "Annulla";
    BAnnulla->OnClick = Handler(this, &TDatiCellaCustom::BAnnullaClick);
    BOk = MakeControl<TButton>(this, this, 0, 0, 75, 21);
    BOk->Caption = "Ok";
    BOk->OnClick = Handler(this, &TDatiCellaCustom::BOkClick);

    TabControl = MakeControl<TTabControl>(this, this, 0, 0, 400, 300);
    TabControl->OnChange = Handler(this, &TDatiCellaCustom::TabControlChange);
    // AddTab puts "Struttura" first whatever the order of calls, so tab 0 is the structure.
    AddTab(TabStruttura);
    AddTab(TabDisegno);
    TabControl->TabIndex = 0;

    DrawWindow = MakeControl<TDrawWindow>(this, TabControl, 0, 8, 300, 200);
    DrawWindow->GridLineWidth = 0;
    DrawWindow->StatusBar = StatusBar;
    // Without options the drawing control keeps its default square size.
    if (Opzioni) {
        DrawWindow->DefaultColWidth = Opzioni->gridWidth;
        DrawWindow->DefaultRowHeight = Opzioni->gridWidth;
    }

    MainMenu = new TMainMenu(this);
    Visualizza1 = new TMenuItem(MainMenu->Items);
    Visualizza1->Caption = "&Visualizza";
    MainMenu->Items->Add(Visualizza1);
    CambiaDimensioni1 = new TMenuItem(Visualizza1);
    CambiaDimensioni1->Caption = "Cambia dimensioni";
    CambiaDimensioni1->OnClick = Handler(this, &TDatiCellaCustom::CambiaDimensioniClick);
    Visualizza1->Add(CambiaDimensioni1);
    Menu = MainMenu;

    // Both grids start at step 1, the step BAvantiClick reads through Step().
    SymbolGrid.Step = 1;
    StructureGrid.Step = 1;

    // The main window lends its palette and codes panel; they serve this
    // editor's drawing control until they are given back.
    const TLentPanels lent = PanelLender ? PanelLender() : TLentPanels{};
    // The panels are taken only as a pair; otherwise Palette and CodesPanel stay null, and every
    // later use checks them.
    if (lent.Palette && lent.CodesPanel) {
        Palette = lent.Palette;
        CodesPanel = lent.CodesPanel;
        codesParent_ = CodesPanel->Parent;
        paletteParent_ = Palette->Parent;
        paletteWindow_ = Palette->DrawWindow;
        // Saved as a button index, so GiveBackPanels can press it again only when the main
        // window's mode still offers it.
        paletteButton_ = Palette->PressedButtonIndex();
        codesVisible_ = CodesPanel->Visible;
        paletteVisible_ = Palette->Visible;
        givenBack_ = lent.GivenBack;
        lent_ = true;
        CodesPanel->Parent = TabControl;
        Palette->Parent = TabControl;
        Palette->DrawWindow = DrawWindow;
        DrawWindow->Palette = Palette;
        ShowPanels();
    }

    OnShow = Handler(this, &TDatiCellaCustom::FormShow);
    OnResize = Handler(this, &TDatiCellaCustom::FormResize);
    OnClose = Handler(this, &TDatiCellaCustom::FormClose);
}

// GiveBackPanels does nothing here if FormClose already ran it; the grids are detached before the
// member grids themselves are destroyed.
TDatiCellaCustom::~TDatiCellaCustom() {
    GiveBackPanels();
    DrawWindow->DetachGrid(&SymbolGrid);
    DrawWindow->DetachGrid(&StructureGrid);
}

void TDatiCellaCustom::GiveBackPanels() {
    // Clearing the flag first makes every later call a no-op, so the panels are given back exactly
    // once.
    if (!lent_) return;
    lent_ = false;
    // The palette is pointed back at the main drawing control before its parent and visibility
    // change, and the callback runs last, when the state is whole again.
    DrawWindow->Palette = nullptr;
    Palette->DrawWindow = paletteWindow_;
    Palette->Parent = paletteParent_;
    CodesPanel->Parent = codesParent_;
    Palette->Visible = paletteVisible_;
    CodesPanel->Visible = codesVisible_;
    // The palette offers again the tools of the page the main window shows.
    if (paletteWindow_ && paletteWindow_->Grid())
        Palette->ShowMode(paletteWindow_->Grid()->Kind == GridNetwork ? 1 : 0);
    // A tool chosen in the editor served the editor's grids: the main
    // window's drawing gets back the tool it had (the arrow when that is no
    // longer offered), so that its next click or double click does there
    // what it did before the editor opened.
    Palette->PressOffered(paletteButton_);
    if (givenBack_) givenBack_();
}

void TDatiCellaCustom::ShowPanels() {
    if (!lent_) return;
    // The circuit is drawn with nothing else: the editor shows both panels
    // whether or not the main window shows them, and leaves the main
    // window's display options as they are.
    Palette->Visible = true;
    CodesPanel->Visible = true;
}

// ---------------------------------------------------------------- grids in and out

void TDatiCellaCustom::LoadDrawing(TGridData& symbol, const std::vector<TPuntoPorta>& entries,
                                   const std::vector<TPuntoPorta>& exits, int32_t inputs, int32_t outputs) {
    // The sign selection belongs to the grid about to be cleared, so it is dropped first.
    DrawWindow->ClearSignSelection();
    SymbolGrid.Clear();
    // Two more columns and rows give the one-square frame on which the anchors stand; the symbol
    // is pasted at (1, 1) inside it.
    SymbolGrid.Resize(symbol.Columns + 2, symbol.Rows + 2);
    TBufferCopia buffer;
    buffer.Copy(&symbol, symbol.GetFullArea());
    buffer.PasteWhatFits(&SymbolGrid, 1, 1);
    auto place = [this](const std::vector<TPuntoPorta>& table, int32_t count, bool exit) {
        // Only the first count records are placed, and never more than the table holds.
        for (int32_t i = 0; i < count && i < static_cast<int32_t>(table.size()); ++i) {
            const TPuntoPorta& p = table[static_cast<size_t>(i)];
            int32_t column = 0, row = 0;
            BorderSquare(p, BorderOf(p.Side, exit), column, row);
            std::unique_ptr<TCella> anchor;
            if (exit)
                anchor = std::make_unique<TAncoraO>(&SymbolGrid, p.Side, 0, column, row);
            else
                anchor = std::make_unique<TAncoraI>(&SymbolGrid, p.Side, 0, column, row);
            // Each anchor's code is its 1-based record index, which StoreDrawing reads back
            // through AnchorNumber to find the record it writes.
            anchor->Code = IntToStr(i + 1);
            SymbolGrid.InsertCell(std::move(anchor), false, 0);
        }
    };
    place(entries, inputs, false);
    place(exits, outputs, true);
    // Setting the shown grid again makes the control take its new size.
    if (DrawWindow->Grid() == &SymbolGrid) DrawWindow->SetGrid(&SymbolGrid);
}

void TDatiCellaCustom::LoadStructure(TGridData& structure) {
    DrawWindow->ClearSignSelection();
    const int32_t step = StructureGrid.Step;
    // CopyTo brings the other grid's step along, so the editor's own step is saved before and put
    // back after.
    structure.CopyTo(StructureGrid);
    StructureGrid.Step = step;
    // The view opens on the circuit, wherever on the grid it was drawn: a
    // view of empty squares would pass for a structure with nothing in it.
    const TCellRect used = StructureGrid.GetUsedArea();
    // An empty grid gives a used area with Left above Right or Top above Bottom.
    const bool drawn = used.Left <= used.Right && used.Top <= used.Bottom;
    if (drawn) {
        // One square of margin: a circuit starting at column 10, row 3 opens with column 9, row 2
        // at the top left.
        StructureGrid.SavedLeft = std::max(0, used.Left - 1);
        StructureGrid.SavedTop = std::max(0, used.Top - 1);
    }
    if (DrawWindow->Grid() == &StructureGrid) {
        // Shown already: the view keeps its own place, and takes the circuit's after.
        DrawWindow->SetGrid(&StructureGrid);
        if (drawn) {
            DrawWindow->LeftCol = StructureGrid.SavedLeft;
            DrawWindow->TopRow = StructureGrid.SavedTop;
        }
    }
}

void TDatiCellaCustom::StoreDrawing(TGridData& symbol, std::vector<TPuntoPorta>& entries,
                                    std::vector<TPuntoPorta>& exits) {
    // The symbol takes the size of the frame's inner area, and the inner squares go back to column
    // 0, row 0.
    const int32_t columns = SymbolColumns(), rows = SymbolRows();
    symbol.Clear();
    symbol.Resize(columns, rows);
    TBufferCopia buffer;
    buffer.Copy(&SymbolGrid, TCellRect{1, 1, rows, columns});
    buffer.PasteWhatFits(&symbol, 0, 0);
    // Only records that an anchor on the frame names are overwritten; every other record in
    // entries and exits keeps the value it had, and the tables never change size.
    for (int32_t c = 0; c < SymbolGrid.Columns; ++c)
        for (int32_t r = 0; r < SymbolGrid.Rows; ++r) {
            TCella* cell = SymbolGrid.CellAt(c, r);
            if (!IsAnchorAt(cell, c, r)) continue;
            const int border = BorderAt(SymbolGrid, c, r);
            const bool exit = cell->TypeCode == CodeExitAnchor;
            std::vector<TPuntoPorta>& table = exit ? exits : entries;
            const int32_t n = AnchorNumber(*cell);
            // An anchor in a corner, or with a number outside 1 to the table's size, leaves no
            // record.
            if (border < 0 || n < 1 || n > static_cast<int32_t>(table.size())) continue;
            TPuntoPorta p;
            switch (border) {
            case BorderLeft: p = {0, r - 1, BorderLeft}; break;
            case BorderRight: p = {c - 2, r - 1, BorderRight}; break;
            case BorderTop: p = {c - 1, 0, BorderTop}; break;
            default: p = {c - 1, r - 2, BorderBottom}; break;
            }
            // The brace values set a border as the side; this line replaces it with the side the
            // record stores, which for an exit is the opposite border, so BorderOf in LoadDrawing
            // puts the anchor back where it was.
            p.Side = BorderOf(static_cast<uint8_t>(border), exit);
            table[static_cast<size_t>(n - 1)] = p;
        }
}

void TDatiCellaCustom::StoreStructure(TGridData& structure) { StructureGrid.CopyTo(structure); }

// ---------------------------------------------------------------- symbol size

void TDatiCellaCustom::MinimumSymbolSize(int32_t& columns, int32_t& rows) const {
    // Never less than 1 x 1, even for an empty symbol.
    columns = 1;
    rows = 1;
    for (int32_t c = 0; c < SymbolGrid.Columns; ++c)
        for (int32_t r = 0; r < SymbolGrid.Rows; ++r) {
            const TCella* cell = SymbolGrid.CellAt(c, r);
            const bool drawn = (cell && cell->Kind != KindAnchor) || !SymbolGrid.SignsAt(c, r).empty();
            const int border = BorderAt(SymbolGrid, c, r);
            // Inside means off the frame: inner square c is symbol column c - 1, so the symbol
            // needs at least c columns to keep it.
            const bool inside = c > 0 && r > 0 && c < SymbolGrid.Columns - 1 && r < SymbolGrid.Rows - 1;
            // Example: a sign at editor square (4, 2) needs a symbol of at least 4 columns and 2
            // rows.
            if (drawn && inside) {
                columns = std::max(columns, c);
                rows = std::max(rows, r);
            }
            // An anchor on the top or bottom border fixes the least column count by its column,
            // one on the left or right border the least row count by its row; an anchor's place
            // along its own border never limits the size.
            if (!cell || cell->Kind != KindAnchor || border < 0) continue;
            if (border == BorderTop || border == BorderBottom)
                columns = std::max(columns, c);
            else
                rows = std::max(rows, r);
        }
}

bool TDatiCellaCustom::ResizeSymbol(int32_t columns, int32_t rows) {
    int32_t minColumns = 1, minRows = 1;
    MinimumSymbolSize(minColumns, minRows);
    // Sizes below what the drawing and anchors need, or above CustomEditorGridSize, are refused
    // before anything changes.
    if (columns < minColumns || rows < minRows || columns > CustomEditorGridSize ||
        rows > CustomEditorGridSize)
        return false;
    // The same size counts as a success and leaves the grid untouched.
    if (columns == SymbolColumns() && rows == SymbolRows()) return true;
    // The anchors of the right and bottom borders leave the grid while it
    // changes size and come back on the new border.
    struct TMoved {
        std::unique_ptr<TCella> anchor;
        int border;
    };
    std::vector<TMoved> moved;
    // Only the right and bottom anchors move; the left and top ones keep their squares, which
    // MinimumSymbolSize keeps inside the grid.
    for (int32_t c = 0; c < SymbolGrid.Columns; ++c)
        for (int32_t r = 0; r < SymbolGrid.Rows; ++r) {
            TCella* cell = SymbolGrid.CellAt(c, r);
            const int border = BorderAt(SymbolGrid, c, r);
            if (!IsAnchorAt(cell, c, r) || (border != BorderRight && border != BorderBottom)) continue;
            moved.push_back({SymbolGrid.TakeOutCell(cell), border});
        }
    DrawWindow->ClearSignSelection();
    // The sign selection is dropped first because the grid changes under it.
    const bool resized = SymbolGrid.Resize(columns + 2, rows + 2);
    for (TMoved& m : moved) {
        if (!m.anchor) continue;
        // When the resize fails, the anchors go back to the squares they came from.
        if (resized) {
            if (m.border == BorderRight)
                m.anchor->Column = SymbolGrid.Columns - 1;
            else
                m.anchor->Row = SymbolGrid.Rows - 1;
        }
        SymbolGrid.InsertCell(std::move(m.anchor), false, 0);
    }
    if (DrawWindow->Grid() == &SymbolGrid) DrawWindow->SetGrid(&SymbolGrid);
    return resized;
}

// ---------------------------------------------------------------- tabs and layout

void TDatiCellaCustom::AddTab(const AnsiString& name) {
    // A name already present is not added a second time.
    TStringList& tabs = *TabControl->Tabs;
    if (tabs.IndexOf(name) >= 0) return;
    // "Struttura" stands before "Disegno".
    if (name == TabStruttura)
        tabs.Insert(0, name);
    else
        tabs.Add(name);
}

void TDatiCellaCustom::SelectTab(const AnsiString& name) {
    const int index = TabControl->Tabs->IndexOf(name);
    if (index < 0) return;
    TabControl->TabIndex = index;
    ShowCurrentTab();
}

void TDatiCellaCustom::ShowCurrentTab() {
    // Any open in-place editor and the sign selection belong to the page being left.
    DrawWindow->HideEditor();
    DrawWindow->ClearSignSelection();
    const int index = TabControl->TabIndex;
    const bool structure = index >= 0 && TabControl->Tabs->Strings(index) == TabStruttura;
    DrawWindow->SetGrid(structure ? &StructureGrid : &SymbolGrid);
    // Mode 3 offers the palette's structure tools, mode 2 its symbol tools.
    if (Palette) Palette->ShowMode(structure ? 3 : 2);
    ArrangeLayout();
}

void TDatiCellaCustom::ArrangeLayout() {
    const int width = ClientWidth;
    const int height = ClientHeight;
    const int barHeight = StatusBar->Height;
    const int barTop = height - barHeight;
    StatusBar->SetBounds(0, barTop, width, barHeight);
    // The four extra pixels are the two 2-pixel gaps between the three buttons.
    const int buttons = BAvanti->Width + BAnnulla->Width + BOk->Width + 4;
    StatusBar->Panels->Items[0]->Width = 80;
    // The buttons' width and the 80-pixel first panel with 2 pixels to spare are kept free; panel
    // 1 never goes below zero.
    StatusBar->Panels->Items[1]->Width = std::max(0, width - buttons - 82);
    TabControl->SetBounds(0, 0, width, barTop + 2);
    BAvanti->SetBounds(width - BAvanti->Width, barTop + 2, BAvanti->Width, barHeight);
    BAnnulla->SetBounds(BAvanti->Left - 2 - BAnnulla->Width, barTop + 2, BAnnulla->Width, barHeight);
    BOk->SetBounds(BAnnulla->Left - 2 - BOk->Width, barTop + 2, BOk->Width, barHeight);

    const TRect display = TabControl->DisplayRect();
    const bool paletteShown = Palette && Palette->Visible;
    const bool codesShown = CodesPanel && CodesPanel->Visible;
    const int paletteRoom = paletteShown ? Palette->Height + 8 : 0;
    const int codesRoom = codesShown ? CodesPanel->Width : 0;
    // The square size counts the grid line, and is at least 1 so the modulo below has a divisor.
    const int square = std::max(1, DrawWindow->DefaultColWidth + DrawWindow->GridLineWidth);
    const int frameX = DrawWindow->Width - DrawWindow->ClientWidth;
    const int frameY = DrawWindow->Height - DrawWindow->ClientHeight;
    const int roomWidth = std::max(0, display.Width() - codesRoom);
    const int roomHeight = std::max(0, display.Height() - paletteRoom);
    int clientWidth = std::max(0, roomWidth - frameX);
    int clientHeight = std::max(0, roomHeight - frameY);
    // Whole squares only. Example: squares of 20 and 430 pixels of room with a 4-pixel frame give
    // 426, then 420; a grid of 15 columns caps that at 300.
    clientWidth -= clientWidth % square;
    clientHeight -= clientHeight % square;
    clientWidth = std::min(clientWidth, DrawWindow->ColCount * square);
    const bool allRows = clientHeight >= DrawWindow->RowCount * square;
    if (allRows) clientHeight = DrawWindow->RowCount * square;
    const int windowWidth = clientWidth + frameX, windowHeight = clientHeight + frameY;
    // Centred in the room right of the codes panel and below the palette: with 430 pixels of room
    // and a 304-pixel control, 63 pixels go on the left.
    const int left = display.Left + codesRoom + (roomWidth - windowWidth) / 2;
    const int top = display.Top + paletteRoom + (roomHeight - windowHeight) / 2;
    DrawWindow->SetBounds(left, top, windowWidth, windowHeight);
    if (Palette) Palette->SetBounds(display.Left, display.Top, display.Width(), Palette->Height);
    // Beside a control that shows every row the codes panel takes the whole
    // height below the palette; otherwise the control's.
    if (CodesPanel) {
        if (allRows)
            CodesPanel->SetBounds(display.Left, display.Top + paletteRoom, CodesPanel->Width, roomHeight);
        else
            CodesPanel->SetBounds(display.Left, top, CodesPanel->Width, windowHeight);
    }
}

// ---------------------------------------------------------------- analysis errors

void TDatiCellaCustom::CheckStructure(int32_t column, int32_t row, TGridData* grid, int32_t code) {
    // Errors in any other grid are not shown by this editor.
    if (grid != &StructureGrid) return;
    SelectTab(TabStruttura);
    // A square outside the grid gets no mark and no scrolling, but the message still shows.
    if (grid->Inside(column, row)) {
        grid->SetErrorMark(column, row, 1);
        const int visibleColumns = DrawWindow->VisibleColCount();
        const int visibleRows = DrawWindow->VisibleRowCount();
        // Scrolls only when the square is out of view, putting it near the centre and keeping the
        // view within the grid's last columns and rows.
        if (column < DrawWindow->LeftCol || column >= DrawWindow->LeftCol + visibleColumns)
            DrawWindow->LeftCol =
                std::max(0, std::min(column - visibleColumns / 2, grid->Columns - visibleColumns));
        if (row < DrawWindow->TopRow || row >= DrawWindow->TopRow + visibleRows)
            DrawWindow->TopRow = std::max(0, std::min(row - visibleRows / 2, grid->Rows - visibleRows));
        DrawWindow->RepaintCell(column, row);
    }
    // An empty message (an error code without text) shows no box.
    const AnsiString message = CircuitErrorMessage(code);
    if (!message.empty()) Application->MessageBox(message, ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------- events

void TDatiCellaCustom::FormShow(TObject*) { SelectTab(TabStruttura); }

void TDatiCellaCustom::FormResize(TObject*) {
    DrawWindow->BeginUpdate();
    ArrangeLayout();
    DrawWindow->EndUpdate();
}

void TDatiCellaCustom::FormClose(TObject*, TCloseAction&) { GiveBackPanels(); }

void TDatiCellaCustom::TabControlChange(TObject*) { ShowCurrentTab(); }

void TDatiCellaCustom::SetStep(int32_t step) {
    StructureGrid.Step = step;
    SymbolGrid.Step = step;
}

void TDatiCellaCustom::BAvantiClick(TObject*) {
    TGridOptions options = DrawWindow->Options;
    if (Step() == 1) {
        // A failed analysis keeps step 1, showing the pending error, when there is one, at its
        // square on the structure page.
        if (!StructureGrid.Analyse(true)) {
            if (GestoreErrori && GestoreErrori->PendingError()) {
                const TErroreCircuito e = *GestoreErrori->PendingError();
                CheckStructure(e.Column, e.Row, GridOf(e.Grid), e.Kind);
            }
            return;
        }
        // The cells are numbered only after a successful analysis.
        TContatoriCategoria counters{};
        StructureGrid.NumberCells(counters, true);
        BAvanti->Caption = BackCaption;
        SetStep(2);
        const TGridRect sel = DrawWindow->Selection;
        // The selection shrinks to its top-left square.
        DrawWindow->Selection = TGridRect{sel.Left, sel.Top, sel.Left, sel.Top};
        if (Palette) Palette->Visible = false;
        if (CodesPanel) CodesPanel->Visible = false;
        // In step 2 the panels are hidden, so there is no tool and range selection is always on.
        options << goRangeSelect;
    } else {
        BAvanti->Caption = NextCaption;
        SetStep(1);
        // Range selection stays off while a tool is chosen: a press places.
        if (Palette && Palette->CurrentTool() != ToolArrow)
            options >> goRangeSelect;
        else
            options << goRangeSelect;
        ShowPanels();
    }
    // Options and layout are applied after either branch, because the panels' visibility decides
    // the control's room.
    DrawWindow->Options = options;
    ArrangeLayout();
    DrawWindow->Invalidate();
}

void TDatiCellaCustom::BOkClick(TObject*) { ModalResult = 1; }

void TDatiCellaCustom::BAnnullaClick(TObject*) { ModalResult = 2; }

void TDatiCellaCustom::CambiaDimensioniClick(TObject*) {
    TCambiaDimensioni dialog(this);
    dialog.MaxColumns = CustomEditorGridSize;
    dialog.MaxRows = CustomEditorGridSize;
    dialog.Columns = SymbolColumns();
    dialog.Rows = SymbolRows();
    MinimumSymbolSize(dialog.MinColumns, dialog.MinRows);
    // Cancel, or a size the symbol already has, changes nothing.
    if (dialog.ShowModal() != 1) return;
    if (dialog.Columns == SymbolColumns() && dialog.Rows == SymbolRows()) return;
    ResizeSymbol(dialog.Columns, dialog.Rows);
    SelectTab(TabDisegno);
}

// ---------------------------------------------------------------- the data dialog's "Struttura"

void EditCustomCellStructure(TCella& edited) {
    // Any cell that is not a custom cell is left as it is.
    auto* cell = dynamic_cast<TCellaCustom*>(&edited);
    if (!cell) return;
    // The cells edited inside the editor open a data dialog of their own:
    // this one stays as it is under the editor.
    struct TKeep {
        // The destructor puts the global back on every return path, cancel included.
        TDatiComponenti* kept = DatiComponenti;
        ~TKeep() { DatiComponenti = kept; }
    } keep;
    auto fresh = std::make_unique<TDatiComponenti>(nullptr);
    DatiComponenti = fresh.get();
    TDatiCellaCustom editor(nullptr);
    editor.LoadDrawing(GridOf(cell->Drawing), cell->InputPoints, cell->OutputPoints, cell->NumInputs,
                       cell->NumOutputs);
    editor.LoadStructure(GridOf(cell->Structure));
    // On cancel the cell keeps its drawing, ports and structure untouched.
    if (editor.ShowModal() != 1) return;
    editor.StoreDrawing(GridOf(cell->Drawing), cell->InputPoints, cell->OutputPoints);
    editor.StoreStructure(GridOf(cell->Structure));
    // The footprint is the symbol's size.
    cell->FootprintColumns = cell->Drawing->Columns;
    cell->FootprintRows = cell->Drawing->Rows;
    // Runs after the footprint is set, on the stored ports.
    cell->MapAnchors();
}
