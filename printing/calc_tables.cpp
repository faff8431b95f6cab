// The calculation tables: minimum and maximum signals per band, separations
// between outlets per band, and the channels with their signal and C/N
// ranges, for the head-end terminal and all or some outlets.
#include <algorithm>

#include "cells/cell.h"
#include "core/band_systems.h"
#include "core/channel_list.h"
#include "core/channels.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/table_texts.h"
#include "document/grid.h"
#include "document/project.h"
#include "document/report_pages.h"
#include "platform/stdctrls.h"
#include "printing/documents.h"
#include "printing/paragraph.h"

namespace {

// Caps the band loops by the declared bandCount, the number of stored bands and BandSlots, so an
// index stays valid for all three. Example: bandCount 6, 4 stored bands, BandSlots 5 gives 4.
// Without a current band system it gives 0.
int32_t Bands() {
    const TSistemaBande* s = SistemaBandeCorrente;
    return s ? std::min<int32_t>({s->bandCount, static_cast<int32_t>(s->bands.size()), BandSlots}) : 0;
}

}  // namespace

// Columns are given in points and converted by Points. Channel tables get fixed columns; the other
// tables put band b's right edge at 94 + 40·b points, so band 2 ends at 174.
void TStampa::SetTablePositions(int32_t kind) {
    TPrintPage& pp = PrintPage;
    pp.NumberLeft = pp.Points(18);
    if (kind == DocChannels) {
        pp.CodeLeft = pp.Points(74);
        pp.DescriptionLeft = pp.Points(124);
        pp.MinSignalRight = pp.Points(234);
        pp.MaxSignalRight = pp.Points(274);
        pp.MinNoiseRight = pp.Points(314);
        pp.MaxNoiseRight = pp.Points(354);
        pp.OriginLeft = pp.Points(384);
    } else {
        pp.CodeLeft = pp.Points(94);  // right edge of the first band column
        pp.BandStep = pp.Points(40);
    }
}

// Walks the outlet chain in grid order. With "Alcune", the list item at position i selects the
// i-th outlet, and outlets beyond the list's item count are left out. The result is empty without
// a project or network grid.
std::vector<TCella*> TStampa::ChosenOutlets(bool all, const TListBox* list) const {
    std::vector<TCella*> chosen;
    if (!Project || !Project->NetworkGrid) return chosen;
    int index = 0;
    for (TCella* o = Project->NetworkGrid->FirstOutlet; o; o = o->NextOutlet, ++index)
        if (all || (list && index < list->Items->Count() && list->IsSelected(index))) chosen.push_back(o);
    return chosen;
}

// fresh tells whether the block would fit on an empty page: the body height less its rows, 26
// points of header and one more line. A break comes when not one line fits; when fewer than two
// fit and the block has two or more rows; or when the block fits on a fresh page but not here. A
// block taller than a page is started in place and left to the per-row PageBreak calls. Example:
// LineHeight 12, body 100..700, 10 rows, Y 600: 720 > 700 with fresh true, so it breaks.
bool TStampa::BlockBreak(int32_t rows, int32_t kind, int32_t flags) {
    TPrintPage& pp = PrintPage;
    const int32_t line = pp.LineHeight;
    const bool fresh = pp.BodyBottom - rows * line - pp.Points(26) - line - pp.BodyTop >= 1;
    const bool breaks = pp.Y + line > pp.BodyBottom || (pp.Y + 2 * line > pp.BodyBottom && rows >= 2) ||
                        (pp.Y + rows * line > pp.BodyBottom && fresh);
    if (!breaks) return true;
    // The page number advances before the test, so when only one page is rendered (PageToRender >
    // 0), passing it stops the print with false.
    ++pp.PageNumber;
    if (pp.PageToRender > 0 && pp.PageToRender < pp.PageNumber) return false;
    PrintTableHeader(kind, flags);
    return true;
}

void TStampa::ClosingRule() {
    TPrintPage& pp = PrintPage;
    // No rule and no gap are added when not even one line is left, which leaves the page end to
    // the next break.
    if (pp.Y + pp.LineHeight > pp.BodyBottom) return;
    Rule(pp.Y);
    pp.Y += 4;
}

// Prints the missing-lengths warning in red before the table rows. Its height is first measured
// with LayoutParagraph, at least one line, so PageBreak keeps it together. The font colour is
// restored afterwards. It returns false only when the page break stops the print; with no text it
// prints nothing.
bool TStampa::PrintMissingLengths(const std::vector<TGridData*>& grids, int32_t kind, int32_t flags) {
    const AnsiString text = MissingLengthsText(grids);
    if (text.empty()) return true;
    TPrintPage& pp = PrintPage;
    TCanvas* canvas = Canvas();
    SetFont(8);
    const TRect box(pp.NumberLeft, pp.Y, pp.TextRight(), pp.Y + pp.LineHeight);
    int32_t x = box.Left, y = box.Top;
    const int32_t height =
        std::max(1, LayoutParagraph(canvas, text, box, x, y, pp.LineHeight, false)) * pp.LineHeight;
    if (!PageBreak(height, kind, flags)) return false;
    const TColor colour = canvas->Font->Color;
    canvas->Font->Color = clRed;
    x = pp.NumberLeft;
    y = pp.Y;
    PrintParagraph(canvas, text, TRect(pp.NumberLeft, pp.Y, pp.TextRight(), pp.Y + height), x, y,
                   pp.LineHeight);
    canvas->Font->Color = colour;
    pp.Y += height;
    ClosingRule();
    return true;
}

// ---------------------------------------------------------------- signals

int32_t TStampa::PrintSignalLimits(bool headEnd, bool outlets, bool all, const TListBox* list, int32_t page) {
    // Returns -1 when there is nothing to print (no table asked for, no project or grid, tables
    // hidden), 1 when a page break stops the print, and 0 when done.
    if ((!headEnd && !outlets) || !Project || !Project->NetworkGrid || !NetworkTablesShown()) return -1;
    PortraitPages(page);
    GetPageLayout(DocSignals, page);
    SetTablePositions(DocSignals);
    // Head end is bit 2 and outlets bit 1, so both gives 3; every header of this table gets the
    // same flags.
    const int32_t flags = (headEnd ? 2 : 0) | (outlets ? 1 : 0);
    // Numbering restarts at 1 for each table.
    PrintPage.PageNumber = 1;
    PrintTableHeader(DocSignals, flags);
    if (!PrintMissingLengths({Project->NetworkGrid}, DocSignals, flags)) return 1;
    // Levels are computed after the warning and before any row reads them.
    Project->ComputeOutletLevels();
    if (headEnd && Project->NetworkGrid->Anchor && !PrintSignalLimitRows(Project->NetworkGrid->Anchor, flags))
        return 1;
    if (outlets)
        for (TCella* o : ChosenOutlets(all, list))
            if (!PrintSignalLimitRows(o, flags)) return 1;
    return 0;
}

// Each block prints a minima row, then a maxima row, then a rule. The page break is tested once
// for all the cell's rows so they stay together. A band without its own colour prints black.
bool TStampa::PrintSignalLimitRows(TCella* cell, int32_t flags) {
    TPrintPage& pp = PrintPage;
    const std::vector<TSignalLimitBlock> blocks = SignalLimitBlocks(cell);
    // Two rows per output of the terminal; an outlet's block is always two rows.
    const int32_t rows = 2 * static_cast<int32_t>(blocks.size());
    if (!PageBreak(rows * pp.LineHeight, DocSignals, flags)) return false;
    for (const TSignalLimitBlock& b : blocks) {
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<AnsiString>& texts = pass == 0 ? b.Minima : b.Maxima;
            const std::vector<TColor>& colours = pass == 0 ? b.MinimumColours : b.MaximumColours;
            // The label stands on the minima's row.
            std::vector<TRowText> row{
                {pp.NumberLeft, pass == 0 ? b.Label : AnsiString(), false, true, clBlack}};
            for (size_t i = 0; i < texts.size(); ++i)
                row.push_back({pp.CodeLeft + static_cast<int32_t>(i) * pp.BandStep, texts[i], true, true,
                               i < colours.size() ? colours[i] : clBlack});
            PrintRowTexts(pp.Y, row);
            pp.Y += pp.LineHeight;
        }
        ClosingRule();
    }
    return true;
}

// ---------------------------------------------------------------- separations

int32_t TStampa::PrintOutletSeparations(bool separations, bool all, const TListBox* list, int32_t page) {
    // Same return codes as PrintSignalLimits: -1 for nothing to print, 1 when stopped, 0 when
    // done.
    if (!separations || !Project || !Project->NetworkGrid || !NetworkTablesShown()) return -1;
    PortraitPages(page);
    GetPageLayout(DocSeparations, page);
    SetTablePositions(DocSeparations);
    PrintPage.PageNumber = 1;
    PrintTableHeader(DocSeparations, 0);
    if (!PrintMissingLengths({Project->NetworkGrid}, DocSeparations, 0)) return 1;
    for (TCella* o : ChosenOutlets(all, list))
        if (!PrintSeparationRows(o)) return 1;
    return 0;
}

// others starts at -1, so it ends as the outlet count less this outlet, which is the number of
// rows. With one outlet or none nothing prints and the call succeeds.
bool TStampa::PrintSeparationRows(TCella* outlet) {
    TPrintPage& pp = PrintPage;
    int32_t others = -1;
    for (TCella* o = Project->NetworkGrid->FirstOutlet; o; o = o->NextOutlet) ++others;
    if (others <= 0) return true;
    const int32_t bands = Bands();
    // The separations are computed for every band before any row reads SeparationOutlet from the
    // other outlets.
    for (int32_t b = 0; b < bands; ++b) Project->ComputeOutletSeparation(outlet, b, 0);
    // BlockBreak places the whole block; the PageBreak for each row handles blocks longer than a
    // page.
    if (!BlockBreak(others, DocSeparations, 0)) return false;
    for (TCella* o = Project->NetworkGrid->FirstOutlet; o; o = o->NextOutlet) {
        if (o->SequenceNumber == outlet->SequenceNumber) continue;
        if (!PageBreak(pp.LineHeight, DocSeparations, 0)) return false;
        std::vector<TRowText> row{
            {pp.NumberLeft, outlet->GetShortCode() + " - " + o->GetShortCode(), false, true, clBlack}};
        for (int32_t b = 0; b < bands; ++b) {
            const float value = o->SeparationOutlet[b];
            const float least = Opzioni ? Opzioni->limits[b][LimitAttMin] : LevelNone;
            // Only a non-negative value below the minimum attenuation limit is red. Example: with
            // a limit of 30, a value of 25 is red and 35 blue; a negative value is never red.
            const TColor colour = value >= 0.0f && value < least ? clRed : clBlue;
            row.push_back({pp.CodeLeft + b * pp.BandStep, FormatLimitCell(value), true, true, colour});
        }
        PrintRowTexts(pp.Y, row);
        pp.Y += pp.LineHeight;
    }
    ClosingRule();
    return true;
}

// ---------------------------------------------------------------- channels

int32_t TStampa::PrintChannelTable(bool headEnd, bool outlets, bool all, const TListBox* list, int32_t page) {
    // Channel tables also need the head-end grid; the return codes match PrintSignalLimits.
    if ((!headEnd && !outlets) || !Project || !Project->NetworkGrid || !Project->HeadEndGrid ||
        !ChannelTablesShown())
        return -1;
    PortraitPages(page);
    GetPageLayout(DocChannels, page);
    SetTablePositions(DocChannels);
    const int32_t flags = (headEnd ? 2 : 0) | (outlets ? 1 : 0);
    PrintPage.PageNumber = 1;
    PrintTableHeader(DocChannels, flags);
    if (!PrintMissingLengths({Project->NetworkGrid, Project->HeadEndGrid}, DocChannels, flags)) return 1;
    // Channels are recomputed when either grid marks them out of date, through the RunChannelPass
    // callback when one is set, otherwise through the project's own pass.
    if (Project->NetworkGrid->ChannelsOutOfDate || Project->HeadEndGrid->ChannelsOutOfDate) {
        if (RunChannelPass)
            RunChannelPass();
        else
            Project->RunChannelPass(0);
    }
    if (headEnd && Project->HeadEndGrid->Anchor && !PrintOutputChannels(Project->HeadEndGrid->Anchor, flags))
        return 1;
    if (outlets)
        for (TCella* o : ChosenOutlets(all, list))
            if (!PrintOutputChannels(o, flags)) return 1;
    return 0;
}

bool TStampa::PrintOutputChannels(TCella* cell, int32_t flags) {
    // One block per output of the cell; the first block stopped by a page break ends the cell.
    for (const TChannelBlock& b : ChannelBlocks(cell))
        if (!PrintChannelRows(b.Channels, b.Name, flags)) return false;
    return true;
}

bool TStampa::PrintChannelRows(TListaCanali* list, const AnsiString& name, int32_t flags) {
    TPrintPage& pp = PrintPage;
    // The list is sorted before counting. A null list counts as zero channels, so only the name
    // prints and the cell still appears in the table.
    if (list) list->Sort();
    const int32_t count = list ? list->Count() : 0;
    if (!BlockBreak(count, DocChannels, flags)) return false;
    // The name stands on the line of the first channel, or alone.
    if (count == 0) {
        PrintRowTexts(pp.Y, {{pp.NumberLeft, name, false, true, clBlack}});
        pp.Y += pp.LineHeight;
    }
    for (const TCanale* c = count ? list->head : nullptr; c; c = c->next) {
        if (!PageBreak(pp.LineHeight, DocChannels, flags)) return false;
        const TChannelRowTexts t = ChannelRowTexts(*c);
        // The output name appears only on the row of the list's first channel.
        PrintRowTexts(pp.Y, {{pp.NumberLeft, c == list->head ? name : AnsiString(), false, true, clBlack},
                             {pp.CodeLeft, t.Name, false, true, clBlue},
                             {pp.DescriptionLeft, t.Label, false, true, clBlue},
                             {pp.MinSignalRight, t.MinSignal, true, true, clBlue},
                             {pp.MaxSignalRight, t.MaxSignal, true, true, clBlue},
                             {pp.MinNoiseRight, t.MinCN, true, true, clBlue},
                             {pp.MaxNoiseRight, t.MaxCN, true, true, clBlue},
                             {pp.OriginLeft, t.Origin, false, true, clBlue}});
        pp.Y += pp.LineHeight;
    }
    ClosingRule();
    return true;
}
