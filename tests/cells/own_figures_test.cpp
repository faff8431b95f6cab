// What a component is given where it stands stays its own, whatever brings
// it an article: a component without its description (taken away, or never
// given) opens on the last-used component of its kind with its own figures
// in place, and an article chosen in the form keeps them. One row per class
// with such figures: one of them, and one of the figures its article gives.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "cells/active_filters.h"
#include "cells/amplifiers.h"
#include "cells/factory.h"
#include "cells/library_cells.h"
#include "cells/sources.h"
#include "core/channel_plans.h"
#include "core/globals.h"
#include "core/libraries.h"
#include "platform/application.h"
#include "support/dialog_fixture.h"
#include "support/globals_fixture.h"
#include "support/record_bytes.h"

namespace {

using Person = std::function<void(TDatiComponenti&)>;

void Answer(const Person& person) { Application->Script().AnswerShowModal<TDatiComponenti>(person); }

void Pick(TComboBox* combo, const char* text) {
    const int i = combo->Items->IndexOf(text);
    ASSERT_GE(i, 0) << text;
    combo->SelectByUser(i);
}

struct TFigure {
    std::function<void(TCella&, float)> set;
    std::function<float(const TCella&)> get;
};

// A value of column column, row 0, band slot slot of the attenuation table.
TFigure TableValue(int column, int slot) {
    return {[=](TCella& c, float v) { c.Attenuation->Set3(0, column, slot, v); },
            [=](const TCella& c) { return c.Attenuation->Get3(0, column, slot); }};
}

// The level of the antenna's one channel (none without one).
const TFigure ChannelLevel = {[](TCella& c, float v) {
                                  c.SourceChannels->Clear();
                                  TCanale channel;
                                  CanalizzazioneEuropa->SetChannel(channel, CanalizzazioneEuropa->IndexOf("27"));
                                  channel.levelMin = v;
                                  c.SourceChannels->Insert(channel);
                              },
                              [](const TCella& c) {
                                  const TCanale* first = c.SourceChannels->head;
                                  return first ? first->levelMin : LevelNone;
                              }};

TModuloFiltro& ModuleOf(const TCella& c) { return dynamic_cast<const TFiltroAttivo&>(c).Module(); }

// A channel module's passband (from 100 + v MHz) and its gain regulation
// (v): v when both are the same figure's, else none.
const TFigure ModuleChannel = {[](TCella& c, float v) {
                                   TModuloFiltro& m = ModuleOf(c);
                                   m.slotLow[ModuleInputSlot] = 100.0f + v;
                                   m.slotHigh[ModuleInputSlot] = 108.0f + v;
                                   m.stage->Set2(0, 0, v);
                               },
                               [](const TCella& c) {
                                   const TModuloFiltro& m = ModuleOf(c);
                                   const float v = m.stage->Get2(0, 0);
                                   return m.slotLow[ModuleInputSlot] == 100.0f + v &&
                                                  m.slotHigh[ModuleInputSlot] == 108.0f + v
                                              ? v
                                              : LevelNone;
                               }};

// The module's gain: one of the article's.
const TFigure ModuleGain = {[](TCella& c, float v) { ModuleOf(c).stage->Set2(1, 0, v); },
                            [](const TCella& c) { return ModuleOf(c).stage->Get2(1, 0); }};

struct TClassCase {
    const char* name;
    int32_t code, inputs, throughOutputs;
    TFigure own;      // given where it stands
    TFigure article;  // given by its article
};

const TClassCase ClassCases[] = {
    {"antenna", CodeAntenna, 0, 1, ChannelLevel, TableValue(AntennaRangeColumn, AntennaLowestSlot)},
    {"LNB, measured signal", CodeSat, 0, 1, TableValue(SatLevelColumn, FirstSatSlot),
     TableValue(SatGainColumn, SatGainSlot)},
    {"LNB, measured C/N", CodeSat, 0, 1, TableValue(SatCarrierNoiseColumn, FirstSatSlot + 2),
     TableValue(SatGainColumn, SatGainSlot)},
    {"amplifier, gain regulation", CodeAmplificatoreRegolato, 1, 1, TableValue(AmpRegulation, 1),
     TableValue(AmpGain, 1)},
    {"amplifier, tilt", CodeAmplificatoreRegolato, 1, 1, TableValue(AmpTilt, 3), TableValue(AmpMaxTilt, 3)},
    {"levelling amplifier", CodeAmplificatoreA, 1, 1, TableValue(AgcRegulation, 1),
     TableValue(AgcOutputLevel, 1)},
    {"wide-band amplifier", CodeTerrestre, 1, 1, TableValue(WideRegulation, 4), TableValue(WideGain, 4)},
    {"channel filter", CodeFiltroAT, 1, 1, ModuleChannel, ModuleGain},
};

class OwnFiguresTest : public GlobalsTest, public ::testing::WithParamInterface<TClassCase> {
protected:
    ScopedPrototypes prototypes;
    ScopedLibraries libraries;
    ScopedComponentDialog dialog;
    const std::string path = globals.Dir().File("prova.alb");

    std::unique_ptr<TCella> Make(float own, float article, const char* code) const {
        const TClassCase& c = GetParam();
        std::unique_ptr<TCella> cell(NewCella(nullptr, c.code, 0, 0, c.inputs, c.throughOutputs, 0));
        if (!cell) return cell;
        if (own != LevelNone) c.own.set(*cell, own);
        c.article.set(*cell, article);
        cell->Code = code;
        return cell;
    }

    // The form opened on the cell; the article code picked from the list
    // when one is given; "Ok".
    void Confirm(TCella& cell, const char* pick = nullptr) {
        Answer([pick](TDatiComponenti& d) {
            if (pick) {
                d.ComboVoce->OnEnter(d.ComboVoce);
                Pick(d.ComboVoce, pick);
            }
            d.ButtonOk->Click();
        });
        EXPECT_TRUE(cell.OpenDataDialog());
        EXPECT_EQ(cell.Described, 1);
    }
};

TEST_P(OwnFiguresTest, ArticlesComeAndGoTheOwnFiguresStay) {
    const TClassCase& c = GetParam();
    std::unique_ptr<TCella> cell = Make(7.0f, 1.0f, "VECCHIO");
    ASSERT_TRUE(cell);
    TCella* last = cell->GetPrototype();
    ASSERT_NE(last, nullptr);
    c.own.set(*last, 3.0f);
    c.article.set(*last, 2.0f);
    last->Code = "ULTIMO";
    last->Described = 1;

    // Its description taken away: the last component's article, its own figure.
    Confirm(*cell);
    EXPECT_EQ(cell->Code, "ULTIMO");
    EXPECT_FLOAT_EQ(c.article.get(*cell), 2.0f);
    EXPECT_FLOAT_EQ(c.own.get(*cell), 7.0f);
    // A component that was never given one takes the last component's.
    std::unique_ptr<TCella> fresh = Make(LevelNone, 1.0f, "");
    Confirm(*fresh);
    EXPECT_FLOAT_EQ(c.own.get(*fresh), 7.0f) << "the last confirmed is the first cell";

    // An article chosen in the form: a library article carries figures of
    // that kind too (the default library's regulation 0, a module's band).
    {
        ASSERT_TRUE(TLibreria::CreateFile(path, true));
        auto* library = new TLibreria;
        library->fileName = path;
        libraries.Get().Append(std::unique_ptr<TLibreria>(library));
        ASSERT_TRUE(library->Open(true));
        std::unique_ptr<TCella> entry = Make(5.0f, 9.0f, "ARTICOLO");
        ASSERT_TRUE(WriteLibraryCell(*library, *entry));
        library->Close();
    }
    Confirm(*cell, "ARTICOLO");
    EXPECT_EQ(cell->Code, "ARTICOLO");
    EXPECT_FLOAT_EQ(c.article.get(*cell), 9.0f);
    EXPECT_FLOAT_EQ(c.own.get(*cell), 7.0f);
}

INSTANTIATE_TEST_SUITE_P(, OwnFiguresTest, ::testing::ValuesIn(ClassCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

}  // namespace
