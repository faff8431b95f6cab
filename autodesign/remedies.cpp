// What the person can still change on the wizard's pages for a building that
// no choice of the wizard designs: each change is tried aside from the
// window, on the same building with the same choices, and named only where
// it designs the building, with how far to go as the page takes it.
//
// The changes are the page's own fields, each taken towards the value that
// asks least of the installation: the channels received (kept from the first
// of the list), the floors of the staircases and the building page's
// distances. A change that does not design the building at its far end (one
// channel, one floor, no metres) is left out. The others are brought back
// towards what the person typed until one step separates the value that
// designs from the one that does not: the value named designs the building,
// one step nearer to what was typed does not. The search runs until it
// knows; where the refusal measures its gap in dB, it starts where the gap
// says the change closes it, which on a large building saves most designs.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "autodesign/aside_window.h"
#include "autodesign/engine.h"
#include "core/reporter.h"
#include "document/design_settings.h"
#include "platform/stdctrls.h"

namespace {

enum TChangeKind {
    ChangeChannels,
    ChangeFloors,
    ChangeHeadEndDistance,
    ChangeTopFloorDistance,
    ChangeAntennaDistance,
    ChangeLnbDistance,
};

// A change of the pages and how far it has been tried: Good designs the
// building (the far end at first), Bad is the value nearest to Good known
// not to design it (what the person typed at first). Values are counted in
// the change's steps.
struct TChange {
    TChangeKind Kind;
    int32_t Step;
    int32_t Good, Bad;
};

// The distances are tried in steps of ten metres: the nearest of those that
// designs reads as the page takes it, and the halving ends sooner.
constexpr int32_t DistanceStep = 10;

int32_t StaircaseCount(const TPalazzo& b) { return std::clamp(b.StaircaseCount, 0, DesignStaircasesMax); }

int32_t ChannelCount(const TOpzProgetto& o) {
    int32_t n = 0;
    for (const TAntennaAutoProg& a : o.Antennas) n += a.Channels.Count();
    return n;
}

// The largest value of the change on the building as the person typed it.
int32_t Typed(const TOpzProgetto& o, TChangeKind kind) {
    const TPalazzo& b = *o.Building;
    int32_t most = 0;
    for (int32_t s = 0; s < StaircaseCount(b); ++s) {
        const TScala& st = b.Staircases[s];
        most = std::max(most, kind == ChangeFloors            ? st.FloorCount
                              : kind == ChangeHeadEndDistance ? st.HeadEndDistance
                                                              : st.TopFloorDistance);
    }
    switch (kind) {
    case ChangeChannels: return ChannelCount(o);
    case ChangeAntennaDistance: return o.AntennaHeadEndDistance;
    case ChangeLnbDistance: return o.LnbHeadEndDistance;
    default: return most;
    }
}

// The building and the antennas as the person typed them, put back after
// each change tried.
class TTypedPages {
public:
    explicit TTypedPages(TOpzProgetto& o) : o_(o), building_(std::make_unique<TPalazzo>(*o.Building)) {
        for (size_t i = 0; i < o.Antennas.size(); ++i)
            TListaCanali::AddAll(o.Antennas[i].Channels, channels_[i]);
    }
    ~TTypedPages() { Restore(); }
    TTypedPages(const TTypedPages&) = delete;
    TTypedPages& operator=(const TTypedPages&) = delete;

    void Restore() {
        *o_.Building = *building_;
        o_.AntennaHeadEndDistance = antennaDistance_;
        o_.LnbHeadEndDistance = lnbDistance_;
        for (size_t i = 0; i < o_.Antennas.size(); ++i)
            if (o_.Antennas[i].Channels.Count() != channels_[i].Count())
                TListaCanali::AddAll(channels_[i], o_.Antennas[i].Channels);
    }

    // The pages as the person would leave them after the change to value:
    // each staircase's count or distance no more than value, the channels
    // the first value ones of the antennas in order.
    void Apply(TChangeKind kind, int32_t value) {
        Restore();
        TPalazzo& b = *o_.Building;
        for (int32_t s = 0; s < StaircaseCount(b); ++s) {
            TScala& st = b.Staircases[s];
            if (kind == ChangeFloors) st.FloorCount = std::min(st.FloorCount, value);
            if (kind == ChangeHeadEndDistance) st.HeadEndDistance = std::min(st.HeadEndDistance, value);
            if (kind == ChangeTopFloorDistance) st.TopFloorDistance = std::min(st.TopFloorDistance, value);
        }
        if (kind == ChangeAntennaDistance) o_.AntennaHeadEndDistance = std::min(antennaDistance_, value);
        if (kind == ChangeLnbDistance) o_.LnbHeadEndDistance = std::min(lnbDistance_, value);
        if (kind == ChangeChannels) {
            int32_t kept = 0;
            for (TAntennaAutoProg& a : o_.Antennas) {
                TListaCanali& list = a.Channels;
                TCanale* c = list.head;
                for (; c && kept < value; c = c->next) ++kept;
                while (c) {
                    TCanale* next = c->next;
                    list.Remove(c);
                    c = next;
                }
            }
        }
        b.ComputeMaxima();
    }

private:
    TOpzProgetto& o_;
    std::unique_ptr<TPalazzo> building_;
    int32_t antennaDistance_ = o_.AntennaHeadEndDistance;
    int32_t lnbDistance_ = o_.LnbHeadEndDistance;
    TListaCanali channels_[AntennaSlots];
};

// The change as the sentence names it, with how far to go.
AnsiString ChangeText(TChangeKind kind, int32_t value) {
    const AnsiString n = IntToStr(value);
    auto field = [&](const char* doing, const char* caption) {
        return AnsiString(doing) + ": \"" + caption + "\" al più " + n;
    };
    switch (kind) {
    case ChangeChannels:
        return value == 1 ? AnsiString("ricevere un solo canale") : "ricevere al più " + n + " canali";
    case ChangeFloors:
        return value == 1 ? AnsiString("servire un solo piano") : "servire al più " + n + " piani";
    case ChangeHeadEndDistance:
        return field("avvicinare la centrale alla scala", "Distanza centrale - testa scala (m.)");
    case ChangeTopFloorDistance:
        return field("avvicinare la testa scala all'ultimo piano",
                     "Distanza testa scala - ultimo piano (m.)");
    case ChangeAntennaDistance:
        return field("avvicinare le antenne alla centrale", "Distanza antenne - centrale (m.)");
    case ChangeLnbDistance: return field("avvicinare gli LNB alla centrale", "Distanza LNB - centrale (m.)");
    }
    return AnsiString();
}

// The changes the pages offer for this building and reception, each from
// what was typed (in its steps) to its far end. A distance of 285 m tries
// 280 first.
std::vector<TChange> OfferedChanges(const TOpzProgetto& o) {
    std::vector<TChangeKind> kinds;
    if (o.DesignNetwork) kinds.push_back(ChangeHeadEndDistance);
    // The single satellite cable's channels come from the packages, which
    // have no count to lower.
    if (o.Terrestrial) kinds.push_back(ChangeChannels);
    if (o.DesignNetwork) kinds.insert(kinds.end(), {ChangeFloors, ChangeTopFloorDistance});
    if (o.Terrestrial) kinds.push_back(ChangeAntennaDistance);
    if (o.Satellite) kinds.push_back(ChangeLnbDistance);
    std::vector<TChange> changes;
    for (const TChangeKind kind : kinds) {
        const bool distance = kind != ChangeChannels && kind != ChangeFloors;
        const int32_t step = distance ? DistanceStep : 1;
        const int32_t least = distance ? 0 : 1;
        const int32_t typed = Typed(o, kind);
        const int32_t bad = typed % step == 0 ? typed / step : typed / step + 1;
        if (typed > least) changes.push_back({kind, step, least / step, bad});
    }
    // Fewer floors, the cheapest designs, are tried first.
    std::stable_sort(changes.begin(), changes.end(), [](const TChange& a, const TChange& b) {
        return (a.Kind == ChangeFloors) > (b.Kind == ChangeFloors);
    });
    return changes;
}

// Where a refused building's gap (dB) says a change closes it, in the
// change's steps: the channels by the derating of the actives for the
// channels they carry, the distances by what a riser cable loses over them
// (a tenth of a dB a metre in the terrestrial bands), the floors by what a
// floor's taps and riser piece take (about two dB). Only a first guess: the
// designs tried after it tell.
std::optional<int32_t> GuessedSteps(const TChange& c, double gap, int32_t typed) {
    if (!(gap > 0.0)) return std::nullopt;
    switch (c.Kind) {
    case ChangeChannels: {
        if (typed <= 2) return std::nullopt;
        // The derating is 7,5 log10(n - 1) dB for n channels.
        const double kept = 1.0 + double(typed - 1) * std::pow(10.0, -gap / 7.5);
        return int32_t(std::floor(kept + 1e-9));
    }
    case ChangeFloors: {
        constexpr double LossPerFloor = 2.0;
        return std::max(1, typed - int32_t(std::ceil(gap / LossPerFloor)));
    }
    default: {
        constexpr double LossPerMetre = 0.1;
        const double metres = double(typed) - gap / LossPerMetre;
        return int32_t(std::floor(std::max(0.0, metres) / c.Step));
    }
    }
}

// The sentence's list of changes: "a o b", "a, b o c".
AnsiString RemediesList(const std::vector<TCreaAuto::TRemedy>& remedies) {
    std::vector<AnsiString> texts;
    for (const TCreaAuto::TRemedy& r : remedies) texts.push_back(ChangeText(TChangeKind(r.Kind), r.Value));
    return JoinedNames(texts, " o ");
}

}  // namespace

std::vector<TCreaAuto::TRemedy> TCreaAuto::Remedies(const TComponentRecords& chosen, TRemedyTrials& trials,
                                                      bool anyOnly, std::optional<double> gap) {
    TOpzProgetto& o = *Settings;
    std::vector<TChange> changes = OfferedChanges(o);
    if (changes.empty()) return {};
    TTypedPages typed(o);
    // Whether the change to steps designs the building; a design once run
    // for these choices is not run again.
    auto designs = [&](const TChange& change, int32_t steps) {
        const std::array<int32_t, 7> key{o.Wideband ? 1 : 0,  o.SatelliteCables,
                                         o.SeparateDistributions ? 1 : 0,
                                         (o.MultiswitchAlongStaircase ? 1 : 0) + (o.Radial ? 2 : 0),
                                         int32_t(change.Kind), steps * change.Step, 0};
        if (const auto known = trials.find(key); known != trials.end()) return known->second;
        typed.Apply(change.Kind, steps * change.Step);
        RestoreComponents(chosen);
        const bool designed = RunOnce();
        if (HeldMessages) HeldMessages->Items->Clear();
        trials.emplace(key, designed);
        return designed;
    };
    // Each change first where the refusal's gap says it closes it, when it
    // says; then, where that does not design the building, at its far end:
    // one that does not design it there is left out. The changes that design
    // it are brought back towards what was typed until one step is left
    // between the value that designs and the one that does not: the step
    // beside a guess that held, then halfway each time. A guess that is
    // right takes two designs where halving takes six or seven; one that is
    // wrong still narrows the way.
    std::vector<TChange> found;
    for (TChange c : changes) {
        const int32_t guess = !anyOnly && gap ? GuessedSteps(c, *gap, Typed(o, c.Kind)).value_or(-1) : -1;
        // The value to try next; one outside the way left halves it.
        int32_t next = -1;
        bool designsSome = false;
        if (guess > c.Good && guess < c.Bad) {
            if (designs(c, guess)) {
                c.Good = guess, next = guess + 1, designsSome = true;
            } else {
                c.Bad = guess, next = guess - 1;
                designsSome = designs(c, c.Good);
            }
        } else {
            designsSome = designs(c, c.Good);
        }
        if (!designsSome) continue;
        if (anyOnly) {
            found.push_back(c);
            break;
        }
        while (c.Bad - c.Good > 1) {
            const int32_t probe = next > c.Good && next < c.Bad ? next : c.Good + (c.Bad - c.Good) / 2;
            (designs(c, probe) ? c.Good : c.Bad) = probe;
            next = -1;
        }
        found.push_back(c);
    }
    typed.Restore();
    RestoreComponents(chosen);
    std::vector<TRemedy> remedies;
    for (const TChange& c : found) remedies.push_back({int32_t(c.Kind), c.Good * c.Step});
    return remedies;
}

AnsiString TCreaAuto::RemediesSentence(const std::vector<TRemedy>& remedies) const {
    if (!remedies.empty())
        return (remedies.size() == 1 ? " Si può " : " Si possono ") + RemediesList(remedies) + ".";
    // None designs it: what was tried, as the person would put it.
    std::vector<AnsiString> tried;
    for (const TChange& c : OfferedChanges(*Settings)) {
        const AnsiString less = c.Kind == ChangeChannels ? "meno canali"
                                : c.Kind == ChangeFloors ? "meno piani"
                                                         : "distanze più corte";
        if (std::find(tried.begin(), tried.end(), less) == tried.end()) tried.push_back(less);
    }
    if (tried.empty()) return AnsiString();
    return " Non lo progettano nemmeno, da soli, " + JoinedNames(tried, " o ") + ".";
}

AnsiString TCreaAuto::OtherChoiceRemedies(const std::vector<TRemedy>& remedies) {
    return (remedies.size() == 1 ? " Con questa scelta si può " : " Con questa scelta si possono ") +
           RemediesList(remedies) + ".";
}
