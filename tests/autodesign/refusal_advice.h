#pragma once
// What a refusal advises, read as a person reads it and followed through the
// wizard's pages: the changes it names for the choices the person made
// (" Si può ..." / " Si possono ..."), and the nearest other choice with the
// changes that design the building with it (" La più vicina è ... Con questa
// scelta si può ..."). Each change names the value nearest to what was typed
// that still designs the building, to one step of the page: followed, it
// designs; one step nearer to what was typed, it does not.
#include <string>
#include <vector>

#include "wizard_design_person.h"

namespace design_sweep {

extern const char* const NoneServes;

// One change named, as the pages take it.
struct TRemedyNamed {
    std::string text;   // as the sentence says it
    TSweepCase after;   // the case with the change typed
    TSweepCase nearer;  // one step nearer to what was typed
    bool nearerTyped;   // that step is what was typed: the refusal itself
};

struct TAdvice {
    bool noneServes = false;             // no other choice designs it as typed
    std::vector<TRemedyNamed> own;       // the changes with the person's choices
    bool nearestNamed = false;           // another choice is named
    TSweepCase nearest;                  // the case with that choice
    std::vector<TRemedyNamed> nearestOwn;  // the changes named for it
    std::vector<std::string> faults;     // what could not be read
};

// The advice of a refusal of case c.
TAdvice ReadAdvice(const TSweepCase& c, const std::string& refusal);

// Each change the advice names followed through the pages: it designs, and
// one step nearer to what was typed is refused. Adds a gtest failure for
// each that does not hold; returns the designs it ran.
int CheckAdviceTrueToOneStep(const TSweepCase& c, const std::string& refusal);

}  // namespace design_sweep
