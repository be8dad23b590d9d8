#include "core/itemdb.h"

#include "core/errors.h"
#include "core/guards.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace core {

using platform::resume;

namespace {

constexpr auto kMarker = "MOVRA Items";

// Leaves the variable empty even when closing fails.
void CloseDatabase(DatabasePtr& database)
{
    const DatabasePtr closing = std::move(database);
    database.reset();
    if (closing)
        closing->Close();
}

platform::dao::Workspace& DefaultWorkspace()
{
    if (!g.DefaultWorkspace)
        throw err::ObjectNotSetError();
    return *g.DefaultWorkspace;
}

// A recordset that could not be opened makes every step on it fail, as a step should.
platform::dao::Recordset& Opened(const RecordsetPtr& recordset)
{
    if (!recordset)
        throw err::ObjectNotSetError();
    return *recordset;
}

// True when the table holds a column of that name.
bool HasColumn(platform::dao::Database& db, const QString& table, const QString& column)
{
    return db.TableDefs(table).Fields().Names().contains(column, Qt::CaseInsensitive);
}

// A language's texts go into the column named as it, its info texts into that name followed
// by "Info". A name is refused when one of those would be a key column, or would be the
// other kind of column of another language ("EnglishInfo" beside "English", "Eng" beside
// "EngInfo"): the new language would write into columns that hold other data.
bool AliasesExistingColumns(platform::dao::Database& db, const QString& name)
{
    const QString info = name + QStringLiteral("Info");
    auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    for (const char* key : {"Forms", "Reference", "Languages"}) {
        if (same(name, QLatin1String(key)) || same(info, QLatin1String(key)))
            return true;
    }

    // The languages: the rows of LanguageTable and the text columns of the tables (a
    // language whose row is missing keeps its columns).
    QStringList languages;
    {
        auto rs = db.OpenRecordset(QStringLiteral("Select Languages from LanguageTable order by Languages"));
        while (!rs->Eof()) {
            languages << NullToEmpty(rs->Value(QStringLiteral("Languages")));
            rs->MoveNext();
        }
        rs->Close();
    }
    for (const char* table : {"FormTable", "ItemTable"}) {
        for (const QString& column : db.TableDefs(QLatin1String(table)).Fields().Names()) {
            if (!same(column, QLatin1String("Forms")) && !same(column, QLatin1String("Reference")))
                languages << column;
        }
    }
    for (const QString& language : languages) {
        if (same(language, name))
            continue; // the language itself
        if (same(name, language + QStringLiteral("Info")) || same(info, language))
            return true;
    }
    return false;
}

// One change of the languages as a transaction of its own. A step that fails ends the change
// (nothing after it runs) and everything is rolled back: a lock at the first write refuses the
// whole change after one busy timeout, and a failure half-way leaves no row without columns
// or columns without their row. A step may be allowed to fail in a way that leaves nothing
// half done (a table that lacks the column) and be passed over.
class SchemaTransaction {
public:
    SchemaTransaction()
    {
        try {
            DefaultWorkspace().BeginTrans();
            begun_ = true;
        } catch (const platform::Error& e) {
            End(e);
        }
    }
    ~SchemaTransaction()
    {
        if (begun_)
            resume([] { DefaultWorkspace().Rollback(); });
    }
    SchemaTransaction(const SchemaTransaction&) = delete;
    SchemaTransaction& operator=(const SchemaTransaction&) = delete;

    bool Ended() const { return !begun_; }

    // Runs the step unless the change has ended; false when it did not run or failed. A
    // failure with one of the numbers `passOver` is passed over: the change goes on.
    bool Step(const std::function<void()>& step, std::initializer_list<int> passOver = {})
    {
        if (!begun_)
            return false;
        try {
            step();
            return true;
        } catch (const platform::Error& e) {
            if (std::find(passOver.begin(), passOver.end(), e.Number()) != passOver.end())
                return false;
            End(e);
            return false;
        }
    }

    // Commits what the steps did; a refused commit rolls it back.
    LanguageChange Commit()
    {
        if (begun_) {
            try {
                DefaultWorkspace().CommitTrans();
                begun_ = false;
                outcome_.result = LanguageChange::Done;
            } catch (const platform::Error& e) {
                End(e);
            }
        }
        return outcome_;
    }
    // Ends the change without committing anything.
    void Abandon() { End(platform::Error(platform::dao::errEngine, QString())); }

private:
    void End(const platform::Error& e)
    {
        outcome_.result = e.Number() == platform::dao::errLocked ? LanguageChange::InUse : LanguageChange::Failed;
        outcome_.why = e.Description();
        if (begun_) {
            begun_ = false;
            resume([] {
                if (DefaultWorkspace().InTransaction())
                    DefaultWorkspace().Rollback();
            });
        }
    }

    bool begun_ = false;
    LanguageChange outcome_;
};

void CloseItemRecordset()
{
    resume([] {
        if (g.ItemRecordset)
            g.ItemRecordset->Close();
    });
    g.ItemRecordset.reset();
}

} // namespace

QString QuoteText(const QString& value)
{
    // Sent once or more for every row a format reads or writes: one allocation a call.
    const qsizetype quotes = value.count(QLatin1Char('"'));
    QString quoted;
    quoted.reserve(value.size() + quotes + 2);
    quoted += QLatin1Char('"');
    if (quotes == 0) {
        quoted += value;
    } else {
        for (const QChar c : value) {
            quoted += c;
            if (c == QLatin1Char('"'))
                quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString NullToEmpty(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

bool FileExists(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QFileInfo info(name);
    // A name beginning with "." is a hidden file here.
    return info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
}

bool OpenItemDatabase(const QString& path, DatabasePtr& database, const ItemDbTell& tell)
{
    resume([&] { CloseDatabase(database); });

    if (!FileExists(path)) {
        // Two statements: the second lookup relies on the form key the first one passes.
        const QString itemDatabase = GetText(QStringLiteral("Item database"), QStringLiteral("Translate"));
        const QString notFound = GetText(QStringLiteral("not found."));
        tell(ItemDbNotice::NotFound, itemDatabase + " " + path + " " + notFound);
        return false;
    }

    // A file another program holds locked is in use, not broken: told apart from one that is
    // no item database.
    bool inUse = false;
    const auto noting = [&](const std::function<void()>& step) {
        return resume([&] {
            try {
                step();
            } catch (const platform::Error& e) {
                inUse = inUse || e.Number() == platform::dao::errLocked;
                throw;
            }
        });
    };
    noting([&] { database = platform::dao::Workspace::Default().OpenDatabase(path, false, false); });

    bool valid = false;
    noting([&] {
        if (!database)
            throw err::ObjectNotSetError();
        valid = database->PropertyValue(QStringLiteral("ZAVName")).toString() == QLatin1String(kMarker);
    });
    if (!valid && inUse) {
        resume([&] { CloseDatabase(database); });
        tell(ItemDbNotice::InUse, InUseText(path));
        return false;
    }
    if (!valid) {
        resume([&] { CloseDatabase(database); });
        tell(ItemDbNotice::NotValid, path + " is not a valid ZAV item database file.");
        return false;
    }
    return true;
}

QString InUseText(const QString& path)
{
    // Two statements: the second lookup relies on the form key the first one passes.
    const QString itemDatabase = GetText(QStringLiteral("Item database"), QStringLiteral("Translate"));
    const QString inUse = GetText(QStringLiteral("is in use by another program. Please try again later."));
    return itemDatabase + " " + path + " " + inUse;
}

RecordsetPtr OpenWorkRecordset(const QString& source)
{
    if (!g.WorkItemDb)
        throw err::ObjectNotSetError();
    return g.WorkItemDb->OpenRecordset(source);
}

platform::dao::Recordset& OpenItemRecordset(const QString& source)
{
    g.ItemRecordset.reset();
    g.ItemRecordset = OpenWorkRecordset(source);
    return *g.ItemRecordset;
}

bool LanguageNameUsable(platform::dao::Database* database, const QString& name)
{
    // No column can be named after nothing, nor after what the engine refuses.
    if (name.isEmpty() || !platform::dao::IsValidColumnName(name) ||
        !platform::dao::IsValidColumnName(name + QStringLiteral("Info")))
        return false;
    if (!database || !database->IsOpen())
        return true;
    // A database whose columns cannot be read is not given columns that might alias others.
    bool aliases = true;
    resume([&] { aliases = AliasesExistingColumns(*database, name); });
    return !aliases;
}

bool AddLanguage(DatabasePtr& work, const QString& fileName, const QString& name, const ItemDbTell& tell, bool* inUse)
{
    bool result = false;
    if (inUse)
        *inUse = false;
    // No column can be named after nothing.
    if (name.isEmpty())
        return false;

    // The schema changes run outside any transaction; a new one is begun on every way out
    // unless the work database could not be reopened.
    TransactionBreak outside;
    // A commit refused (another process holds a lock) keeps the work in the open transaction;
    // closing the work database now would throw it away. Nothing is added then.
    if (outside.Refused()) {
        tell(ItemDbNotice::PendingNotSaved, "The pending changes could not be saved, so the language " + name +
                                                " was not added." + g.CrLf + g.CrLf + outside.Why());
        return false;
    }
    resume([&] { CloseDatabase(work); });
    if (!OpenItemDatabase(fileName, work, tell)) {
        outside.Skip();
        return false;
    }

    // Judged on the database as reopened: a name the rule refuses gets no row and no column.
    const bool aliases = !LanguageNameUsable(work.get(), name);

    RecordsetPtr languages;
    bool create = !aliases;
    resume([&] {
        if (aliases)
            return;
        if (!work)
            throw err::ObjectNotSetError();
        languages = work->OpenRecordset("select * from LanguageTable where Languages = " + QuoteText(name));
        create = languages->Bof();
    });

    if (!create) {
        resume([&] {
            if (languages)
                languages->Close();
        });
    } else {
        // The row and the columns are one change of their own, committed before the work
        // database is reopened: a program that ends part-way (killed, a power cut) leaves the
        // language whole or absent, never a row without columns that no later add repairs.
        // Another program's lock refuses the whole change at its first write.
        LanguageChange outcome;
        {
            SchemaTransaction change;
            change.Step([&] {
                auto& rs = Opened(languages);
                rs.AddNew();
                rs.SetValue(QStringLiteral("Languages"), name);
                rs.Update();
            });
            resume([&] { Opened(languages).Close(); });

            // A column that exists already is passed over, and so is a name the engine refuses
            // (checked before anything is written).
            const std::initializer_list<int> passOver = {platform::dao::errInvalidName};
            for (const char* table : {"FormTable", "ItemTable", "InfoTable"}) {
                change.Step(
                    [&] {
                        auto def = work->TableDefs(table);
                        auto field = def.CreateField(name, platform::dao::dbText, 255);
                        def.Fields().Append(field);
                        field.SetAllowZeroLength(true);
                    },
                    passOver);
            }
            change.Step(
                [&] {
                    auto def = work->TableDefs(QStringLiteral("InfoTable"));
                    auto field = def.CreateField(name + "Info", platform::dao::dbMemo);
                    def.Fields().Append(field);
                    field.SetAllowZeroLength(true);
                },
                passOver);
            // A name the engine refuses leaves no column in any table: no row is left behind
            // for a language without columns.
            bool hasColumns = false;
            change.Step([&] {
                hasColumns = HasColumn(*work, "FormTable", name) || HasColumn(*work, "ItemTable", name) ||
                             HasColumn(*work, "InfoTable", name);
            });
            if (!change.Ended() && !hasColumns)
                change.Abandon();
            outcome = change.Commit();
        }
        if (outcome.result == LanguageChange::Done) {
            result = true;
        } else if (outcome.result == LanguageChange::InUse) {
            if (inUse)
                *inUse = true;
            tell(ItemDbNotice::InUse, InUseText(fileName));
        }
    }

    resume([&] { CloseDatabase(work); });
    if (!OpenItemDatabase(fileName, work, tell))
        outside.Skip();
    return result;
}

namespace {

// The change's first step on the language's row of LanguageTable: change(row) edits or deletes
// it. False when there is no such row and the change goes on.
template <class Change>
bool LanguageRowStep(SchemaTransaction& change, const QString& language, Change&& changeRow)
{
    bool found = false;
    change.Step([&] {
        auto& rs = OpenItemRecordset("select * from LanguageTable where Languages = " + QuoteText(language));
        found = !rs.Bof();
        if (found) {
            rs.MoveFirst();
            changeRow(rs);
        }
    });
    CloseItemRecordset();
    return change.Ended() || found;
}

} // namespace

LanguageChange RenameLanguageColumns(const QString& oldName, const QString& newName)
{
    SchemaTransaction change;
    const auto rename = [&](platform::dao::Recordset& rs) {
        rs.Edit();
        rs.SetValue(QStringLiteral("Languages"), newName);
        rs.Update();
    };
    if (!LanguageRowStep(change, oldName, rename))
        return {LanguageChange::NotFound, QString()};
    for (const char* table : {"ItemTable", "FormTable", "InfoTable"}) {
        bool has = false;
        change.Step(
            [&] {
                g.WorkTableDef = std::make_unique<platform::dao::TableDef>(g.WorkItemDb->TableDefs(QLatin1String(table)));
                g.WorkField = std::make_unique<platform::dao::Field>(g.WorkTableDef->Fields()(oldName));
                has = true;
            },
            {platform::dao::errUnknownName});
        if (has)
            change.Step([&] { g.WorkField->SetName(newName); });
    }
    bool hasInfo = false;
    change.Step(
        [&] {
            g.WorkTableDef = std::make_unique<platform::dao::TableDef>(g.WorkItemDb->TableDefs(QStringLiteral("InfoTable")));
            g.WorkField = std::make_unique<platform::dao::Field>(g.WorkTableDef->Fields()(oldName + "Info"));
            hasInfo = true;
        },
        {platform::dao::errUnknownName});
    if (hasInfo)
        change.Step([&] { g.WorkField->SetName(newName + "Info"); });
    return change.Commit();
}

LanguageChange RemoveLanguageColumns(const QString& name)
{
    SchemaTransaction change;
    if (!LanguageRowStep(change, name, [](platform::dao::Recordset& rs) { rs.Delete(); }))
        return {LanguageChange::NotFound, QString()};
    const auto drop = [&](const char* table, const QString& column) {
        change.Step(
            [&] {
                g.WorkTableDef = std::make_unique<platform::dao::TableDef>(g.WorkItemDb->TableDefs(QLatin1String(table)));
                g.WorkTableDef->Fields().Delete(column);
            },
            {platform::dao::errUnknownName});
    };
    for (const char* table : {"ItemTable", "FormTable", "InfoTable"})
        drop(table, name);
    drop("InfoTable", name + "Info");
    return change.Commit();
}

} // namespace core
