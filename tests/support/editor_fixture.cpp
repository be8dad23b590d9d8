/*
 * Sets up the shared program state the editor window reads. ApplyChoice resets the globals and
 * fills core::g from a Choice, then EditorFixture opens a Translate window on that state and tears
 * it down again. StartUp records the default workspace's busy timeout, which OpenWindowWith
 * changes and ShutDown restores after closing the databases.
 */
#include "support/editor_fixture.h"

#include "core/itemdb.h"
#include "core/startup.h"
#include "platform/dao/dao.h"
#include "platform/error.h"

#include <QTest>

namespace testsupport {

void ApplyChoice(const Choice& choice, const ItemDb& work)
{
    ProgramFixture::ResetSharedState();
    ProgramFixture::NameWorkDatabase(work);
    auto& g = core::g;
    g.DefaultWorkspace = &platform::dao::Workspace::Default();
    g.CrLf = QStringLiteral("\r\n");
    g.ActualSourceLanguage = choice.source;
    g.ActualDestinationLanguage = choice.destination;
    g.AlternativeLanguage = choice.alternative;
    g.Language = choice.interface;
    g.ActualForm = choice.form;
    g.LastText = choice.lastText;
    g.SortBySource = choice.sortBySource;
    g.LastListIndex = choice.lastListIndex;
    // All three list indexes start from the same chosen value.
    g.LastInfoListIndex = choice.lastListIndex;
    g.LastFormsListIndex = choice.lastListIndex;
}

void EditorFixture::TearDown()
{
    // The window is destroyed before the databases close, so nothing it holds still uses them.
    if (window)
        window->Hide();
    window.reset();
    ShutDown();
}

void EditorFixture::OpenWindowWith(const Choice& choice)
{
    // A test-supplied database replaces the fixture's default work database when present.
    ApplyChoice(choice, db ? *db : work);
    auto& ws = platform::dao::Workspace::Default();
    ws.SetBusyTimeout(busyTimeout);
    if (programDb)
        core::g.ProgramItemDb = ws.OpenDatabase(programDb->Path());
    window = std::make_unique<editor::Translate>();
    window->LoadForm();
    window->Show();
    window->Window()->activateWindow();
    // Keyboard-driven tests need a focused window, so the test stops here if the window never
    // becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->Window()));
}

void EditorFixture::StartUp()
{
    busyTimeoutBefore_ = platform::dao::Workspace::Default().BusyTimeout();
    ResetSharedState();
    core::InitGlobals();
    NameWorkDatabase(work);
    auto& g = core::g;
    // Fails with the program database's file name if it cannot be opened.
    ASSERT_TRUE(core::OpenItemDatabase(g.ProgramItemFileName, g.ProgramItemDb)) << g.ProgramItemFileName.toStdString();
}

void EditorFixture::ShutDown()
{
    CloseDatabases();
    platform::dao::Workspace::Default().SetBusyTimeout(busyTimeoutBefore_);
}

} // namespace testsupport
