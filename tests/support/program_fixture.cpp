#include "support/program_fixture.h"

#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "platform/sys/textfile.h"

#include <QFile>
#include <QIODevice>
#include <QVariant>

namespace testsupport {

ProgramFixture::ProgramFixture(const QStringList& programLanguages)
    : program(programLanguages, QStringLiteral("TranslateItems.mdb"))
{
}

void ProgramFixture::SetUp()
{
    ResetSharedState();
    auto& g = core::g;
    g.DefaultWorkspace = &platform::dao::Workspace::Default();
    g.Language = g.AlternativeLanguage = QStringLiteral("English");
    g.CrLf = QStringLiteral("\r\n");
}

void ProgramFixture::ResetSharedState()
{
    core::ResetGlobals();
    core::ResetRememberedFormKey();
}

void ProgramFixture::NameWorkDatabase(const ItemDb& database)
{
    core::g.WorkItemFile = core::FileSpec{database.Folder(), QStringLiteral("Items.mdb")};
    core::g.WorkItemFileName = database.Path();
}

void ProgramFixture::OpenProgramDatabase()
{
    ASSERT_TRUE(core::OpenItemDatabase(program.Path(), core::g.ProgramItemDb)) << program.Path().toStdString();
}

void ProgramFixture::CloseDatabases()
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
    ResetSharedState();
}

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
    platform::dao::Workspace::Default().BeginTrans();
}

void WorkDbFixture::Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray WorkDbFixture::Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList WorkDbFixture::Lines(const QString& path)
{
    QStringList lines = QString::fromUtf8(Bytes(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString WorkDbFixture::Seen(const QString& source, const QString& column)
{
    auto rs = core::g.WorkItemDb->OpenRecordset(source);
    if (rs->Bof())
        return QStringLiteral("<no row>");
    rs->MoveFirst();
    const QVariant value = rs->Value(column);
    return value.isNull() ? QStringLiteral("<null>") : value.toString();
}

int WorkDbFixture::SeenCount(const QString& table)
{
    auto rs = core::g.WorkItemDb->OpenRecordset(table);
    if (rs->Bof())
        return 0;
    rs->MoveLast();
    return rs->RecordCount();
}

} // namespace testsupport
