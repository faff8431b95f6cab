/*
 * Graphic signs drawn over a grid. Each TSegnoGrafico holds two points in grid pixels, its text,
 * font and pen, and reads, writes, hit-tests and paints itself. TSegniGrafici owns one grid's
 * signs: the order is the chain of Next links, while the storage is a separate vector, and the
 * grid's square index is kept in step (Add enters a sign there, Remove takes it out before
 * unlinking). In a saved block the list reads each sign's kind before the sign reads its own
 * fields, and a block that fails to read leaves the list empty. TListaSegniGrafici is a selection
 * of pointers it does not own, newest first.
 */
#include "document/signs.h"

#include <algorithm>
#include <cmath>

#include "core/file.h"
#include "document/grid.h"
#include "platform/printers.h"

namespace {
constexpr int32_t MaxFontSize = 32767;
}  // namespace

// ---------------------------------------------------------------- TSegnoGrafico

TSegnoGrafico::TSegnoGrafico(TGridData* grid)
    : Grid(grid), Font(std::make_unique<TFont>()), Pen(std::make_unique<TPen>()) {}

TSegnoGrafico::~TSegnoGrafico() = default;

// The copy is built on the same grid and filled by Assign; its Next stays null, so the clone
// belongs to no list until it is added.
std::unique_ptr<TSegnoGrafico> TSegnoGrafico::Clone() const {
    auto copy = std::make_unique<TSegnoGrafico>(Grid);
    Assign(copy.get());
    return copy;
}

// Null or self is ignored. The target keeps its own Font and Pen objects and only their values are
// set. Next is not copied, so the target stays where it is in its list.
void TSegnoGrafico::Assign(TSegnoGrafico* target) const {
    if (!target || target == this) return;
    target->Grid = Grid;
    target->Kind = Kind;
    target->X1 = X1;
    target->Y1 = Y1;
    target->X2 = X2;
    target->Y2 = Y2;
    target->Text = Text;
    target->Font->Color = Font->Color.Get();
    target->Font->Name = Font->Name.Get();
    target->Font->Size = Font->Size.Get();
    target->Font->Style = Font->Style.Get();
    target->Pen->Color = Pen->Color.Get();
    target->Pen->Width = Pen->Width.Get();
    target->Pen->Style = Pen->Style.Get();
}

// The coordinates come in the order y1, y2, x1, x2, as Save writes them. The kind is not read
// here, because TSegniGrafici::Load has already read it to decide whether the block ends.
void TSegnoGrafico::Load(TStream& s, int32_t) {
    Y1 = ReadI32(s);
    Y2 = ReadI32(s);
    X1 = ReadI32(s);
    X2 = ReadI32(s);
    Text = chunked::ReadAnsiString(s, SignTextMax);
    Font->Name = chunked::ReadString(s, SignFontNameSize);
    // Far beyond any size a font is drawn at; a damaged size is held to it, so
    // that the conversion to a character height cannot overflow.
    Font->Size = std::clamp<int32_t>(ReadI32(s), -MaxFontSize, MaxFontSize);
    Font->Color = static_cast<TColor>(ReadI32(s));
    const bool bold = ReadU8(s) != 0;
    const bool italic = ReadU8(s) != 0;
    TFontStyles style;
    if (bold) style << fsBold;
    if (italic) style << fsItalic;
    Font->Style = style;
    Pen->Width = static_cast<int>(ReadI32(s));
    Pen->Color = static_cast<TColor>(ReadI32(s));
    // A style this program does not draw is drawn solid.
    const uint8_t penStyle = ReadU8(s);
    Pen->Style = penStyle <= psInsideFrame ? static_cast<TPenStyle>(penStyle) : psSolid;
}

// The kind is written first, unlike in Load, so that the list's reader can tell a sign from the
// closing tag.
void TSegnoGrafico::Save(TStream& s, int32_t) const {
    WriteI32(s, Kind);
    WriteI32(s, Y1);
    WriteI32(s, Y2);
    WriteI32(s, X1);
    WriteI32(s, X2);
    chunked::WriteAnsiString(s, Text, SignTextMax);
    chunked::WriteString(s, Font->Name.Get(), SignFontNameSize);
    WriteI32(s, Font->Size.Get());
    WriteI32(s, Font->Color.Get());
    WriteU8(s, Font->Style->Contains(fsBold) ? 1 : 0);
    WriteU8(s, Font->Style->Contains(fsItalic) ? 1 : 0);
    WriteI32(s, Pen->Width.Get());
    WriteI32(s, Pen->Color.Get());
    WriteU8(s, static_cast<uint8_t>(Pen->Style.Get()));
}

// The arguments are square indices. Square c covers pixels c*SquarePixels to
// c*SquarePixels+SquarePixels-1, so with 42 to a square, left 2 and right 3 give pixels 84 to 167.
bool TSegnoGrafico::HitTest(int32_t top, int32_t left, int32_t bottom, int32_t right) const {
    // Pixels of the rectangle of squares, in 64 bits so that no coordinate
    // read from a file can overflow them.
    const int64_t L = int64_t{SquarePixels} * left;
    const int64_t R = int64_t{SquarePixels} * right + SquarePixels - 1;
    const int64_t T = int64_t{SquarePixels} * top;
    const int64_t B = int64_t{SquarePixels} * bottom + SquarePixels - 1;
    const int64_t boxLeft = std::min(X1, X2), boxRight = std::max(X1, X2);
    const int64_t boxTop = std::min(Y1, Y2), boxBottom = std::max(Y1, Y2);
    // True when the query rectangle and the sign's ordered bounding box share at least one pixel.
    const bool overlaps = !(L > boxRight || R < boxLeft || T > boxBottom || B < boxTop);
    switch (Kind) {
    case SignLine: {
        // This uses X1 and X2 as they stand, so a line drawn right to left is rejected here
        // whenever the query lies to the right of X2.
        if (T > boxBottom || B < boxTop || L > X2 || R < X1) return false;
        // A vertical or horizontal line only needs to fall inside the query's other range, because
        // the bounding test above already covers its length.
        if (X1 == X2) return L <= X1 && X1 <= R;
        if (Y1 == Y2) return T <= Y1 && Y1 <= B;
        const float dx = static_cast<float>(X2) - static_cast<float>(X1);
        const float dy = static_cast<float>(Y2) - static_cast<float>(Y1);
        // f is zero on the line through (X1,Y1) and (X2,Y2) and has opposite signs on its two
        // sides.
        auto f = [&](int64_t x, int64_t y) {
            return static_cast<float>(x) / dx - static_cast<float>(y) / dy + static_cast<float>(Y1) / dy -
                   static_cast<float>(X1) / dx;
        };
        const float first = f(L, T);
        // The line misses only when all four corners give the same strict sign. A zero at the
        // first corner counts as a hit. For example, with a line (0,0)-(84,84) and square column
        // 1, row 0, f(42,0)=0.5, f(83,0), f(83,41)=42/84 and f(42,41)=1/84 are all positive, so
        // there is no hit.
        return !(first * f(R, T) > 0 && first * f(R, B) > 0 && first * f(L, B) > 0);
    }
    case SignRectangle:
        if (!overlaps) return false;
        // Only the outline of a rectangle is hit: a query lying strictly inside it, touching no
        // edge, misses.
        return !(T > boxTop && B < boxBottom && L > boxLeft && R < boxRight);
    case SignText: return overlaps;
    default: return false;
    }
}

// A line runs from corner 0 to corner 2, that is (X1,Y1) to (X2,Y2). A rectangle is drawn as a
// closed polyline because the placed corners need not be axis-aligned. Widths and sizes are
// rounded after scaling: width 3 at scale 0.5 gives lround(1.5)=2.
void TSegnoGrafico::PaintCorners(TCanvas* canvas, const TPoint (&corners)[4], TPoint textAt, double scale,
                                 double fontScale) const {
    auto setPen = [&] {
        canvas->Pen->Color = Pen->Color.Get();
        canvas->Pen->Style = Pen->Style.Get();
        canvas->Pen->Width = static_cast<int>(std::lround(Pen->Width.Get() * scale));
        canvas->Brush->Style = bsClear;
    };
    switch (Kind) {
    case SignLine:
        setPen();
        canvas->MoveTo(corners[0].x, corners[0].y);
        canvas->LineTo(corners[2].x, corners[2].y);
        break;
    case SignRectangle:
        setPen();
        canvas->Polyline({corners[0], corners[1], corners[2], corners[3], corners[0]});
        break;
    case SignText:
        canvas->Font->Color = Font->Color.Get();
        canvas->Font->Name = Font->Name.Get();
        canvas->Font->Style = Font->Style.Get();
        canvas->Font->Size = static_cast<int>(std::lround(Font->Size.Get() * fontScale));
        canvas->Brush->Style = bsClear;
        canvas->TextOut(textAt.x, textAt.y, Text);
        break;
    default: break;
    }
}

// Points are handed to place in squares, so X1=63 becomes 1.5. The text position is the least x
// and the least y over the four placed corners, which keeps the text at the top left even when
// placing flips the box.
void TSegnoGrafico::PaintPlaced(TCanvas* canvas, const TSignPlacement& place, double scale) const {
    if (!canvas || !place) return;
    auto at = [&](int32_t x, int32_t y) {
        return place(static_cast<double>(x) / SquarePixels, static_cast<double>(y) / SquarePixels);
    };
    const TPoint corners[4] = {at(X1, Y1), at(X1, Y2), at(X2, Y2), at(X2, Y1)};
    TPoint textAt = corners[0];
    for (const TPoint& p : corners) {
        textAt.x = std::min(textAt.x, p.x);
        textAt.y = std::min(textAt.y, p.y);
    }
    PaintCorners(canvas, corners, textAt, scale, scale);
}

// Points are rounded to whole pixels. The canvas keeps the pen and brush left here, because
// nothing is restored afterwards.
void TSegnoGrafico::Paint(TCanvas* canvas, double originX, double originY, double scale,
                          double fontScale) const {
    if (!canvas) return;
    auto at = [](double origin, int32_t v, double s) {
        return static_cast<int>(std::lround(origin + v * s));
    };
    const int x1 = at(originX, X1, scale), y1 = at(originY, Y1, scale);
    const int x2 = at(originX, X2, scale), y2 = at(originY, Y2, scale);
    if (Kind != SignLine && Kind != SignRectangle && Kind != SignText) return;
    PaintCorners(canvas, {TPoint(x1, y1), TPoint(x1, y2), TPoint(x2, y2), TPoint(x2, y1)}, TPoint(x1, y1),
                 scale, fontScale);

    // Window is checked before View() is called. Signs without a grid, like the scratch box in
    // DrawOutline, never get handles.
    if (!Grid || !Grid->Window || !Grid->View()->IsSignSelected(this) || canvas == Printer()->Canvas) return;
    // The handle half-size follows the scaled pen width with a floor of 2: width 6 at scale 1
    // gives lround(4)=4, an 8-pixel square. A text's handles always use 2.
    const int half = std::max(2, static_cast<int>(std::lround(2.0 / 3.0 * Pen->Width.Get() * scale)));
    canvas->Brush->Color = clBlack;
    canvas->Brush->Style = bsSolid;
    canvas->Pen->Color = clBlack;
    canvas->Pen->Style = psSolid;
    canvas->Pen->Width = 1;
    auto handle = [&](int x, int y, int h) { canvas->Rectangle(x - h, y - h, x + h, y + h); };
    switch (Kind) {
    case SignLine:
        handle(x1, y1, half);
        handle(x2, y2, half);
        break;
    case SignRectangle:
        handle(x1, y1, half);
        handle(x1, y2, half);
        handle(x2, y2, half);
        handle(x2, y1, half);
        break;
    default:
        handle(x1, y1, 2);
        handle(x1, y2, 2);
        handle(x2, y2, 2);
        handle(x2, y1, 2);
        break;
    }
}

// The zoom is the column width over SquarePixels, so a width of 21 gives 0.5. The origin is moved
// back by column*SquarePixels*zoom: for column 3 that is 63, so pixel x=126, where square 3
// starts, lands on originX.
void TSegnoGrafico::PaintScaled(TCanvas* canvas, int32_t column, int32_t row, double originX,
                                double originY) const {
    if (!Grid || !Grid->Window) return;
    const double zoom = Grid->View()->ColumnWidth() / static_cast<double>(SquarePixels);
    Paint(canvas, originX - SquarePixels * column * zoom, originY - SquarePixels * row * zoom, zoom, zoom);
}

// The origin places pixel 0 of the first visible column at x 0. Under pmNot every pixel is
// inverted, so a second identical call undoes the first. The mode is set back to pmCopy for later
// painting.
void TSegnoGrafico::DrawOutline(TCanvas* canvas) const {
    if (!canvas || !Grid || !Grid->Window) return;
    const TGridWindow& window = *Grid->View();
    const double zoom = window.ColumnWidth() / static_cast<double>(SquarePixels);
    const double originX = -static_cast<double>(window.FirstVisibleColumn()) * window.ColumnWidth();
    const double originY = -static_cast<double>(window.FirstVisibleRow()) * window.RowHeight();
    canvas->Pen->Mode = pmNot;
    if (Kind == SignText) {
        // The box of a text, drawn through a scratch rectangle sign.
        TSegnoGrafico box(nullptr);
        box.Kind = SignRectangle;
        box.X1 = X1;
        box.Y1 = Y1;
        box.X2 = X2;
        box.Y2 = Y2;
        box.Paint(canvas, originX, originY, zoom, zoom);
    } else {
        Paint(canvas, originX, originY, zoom, zoom);
    }
    canvas->Pen->Mode = pmCopy;
}

// Every square of the grid is scanned, columns times rows. The sign must still be in the index
// when this is called, so it belongs before Remove or a move.
void TSegnoGrafico::InvalidateSquares() const {
    if (!Grid || !Grid->Window) return;
    for (int32_t c = 0; c < Grid->Columns; ++c)
        for (int32_t r = 0; r < Grid->Rows; ++r) {
            const auto& there = Grid->SignsAt(c, r);
            if (std::find(there.begin(), there.end(), this) != there.end()) Grid->RepaintSquare(c, r);
        }
}

// ---------------------------------------------------------------- TSegniGrafici

TSegniGrafici::TSegniGrafici(TGridData* grid) : Grid(grid), Project(grid ? grid->Project : nullptr) {}

// Clearing also empties the grid's sign index, so the grid keeps no pointer to a destroyed sign.
TSegniGrafici::~TSegniGrafici() { Clear(); }

// The grid's index is cleared only when the list has signs. The head and tail are reset before
// owned_ destroys the signs they point to.
void TSegniGrafici::Clear() {
    if (head && Grid) Grid->ClearSignIndex();
    head = tail_ = nullptr;
    owned_.clear();
}

// The sign is stored before it is indexed, and its Next is reset because it becomes the last sign.
// Null is refused and answers none.
TSegnoGrafico* TSegniGrafici::Add(std::unique_ptr<TSegnoGrafico> owned, bool repaint) {
    if (!owned) return nullptr;
    TSegnoGrafico* sign = owned.get();
    owned_.push_back(std::move(owned));
    if (Grid) Grid->IndexSign(sign, repaint);
    sign->Next = nullptr;
    // The tail is remembered so that loading a block of many signs stays
    // linear; it is found again should the list have been changed by hand.
    if (!head || !tail_ || tail_->Next) {
        tail_ = head;
        while (tail_ && tail_->Next) tail_ = tail_->Next;
    }
    if (tail_)
        tail_->Next = sign;
    else
        head = sign;
    tail_ = sign;
    return sign;
}

// The walk through Next pointers handles the head and an inner link the same way, and before
// tracks the new tail. The storage entry is removed by moving the back element into its place,
// which is allowed because owned_ keeps no order.
std::unique_ptr<TSegnoGrafico> TSegniGrafici::Unlink(TSegnoGrafico* sign) {
    TSegnoGrafico* before = nullptr;
    for (TSegnoGrafico** at = &head; *at; before = *at, at = &(*at)->Next) {
        if (*at != sign) continue;
        *at = sign->Next;
        sign->Next = nullptr;
        if (tail_ == sign) tail_ = before;
        const auto held = std::find_if(owned_.begin(), owned_.end(),
                                       [sign](const auto& owned) { return owned.get() == sign; });
        if (held == owned_.end()) return nullptr;
        std::unique_ptr<TSegnoGrafico> taken = std::move(*held);
        *held = std::move(owned_.back());
        owned_.pop_back();
        return taken;
    }
    return nullptr;
}

// The sign leaves the square index before the list, while its points still give the squares to
// repaint.
std::unique_ptr<TSegnoGrafico> TSegniGrafici::Remove(TSegnoGrafico* sign, bool repaint) {
    if (!sign) return nullptr;
    if (Grid) Grid->UnindexSign(sign, repaint);
    return Unlink(sign);
}

bool TSegniGrafici::Contains(const TSegnoGrafico* sign) const {
    for (const TSegnoGrafico* s = head; s; s = s->Next)
        if (s == sign) return true;
    return false;
}

// Count and Contains walk the Next links, so each costs one pass over the list.
int TSegniGrafici::Count() const {
    int n = 0;
    for (TSegnoGrafico* s = head; s; s = s->Next) ++n;
    return n;
}

namespace {
// Far beyond the squares the signs of a drawing cross (a frame round a
// 2000 x 2000 grid takes 8000); it keeps a damaged file's memory bounded.
constexpr int64_t MaxLoadedSignSquares = 500000;
// Far beyond the signs of any drawing, for the same reason.
constexpr int MaxLoadedSigns = 200000;
}  // namespace

// Signs are appended after any already in the list. They are added without repainting, and each
// one's squares are counted against the bound before it is indexed.
bool TSegniGrafici::Load(TStream& s, int32_t version) {
    try {
        if (ReadI32(s) != SignBlockTag) throw EReadError("sign block tag");
        for (int read = 0;; ++read) {
            if (read > MaxLoadedSigns) throw EReadError("sign count");
            const int32_t kind = ReadI32(s);
            // The closing tag stands where a kind would, so 206 is read as the end of the block
            // and never as a sign.
            if (kind == SignBlockTag) return true;
            if (kind != SignLine && kind != SignRectangle && kind != SignText) throw EReadError("sign kind");
            auto sign = std::make_unique<TSegnoGrafico>(Grid);
            sign->Kind = kind;
            sign->Load(s, version);
            // Each sign is entered on the squares it crosses: signs that would
            // fill more squares than any drawing does are damage, not a drawing.
            if (Grid && Grid->SignIndexEntries() + Grid->SignSquareBound(sign.get()) > MaxLoadedSignSquares)
                throw EReadError("sign squares");
            Add(std::move(sign), false);
        }
    } catch (const EStreamError&) {
        // Every sign goes on a failed read, including those loaded before this block, and the
        // grid's index is cleared.
        Clear();
        return false;
    }
}

// Each sign writes its own kind, and the closing tag follows the last one, in the form Load
// expects.
void TSegniGrafici::Save(TStream& s, int32_t version) const {
    WriteI32(s, SignBlockTag);
    for (const TSegnoGrafico* sign = head; sign; sign = sign->Next) sign->Save(s, version);
    WriteI32(s, SignBlockTag);
}

// ---------------------------------------------------------------- TListaSegniGrafici

void TListaSegniGrafici::Add(TSegnoGrafico* sign) { signs_.insert(signs_.begin(), sign); }

// Add does not check for duplicates, so a sign added twice is listed twice, and this takes out
// only the first occurrence.
void TListaSegniGrafici::Remove(TSegnoGrafico* sign) {
    const auto at = std::find(signs_.begin(), signs_.end(), sign);
    if (at != signs_.end()) signs_.erase(at);
}

bool TListaSegniGrafici::Contains(const TSegnoGrafico* sign) const {
    return std::find(signs_.begin(), signs_.end(), sign) != signs_.end();
}
