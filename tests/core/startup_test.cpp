/*
 * Tests program start and end. Main takes one of two paths. If the program database is missing, it
 * reports this and ends. Otherwise it shows the start screen, waits on the tick counter, calls the
 * main-window function and ends once no form is left. ProcessCommandLine takes a work database
 * from the command line, and Wait has to survive the counter wrapping. EndProgram unloads all
 * forms and writes the settings. Fakes supply the command line, the tick counter and message
 * answers, and processEnd records the end codes.
 */
#include "core_test.h"

#include "core/settings.h"
#include "core/start_form.h"
#include "itemdb_maker.h"
#include "platform/sys/app.h"
#include "platform/sys/settings.h"
#include "support/fake_app.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QWidget>

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using core::g;
using namespace platform::gui;
using testsupport::ScriptedPrompter;

// Remembers every window that received a paint event.
class PaintWatcher : public QObject {
public:
    // Installed on the application object, the filter sees events for every object. The destructor
    // removes it so no filter outlives the watcher.
    PaintWatcher() { qApp->installEventFilter(this); }
    ~PaintWatcher() override { qApp->removeEventFilter(this); }
    bool Painted(const QWidget* window) const { return windows_.count(window) != 0; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType())
            windows_.insert(static_cast<QWidget*>(object)->window());
        // False lets every event go on to its target unchanged.
        return false;
    }

private:
    std::set<const QWidget*> windows_;
};

class StartupTest : public coretest::CoreTest {
protected:
    // The database is built at the very path startup looks for, in the fake program folder.
    void MakeProgramDatabase() { itemdb::Make(folder.File("TranslateItems.mdb")); }
    QString Stored(const char* section, const char* key) const
    {
        return platform::settings::GetSetting("ZAV ITEMS", section, key, "<missing>");
    }

    testsupport::FakeProgramFolder folder;
    testsupport::FakeProcessEnd processEnd;
};

TEST_F(StartupTest, AMissingProgramDatabaseIsReportedWithKeysAndTheProgramEndsWritingTheSettings)
{
    testsupport::FakeCommandLine commandLine("");
    testsupport::FakeTickCounter clock(0, 1);
    ScriptedPrompter prompter;
    prompter.AnswerMsgBox(vbOK);

    core::Main([] { ADD_FAILURE() << "no main window after a failed start"; });

    ASSERT_EQ(prompter.Messages().size(), 1u);
    const auto& message = prompter.Messages()[0];
    // The message names the full path that was looked for, with only an OK button, no icon and the
    // application name as title.
    EXPECT_EQ(message.Prompt, "Item database " + folder.File("TranslateItems.mdb") + " not found.");
    EXPECT_EQ(message.Buttons, vbOKOnly);
    EXPECT_EQ(message.Icon, 0);
    EXPECT_EQ(message.Title, "ZAV ITEMS");
    EXPECT_EQ(processEnd.Codes(), std::vector<int>{0});
    // The missing database is reported before the start screen appears, so the counter is never
    // read.
    EXPECT_EQ(clock.Reads(), 0) << "no start screen, no wait";
    // Settings are still written on this path, with the start-up defaults.
    EXPECT_EQ(Stored("DataBase", "WorkItemFileTitle"), "TranslateItems.mdb");
    EXPECT_EQ(Stored("LastSettings", "FrameHeight"), "0");
    // Both sides are made canonical, so links or differently written forms of the same folder
    // compare equal.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(folder.Path()).canonicalPath());
}

TEST_F(StartupTest, WithoutArgumentTheStartScreenIsPaintedThenTheWaitRunsThenTheProgramEnds)
{
    MakeProgramDatabase();
    testsupport::FakeCommandLine commandLine("");
    PaintWatcher paints;
    bool shownWhenWaiting = false;
    bool paintedWhenWaiting = false;
    std::uint32_t now = 5000;
    long long reads = 0;
    // The first read marks the start of the wait, and records whether the start screen was visible
    // and already painted by then. Each read moves the counter on by one, so a 3000 ms wait needs
    // about 3000 reads.
    platform::app::SetTickCounter([&] {
        if (reads++ == 0) {
            core::StartForm* start = core::StartFormInstance();
            shownWhenWaiting = start && start->Visible();
            paintedWhenWaiting = start && paints.Painted(start->Window());
        }
        // now runs as unsigned and is handed out as a signed 32-bit tick, as a tick counter would
        // be.
        return static_cast<std::int32_t>(now++);
    });
    bool mainWindowCreated = false;
    ScriptedPrompter prompter;

    core::Main([&] {
        mainWindowCreated = true;
        // now - 5000 is the number of reads so far. At least 3000 means the main-window function
        // runs only after the wait.
        EXPECT_GE(now - 5000, 3000u) << "three seconds after the start screen";
        EXPECT_EQ(g.StartFormLoaded, 1) << "the start screen stays while the main window loads";
    });
    // The counter lambda captures locals of this test by reference, so it is removed before they
    // go.
    platform::app::SetTickCounter(nullptr);

    EXPECT_TRUE(shownWhenWaiting);
    EXPECT_TRUE(paintedWhenWaiting);
    EXPECT_TRUE(mainWindowCreated);
    EXPECT_EQ(g.StartFormLoaded, 0);
    EXPECT_TRUE(Form::Forms().empty());
    EXPECT_TRUE(prompter.Messages().empty());
    EXPECT_EQ(processEnd.Codes(), std::vector<int>{0}) << "no window: the normal end";
    EXPECT_EQ(Stored("Languages", "Language"), "English");
}

TEST_F(StartupTest, TheCommandLineNamesTheWorkDatabaseOrIsReported)
{
    QDir(folder.Path()).mkpath("data/sub");
    const QString existing = folder.File("data/sub/items.mdb");
    itemdb::Make(existing);
    itemdb::Make(folder.File("here.mdb"));

    struct Case {
        const char* name;
        QString tail;
        QString workItemFileName; // afterwards
        QString prompt;           // the message, empty for none
    };
    const QString settingsDefault = "/from/settings/w.mdb";
    // Quotes are not stripped, and a trailing blank is kept; the message then shows two blanks
    // before "does". In each rejected row, the value from the settings stays.
    const std::vector<Case> cases = {
        {"existing path", existing, existing, ""},
        {"quoted path", "\"" + existing + "\"", settingsDefault,
         "Sorry, database \"" + existing + "\" does not exist!"},
        {"missing path", folder.File("nothing.mdb"), settingsDefault,
         "Sorry, database " + folder.File("nothing.mdb") + " does not exist!"},
        {"trailing blank kept", existing + " ", settingsDefault, "Sorry, database " + existing + "  does not exist!"},
        {"a name without a folder changes nothing", "here.mdb", settingsDefault, ""},
    };
    QDir::setCurrent(folder.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the same values, as loaded from the settings.
        g.WorkItemFile = {"/from/settings", "w.mdb"};
        g.WorkItemFileName = settingsDefault;
        testsupport::FakeCommandLine commandLine(c.tail);
        testsupport::FakeTickCounter clock(0, 1);
        ScriptedPrompter prompter;
        // An OK answer is queued only for rows that expect a message box.
        if (!c.prompt.isEmpty())
            prompter.AnswerMsgBox(vbOK);

        core::ProcessCommandLine();

        EXPECT_EQ(g.WorkItemFileName, c.workItemFileName);
        // After every row, the full name still equals path plus "/" plus title.
        EXPECT_EQ(g.WorkItemFileName, g.WorkItemFile.Path + "/" + g.WorkItemFile.Title);
        EXPECT_EQ(clock.Reads(), 0) << "no start screen, no wait";
        EXPECT_EQ(core::StartFormInstance(), nullptr);
        if (c.prompt.isEmpty()) {
            EXPECT_TRUE(prompter.Messages().empty());
        } else {
            ASSERT_EQ(prompter.Messages().size(), 1u);
            EXPECT_EQ(prompter.Messages()[0].Prompt, c.prompt);
            EXPECT_EQ(prompter.Messages()[0].Buttons, vbOKOnly);
            EXPECT_EQ(prompter.Messages()[0].Icon, 0);
            EXPECT_EQ(prompter.Messages()[0].Title, "ZAV ITEMS");
        }
    }
    // Even after the last row named "here.mdb", the title from the settings remains.
    EXPECT_EQ(g.WorkItemFile.Title, "w.mdb");
}

TEST_F(StartupTest, ExistingPathIsCutAtItsLastSlash)
{
    QDir(folder.Path()).mkpath("data/sub");
    const QString existing = folder.File("data/sub/items.mdb");
    itemdb::Make(existing);
    testsupport::FakeCommandLine commandLine(existing);

    core::ProcessCommandLine();

    // The path is split at its last "/": what precedes it becomes Path, and the rest becomes
    // Title.
    EXPECT_EQ(g.WorkItemFile.Path, folder.File("data/sub"));
    EXPECT_EQ(g.WorkItemFile.Title, "items.mdb");
}

TEST_F(StartupTest, WaitLastsItsTimeAcrossBothWrapsOfTheCounter)
{
    constexpr std::int32_t maxSigned = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* name;
        std::int32_t start;
        std::int32_t step;
        std::int32_t ms;
    };
    // Two wraps are tested. In "largest signed", start 2147482647 turns negative after 1001 reads.
    // In "largest unsigned", start -1000 is 4294966296 as unsigned and passes 0. Zero and negative
    // times must still end.
    const std::vector<Case> cases = {
        {"no wrap", 1000, 1, 3000},
        {"largest signed to most negative", maxSigned - 1000, 1, 3000},
        {"largest unsigned to zero", -1000, 1, 3000},
        {"just before the signed wrap, big steps", maxSigned - 3, 7, 3000},
        {"exactly at the wrap", maxSigned, 1, 10},
        {"zero", 42, 1, 0},
        {"negative", 42, 1, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A wait that misses its end would spin for ever: this counter gives up instead.
        std::uint32_t now = static_cast<std::uint32_t>(c.start);
        long long reads = 0;
        platform::app::SetTickCounter([&] {
            // The counter throws after a million reads, which EXPECT_NO_THROW reports as a
            // failure.
            if (++reads > 1'000'000)
                throw std::runtime_error("the wait did not end");
            const auto value = static_cast<std::int32_t>(now);
            now += static_cast<std::uint32_t>(c.step);
            return value;
        });
        EXPECT_NO_THROW(core::Wait(c.ms));
        platform::app::SetTickCounter(nullptr);
        // The last read is the first one at or past the time (the first check reads one step on).
        const auto lastRead = now - static_cast<std::uint32_t>(c.step);
        // The difference is taken in unsigned arithmetic and then cast, so a wrap between the
        // start and the last read still gives the true distance.
        const auto elapsed = static_cast<std::int32_t>(lastRead - static_cast<std::uint32_t>(c.start));
        EXPECT_GE(elapsed, std::max(c.ms, 0));
        // Elapsed must lie between ms (negative counts as 0) and ms + step - 1, and be at least
        // one step. For example, "big steps" with ms 3000 and step 7 allows 3000 to 3006, and
        // "zero" allows 0 to 1.
        EXPECT_LE(elapsed, std::max(std::max(c.ms, 0) + c.step - 1, c.step));
    }
}

TEST_F(StartupTest, EndProgramUnloadsEveryFormWritesTheSettingsAndEndsOnce)
{
    MakeProgramDatabase();
    g.FrameWidth = 4321;
    g.SortBySource = true;
    // Two plain forms plus the start screen are loaded, so EndProgram has several to unload.
    Form first("First");
    Form second("Second");
    first.Show();
    second.Show();
    core::ShowStartForm();
    // The main window ends the program from its own unloading: it is passed over then.
    int unloadsOfFirst = 0;
    first.UnloadEvent = [&](int&) {
        ++unloadsOfFirst;
        core::EndProgram();
    };

    // A form that takes another one with it when it goes.
    auto third = std::make_unique<Form>("Third");
    third->Show();
    // Second's unload destroys third. Its entry then leaves the form list while EndProgram is
    // going through it, yet the list must end up empty.
    second.UnloadEvent = [&](int&) { third.reset(); };

    // Unloading first triggers EndProgram from within first's unload, and first's Unload must
    // still report success.
    EXPECT_TRUE(first.Unload());

    EXPECT_EQ(unloadsOfFirst, 1);
    EXPECT_FALSE(second.IsLoaded());
    EXPECT_EQ(g.StartFormLoaded, 0);
    EXPECT_TRUE(Form::Forms().empty());
    // One end code, 0. EndProgram ran only once, although it was reached from inside the
    // unloading.
    EXPECT_EQ(processEnd.Codes(), std::vector<int>{0});
    // The values set at the start of the test reached the store, so EndProgram wrote the settings.
    EXPECT_EQ(Stored("LastSettings", "FrameWidth"), "4321");
    EXPECT_EQ(Stored("LastSettings", "SortBySource"), "True");
}

TEST_F(StartupTest, UnloadStartFormDoesNothingWhenItIsNotLoaded)
{
    // With no start form loaded, this must be a quiet no-op.
    EXPECT_NO_THROW(core::UnloadStartForm());
    core::ShowStartForm();
    ASSERT_NE(core::StartFormInstance(), nullptr);
    core::StartFormInstance()->Hide(); // hidden stays loaded
    EXPECT_EQ(g.StartFormLoaded, 1);
    core::UnloadStartForm();
    EXPECT_EQ(g.StartFormLoaded, 0);
    EXPECT_EQ(core::StartFormInstance(), nullptr);
    EXPECT_TRUE(Form::Forms().empty());
}

} // namespace
