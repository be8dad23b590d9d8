/*
 * Runs the work-database fixture around each test: SetUp adds UTF-8 text files and the fake main
 * window to the base state, OpenWork opens `work` and begins a transaction, and the read-back
 * helpers query the shared work database through it.
 */
#include "support/program_fixture.h"

#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "platform/sys/textfile.h"

namespace testsupport {

void WorkDbFixture::SetUp()
{
    ProgramFixture::SetUp();
    platform::textfile::SetCodePage(QStringLiteral("UTF-8"));
    core::setMainWindowHost(&host);
}

void WorkDbFixture::TearDown()
{
    ProgramFixture::TearDown();
    core::setMainWindowHost(nullptr);
    platform::textfile::SetCodePage(QString());
}

void WorkDbFixture::OpenWork()
{
    NameWorkDatabase(work);
    ASSERT_TRUE(core::OpenItemDatabase(work.Path(), core::g.WorkItemDb)) << work.Path().toStdString();
    // Begun after opening, so the rollback that CloseDatabases does in TearDown undoes whatever
    // the code under test wrote.
    platform::dao::Workspace::Default().BeginTrans();
}

QString WorkDbFixture::Seen(const QString& source, const QString& column)
{
    return WorkReadback::Seen(*core::g.WorkItemDb, source, column);
}

int WorkDbFixture::SeenCount(const QString& table)
{
    return WorkReadback::SeenCount(*core::g.WorkItemDb, table);
}

} // namespace testsupport
