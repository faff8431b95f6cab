/*
 * Reads the advice that ends a wizard refusal back into sweep cases, then checks that advice by
 * running the design. ReadAdvice finds the closing sentence, parses the changes offered for the
 * person's own choices, applies the quoted nearest choice to a copy of the case and parses that
 * choice's changes. Each parsed change carries two cases: one with the change typed, and one a
 * page step nearer to what was typed. Text that cannot be read goes into faults rather than
 * stopping the read. CheckAdviceTrueToOneStep reports those faults as gtest failures and expects
 * the first case to design and the second to be refused.
 */
#include "refusal_advice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace design_sweep {

// Kept without a leading space or full stop, so a search finds the closing sentence whatever
// precedes or ends it.
const char* const NoneServes = "Nessun'altra scelta della procedura guidata progetta questo edificio";

namespace {

// The wizard's own values of the fields a case leaves untyped.
constexpr int OwnHeadEndDistance = 0, OwnTopFloorDistance = 3, OwnAntennaDistance = 5, OwnLnbDistance = 5;

// Counts the case's band, capped by channelsKept when that is typed (a negative value means
// untyped): Channels21To69 with channelsKept 25 gives 25, and with -1 gives 49.
int ChannelsOf(const TSweepCase& c) {
    int all = 0;
    switch (c.channels) {
        case Channel21:
        case Channel60: all = 1; break;
        case Channels21To23: all = 3; break;
        case Channels21To40: all = 20; break;
        case Channels21To60: all = 40; break;
        case Channels21To69: all = 49; break;
        case Channels21To25: all = 5; break;
    }
    return c.channelsKept >= 0 ? std::min(all, c.channelsKept) : all;
}

// The sentence from start up to its full stop (a caption's "(m.)" is not one).
std::string Sentence(const std::string& text, size_t start) {
    // Searching for ". " rather than "." keeps a caption's "(m.)" inside the sentence; end + 1
    // keeps the full stop, and with no ". " the rest of the text is taken.
    const size_t end = text.find(". ", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

// "a, b o c." read into the changes, each applied to c.
std::vector<TRemedyNamed> ReadRemedies(const TSweepCase& c, std::string sentence,
                                       std::vector<std::string>& faults) {
    std::vector<TRemedyNamed> named;
    if (!sentence.ends_with(".")) {
        faults.push_back("a sentence of remedies without its full stop: " + sentence);
        return named;
    }
    sentence.pop_back();
    std::vector<std::string> texts;
    // Splits at whichever of ", " or " o " comes first, stepping 2 past a comma and 3 past " o ";
    // the last piece ends at size, so at becomes size + 3 and the loop stops. "servire al più 11
    // piani o ricevere al più 37 canali" gives two texts.
    for (size_t at = 0; at <= sentence.size();) {
        size_t end = std::min(sentence.find(", ", at), sentence.find(" o ", at));
        if (end == std::string::npos) end = sentence.size();
        texts.push_back(sentence.substr(at, end - at));
        at = end + (end < sentence.size() && sentence[end] == ',' ? 2 : 3);
    }
    // Groups 1 and 3 joined give "servire piani" or "ricevere canali"; for a distance, group 1
    // alone is the caption, which the table below must match.
    const std::regex upTo("(.*) al più ([0-9]+)( canali| piani)?");
    for (const std::string& text : texts) {
        TRemedyNamed r{text, c, c, false};
        std::smatch m;
        // step is one step of the page: 1 for channels and floors, 10 m for distances.
        int value = 0, typed = 0, step = 1;
        int TSweepCase::*field = nullptr;
        std::string what;
        if (text == "ricevere un solo canale") {
            what = "ricevere canali", value = 1;
        } else if (text == "servire un solo piano") {
            what = "servire piani", value = 1;
        } else if (std::regex_match(text, m, upTo)) {
            what = m[1].str() + m[3].str();
            value = std::stoi(m[2]);
        } else {
            faults.push_back("a remedy the pages do not offer: " + text);
            continue;
        }
        if (what == "ricevere canali") {
            field = &TSweepCase::channelsKept, typed = ChannelsOf(c);
        } else if (what == "servire piani") {
            field = &TSweepCase::floors, typed = c.floors;
        } else {
            step = 10;
            const std::pair<const char*, std::pair<int TSweepCase::*, int>> distances[] = {
                {"avvicinare la centrale alla scala: \"Distanza centrale - testa scala (m.)\"",
                 {&TSweepCase::headEndDistance, OwnHeadEndDistance}},
                {"avvicinare la testa scala all'ultimo piano: \"Distanza testa scala - ultimo piano (m.)\"",
                 {&TSweepCase::topFloorDistance, OwnTopFloorDistance}},
                {"avvicinare le antenne alla centrale: \"Distanza antenne - centrale (m.)\"",
                 {&TSweepCase::antennaDistance, OwnAntennaDistance}},
                {"avvicinare gli LNB alla centrale: \"Distanza LNB - centrale (m.)\"",
                 {&TSweepCase::lnbDistance, OwnLnbDistance}},
            };
            for (const auto& [caption, f] : distances)
                if (what == caption) field = f.first, typed = c.*(f.first) >= 0 ? c.*(f.first) : f.second;
            if (!field) {
                faults.push_back("a remedy the pages do not offer: " + text);
                continue;
            }
        }
        // A change must lower what was typed: "al più 11 piani" on 12 floors gives 11 < 12.
        if (value >= typed) {
            faults.push_back("a remedy that asks no change of what was typed: " + text);
            continue;
        }
        r.after.*field = value;
        // One step back toward what was typed, capped at it: 11 floors against 12 typed gives 12,
        // so nearerTyped is set; 170 m against 200 m typed gives 180 and a real check.
        r.nearer.*field = std::min(value + step, typed);
        r.nearerTyped = value + step >= typed;
        named.push_back(r);
    }
    return named;
}

// The quoted captions of "La più vicina è "A" e "B", a cui ..." applied to c.
bool ApplyChoices(TSweepCase& c, const std::string& names) {
    // Each quoted caption sets its field, and an unknown caption returns false at once. With no
    // quoted caption, any stays false. For "Multiswitch 4 cavi", substr(12) begins at "4", which
    // stoi reads.
    const std::regex quoted("\"([^\"]*)\"");
    bool any = false;
    for (auto it = std::sregex_iterator(names.begin(), names.end(), quoted); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        any = true;
        if (name == "Modulare" || name == "Larga banda") {
            c.wideband = name == "Larga banda";
        } else if (name == "Monocavo") {
            c.cables = 1;
        } else if (name.starts_with("Multiswitch ") && name.ends_with(" cavi")) {
            c.cables = std::stoi(name.substr(12));
        } else if (name == "Separate" || name == "Unite") {
            c.separate = name == "Separate";
        } else if (name == "Multiswitch lungo scala") {
            c.option = AlongStaircase;
        } else if (name == "Radiale") {
            c.option = Radial;
        } else {
            return false;
        }
    }
    return any;
}

}  // namespace

TAdvice ReadAdvice(const TSweepCase& c, const std::string& refusal) {
    TAdvice a;
    const size_t closing = refusal.find(NoneServes);
    if (closing == std::string::npos) return a;
    a.noneServes = true;
    // Both the singular and the plural opening are tried after the closing sentence.
    for (const char* start : {" Si può ", " Si possono "})
        if (const size_t at = refusal.find(start, closing); at != std::string::npos)
            a.own = ReadRemedies(c, Sentence(refusal, at + std::string(start).size()), a.faults);
    const char* const nearestStart = " La più vicina è ";
    const char* const otherStart = " Lo progetta ";
    size_t at = refusal.find(nearestStart, closing);
    const size_t other = refusal.find(otherStart, closing);
    // " Lo progetta " is used only when no " La più vicina è " follows the closing sentence.
    if (at == std::string::npos) at = other;
    if (at == std::string::npos) return a;
    a.nearestNamed = true;
    a.nearest = c;
    // The quoted names run up to whichever of ", a cui" or " con una modifica" comes first.
    const size_t namesEnd = std::min(refusal.find(", a cui", at), refusal.find(" con una modifica", at));
    if (!ApplyChoices(a.nearest, refusal.substr(at, namesEnd - at)))
        a.faults.push_back("a nearest choice the page does not offer: " + Sentence(refusal, at + 1));
    bool found = false;
    for (const char* start : {" Con questa scelta si può ", " Con questa scelta si possono "})
        if (const size_t r = refusal.find(start, at); r != std::string::npos) {
            a.nearestOwn = ReadRemedies(a.nearest, Sentence(refusal, r + std::string(start).size()), a.faults);
            found = true;
        }
    // A nearest choice that is named must bring changes of its own; a missing or empty sentence is
    // recorded as a fault.
    if (!found || a.nearestOwn.empty()) a.faults.push_back("a nearest choice named without its change: " + refusal);
    return a;
}

// Returns the number of Design calls made, so callers can count the designs the check ran.
int CheckAdviceTrueToOneStep(const TSweepCase& c, const std::string& refusal) {
    const TAdvice a = ReadAdvice(c, refusal);
    for (const std::string& fault : a.faults) ADD_FAILURE() << Name(c) << ": " << fault;
    int designs = 0;
    auto follow = [&](const std::vector<TRemedyNamed>& remedies) {
        for (const TRemedyNamed& r : remedies) {
            const TOutcome after = Design(r.after);
            ++designs;
            EXPECT_TRUE(after.designed) << Name(c) << " refused (" << refusal << "); \"" << r.text << "\" followed ("
                                        << Name(r.after) << ") is refused too: " << after.refusal;
            // The nearer case here is the refused case itself, so it needs no second design.
            if (r.nearerTyped) continue;
            const TOutcome nearer = Design(r.nearer);
            ++designs;
            EXPECT_FALSE(nearer.designed) << Name(c) << " refused (" << refusal << "); \"" << r.text
                                          << "\" is not the nearest change: " << Name(r.nearer) << " designs it";
        }
    };
    follow(a.own);
    follow(a.nearestOwn);
    return designs;
}

}  // namespace design_sweep
