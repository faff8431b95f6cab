/*
 * Describes what a place (a field) accepts and checks what a person typed against it. A rule is
 * built with one of Text, Whole or Decimal, and OrEmpty and OrText can then be chained onto it to
 * allow an empty entry or fixed words. Accepts reads the text with ReadTypedNumber, which uses the
 * format settings' separators, and then checks the decimals and the range. Allowed states the rule
 * as an Italian sentence, Refusal prefixes that sentence with the place and the typed text when
 * Accepts fails, and ShowRefusal shows the result.
 */
#include "platform/numeric_places.h"

#include <algorithm>
#include <cmath>

#include "platform/application.h"

TNumberRule TNumberRule::Text() {
    TNumberRule r;
    r.kind_ = nrText;
    return r;
}

TNumberRule TNumberRule::Whole(long long least, long long greatest, const AnsiString& unit) {
    TNumberRule r;
    r.kind_ = nrWhole;
    // Both bounds are stored as doubles so whole and decimal rules share one range check; values
    // beyond 2^53 lose exactness in the conversion.
    r.least_ = static_cast<double>(least);
    r.greatest_ = static_cast<double>(greatest);
    r.unit_ = unit;
    return r;
}

TNumberRule TNumberRule::Decimal(double least, double greatest, int decimals, const AnsiString& unit) {
    TNumberRule r;
    // A decimals value of zero or less yields a whole rule with decimals_ 0, so Decimal(0, 10, -1)
    // acts like Whole(0, 10).
    r.kind_ = decimals > 0 ? nrDecimal : nrWhole;
    r.least_ = least;
    r.greatest_ = greatest;
    r.decimals_ = std::max(0, decimals);
    r.unit_ = unit;
    return r;
}

// Returns *this so calls chain, e.g. Whole(1, 5).OrEmpty().OrText("x").
TNumberRule& TNumberRule::OrEmpty() {
    emptyAllowed_ = true;
    return *this;
}

TNumberRule& TNumberRule::OrText(const AnsiString& token) {
    // Duplicates are kept, and Allowed lists each one.
    tokens_.push_back(token);
    return *this;
}

// Trims the text, keeps an optional sign, and reads the whole part up to the decimal separator,
// then digits only after it. Example with '.' grouping and ',' decimal: "1.234,5" becomes "1234.5"
// with decimals 1, and ",5" becomes "0.5". On failure value and decimals are left untouched.
bool ReadTypedNumber(const AnsiString& text, double& value, int& decimals) {
    const TFormatSettings& fs = FormatSettings();
    const AnsiString s = Trim(text);
    size_t i = 0;
    AnsiString plain;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
    // The whole part: plain digits, or groups of three after the first.
    AnsiString whole;
    int group = -1;  // digits since the last thousands separator; -1: none met
    for (; i < s.size() && s[i] != fs.DecimalSeparator; ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            whole += c;
            if (group >= 0) ++group;
        } else if (c == fs.ThousandSeparator && c != fs.DecimalSeparator && !whole.empty() &&
                   (group < 0 ? whole.size() <= 3 : group == 3)) {
            // The first separator is allowed after 1 to 3 digits and each later one after exactly
            // three, so "1234.567" fails at its separator.
            group = 0;
        } else {
            return false;
        }
    }
    // The last group must be complete: "1.23" is refused.
    if (group >= 0 && group != 3) return false;
    AnsiString fraction;
    if (i < s.size()) {
        // Skips the decimal separator; a second separator or a sign after it fails. "5," gives
        // whole "5", no fraction, 0 decimals.
        for (++i; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            fraction += s[i];
        }
    }
    // A lone sign or a lone separator is not a number.
    if (whole.empty() && fraction.empty()) return false;
    plain += (whole.empty() ? AnsiString("0") : whole) + (fraction.empty() ? "" : "." + fraction);
    char* end = nullptr;
    const double v = std::strtod(plain.c_str(), &end);
    // The whole string must be consumed, and an overflow to infinity is refused.
    if (!end || *end || !std::isfinite(v)) return false;
    value = v;
    decimals = static_cast<int>(fraction.size());
    return true;
}

AnsiString NumberText(double value) { return FormatFloat("#,##0.######", value); }

bool TNumberRule::Accepts(const AnsiString& text, double* value) const {
    if (!IsNumber()) return true;
    // Tokens match the untrimmed text exactly, before the empty check. A token or an empty entry
    // leaves *value unchanged.
    if (std::find(tokens_.begin(), tokens_.end(), text) != tokens_.end()) return true;
    if (Trim(text).empty()) return emptyAllowed_;
    double v = 0;
    int decimals = 0;
    if (!ReadTypedNumber(text, v, decimals)) return false;
    // Example: decimals_ 1 and "3,250" give decimals 3; the last two characters "50" hold a '5',
    // so it is refused, while "3,200" passes as 3.2.
    if (decimals > decimals_) {
        // "12,50" in a whole place is 12,5 written longer; a digit beyond
        // the place's decimals that is not zero would be lost.
        const AnsiString t = Trim(text);
        for (size_t k = t.size() - static_cast<size_t>(decimals - decimals_); k < t.size(); ++k)
            if (t[k] != '0') return false;
    }
    // Both bounds are inclusive.
    if (v < least_ || v > greatest_) return false;
    if (value) *value = v;
    return true;
}

AnsiString TNumberRule::Allowed() const {
    if (!IsNumber()) return "ammesso qualsiasi testo";
    AnsiString what = kind_ == nrWhole ? "ammesso un numero intero" : "ammesso un numero";
    what += " da " + NumberText(least_) + " a " + NumberText(greatest_);
    if (!unit_.empty()) what += " " + unit_;
    if (kind_ == nrDecimal)
        what += decimals_ == 1 ? " con al più 1 decimale" : " con al più " + IntToStr(decimals_) + " decimali";
    for (const AnsiString& token : tokens_) what += ", oppure \"" + token + "\"";
    if (emptyAllowed_) what += ", oppure nulla (nessun valore)";
    return what;
}

AnsiString TNumberRule::Refusal(const AnsiString& place, const AnsiString& text) const {
    // An empty result means the text is accepted, so callers can test for emptiness.
    if (Accepts(text)) return AnsiString();
    // A place is named after the captions a form shows, some of which are
    // spaced out for their column ("Lunghezza  [m]"); the sentence takes one
    // space between its words.
    AnsiString name;
    for (char ch : place)
        if (ch != ' ' || name.empty() || name.back() != ' ') name += ch;
    // An empty place name drops the "name: " prefix.
    return (name.empty() ? AnsiString() : name + ": ") + "\"" + text + "\" non è ammesso: " + Allowed() + ".";
}

void ShowRefusal(const AnsiString& message) {
    // Nothing is shown while there is no Application.
    if (Application) Application->MessageBox(message, Application->Title, MB_OK | MB_ICONEXCLAMATION);
}
