#pragma once
// A design window with a project of its own that it never shows: for designs
// run aside from the main window (a refusal's choices tried, the benches).
#include "autodesign/engine.h"
#include "document/project.h"

class TAsideDesignWindow : public TDesignWindow {
public:
    TAsideDesignWindow() { project.Reset(true); }
    TProgetto* CurrentProject() override { return &project; }
    void ResetProject(bool withAnchors) override { project.Reset(withAnchors); }
    void ShowProject(TProgetto*) override {}
    void AfterLoad() override {}
    void ShowProgress(int32_t) override {}
    void HideProgress() override {}
    TProgressBar* ProgressBar() override { return nullptr; }
    void ProcessMessages() override {}
    TProgetto project{nullptr};
};
