#pragma once
// The walk of a form's numeric places with real keys, shared by the tests
// of every form: what each place refuses, how it is told, and what stays.
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/numeric_places.h"

namespace qttest {

// Walks each place with real keys. First a figure it would take is typed and taken back
// with Esc: no word, the value before back, the form open. Then each of a text with no
// digit, a figure beyond the greatest, and "-5" where the least is not negative, typed over
// the place and then left by Tab and by Invio (and, where `pressOk` is given, by a press of
// that button): exactly one message naming the place (`<Name>: "<text>" non è ammesso`),
// the value before stays, the form stays open (for a modal form). Either way the row of the
// place (a grid's row; the edits and lists beside an edit on its line: a channel row's
// plan, channel and description) is all as it was. Then a valid figure is typed, left by
// Tab, and taken. Every failure is a gtest failure that names the form (formName) and the
// place.
void WalkNumericPlaces(TCustomForm& form, const std::string& formName, const std::vector<TNumericPlace>& places,
                       TControl* pressOk = nullptr);

// Clicks each cell that takes no typing (read-only or greyed) of the tables of edits the
// places lie in (their headers, captions and unused lines) and presses Invio, the keyboard
// having been on the form's default button before the click: the form stays open, the
// keyboard on the cell.
void PressInvioOnCellsThatTakeNoTyping(TCustomForm& form, const std::string& formName,
                               const std::vector<TNumericPlace>& places);

// Fails when a place in a table of edits is named otherwise than the table shows it: its
// row's caption, alone or with the text that stands over it (a band's name, a heading);
// a cell alone on its row, the row's one value, by the caption alone.
void ExpectPlaceNamesShown(const std::string& formName, const std::vector<TNumericPlace>& places);

// Fails when the form has a place a person can type in that says neither text nor number.
void ExpectEveryPlaceDeclared(TCustomForm& form, const std::string& formName);

}  // namespace qttest
