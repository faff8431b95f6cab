// What the person can still change on the wizard's pages for a building that
// no choice of the wizard designs: each change is tried aside from the
// window, on the same building with the same choices, and named only where
// it designs the building, with how far to go as the page takes it.
//
// The changes are the page's own fields, each taken towards the value that
// asks least of the installation: the channels received (kept from the first
// of the list), the floors of the staircases and the building page's
// distances. A change is tried first at its far end (one channel, one floor,
// no metres): where that does not design the building, nothing nearer does
// either, and the change is left out. The changes that design there are then
// brought back towards what the person typed by halving the way, a step of
// each in turn, for as long as the runs allowed last: a building whose runs
// are long is told less, never later.
#include <algorithm>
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

// The runs a building's changes may take, counted in apartments designed:
// as many as the refused run and the choices tried after it took, and never
// fewer than a small building's few dozen short runs.
constexpr int32_t LeastApartmentRuns = 64;

int32_t StaircaseCount(const TPalazzo& b) { return std::clamp(b.StaircaseCount, 0, DesignStaircasesMax); }

int32_t ApartmentCount(const TPalazzo& b) {
    int32_t total = 0;
    for (int32_t s = 0; s < StaircaseCount(b); ++s) {
        const TScala& st = b.Staircases[s];
        for (int32_t f = 0; f < std::clamp(st.FloorCount, 0, DesignFloorsMax); ++f)
            total += std::clamp(st.Floors[f].ApartmentCount, 0, DesignApartmentsMax);
    }
    return total;
}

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

}  // namespace

AnsiString TCreaAuto::RemediesSentence(const TComponentRecords& chosen, int32_t choicesTried) {
    TOpzProgetto& o = *Settings;
    // The changes the pages offer for this building and reception, the
    // likeliest first: the head end's distance to the staircases, the
    // channels, the floors, then the other distances (fewer floors, the
    // cheapest designs, are tried first all the same).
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
        // The steps below what was typed: a distance of 285 m tries 280.
        const int32_t bad = typed % step == 0 ? typed / step : typed / step + 1;
        if (typed > least) changes.push_back({kind, step, least / step, bad});
    }
    if (changes.empty()) return AnsiString();
    // What the refusal says when none of them designs the building.
    std::vector<AnsiString> tried;
    for (const TChange& c : changes) {
        const AnsiString less = c.Kind == ChangeChannels ? "meno canali"
                                : c.Kind == ChangeFloors ? "meno piani"
                                                         : "distanze più corte";
        if (std::find(tried.begin(), tried.end(), less) == tried.end()) tried.push_back(less);
    }

    TTypedPages typed(o);
    int32_t budget = std::max(LeastApartmentRuns, (choicesTried + 1) * ApartmentCount(*o.Building));
    TDesignWindow* window = Window;
    TAsideDesignWindow trial;
    TListBox dropped;
    Window = &trial;
    HeldMessages = &dropped;
    // Whether the change to steps designs the building; none when the
    // design would take more than the runs left.
    auto designs = [&](const TChange& change, int32_t steps) -> std::optional<bool> {
        typed.Apply(change.Kind, steps * change.Step);
        const int32_t cost = std::max(1, ApartmentCount(*o.Building));
        if (cost > budget) return std::nullopt;
        budget -= cost;
        RestoreComponents(chosen);
        const bool designed = RunOnce();
        dropped.Items->Clear();
        return designed;
    };
    // Each change at its far end: one left out there designs the building
    // at no value; one not tried for want of runs is not named either.
    std::stable_sort(changes.begin(), changes.end(), [](const TChange& a, const TChange& b) {
        return (a.Kind == ChangeFloors) > (b.Kind == ChangeFloors);
    });
    bool allTried = true;
    std::erase_if(changes, [&](const TChange& c) {
        const std::optional<bool> designed = designs(c, c.Good);
        allTried = allTried && designed.has_value();
        return !designed.value_or(false);
    });
    // Then halfway back towards what was typed, each in turn.
    for (bool halved = true; halved;) {
        halved = false;
        for (TChange& c : changes) {
            if (c.Bad - c.Good <= 1) continue;
            const int32_t middle = c.Good + (c.Bad - c.Good) / 2;
            const std::optional<bool> designed = designs(c, middle);
            if (!designed) continue;
            (*designed ? c.Good : c.Bad) = middle;
            halved = true;
        }
    }
    typed.Restore();
    RestoreComponents(chosen);
    HeldMessages = nullptr;
    Window = window;
    Reset();
    Project = Window->CurrentProject();

    if (changes.empty())
        return allTried ? " Non lo progettano nemmeno, da soli, " + JoinedNames(tried, " o ") + "."
                        : AnsiString();
    std::vector<AnsiString> remedies;
    for (const TChange& c : changes) remedies.push_back(ChangeText(c.Kind, c.Good * c.Step));
    return (remedies.size() == 1 ? " Si può " : " Si possono ") + JoinedNames(remedies, " o ") + ".";
}
