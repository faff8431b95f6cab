#include "core/reporter.h"

#include "platform/application.h"
#include "platform/controls.h"

void TGestoreErrori::SetTarget(TListBox* newTarget) {
    target = newTarget;
    enabled = true;
    // Without a list, a run shows at most one message box.
    reportOnce = newTarget == nullptr;
}

void TGestoreErrori::Report(const AnsiString& text) {
    if (!enabled) return;
    if (target)
        target->Items->Add(text);
    else
        Application->MessageBox(text, ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
    if (reportOnce) enabled = false;
}

AnsiString QuotedNames(const std::vector<AnsiString>& names) {
    AnsiString joined;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) joined += i + 1 == names.size() ? " e " : ", ";
        joined += "\"" + names[i] + "\"";
    }
    return joined;
}
