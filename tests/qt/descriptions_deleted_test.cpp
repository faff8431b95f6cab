// "Elimina descrizioni componenti" > "Tutti" on the designed head end takes
// the articles away and leaves what each component was given where it
// stands: the antennas' channels with their kind and level, the converter's
// measured signal and C/N, the channel modules' channels and regulation,
// the amplifiers' regulation. Each form opened again with a double click
// shows them, the article chosen again from the list and "Ok" keep them,
// and "Calcoli canali" reads as before the deletion. Screenshots:
// redescribed-*.png in test-artefacts/ of the build folder.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cells/active_filters.h"
#include "cells/amplifiers.h"
#include "cells/combo_string_grid.h"
#include "cells/component_data.h"
#include "cells/sources.h"
#include "qt/designed_project.h"

namespace {

using namespace qttest;

std::string Number(float v) { return FormatLevel(v, "#0.##"); }

// A band vector of a table row, its values as the form shows them.
std::string Vector(const TInfo& table, int row, int column) {
    std::string text;
    for (int b = 0; b < BandSlots; ++b) text += Number(table.Get3(row, column, b)) + " ";
    return text;
}

// What the component was given where it stands, as a text to compare.
std::string Figures(const TCella& cell) {
    std::ostringstream out;
    if (const auto* antenna = dynamic_cast<const TAntenna*>(&cell)) {
        for (const TCanale* c = antenna->SourceChannels->head; c; c = c->next)
            out << c->name << (c->signalType == SignalDigital ? "D" : "A") << Number(c->levelMin) << " ";
    } else if (const auto* sat = dynamic_cast<const TSat*>(&cell)) {
        for (int o = 0; o < sat->NumThroughOutputs; ++o) {
            out << "out " << o << ": " << Vector(*sat->Attenuation, o, SatLevelColumn) << "/ "
                << Vector(*sat->Attenuation, o, SatCarrierNoiseColumn) << "bands " << int(sat->UseSatBands[o]);
            for (const TCanale* c = sat->OutputChannels[o]->head; c; c = c->next) out << " " << c->name;
            out << "\n";
        }
    } else if (const auto* module = dynamic_cast<const TFiltroAttivo*>(&cell)) {
        const TModuloFiltro& m = module->Module();
        for (int s = 0; s < ModuleSlots; ++s)
            out << m.slotName[s] << " " << Number(m.slotLow[s]) << "-" << Number(m.slotHigh[s]) << "; ";
        for (int r = 0; r < ModuleStageRows; ++r) out << Number(m.stage->Get2(r, 0)) << " ";
    } else if (dynamic_cast<const TAmplificatore*>(&cell) || dynamic_cast<const TTerrestre*>(&cell)) {
        for (int r = 0; r < cell.Attenuation->Size2(); ++r)
            for (int c = 0; c < cell.Attenuation->Size3(); ++c) out << Vector(*cell.Attenuation, r, c) << "| ";
    }
    return out.str();
}

// The channel table of "Calcoli canali" and its messages.
std::string ChannelPage(TAntenne& f) {
    ClickTab(f, PageCalcoliCanali);
    std::string text = f.CanaliReport.Report->Lines->Text();
    for (int i = 0; i < f.CanaliReport.Messages->Items->Count(); ++i)
        text += f.CanaliReport.Messages->Items->Strings(i) + "\n";
    return text;
}

// The antenna's channels as its form's table shows them.
std::string ChannelsShown(TDatiComponenti& d) {
    std::string names;
    const TComboStringGrid* grid = d.GridCanali5;
    for (int r = 1; r < grid->RowCount - 1; ++r) names += grid->Cell(1, r) + grid->Cell(2, r) + " ";
    return names;
}

std::string ChannelNames(const TCella& cell) {
    std::string names;
    for (const TCanale* c = cell.SourceChannels->head; c; c = c->next)
        names += c->name + (c->signalType == SignalDigital ? "D" : "A") + " ";
    return names;
}

// The head end's components the channel page waits for, not described.
std::vector<TCella*> Undescribed(TGridData& grid) {
    std::vector<TCella*> cells;
    for (TCella* c = grid.Anchor ? grid.Anchor->NextCell : nullptr; c; c = c->NextCell)
        if (!c->Described && !c->NeedsNoDescription()) cells.push_back(c);
    return cells;
}

}  // namespace

TEST(QtHeadEndRedescribed, DescriptionsDeletedKeepFigures) {
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    ScopedProgram program;
    TAntenne* form = nullptr;
    {
        TBoxAnswers designMessages("OK");
        form = StartDesigned(program, 2, 10);
    }
    TAntenne& f = *form;
    QMenuBar* bar = WindowOf(&f)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    TGridData& headEnd = *f.CurrentProject->HeadEndGrid;

    // What the design gave: antennas with channels, the converter with its
    // measured levels, channel modules, amplifiers; each with its article.
    // (The channel page first: its pass sets the amplifiers' regulation.)
    const std::string before = ChannelPage(f);
    ASSERT_NE(before.find("Sat1"), std::string::npos);
    EXPECT_EQ(before.find("non riceve alcun segnale"), std::string::npos) << before;
    std::map<TCella*, std::string> figures;
    std::map<std::string, int> kinds;
    for (TCella* c = headEnd.Anchor->NextCell; c; c = c->NextCell) {
        figures[c] = Figures(*c);
        if (!figures[c].empty()) ++kinds[c->GetTypeName()];
    }
    for (const char* kind : {"Antenna ", "Convertitore Sat. ", "Filtro attivo "})
        EXPECT_GT(kinds[kind], 0) << kind;

    ClickTab(f, PageTesta);
    {
        TBoxAnswers boxes;
        boxes.Answers = {"Sì"};
        ChooseFromMenu(bar, "&Modifica", {"Elimina descrizioni componenti", "Tutti"});
        EXPECT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
        Settle();
        ASSERT_EQ(boxes.Texts,
                  std::vector<std::string>{"Sei sicuro di volere eliminare le descrizioni di tutti i componenti?"});
    }
    ASSERT_FALSE(f.FindPage(PageCalcoliCanali));
    // Nothing the person gave is gone with the articles.
    for (const auto& [cell, given] : figures) EXPECT_EQ(Figures(*cell), given) << cell->GetShortCode();

    // Each component's form, in the order of the drawing: a double click,
    // its own article chosen again from the list, "Ok". Each form starts
    // from the component confirmed before it, of the same kind.
    TDatiComponenti& data = *DatiComponenti;
    TBoxAnswers messages;
    int shots = 0;
    for (std::vector<TCella*> left = Undescribed(headEnd); !left.empty(); left = Undescribed(headEnd)) {
        TCella* cell = left.front();
        const std::string name = cell->GetShortCode();
        const bool form = cell->Describe().Sheet.Use == TSheetUse::Form;
        bool confirmed = !form;
        if (form) {
            const std::string code = cell->Code;
            WhenInFront(&data, [&] {
                Settle();
                if (dynamic_cast<TAntenna*>(cell))
                    EXPECT_EQ(ChannelsShown(data), ChannelNames(*cell)) << name << " as its form opens";
                if (!code.empty()) ChooseByMouse(data.ComboVoce, code);
                if (dynamic_cast<TAntenna*>(cell))
                    EXPECT_EQ(ChannelsShown(data), ChannelNames(*cell)) << name << " with " << code;
                if (!figures[cell].empty() && shots++ < 3)
                    SaveShot(&data, ("redescribed-" + name + ".png").c_str());
                QTest::mouseClick(WindowOf(data.ButtonOk), Qt::LeftButton);
                // A form that "Ok" does not close is left with "Annulla".
                WhenReady([&data] { return !WindowOf(&data)->isVisible(); },
                          [&](bool closed) {
                              confirmed = closed;
                              if (!closed) QTest::mouseClick(WindowOf(data.ButtonAnnulla), Qt::LeftButton);
                          });
            });
        }
        ShowCell(f.DrawWindow, *cell);
        DoubleClickCell(f.DrawWindow, *cell);
        ASSERT_TRUE(WaitUntil([&] { return confirmed && !data.Visible; }))
            << name << (messages.Texts.empty() ? "" : ": " + messages.Texts.back());
        Settle();
        ASSERT_TRUE(cell->Described) << name;
        if (figures.count(cell)) EXPECT_EQ(Figures(*cell), figures[cell]) << name;
    }
    SaveShot(&f, "redescribed-head-end.png");
    EXPECT_EQ(messages.Texts, std::vector<std::string>{});

    ASSERT_TRUE(f.FindPage(PageCalcoliCanali));
    const std::string after = ChannelPage(f);
    EXPECT_EQ(after, before);
    SaveShot(&f, "redescribed-channels.png");
}
