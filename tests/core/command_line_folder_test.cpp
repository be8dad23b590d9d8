// A path on the command line is taken as every program takes it: a relative one from the
// folder the program was started in, not from the program folder that start-up changes to.

#include "core_test.h"

#include "itemdb_maker.h"
#include "support/fake_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QDir>

#include <vector>

namespace {

using core::g;
using namespace platform::gui;
using testsupport::ScriptedPrompter;

class CommandLineFolderTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        QDir(start.Path()).mkpath("data/sub");
        itemdb::Make(start.FilePath("data/sub/items.mdb"));
        itemdb::Make(start.FilePath("here.mdb"));
        // The same names in the program folder must not be the ones found.
        QDir(program.Path()).mkpath("data/sub");
        itemdb::Make(program.File("data/sub/items.mdb"));
        itemdb::Make(program.File("here.mdb"));
        QDir::setCurrent(start.Path());
    }

    testsupport::TempDir start;
    testsupport::FakeProgramFolder program; // restores the current folder afterwards
    testsupport::FakeProcessEnd processEnd;
};

TEST_F(CommandLineFolderTest, ARelativePathIsTakenFromTheFolderTheProgramStartedIn)
{
    struct Case {
        const char* name;
        QString tail;
        QString path, title; // WorkItemFile afterwards
        QString prompt;      // empty for none
    };
    const QString settingsFolder = QDir::homePath() + "/nowhere";
    const std::vector<Case> cases = {
        {"a folder and a name", "data/sub/items.mdb", start.Path() + "/data/sub", "items.mdb", ""},
        {"a name alone", "here.mdb", start.Path(), "here.mdb", ""},
        {"dot segments stay", "./data/../here.mdb", start.Path() + "/./data/..", "here.mdb", ""},
        {"an absolute path", program.File("here.mdb"), program.Path(), "here.mdb", ""},
        {"missing here, present in the program folder: reported as typed", "data/missing.mdb", settingsFolder,
         "w.mdb", "Sorry, database data/missing.mdb does not exist!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ResetGlobals();
        QDir::setCurrent(start.Path());
        testsupport::FakeCommandLine commandLine(c.tail);
        ScriptedPrompter prompter;
        if (!c.prompt.isEmpty())
            prompter.AnswerMsgBox(vbOK);

        core::InitGlobals();
        EXPECT_EQ(QDir::currentPath(), program.Path()) << "start-up works in the program folder";
        g.WorkItemFile = {settingsFolder, "w.mdb"};
        g.WorkItemFileName = settingsFolder + "/w.mdb";
        core::ProcessCommandLine();

        EXPECT_EQ(g.WorkItemFile.Path, c.path);
        EXPECT_EQ(g.WorkItemFile.Title, c.title);
        EXPECT_EQ(g.WorkItemFileName, c.path + "/" + c.title);
        if (c.prompt.isEmpty()) {
            EXPECT_TRUE(prompter.Messages().empty());
        } else {
            ASSERT_EQ(prompter.Messages().size(), 1u);
            EXPECT_EQ(prompter.Messages()[0].Prompt, c.prompt);
        }
    }
}

} // namespace
