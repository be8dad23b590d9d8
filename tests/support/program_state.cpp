/*
 * Puts the program's shared state in the shape the main window gives it. SetUp and CloseDatabases
 * both reset the globals and the remembered form key. SetUp then installs the default workspace,
 * the languages and the line ends. CloseDatabases rolls back, drops the item recordset and closes
 * both item databases. WorkReadback writes and reads files, and queries a database through
 * recordsets opened on it.
 */
#include "support/program_state.h"

#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "platform/error.h"

#include <QFile>
#include <QIODevice>
#include <QVariant>

namespace testsupport {

ProgramStateFixture::ProgramStateFixture(const QStringList& programLanguages)
    : program(programLanguages, QStringLiteral("TranslateItems.mdb"))
{
}

void ProgramStateFixture::SetUp()
{
    ResetSharedState();
    auto& g = core::g;
    g.DefaultWorkspace = &platform::dao::Workspace::Default();
    // The chained assignment sets both the interface and the alternative language to English.
    g.Language = g.AlternativeLanguage = QStringLiteral("English");
    g.CrLf = QStringLiteral("\r\n");
}

void ProgramStateFixture::ResetSharedState()
{
    core::ResetGlobals();
    core::ResetRememberedFormKey();
}

void ProgramStateFixture::NameWorkDatabase(const ItemDb& database)
{
    core::g.WorkItemFile = core::FileSpec{database.Folder(), QStringLiteral("Items.mdb")};
    core::g.WorkItemFileName = database.Path();
}

void ProgramStateFixture::OpenDatabase(const QString& path, core::DatabasePtr& database)
{
    // Any notice the opener reports fails the test, but opening goes on; the ASSERT below returns
    // only from this helper, not from the calling test body.
    const bool opened = core::OpenItemDatabase(path, database, [](core::ItemDbNotice, const QString& text) {
        ADD_FAILURE() << text.toStdString();
    });
    ASSERT_TRUE(opened) << path.toStdString();
}

void ProgramStateFixture::OpenProgramDatabase()
{
    OpenDatabase(program.Path(), core::g.ProgramItemDb);
}

void ProgramStateFixture::CloseDatabases()
{
    auto& workspace = platform::dao::Workspace::Default();
    // The transaction is rolled back and the recordset released before either database is closed,
    // and the reset comes last so the next test starts from the initial state.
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

void WorkReadback::Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray WorkReadback::Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList WorkReadback::Lines(const QString& path)
{
    // Example: "a\r\nb\r\n" splits into "a", "b" and "", and the empty last part is dropped,
    // giving two lines; a missing file gives "" and then an empty list.
    QStringList lines = QString::fromUtf8(Bytes(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString WorkReadback::Seen(platform::dao::Database& database, const QString& source, const QString& column)
{
    auto rs = database.OpenRecordset(source);
    // Bof on the freshly opened recordset is taken as having no rows.
    if (rs->Bof())
        return QStringLiteral("<no row>");
    rs->MoveFirst();
    const QVariant value = rs->Value(column);
    return value.isNull() ? QStringLiteral("<null>") : value.toString();
}

int WorkReadback::SeenCount(platform::dao::Database& database, const QString& table)
{
    auto rs = database.OpenRecordset(table);
    if (rs->Bof())
        return 0;
    // MoveLast comes first because RecordCount counts only the rows visited so far.
    rs->MoveLast();
    return rs->RecordCount();
}

} // namespace testsupport
