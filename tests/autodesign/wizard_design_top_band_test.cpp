// The satellite band above 2150 MHz, which the designer does not aim at: the
// quick guide's example followed through the wizard and the calculation
// pages, each figure it gives read where it says a person reads it.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "cells/cell.h"
#include "core/channel_list.h"
#include "core/channels.h"
#include "core/globals.h"
#include "core/options.h"
#include "document/grid.h"
#include "document/project.h"
#include "platform/comctrls.h"
#include "platform/stdctrls.h"
#include "wizard_design_person.h"

namespace {

using namespace design_sweep;

std::string SourceFile(const std::string& name) {
    std::ifstream in(std::string(OV_FIXTURES_DIR) + "/../../" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A paragraph of the guide as one line: from its first words to the blank
// line after it, "" when the guide does not have it.
std::string Paragraph(const std::string& text, const std::string& start) {
    const size_t at = text.find(start);
    if (at == std::string::npos) return "";
    const size_t end = text.find("\n\n", at);
    std::string paragraph = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    for (char& c : paragraph)
        if (c == '\n') c = ' ';
    return paragraph;
}

double Figure(const std::string& shown) {
    std::string text = shown;
    for (char& c : text)
        if (c == ',') c = '.';
    return std::stod(text);
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');) {
        // The last cell of a row ends with the row's padding.
        while (!cell.empty() && std::isspace(static_cast<unsigned char>(cell.back()))) cell.pop_back();
        cells.push_back(cell);
    }
    return cells;
}

std::string LineAfter(const std::string& text, size_t& at, const std::string& start) {
    at = text.find("\n" + start, at);
    if (at == std::string::npos) return "";
    ++at;
    return text.substr(at, text.find('\n', at) - at);
}

// The cell of a band's column in a row of a "Calcoli rete" table: the row that
// starts with rowName after "Uscita n" of the table titled title.
std::string TableCell(const std::string& report, const std::string& title, int output,
                      const std::string& rowName, const std::string& band) {
    size_t at = report.find(title);
    if (at == std::string::npos) return "";
    const std::vector<std::string> header = Cells(LineAfter(report, at, "Banda"));
    if (LineAfter(report, at, "Uscita " + std::to_string(output)).empty()) return "";
    const std::vector<std::string> row = Cells(LineAfter(report, at, rowName));
    for (size_t k = 0; k < header.size() && k < row.size(); ++k)
        if (header[k] == band) return row[k];
    return "";
}

// The guide says which satellite band the designer does not aim at and how
// a person sees it on "Calcoli rete"; its example, designed through the
// wizard, shows each figure where the guide says.
TEST(WizardDesignTopSatelliteBand, TheGuideSaysWhichBandIsNotAimedAtAndItsExampleIsTheProgramsOwn) {
    const std::string guide = SourceFile("docs/guida-rapida.md");
    ASSERT_FALSE(guide.empty());
    const std::string said =
        Paragraph(guide, "La banda \"sat. 5\" (2275-2400 MHz) l'autoprogetto non la mira.");
    ASSERT_FALSE(said.empty()) << "the guide does not say which band the designer does not aim at";
    for (const char* part :
         {"Dimensiona il satellite sulla banda \"sat. 4\" (2150 MHz)", "Su **Calcoli rete**",
          "\"Segnali ammissibili in uscita dal Terminale di Testa\"", "\"Att. Max.\"", "**Calcoli canali**"})
        EXPECT_NE(said.find(part), std::string::npos) << part;
    // The README's list of what the program does not do says it too.
    const std::string readme = SourceFile("README.md");
    const size_t notDone = readme.find("## What it does not do");
    ASSERT_NE(notDone, std::string::npos);
    EXPECT_NE(readme.find("does not aim at the satellite band \"sat. 5\" (2275-2400 MHz)", notDone),
              std::string::npos);

    // The example's building and figures, as the guide gives them.
    std::smatch m;
    const std::string choices =
        "\"Terrestre e satellitare\", \"Modulare\", \"Unite\", \"Multiswitch 8 cavi\" e \"Multiswitch lungo "
        "scala\", ";
    ASSERT_NE(said.find(choices), std::string::npos);
    ASSERT_TRUE(
        std::regex_search(said, m,
                          std::regex("(\\d+) scale di (\\d+) piani, (\\d+) appartamenti e (\\d+) prese, "
                                     "\"GAN-UHF\" con i canali dal 21 al 25:")));
    const TSweepCase c{TerSat,          false,           8,
                       false,           AlongStaircase,  std::stoi(m[1]),
                       std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    ASSERT_TRUE(std::regex_search(
        said, m,
        std::regex(
            "la centrale dà ([0-9,]+) dBµV \\(il livello dell'LNB\\) alle linee satellitari, e all'uscita "
            "(\\d+) \"Segnali "
            "ammissibili\" chiede almeno ([0-9,]+) in \"sat. 4\" e ([0-9,]+) in \"sat. 5\"; \"Att. Max.\" "
            "nomina in \"sat. 5\" la presa (P\\d+), che riceve \"Sat5\" a ([0-9,]+) dBµV, sotto il minimo "
            "di ([0-9,]+)\\.")));
    const std::string headEnd = m[1], sat4 = m[3], sat5 = m[4], outlet = m[5], received = m[6], least = m[7];
    const int output = std::stoi(m[2]);
    ASSERT_GT(Figure(sat5), Figure(headEnd)) << "the example shows no band under its minimum";

    bool looked = false;
    const TOutcome out = Design(c, [&](TAntenne& f) {
        looked = true;
        TProgetto& project = *f.CurrentProject;
        // The head end gives every satellite line the same level in every satellite band.
        const TCella* terminal = project.NetworkGrid->Anchor;
        ASSERT_NE(terminal, nullptr);
        int satelliteLines = 0;
        for (const auto& list : terminal->ChannelLists)
            for (const TCanale* ch = list ? list->head : nullptr; ch; ch = ch->next) {
                if (ch->band < 6) continue;
                ++satelliteLines;
                EXPECT_NEAR(ch->levelMin, Figure(headEnd), 0.005) << ch->name;
            }
        EXPECT_GT(satelliteLines, 0);

        // "Calcoli rete": the admissible minima of the two top bands at the
        // output named, and the outlet the attenuations name in "sat. 5".
        for (int i = 0; i < f.TabControl->Tabs->Count(); ++i)
            if (f.TabControl->Tabs->Strings(i) == PageCalcoliRete) f.TabControl->SelectByUser(i);
        const std::string rete = f.ReteReport.Report->Text.Get();
        const std::string admissible = "Segnali ammissibili in uscita dal Terminale di Testa";
        EXPECT_EQ(TableCell(rete, admissible, output, "Minimo", "sat. 4"), sat4);
        EXPECT_EQ(TableCell(rete, admissible, output, "Minimo", "sat. 5"), sat5);
        const std::string attenuations = "Attenuazioni minime e massime alle prese";
        size_t at = rete.find(attenuations);
        ASSERT_NE(at, std::string::npos);
        const std::vector<std::string> header = Cells(LineAfter(rete, at, "Banda"));
        LineAfter(rete, at, "Uscita " + std::to_string(output) + ":");
        LineAfter(rete, at, "Att. Max.");
        const std::vector<std::string> named = Cells(LineAfter(rete, at, "Alla presa"));
        bool found = false;
        for (size_t k = 0; k < header.size() && k < named.size(); ++k)
            if (header[k] == "sat. 5") {
                found = true;
                EXPECT_EQ(named[k], outlet);
            }
        EXPECT_TRUE(found);

        // "Calcoli canali": that outlet's "Sat5" under the options' minimum,
        // by no more than the admissible minimum stands above the head end's
        // level; its "Sat4" inside.
        const TCella* o = project.NetworkGrid->Anchor;
        while (o && o->GetShortCode() != outlet) o = o->NextCell;
        ASSERT_NE(o, nullptr) << outlet;
        ASSERT_FALSE(o->ChannelLists.empty());
        const TCanale* top = nullptr;
        const TCanale* below = nullptr;
        for (const TCanale* ch = o->ChannelLists.back()->head; ch; ch = ch->next) {
            if (ch->name == "Sat5") top = ch;
            if (ch->name == "Sat4") below = ch;
        }
        ASSERT_NE(top, nullptr);
        ASSERT_NE(below, nullptr);
        const double minimum = Opzioni->OutletLeast(top->band, top->signalType == SignalDigital);
        EXPECT_DOUBLE_EQ(minimum, Figure(least));
        EXPECT_NEAR(top->levelMin, Figure(received), 0.005);
        EXPECT_LT(top->levelMin, minimum);
        EXPECT_GE(top->levelMin, minimum - (Figure(sat5) - Figure(headEnd)) - 0.005);
        EXPECT_GE(below->levelMin, Opzioni->OutletLeast(below->band, below->signalType == SignalDigital));
    });
    // Designed without a word, every outlet inside its window up to "sat. 4".
    EXPECT_TRUE(out.designed) << out.refusal;
    EXPECT_TRUE(looked);
    std::string all;
    for (const std::string& fault : out.faults) all += "\n  " + fault;
    EXPECT_TRUE(out.faults.empty()) << all;
}

}  // namespace
