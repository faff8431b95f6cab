// The names a project is kept by. A new, untitled project is offered
// "senza nome.ant" when it is saved, never the file of the project saved
// before it, so that two Invio do not write over that one. A project named
// on the command line relative to the folder the program started from is
// kept by its whole name: title, recent files and saves, and the recent
// file opens again once another folder is current. A name that runs
// through a folder and back ("..", ".", doubled separators) is kept clean,
// and one file is one entry of the recent files however it was named.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "qt/designed_project.h"
#include "qt/drawing_steps.h"

using qttest::AtTheFileDialog;
using qttest::Settle;
using qttest::WindowOf;

namespace {

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The current folder changed for a while.
class TCurrentFolder {
public:
    explicit TCurrentFolder(const std::string& folder) {
        char buf[4096] = {};
        if (::getcwd(buf, sizeof buf)) before_ = buf;
        EXPECT_EQ(::chdir(folder.c_str()), 0) << folder;
    }
    ~TCurrentFolder() {
        if (!before_.empty()) EXPECT_EQ(::chdir(before_.c_str()), 0);
    }

private:
    std::string before_;
};

struct TSaveRoute {
    const char* name;
    // The command that asks for the untitled project's file.
    void (*run)(TAntenne& form);
    // Its question before the dialog, if one.
    std::vector<std::string> asked;
    // Whether it goes on to the wizard once the project is saved.
    bool opensWizard;
};

void PrintTo(const TSaveRoute& route, std::ostream* out) { *out << route.name; }

class QtUntitledSave : public ::testing::TestWithParam<TSaveRoute> {};

}  // namespace

TEST_P(QtUntitledSave, UntitledSaveProposesNoOtherName) {
    const TSaveRoute route = GetParam();
    ScopedProgram program;
    TAntenne* form = nullptr;
    {
        qttest::TBoxAnswers designMessages("OK");
        form = qttest::StartDesigned(program, 2, 10);
    }
    // Saved as "Condominio Rossi" through "Salva con Nome".
    const std::string rossi = program.Dir().File("Condominio Rossi.ant");
    AtTheFileDialog(nullptr, nullptr, rossi);
    form->File1->Click();
    form->SalvaconNome1->Click();
    Settle();
    ASSERT_EQ(form->Caption.Get(), "Ordivex Varne - [" + rossi + "]");
    const std::string rossiBytes = Bytes(rossi);
    ASSERT_FALSE(rossiBytes.empty());

    // A new project, designed through "Nuovo" and the wizard to "Fine".
    TAutoProgetto* wizard = form->Wizard;
    qttest::WhenInFront(wizard, [wizard] {
        for (int page = 0; page < WizardPages && wizard->ModalResult.Get() == mrNone; ++page)
            QTest::mouseClick(WindowOf(wizard->BAvanti), Qt::LeftButton);
    });
    {
        qttest::TBoxAnswers designMessages("OK");
        form->File1->Click();
        form->New1->Click();
        Settle();
    }
    ASSERT_EQ(form->Caption.Get(), "Ordivex Varne - [senza nome]");
    form->CurrentProject->Modified = true;  // as any change to the drawing leaves it

    // The file asked for, and two Invio: the dialog's, then one for a question.
    std::string proposed, folder;
    AtTheFileDialog(&proposed, &folder);
    // "Nuovo" goes on to the wizard once the project is saved: closed as it shows.
    if (route.opensWizard) qttest::WhenInFront(wizard, [wizard] { wizard->ModalResult = WizardClosed; });
    qttest::TBoxAnswers boxes("Sì");
    route.run(*form);
    Settle();
    EXPECT_EQ(proposed, "senza nome.ant");
    EXPECT_EQ(folder, program.Dir().Path());
    EXPECT_EQ(boxes.Texts, route.asked);
    EXPECT_TRUE(Bytes(rossi) == rossiBytes) << "the file of the project saved before was written over";
    const std::string untitled = program.Dir().File("senza nome.ant");
    EXPECT_TRUE(FileExists(untitled));
    EXPECT_EQ(form->CurrentProject->Name, untitled);
}

INSTANTIATE_TEST_SUITE_P(, QtUntitledSave,
                         ::testing::Values(TSaveRoute{"Salva",
                                                      [](TAntenne& f) {
                                                          f.File1->Click();
                                                          f.Salva1->Click();
                                                      },
                                                      {},
                                                      false},
                                           TSaveRoute{"NuovoAfterChanges",
                                                      [](TAntenne& f) {
                                                          f.File1->Click();
                                                          f.New1->Click();
                                                      },
                                                      {"Salvare le modifiche apportate al progetto?"},
                                                      true}),
                         [](const ::testing::TestParamInfo<TSaveRoute>& info) { return info.param.name; });

TEST(QtProjectNames, RelativePathKeptWhole) {
    // A project saved under home/Documents of a folder of its own.
    TempDir folder;
    const std::string base = folder.Path();
    std::filesystem::create_directories(base + "/home/Documents");
    std::filesystem::create_directories(base + "/altrove");
    const std::string whole = base + "/home/Documents/Completa.ant";
    {
        ScopedProgram writer;
        TAntenne& form = writer.Start();
        DrawTwoTaps(*form.CurrentProject);
        ASSERT_EQ(form.SaveProject(whole, *form.CurrentProject, ProjectVersionCurrent), 0);
    }

    // Started from that folder with the name relative to it.
    ScopedProgram program;
    qttest::TBoxAnswers boxes("OK");
    TAntenne* form = nullptr;
    {
        TCurrentFolder here(base);
        form = &program.Start({"home/Documents/Completa.ant"});
        qttest::EndSplash(*form);
        Settle();
    }
    EXPECT_EQ(form->Caption.Get(), "Ordivex Varne - [" + whole + "]");
    EXPECT_EQ(form->CurrentProject->Name, whole);
    EXPECT_EQ(program.Stored("FileName1"), whole);
    EXPECT_EQ(form->FileName1->Caption.Get(), "&1 " + ShortenPath(whole));

    // From another folder: a save writes the file by its whole name, and
    // the recent file opens again.
    TCurrentFolder elsewhere(base + "/altrove");
    form->CurrentProject->Modified = true;
    form->File1->Click();
    form->Salva1->Click();
    Settle();
    EXPECT_FALSE(form->CurrentProject->Modified);
    EXPECT_TRUE(FileExists(base + "/home/Documents/Completa.bak"));
    EXPECT_FALSE(FileExists(base + "/altrove/home/Documents/Completa.ant"));

    form->File1->Click();
    form->FileName1->Click();
    Settle();
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{});
    EXPECT_EQ(form->Caption.Get(), "Ordivex Varne - [" + whole + "]");
    EXPECT_TRUE(form->CurrentProject->NetworkGrid->HasComponents());
    EXPECT_EQ(form->CurrentProject->Step, 2);
    EXPECT_EQ(program.Stored("FileName1"), whole);
}

// Started with a name that runs through another folder and back, whole or
// relative to the folder the program starts from: the title, the recent
// files and the save name the file cleanly, and the recent files hold it
// once, also where an older entry spelt it another way.
TEST(QtProjectNames, DottedPathKeptClean) {
    TempDir folder;
    const std::string base = folder.Path();
    std::filesystem::create_directories(base + "/home/Documents");
    std::filesystem::create_directories(base + "/beside");
    const std::string clean = base + "/home/Documents/X.ant";
    const std::string other = base + "/home/Altro.ant";
    {
        ScopedProgram writer;
        TAntenne& form = writer.Start();
        DrawTwoTaps(*form.CurrentProject);
        ASSERT_EQ(form.SaveProject(clean, *form.CurrentProject, ProjectVersionCurrent), 0);
    }
    struct Case {
        const char* what;
        std::string given;  // on the command line, started from base
    };
    const Case cases[] = {
        {"whole, through a folder and back", base + "/beside/../home/Documents/X.ant"},
        {"whole, with . and doubled separators", base + "/home/./Documents//X.ant"},
        {"relative, through a folder and back", "beside/../home/Documents/./X.ant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedProgram program;
        // Opened before by its clean name, and by another spelling that an
        // older version kept as it was given.
        program.Store("FileName1", other);
        program.Store("FileName2", clean);
        program.Store("FileName3", base + "/beside/../home/Documents/X.ant");
        qttest::TBoxAnswers boxes("OK");
        TAntenne* form = nullptr;
        {
            TCurrentFolder here(base);
            form = &program.Start({c.given});
            qttest::EndSplash(*form);
            Settle();
        }
        EXPECT_EQ(boxes.Texts, std::vector<std::string>{});
        EXPECT_EQ(form->Caption.Get(), "Ordivex Varne - [" + clean + "]");
        EXPECT_EQ(form->CurrentProject->Name, clean);
        EXPECT_EQ(program.Stored("FileName1"), clean);
        EXPECT_EQ(program.Stored("FileName2"), other);
        EXPECT_EQ(program.Stored("FileName3"), "");
        EXPECT_EQ(form->FileName1->Caption.Get(), "&1 " + ShortenPath(clean));
        EXPECT_EQ(form->FileName2->Caption.Get(), "&2 " + ShortenPath(other));
        EXPECT_FALSE(form->FileName3->Visible);

        // Saved from the menu: by the clean name, still one entry.
        form->CurrentProject->Modified = true;
        qttest::ChooseFromMenu(WindowOf(form)->findChild<QMenuBar*>(), "&File", {"&Salva"});
        EXPECT_FALSE(form->CurrentProject->Modified);
        EXPECT_EQ(form->Caption.Get(), "Ordivex Varne - [" + clean + "]");
        EXPECT_TRUE(FileExists(base + "/home/Documents/X.bak"));
        EXPECT_EQ(program.Stored("FileName1"), clean);
        EXPECT_EQ(program.Stored("FileName2"), other);
        EXPECT_EQ(program.Stored("FileName3"), "");
        DeleteFile(base + "/home/Documents/X.bak");
    }
}
