// The OK of the component-data form: the edited clone reads the form and,
// on the network, checks its data before the form may close.
#include "cells/cell.h"
#include "core/globals.h"
#include "core/reporter.h"
#include "cells/component_data.h"
#include "cells/cell_grid.h"
#include "cells/combo_string_grid.h"
#include "platform/application.h"

namespace {

constexpr const char* NoRoomText =
    "Il nuovo disegno del componente non trova posto nello schema: lo si riduca con \"Struttura\", "
    "oppure si annulli e si faccia spazio attorno al componente.";

}  // namespace

void TDatiComponenti::OkClick(TObject*) {
    // A channel list still open gives its text first; a text refused there
    // keeps the form open on the row put back.
    if (!GridCanali5->CommitCombo() || !GridCanali8->CommitCombo()) return;
    if (!EditedCell) {
        StorePages();
        ModalResult = mrOk;
        return;
    }
    ReadFormInto(*EditedCell);
    const TCellGrid* grid = EditedCell->Owner;
    // A component whose symbol grew must find room where it stands before
    // the form closes: refused later, what the person typed here would go.
    if (const TCella* standing = grid ? grid->CellAt(EditedCell->Column, EditedCell->Row) : nullptr;
        standing && standing->Column == EditedCell->Column && standing->Row == EditedCell->Row) {
        const TCellRect wanted = EditedCell->GetGridRect();
        if (wanted != standing->GetGridRect() && !grid->AreaFreeFor(wanted, standing)) {
            if (Application) Application->MessageBox(NoRoomText, ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    // Report the first problem of this press in a message box.
    if (GestoreErrori) GestoreErrori->SetTarget(nullptr);
    if (grid && grid->Kind != GridHeadEnd && !EditedCell->CheckData(DataCheckPrefix)) return;
    ModalResult = mrOk;
}
