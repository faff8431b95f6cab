#pragma once
// A custom splitter with a filter drawn in it, loaded into the custom-
// component editor as the program opens it on that component.
#include <memory>

#include "cells/filters.h"
#include "dialogs/custom_editor.h"
#include "support/custom_cells.h"

struct TSplitterInEditor {
    std::unique_ptr<TCellaCustom> cell = MakeCustomSplitter(nullptr, 0, 0);
    TDatiCellaCustom editor{nullptr};

    TSplitterInEditor() {
        GridOf(cell->Drawing).InsertCell(std::make_unique<TFiltroS>(nullptr, 0, 0, 0, 0), false, 0);
        editor.LoadDrawing(GridOf(cell->Drawing), cell->InputPoints, cell->OutputPoints, cell->NumInputs,
                           cell->NumOutputs);
        editor.LoadStructure(GridOf(cell->Structure));
    }
};
