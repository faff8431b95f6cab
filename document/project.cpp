/*
 * Builds, resets and swaps the content of the open project. The constructor makes the two grids,
 * estimate, mast and lightning data, then runs Reset, which needs all of them. TakeContent
 * exchanges everything but name and step with a project read aside, and points each grid, its
 * signs and the estimate back at the project that now owns them. MarkLoaded and SetModified keep
 * the three flags. TProgettoInCaricamento sets the program-wide project being loaded for a scope
 * and restores the previous one.
 */
#include "document/project.h"

#include "cells/head_end.h"
#include "cells/separation_network.h"
#include "core/globals.h"
#include "document/estimate.h"
#include "document/grid.h"
#include "document/lightning.h"
#include "document/mast.h"
#include "document/signs.h"

TProgetto::TProgetto(TProjectPages* owner) : Owner(owner) {
    headEndGrid_ = std::make_unique<TGridData>(this, GridDefaultSize, GridDefaultSize, GridHeadEnd);
    networkGrid_ = std::make_unique<TGridData>(this, GridDefaultSize, GridDefaultSize, GridNetwork);
    HeadEndGrid = headEndGrid_.get();
    NetworkGrid = networkGrid_.get();
    HeadEndGrid->Form = NetworkGrid->Form = owner;
    Estimate = std::make_unique<TDatiPreventivo>(this);
    Mast = std::make_unique<TPalo>();
    Lightning = std::make_unique<TFulmini>();
    // Reset comes last: it clears the grids, estimate, mast and lightning data made above.
    Reset(false);
}

TProgetto::~TProgetto() {
    Reset(false);
    // The head-end grid goes first, as it always has.
    headEndGrid_.reset();
    networkGrid_.reset();
    HeadEndGrid = NetworkGrid = nullptr;
}

void TProgetto::Reset(bool withAnchors) {
    Name = UntitledProjectName;
    Step = 1;

    for (TGridData* grid : {NetworkGrid, HeadEndGrid}) {
        grid->Clear();
        // Clear before Resize, so every grid is back to 75 x 75 and empty.
        grid->Resize(GridDefaultSize, GridDefaultSize);
    }

    if (withAnchors) {
        InsertAnchor(NetworkGrid);
        InsertAnchor(HeadEndGrid);
    }

    for (int i = 0; i < HeaderTextCount; ++i)
        if (i != HeaderDesigner && i != HeaderNotes) HeaderTexts[i].clear();

    ReservedNumber = 12;
    ReservedLetter = 'C';
    Estimate->Clear();
    Mast->SetDefaults();
    Lightning->SetDefaults();

    Modified = false;
    EstimateOutOfDate = true;
    DesignPending = true;
}

void TProgetto::InsertAnchor(TGridData* grid) {
    // The network terminal feeds row 0, the head-end one gathers the last row.
    const int32_t row = grid->Kind == GridHeadEnd ? grid->Rows - 1 : 0;
    auto anchor = std::make_unique<TTesta>(grid, 0, 0, grid->Columns / 2 - 1, row, 1);
    // The pointer is taken before the move empties anchor; Anchor is set only when the insertion
    // succeeds.
    TCella* placed = anchor.get();
    if (grid->InsertCell(std::move(anchor), false, 0)) grid->Anchor = placed;
}

void TProgetto::TakeContent(TProgetto& loaded) {
    std::swap(headEndGrid_, loaded.headEndGrid_);
    std::swap(networkGrid_, loaded.networkGrid_);
    std::swap(HeadEndGrid, loaded.HeadEndGrid);
    std::swap(NetworkGrid, loaded.NetworkGrid);
    // The grids now belong to the other project, so both sides get their back-pointers again;
    // otherwise loaded's destructor would reset through this project's grids.
    for (TProgetto* p : {this, &loaded}) {
        for (TGridData* grid : {p->HeadEndGrid, p->NetworkGrid}) {
            grid->Project = p;
            grid->Form = p->Owner;
            grid->Signs->Project = p;
        }
    }
    std::swap(HeaderTexts, loaded.HeaderTexts);
    std::swap(ReservedNumber, loaded.ReservedNumber);
    std::swap(ReservedLetter, loaded.ReservedLetter);
    std::swap(Estimate, loaded.Estimate);
    Estimate->Project = this;
    loaded.Estimate->Project = &loaded;
    std::swap(Mast, loaded.Mast);
    std::swap(Lightning, loaded.Lightning);
    std::swap(Modified, loaded.Modified);
    std::swap(EstimateOutOfDate, loaded.EstimateOutOfDate);
    std::swap(DesignPending, loaded.DesignPending);
}

void TProgetto::MarkLoaded() {
    Modified = false;
    EstimateOutOfDate = false;
    DesignPending = false;
    NetworkGrid->MarkAllOutOfDate();
    HeadEndGrid->MarkAllOutOfDate();
}

void TProgetto::SetModified(int32_t mask) {
    Modified = true;
    DesignPending = true;
    // Any change sets Modified and DesignPending; only the estimate bit marks the estimate out of
    // date.
    if (mask & ModEstimate) EstimateOutOfDate = true;
}

bool TProgetto::ChainsCurrent() const { return NetworkGrid->ChainsCurrent() && HeadEndGrid->ChainsCurrent(); }

TCellGrid* TProgetto::HeadEndCellGrid() const { return HeadEndGrid; }

TCellGrid* TProgetto::NetworkCellGrid() const { return NetworkGrid; }

TProgettoInCaricamento::TProgettoInCaricamento(TProgetto* project) : before_(ProgettoInCaricamento) {
    // The previous project is kept, so nested scopes restore in reverse order.
    ProgettoInCaricamento = project;
}

TProgettoInCaricamento::~TProgettoInCaricamento() { ProgettoInCaricamento = before_; }
