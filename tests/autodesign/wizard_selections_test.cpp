// The wizard's ties to the outside: "Default.sel" of the program directory,
// the four preselection slots of the settings store with their menus, and the
// ticked components collected into the engine's list, over the default
// library of the build's generator.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "autodesign/engine.h"
#include "autodesign/wizard.h"
#include "cells/cell.h"
#include "cells/library_cells.h"
#include "core/channel_plans.h"
#include "core/control_builders.h"
#include "core/file.h"
#include "core/libraries.h"
#include "platform/application.h"
#include "platform/stdctrls.h"
#include "support/default_library_folder.h"
#include "support/design_components.h"
#include "support/globals_fixture.h"
#include "support/record_bytes.h"

namespace {

// Tests how the wizard reads the "Default.sel" selection file, how it saves and loads the four
// preselection slots in the settings store, and how it collects the ticked tree components into
// the engine's component list. The fixture sends reporter messages to a list box that must still
// be empty at teardown, resets the scripted application, registers the default library and points
// "ProgramDir" at its folder before it builds the wizard. It then fills the wizard's component
// tree from the library and sorts it. Helpers read back the cable pickers, the depth-first node
// marks and the checked paths, and build selection bytes that ReadDefaultSel takes from a memory
// stream. Preselections adds an antenna filler and a settings reader, and CollectedComponents adds
// an engine and a library listing in component-list order to compare against.
class WizardSelections : public GlobalsTest {
protected:
    ScopedPrototypes prototypes;
    ScopedLibraries libraries;
    TListBox messages;
    TOpzProgetto opz;
    std::unique_ptr<TAutoProgetto> wizard;
    TSelectionTreeView* tree = nullptr;

    void SetUp() override {
        // Everything reported during a test lands in this list box, and TearDown fails the test if
        // anything did.
        globals.Reporter().SetTarget(&messages);
        // Resetting the script means the message-box checks in each test see only the boxes that
        // test raised.
        Application->Script().Reset();
        RegisterDefaultLibrary(libraries.Get());
        // "Default.sel" is read from the program directory.
        globals.Settings().WriteString("ProgramDir", DefaultLibraryFolder());
        wizard = std::make_unique<TAutoProgetto>();
        // The wizard saves its antennas from the fixture's options and loads them back into them,
        // so tests can inspect opz.Antennas directly.
        wizard->Settings = &opz;
        tree = wizard->ComponentTree;
        // Sorting gives the groups a stable alphabetical order, so FirstGroup and its next sibling
        // name the same groups on every run.
        FillLibraryTree(tree, SelectionTreeFlags, OfferedOnPalettes);
        tree->AlphaSort();
    }
    // Any message reported while a case ran, such as a read or collection error, fails the test
    // here.
    void TearDown() override { EXPECT_TRUE(MessagesOf(messages).empty()); }

    std::vector<std::string> Pickers() const {
        std::vector<std::string> texts;
        for (TComboBox* c : wizard->CablePicker) texts.push_back(c->Text);
        return texts;
    }
    void SetPickers(const char* text) {
        for (TComboBox* c : wizard->CablePicker) c->Text = text;
    }
    // Every node's mark, depth first.
    std::string Marks() const {
        std::string s;
        // GetNext walks the tree depth first, so the string holds one mark digit per node in that
        // order.
        for (TTreeNode* n = tree->Items->GetFirstNode(); n; n = n->GetNext())
            s += std::to_string(n->StateIndex.Get());
        return s;
    }
    std::vector<std::string> Checked() const {
        TStringList list;
        // GetCheckedPaths gives one path per checked node and not one per descendant, so a fully
        // ticked library shows as its root alone.
        tree->GetCheckedPaths(list);
        std::vector<std::string> lines;
        for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
        return lines;
    }
    // Writes each text as a chunked string with no length limit. A short text takes one length
    // byte plus its characters, so "Varne" takes 6 bytes, and the 300-character case below is
    // split into chunks.
    static std::string Sel(const std::vector<AnsiString>& texts) {
        TMemoryStream s;
        for (const AnsiString& t : texts) chunked::WriteString(s, t, -1);
        return s.Bytes();
    }
    void ReadSel(const std::string& bytes) {
        TMemoryStream s(bytes);
        wizard->ReadDefaultSel(s);
    }
    // The library is the single root, so this is the first group under it in sorted order.
    TTreeNode* FirstGroup() const { return tree->Items->GetFirstNode()->getFirstChild(); }
};

// The picker texts that the build's Default.sel sets, one per cable picker, in picker order.
const std::vector<std::string> DefaultCables = {"Varne", "GCX-10", "Varne", "GCX-10", "Varne", "GCX-07",
                                                "Varne", "GCX-07", "Varne", "GCX-05", "Varne", "GCX-05"};

// ---- "Default.sel" ----

TEST_F(WizardSelections, DefaultSelOfTheBuildTicksTheLibraryAndSetsTheCables) {
    ASSERT_EQ(tree->Items->RootCount(), 1);
    // Before any read, every node carries mark 1. After it, every node carries mark 3 and the only
    // checked path is the library root.
    EXPECT_EQ(Marks().find_first_not_of('1'), std::string::npos);
    wizard->ReadDefaultSel();
    EXPECT_EQ(Marks().find_first_not_of('3'), std::string::npos);
    EXPECT_EQ(Checked(), std::vector<std::string>{"Varne"});
    EXPECT_EQ(Pickers(), DefaultCables);
}

TEST_F(WizardSelections, DefaultSelCases) {
    std::vector<AnsiString> cables(DefaultCables.begin(), DefaultCables.end());
    std::vector<AnsiString> all = {"Varne"};
    all.insert(all.end(), cables.begin(), cables.end());
    // A file laid out like the build's own, but with an empty selection string where the library
    // path would be.
    std::vector<AnsiString> noSelection = all;
    noSelection[0] = "";
    const std::string group = TSelectionTreeView::NodePath(FirstGroup());
    // 300 characters: a path no node has, then the group's path.
    const AnsiString longSelection = std::string(300 - group.size() - 2, 'x') + "\r\n" + group;
    const std::string whole = Sel(all);
    // Strings 1 to 4 ("Varne", "Varne", "GCX-10", "Varne") take 25 bytes.
    const size_t fifth = 6 + 6 + 7 + 6;
    // This confirms the offset that the cut-file cases below rely on: string 5 begins at byte 25
    // with its length byte.
    ASSERT_EQ(whole.substr(fifth, 7), "\x06GCX-10");

    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> checked;
        std::vector<std::string> pickers;
    };
    std::vector<std::string> firstThree = {"Varne", "GCX-10", "Varne"};
    // A read cut short sets only the pickers whose strings arrived whole (the texts of strings 2
    // to 4) and leaves the other nine at the "prima" each case starts from.
    for (int i = 3; i < 12; ++i) firstThree.push_back("prima");
    // In each expected result, "prima" marks a picker the read left alone and an empty list means
    // the marks were cleared. The length-byte case states more characters than the two that follow
    // it, and the 255 case ends right after a full chunk, so no selection can be read.
    const std::vector<Case> cases = {
        {"empty selection: no mark, every picker", Sel(noSelection), {}, DefaultCables},
        {"the selection alone changes no picker",
         Sel({"Varne"}),
         {"Varne"},
         std::vector<std::string>(12, "prima")},
        {"twelve empty strings change no picker",
         Sel({"Varne", "", "", "", "", "", "", "", "", "", "", "", ""}),
         {"Varne"},
         std::vector<std::string>(12, "prima")},
        {"a selection of two chunks is read whole",
         Sel({longSelection}),
         {group},
         std::vector<std::string>(12, "prima")},
        {"a file cut inside string 5 sets strings 2 to 4", whole.substr(0, fifth + 3), {"Varne"}, firstThree},
        {"a length byte beyond the file's end",
         whole.substr(0, fifth) + "\x30"
                                  "ab",
         {"Varne"},
         firstThree},
        {"a file cut after a full piece of 255",
         std::string("\xff") + std::string(255, 'y'),
         {},
         std::vector<std::string>(12, "prima")},
        {"an empty file empties the marks", "", {}, std::vector<std::string>(12, "prima")},
    };
    for (const Case& c : cases) {
        // Each case starts from a fully ticked tree and pickers all set to "prima", so a case that
        // changes nothing is still visible.
        tree->SetNodeState(tree->Items->GetFirstNode(), NodeFull);
        SetPickers("prima");
        ReadSel(c.bytes);
        EXPECT_EQ(Checked(), c.checked) << c.what;
        EXPECT_EQ(Pickers(), c.pickers) << c.what;
    }
}

TEST_F(WizardSelections, MissingDefaultSelChangesNothing) {
    // This directory holds no Default.sel, so the read has no file to open.
    globals.Settings().WriteString("ProgramDir", globals.Dir().Path());
    // Ticking one group gives a mark pattern that a cleared or reset tree would change. The test
    // also checks that the missing file raises no message box.
    tree->SetNodeState(FirstGroup(), NodeFull);
    const std::string marks = Marks();
    SetPickers("prima");
    wizard->ReadDefaultSel();
    EXPECT_EQ(Marks(), marks);
    EXPECT_EQ(Pickers(), std::vector<std::string>(12, "prima"));
    EXPECT_TRUE(Application->Script().MessageBoxes.empty());
}

// ---- Preselections ----

class Preselections : public WizardSelections {
protected:
    // Antenna 3: plan "Europa", range 470-862, channels 21 (digital, "Rai", 72,5) and 5 (no level).
    void FillAntenna() {
        // The values are set on antenna index 3 directly, and the keys saved below carry that
        // index after the slot number.
        TAntennaAutoProg& a = opz.Antennas[3];
        a.FMin = 470;
        a.FMax = 862;
        a.Library = "Varne";
        a.Code = "GAN-UHF";
        // Both channels must be in the plan, otherwise AddPlanChannel fails and the saved keys
        // would not be the ones checked.
        ASSERT_TRUE(a.AddPlanChannel(a.Plan->IndexOf("21"), "Rai", 72.5f, SignalDigital));
        ASSERT_TRUE(a.AddPlanChannel(a.Plan->IndexOf("5"), "", LevelNone, 0));
    }
    // Reads back exactly what the wizard wrote into the settings store.
    AnsiString Value(const AnsiString& name) { return globals.Settings().String(name); }
};

TEST_F(Preselections, AntennasSavedAndLoaded) {
    FillAntenna();
    // On the channels page a save writes only the antenna values, under keys beginning "PreselT"
    // followed by the slot number.
    wizard->CurrentPage = WizardChannelsPage;
    wizard->SavePreselection(2);
    EXPECT_EQ(Value("PreselT2"), "W");
    // The channels come out in list order, 5 before 21. The level is written with a comma decimal
    // separator and the digital type as "d".
    EXPECT_EQ(Value("PreselT23Can0Nome"), "5");
    EXPECT_EQ(Value("PreselT23Can1Nome"), "21");
    EXPECT_EQ(Value("PreselT23Can1Desc"), "Rai");
    EXPECT_EQ(Value("PreselT23Can1Sig"), "72,5");
    EXPECT_EQ(Value("PreselT23Can1Tipo"), "d");
    EXPECT_EQ(Value("PreselT23CanId"), "51");
    EXPECT_EQ(Value("PreselT23CanNome"), "Europa");
    EXPECT_EQ(Value("PreselT23CanNum"), "2");
    // Antennas with no channels are written too, with a channel count of 0.
    EXPECT_EQ(Value("PreselT29CanNum"), "0");

    for (TAntennaAutoProg& a : opz.Antennas) a.Reset();
    opz.Antennas[0].Code = "altro";
    wizard->LoadPreselection(2);
    const TAntennaAutoProg& a = opz.Antennas[3];
    EXPECT_EQ(a.FMin, 470.0f);
    EXPECT_EQ(a.FMax, 862.0f);
    EXPECT_EQ(a.Code, "GAN-UHF");
    EXPECT_EQ(a.Plan, CanalizzazioneEuropa);
    ASSERT_EQ(a.Channels.Count(), 2);
    EXPECT_EQ(a.Channels.head->name, "5");
    EXPECT_EQ(a.Channels.head->levelMin, LevelNone);
    EXPECT_EQ(a.Channels.head->next->levelMin, 72.5f);
    EXPECT_EQ(a.Channels.head->next->signalType, SignalDigital);
    // The load also sets the received flag at the plan index of each loaded channel.
    EXPECT_TRUE(a.Received[a.Plan->IndexOf("21")]);
    EXPECT_EQ(opz.Antennas[0].Code, "");
    EXPECT_EQ(opz.Antennas[0].FMin, LevelNone);
    // The panels show the loaded antennas.
    EXPECT_EQ(wizard->ChannelPanels[0]->Plan->Text.Get(), "Europa");
    EXPECT_EQ(wizard->ChannelPanels[2]->Caption.Get(), "Antenna 3 ");
}

// The slot is written by hand with gaps: no range, an unreadable level "1,2,3", and a channel name
// the plan lacks. The count says 3, but only the two plan channels go into Channels. Missing or
// unreadable values load as LevelNone, and the type defaults to analog.
TEST_F(Preselections, MissingValuesLoadAsNoValue) {
    TIni& ini = globals.Settings();
    ini.WriteString("PreselT1", "W");
    ini.WriteString("PreselT10CanNome", "Europa");
    ini.WriteInteger("PreselT10CanNum", 3);
    ini.WriteString("PreselT10Can0Nome", "21");
    ini.WriteString("PreselT10Can1Nome", "22");
    ini.WriteString("PreselT10Can1Sig", "1,2,3");
    ini.WriteString("PreselT10Can2Nome", "nessuno");
    wizard->CurrentPage = WizardChannelsPage;
    wizard->LoadPreselection(1);
    const TAntennaAutoProg& a = opz.Antennas[0];
    EXPECT_EQ(a.FMin, LevelNone);
    EXPECT_EQ(a.FMax, LevelNone);
    ASSERT_EQ(a.Channels.Count(), 2);
    EXPECT_EQ(a.Channels.head->levelMin, LevelNone);
    EXPECT_EQ(a.Channels.head->next->levelMin, LevelNone);
    EXPECT_EQ(a.Channels.head->signalType, SignalAnalog);
    // A name the plan does not know is kept aside in OtherChannels rather than being dropped.
    ASSERT_EQ(a.OtherChannels.size(), 1u);
    EXPECT_EQ(a.OtherChannels[0].Name, "nessuno");
}

TEST_F(Preselections, SavingTwiceAsksAndNoKeepsTheFirstSave) {
    FillAntenna();
    wizard->CurrentPage = WizardChannelsPage;
    // The first save into an empty slot asks nothing.
    wizard->Preselezione3SClick(nullptr);
    EXPECT_TRUE(Application->Script().MessageBoxes.empty());
    opz.Antennas[3].Code = "cambiato";
    // The queued answer goes to the next message box, so this save is refused and the stored code
    // keeps its first value.
    Application->Script().AnswerMessageBox(IDNO);
    wizard->Preselezione3SClick(nullptr);
    ASSERT_EQ(Application->Script().MessageBoxes.size(), 1u);
    const TMessageBoxCall& asked = Application->Script().MessageBoxes[0];
    EXPECT_EQ(asked.Text,
              "Questa operazione comporta la perdita della precedente preselezione 3. Procedere?");
    EXPECT_EQ(asked.Caption, Application->Title);
    EXPECT_EQ(asked.Flags, MB_YESNO | MB_ICONEXCLAMATION);
    // Key layout: "PreselT" followed by slot 3, antenna index 3, and the field name.
    EXPECT_EQ(Value("PreselT33Cod"), "GAN-UHF");
    Application->Script().AnswerMessageBox(IDYES);
    wizard->Preselezione3SClick(nullptr);
    EXPECT_EQ(Value("PreselT33Cod"), "cambiato");

    // From the components page only the component values are written.
    wizard->CurrentPage = WizardComponentsPage;
    wizard->Preselezione3SClick(nullptr);
    // The components half of slot 3 had never been saved, so no question is asked. The box count
    // stays at the two earlier boxes, and the antenna keys are left as they were.
    EXPECT_EQ(Application->Script().MessageBoxes.size(), 2u);
    EXPECT_EQ(Value("PreselC3"), "W");
    EXPECT_EQ(Value("PreselT33Cod"), "cambiato");
    EXPECT_EQ(Value("PreselT33Can1Nome"), "21");
}

TEST_F(Preselections, ComponentsSavedAndLoaded) {
    wizard->ReadDefaultSel();
    // Unticking the first group turns the single library path into one path per remaining group,
    // so the checked list holds more than one line.
    tree->SetNodeState(FirstGroup(), NodeEmpty);
    const std::vector<std::string> checked = Checked();
    ASSERT_GT(checked.size(), 1u);
    wizard->CablePicker[1]->Text = "";
    wizard->ConnectorPicker[1]->ItemIndex = 2;
    wizard->CurrentPage = WizardComponentsPage;
    wizard->SavePreselection(4);
    // The emptied picker is stored as an empty code. "PreselT4" stays empty because only the
    // components half was saved.
    EXPECT_EQ(Value("PreselC4MTCod"), "");
    EXPECT_EQ(Value("PreselC4MSCod"), "GCX-10");
    EXPECT_EQ(Value("PreselC4PresaSat"), "2");
    EXPECT_EQ(Value("PreselT4"), "");

    // The tree, the pickers and the connector are all changed before loading, so every restored
    // value shows the load at work.
    tree->SetNodeState(tree->Items->GetFirstNode(), NodeFull);
    SetPickers("prima");
    wizard->ConnectorPicker[1]->ItemIndex = 0;
    wizard->LoadPreselection(4);
    EXPECT_EQ(Checked(), checked);
    std::vector<std::string> expected = DefaultCables;
    expected[1] = "prima";  // an empty stored text keeps the picker's
    EXPECT_EQ(Pickers(), expected);
    EXPECT_EQ(wizard->ConnectorPicker[1]->ItemIndex.Get(), 2);

    // A slot never saved changes nothing.
    wizard->LoadPreselection(1);
    // Slot 1 has no "PreselC1" marker, so its load leaves the tree as slot 4 set it.
    EXPECT_EQ(Checked(), checked);
}

TEST_F(Preselections, LoadItemsFollowTheSlotsOfThePage) {
    // Markers are written for T2, C1 and C4. Each page must enable only the load items of its own
    // kind whose marker is present.
    TIni& ini = globals.Settings();
    ini.WriteString("PreselT2", "W");
    ini.WriteString("PreselC1", "W");
    ini.WriteString("PreselC4", "W");
    struct Case {
        int page;
        std::vector<bool> enabled;
    };
    for (const Case& c : std::vector<Case>{{WizardChannelsPage, {false, true, false, false}},
                                           {WizardComponentsPage, {true, false, false, true}}}) {
        wizard->CurrentPage = c.page;
        // Opening the menu recomputes which load items are enabled, so every page change needs
        // this call before the checks.
        wizard->PreselezionatiClick(nullptr);
        for (int n = 0; n < PreselectionSlots; ++n)
            EXPECT_EQ(wizard->PreselezioneL[n]->Enabled.Get(), c.enabled[n])
                << "page " << c.page << " slot " << n + 1;
    }
    // A save enables its load item.
    wizard->Preselezione3SClick(nullptr);
    // The loop leaves the wizard on the components page, so this save writes the components half
    // of slot 3 and enables its load item.
    EXPECT_TRUE(wizard->PreselezioneL[2]->Enabled.Get());
    EXPECT_EQ(wizard->Preselezionati->Caption.Get(), "&Preselezionati");
    EXPECT_EQ(wizard->PreselezioneS[2]->Caption.Get(), "Preselezione &3");
}

// ---- The components of a run ----

class CollectedComponents : public WizardSelections {
protected:
    // The engine reports through the same reporter, so collection errors would also fail TearDown.
    TCreaAuto engine{&globals.Reporter()};
    std::vector<std::string> Codes() const {
        std::vector<std::string> codes;
        // The component list is singly linked through NextInList, starting at head.
        for (TCella* c = engine.Components->head; c; c = c->NextInList) codes.push_back(c->Code);
        return codes;
    }
    // The library's articles as a component list orders them.
    std::vector<std::string> LibraryOrder(const std::function<bool(TCella&)>& keep) {
        // Inserting into a TMemLib puts the articles in the order a component list keeps, which is
        // the order the collected list must match.
        TMemLib all;
        TLibreria* library = libraries.Get().head;
        EXPECT_TRUE(library->Open());
        for (std::unique_ptr<TCella> cell = FirstLibraryCell(*library); cell; cell = NextLibraryCell(*library))
            if (keep(*cell)) all.Insert(std::move(cell));
        library->Close();
        std::vector<std::string> codes;
        for (TCella* c = all.head; c; c = c->NextInList) codes.push_back(c->Code);
        return codes;
    }
};

TEST_F(CollectedComponents, TickedArticlesComeFromTheirLibrary) {
    // An article left over from earlier must disappear, which shows that collecting replaces the
    // list rather than adding to it.
    engine.Components->Append(TestCable("vecchio", {5}));
    wizard->ReadDefaultSel();
    EXPECT_TRUE(wizard->CollectSelectedComponents(*engine.Components));
    // The tree lists the component kinds of the palettes: every article but
    // the four antennas and three cables, which the channel panels and the
    // cable pickers choose.
    const std::vector<std::string> all =
        LibraryOrder([](TCella& c) { return c.TypeCode != 38 && c.TypeCode != 81; });
    EXPECT_EQ(all.size(), 232u - 7u);
    const std::vector<std::string> collected = Codes();
    // Each missing code is named first, so a mismatch points at the article rather than only at
    // two long lists.
    for (const std::string& code : all)
        if (std::find(collected.begin(), collected.end(), code) == collected.end()) ADD_FAILURE() << code;
    EXPECT_EQ(collected, all);

    // One group: its articles only.
    TTreeNode* group = FirstGroup()->getNextSibling();
    // CheckPaths with an empty list clears every mark before the group is ticked.
    tree->CheckPaths(TStringList());
    tree->SetNodeState(group, NodeFull);
    wizard->CollectSelectedComponents(*engine.Components);
    const AnsiString category = group->Text;
    // Only the articles whose category is the group's text may be collected.
    const std::vector<std::string> ofGroup = LibraryOrder([&](TCella& c) { return c.Category == category; });
    ASSERT_FALSE(ofGroup.empty());
    EXPECT_EQ(Codes(), ofGroup);

    // Nothing ticked: nothing collected.
    tree->CheckPaths(TStringList());
    wizard->CollectSelectedComponents(*engine.Components);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(CollectedComponents, ALibraryNotRegisteredIsSkipped) {
    // A root named after no registered library is ticked next to the real library. Collection
    // still succeeds and yields the same articles as the library alone.
    TTreeNode* other = tree->Items->Add(nullptr, "Sconosciuta");
    tree->Items->AddChild(tree->Items->AddChild(other, "Cavi"), "X1");
    tree->SetNodeState(other, NodeFull);
    tree->SetNodeState(tree->Items->GetFirstNode(), NodeFull);
    EXPECT_TRUE(wizard->CollectSelectedComponents(*engine.Components));
    EXPECT_EQ(Codes().size(), 232u - 7u);
}

}  // namespace
