/*
 * Collects every number written with a decimal comma in a message, in order, as doubles, negating
 * one that has a minus sign directly before its first digit.
 */
#include "support/printed_figures.h"

#include <cctype>

namespace {

bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::vector<double> PrintedFigures(const std::string& text) {
    std::vector<double> figures;
    for (size_t at = 0; at < text.size(); ++at) {
        if (!Digit(text[at]) || (at > 0 && Digit(text[at - 1]))) continue;
        size_t end = at;
        while (end < text.size() && Digit(text[end])) ++end;
        // Digits without a comma and a further digit after them are skipped, so "12" or "12,"
        // yield nothing, while "-3,50" yields -3.5.
        if (end + 1 >= text.size() || text[end] != ',' || !Digit(text[end + 1])) continue;
        std::string number = text.substr(at, end - at) + ".";
        for (++end; end < text.size() && Digit(text[end]); ++end) number += text[end];
        const double value = std::stod(number);
        figures.push_back(at > 0 && text[at - 1] == '-' ? -value : value);
        at = end;
    }
    return figures;
}
