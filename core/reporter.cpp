/*
 * Sends reports to a list box or, without one, to a message box, and joins names for message
 * texts. Report drops everything until SetTarget enables the reporter, and without a list it
 * switches itself off after the first box.
 */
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

AnsiString JoinedNames(const std::vector<AnsiString>& names, const char* last) {
    AnsiString joined;
    for (size_t i = 0; i < names.size(); ++i) {
        // Two names take only the conjunction: {"a","b","c"} gives "a, b e c" and {"a","b"} gives
        // "a e b".
        if (i > 0) joined += i + 1 == names.size() ? last : ", ";
        joined += names[i];
    }
    return joined;
}

AnsiString QuotedNames(const std::vector<AnsiString>& names) {
    std::vector<AnsiString> quoted;
    quoted.reserve(names.size());
    for (const AnsiString& name : names) quoted.push_back("\"" + name + "\"");
    return JoinedNames(quoted);
}
