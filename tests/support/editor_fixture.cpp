#include "support/editor_fixture.h"

#include "core/itemdb.h"
#include "core/startup.h"
#include "platform/dao/dao.h"
#include "platform/error.h"

namespace testsupport {

void EditorFixture::StartUp()
{
    core::ResetGlobals();
    core::ResetRememberedFormKey();
    core::InitGlobals();
    auto& g = core::g;
    g.WorkItemFile = core::FileSpec{work.Folder(), QStringLiteral("Items.mdb")};
    g.WorkItemFileName = work.Path();
    ASSERT_TRUE(core::OpenItemDatabase(g.ProgramItemFileName, g.ProgramItemDb)) << g.ProgramItemFileName.toStdString();
}

void EditorFixture::ShutDown()
{
    auto& workspace = platform::dao::Workspace::Default();
    if (workspace.InTransaction())
        platform::resume([&] { workspace.Rollback(); });
    auto& g = core::g;
    g.ItemRecordset.reset();
    if (g.WorkItemDb)
        platform::resume([&] { g.WorkItemDb->Close(); });
    if (g.ProgramItemDb)
        platform::resume([&] { g.ProgramItemDb->Close(); });
    core::ResetGlobals();
    core::ResetRememberedFormKey();
}

} // namespace testsupport
