#pragma once
// The figures a message prints: its numbers written with a decimal comma, in
// the order they stand, negative where a minus sign stands before them.
#include <string>
#include <vector>

std::vector<double> PrintedFigures(const std::string& text);
