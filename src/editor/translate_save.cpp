// Write-back and save: the marked rows of the lists go into their table inside the open
// transaction; the save stamps the version, commits, begins anew and reloads.
//
// A write that fails is never passed over in silence: the user is told how many rows could
// not be written, and a save that could not be committed keeps its transaction open with
// everything in it, so that a later save can try again.

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/collection.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/guards.h"
#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "platform/sys/app.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace editor {

using core::QuoteText;
using platform::resume;

namespace {

using core::OpenWorkRecordset;

// Deletes every record of the statement, in all its languages.
void DeleteAll(const QString& source)
{
    auto rs = OpenWorkRecordset(source);
    if (!rs->Bof()) {
        rs->MoveFirst();
        while (!rs->Eof()) {
            rs->Delete();
            rs->MoveNext();
        }
    }
    rs->Close();
}

// Sets the column of the first record of the statement; a record that has gone is skipped
// (false).
bool UpdateFirst(const QString& source, const QString& column, const QString& text)
{
    auto rs = OpenWorkRecordset(source);
    const bool found = !rs->Bof();
    if (found) {
        rs->MoveFirst();
        rs->Edit();
        rs->SetValue(column, text);
        rs->Update();
    }
    rs->Close();
    return found;
}

// A key that is Null never equals "": a row whose form (or form name) is Null is found by a
// walk over the statement's records, the first whose `nullColumn` is Null.
bool UpdateFirstNull(const QString& source, const QString& nullColumn, const QString& column, const QString& text)
{
    auto rs = OpenWorkRecordset(source);
    bool found = false;
    if (!rs->Bof()) {
        rs->MoveFirst();
        while (!found && !rs->Eof()) {
            if (rs->Value(nullColumn).isNull()) {
                rs->Edit();
                rs->SetValue(column, text);
                rs->Update();
                found = true;
            } else {
                rs->MoveNext();
            }
        }
    }
    rs->Close();
    return found;
}

void DeleteAllNull(const QString& source, const QString& nullColumn)
{
    auto rs = OpenWorkRecordset(source);
    if (!rs->Bof()) {
        rs->MoveFirst();
        while (!rs->Eof()) {
            if (rs->Value(nullColumn).isNull())
                rs->Delete();
            rs->MoveNext();
        }
    }
    rs->Close();
}

// A row the engine's rollback took away, written again whole, the column with its latest text.
void InsertRow(const QString& table, const PendingRows::RowValues& values, const QString& column, const QString& text)
{
    auto rs = OpenWorkRecordset(table);
    rs->AddNew();
    for (const auto& [name, value] : values)
        if (name.compare(column, Qt::CaseInsensitive) != 0)
            rs->SetValue(name, value);
    rs->SetValue(column, text);
    rs->Update();
    rs->Close();
}

const char* TableOf(std::int16_t kind)
{
    return kind == 0 ? "ItemTable" : kind == 1 ? "InfoTable" : "FormTable";
}

// The statements of one row of a kind (LastText's values), D being the destination column.
// A screen text is found by its own form, as with all forms listed.
void DeleteRow(std::int16_t kind, const QString& D, const QString& form, const QString& reference)
{
    switch (kind) {
    case 0:
        DeleteAll("select * from ItemTable where Forms = " + QuoteText(form) + " and Reference = " +
                  QuoteText(reference) + " order by " + D);
        if (form.isEmpty())
            DeleteAllNull("select * from ItemTable where Reference = " + QuoteText(reference), FormsColumn);
        break;
    case 1:
        DeleteAll("Select * from InfoTable where Reference = " + QuoteText(reference) + " order by " + D);
        break;
    default:
        // A form's name goes with every screen text of the form.
        DeleteAll("Select * from FormTable where Forms = " + QuoteText(reference) + " order by Forms");
        DeleteAll("select * from ItemTable where Forms = " + QuoteText(reference));
        if (reference.isEmpty()) {
            DeleteAllNull("Select * from FormTable order by Forms", FormsColumn);
            DeleteAllNull("select * from ItemTable", FormsColumn);
        }
        break;
    }
}

bool UpdateRow(std::int16_t kind, const QString& D, const QString& form, const QString& reference,
               const QString& text)
{
    switch (kind) {
    case 0:
        return UpdateFirst("select " + D + ", Forms, Reference from ItemTable where Forms = " + QuoteText(form) +
                               " and Reference = " + QuoteText(reference) + " order by " + D,
                           D, text) ||
               (form.isEmpty() && UpdateFirstNull("select " + D + ", Forms, Reference from ItemTable where Reference = " +
                                                      QuoteText(reference) + " order by " + D,
                                                  FormsColumn, D, text));
    case 1:
        return UpdateFirst("Select " + D + " from InfoTable where Reference = " + QuoteText(reference) + " order by " + D,
                           D, text);
    default:
        return UpdateFirst("Select " + D + " from FormTable where Forms = " + QuoteText(reference) + " order by Forms", D,
                           text) ||
               (reference.isEmpty() && UpdateFirstNull("Select " + D + ", Forms from FormTable order by Forms", FormsColumn, D, text));
    }
}

// The writes of the kept rows and info texts.
PendingRows::Writer WorkWriter()
{
    PendingRows::Writer writer;
    writer.remove = [](const PendingRows::Row& row) { DeleteRow(row.kind, row.language, row.form, row.reference); };
    writer.update = [](const PendingRows::Row& row, const QString& text) {
        if (!UpdateRow(row.kind, row.language, row.form, row.reference, text) && !row.insert.empty())
            InsertRow(QLatin1String(TableOf(row.kind)), row.insert, row.language, text);
    };
    writer.updateInfo = [](const PendingRows::Info& info) {
        if (!UpdateFirst("select " + info.column + " from InfoTable where Reference = " + QuoteText(info.reference),
                         info.column, info.text) &&
            !info.insert.empty())
            InsertRow(QStringLiteral("InfoTable"), info.insert, info.column, info.text);
    };
    return writer;
}

// True when the row (a 1-based position) carries the mark; a position the marks do not reach
// carries none.
bool Marked(const core::Collection& marks, int position)
{
    return position >= 1 && position <= marks.Count() && marks.Item(position) == Mark;
}

// The row's destination text as it is stored: "~" is an empty (never a missing) text.
QString StoredText(const QString& entry)
{
    return entry == Empty ? QStringLiteral("") : entry;
}

// The rows one write-back could not write. Once the database turned out to be locked by
// another process, the rest are not tried: each would wait out the busy timeout in vain.
struct Unwritten {
    int rows = 0;
    QString message;
    bool locked = false;

    // Runs one statement of a row; false when it failed (or was not tried).
    template <class F>
    bool Write(F&& statement)
    {
        if (locked)
            return false;
        try {
            statement();
            return true;
        } catch (const platform::Error& e) {
            message = e.Description();
            locked = e.Number() == platform::dao::errLocked;
            return false;
        }
    }
};

// A message box under the normal pointer, whatever the caller shows meanwhile.
void Tell(const QString& text)
{
    resume([&] { gui::MsgBoxUnderNormalPointer(text, gui::vbOKOnly | gui::vbCritical); });
}

} // namespace

void Translate::ReportUnwrittenRows(int rows, const QString& message)
{
    if (rows <= 0)
        return;
    // A language column another copy renamed or deleted: the rows follow it, or the user is
    // told the language is gone.
    rows -= FollowGoneLanguages();
    if (rows <= 0)
        return;
    UnwrittenRows += rows;
    // A save that lost its transaction says so once, at its end (SaveWork).
    if (SaveRunning && EngineRolledBack()) {
        UnwrittenMessage = message;
        return;
    }
    const int lost = TakeBackLostWrites();
    QString text = core::GetText("Rows that could not be written to the database:", FormKey) + NumberText(rows + lost);
    if (!message.isEmpty())
        text += core::g.CrLf + message;
    if (lost > 0)
        text += core::g.CrLf + LostNote();
    Tell(text);
}

void Translate::ReportSaveFailure(const QString& failure)
{
    Tell(core::GetText("The changes could not be saved:", FormKey) + core::g.CrLf + failure);
}

QString Translate::LostNote()
{
    return core::GetText("The database engine rolled back the changes not yet saved. Nothing is lost: they are "
                         "marked again, and the next Save writes them.",
                         FormKey);
}

bool Translate::EngineRolledBack() const
{
    auto& g = core::g;
    return g.DefaultWorkspace && (g.DefaultWorkspace->HasLostWrites() || g.DefaultWorkspace->Losses() != SaveLosses);
}

int Translate::TakeBackLostWrites()
{
    auto& g = core::g;
    if (!g.DefaultWorkspace || !g.DefaultWorkspace->HasLostWrites())
        return 0;
    const QString path = g.WorkItemDb ? g.WorkItemDb->Name() : QString();
    const int rows = Pending.TakeLost(g.DefaultWorkspace->TakeLostWrites(), path, g.ActualDestinationLanguage);
    if (rows > 0)
        g.DataChanged = true;
    return rows;
}

void Translate::ReportLostWrites(int rows, const QString& failure)
{
    if (rows <= 0)
        return;
    QString text = core::GetText("Rows that could not be written to the database:", FormKey) + NumberText(rows);
    if (!failure.isEmpty())
        text += core::g.CrLf + failure;
    Tell(text + core::g.CrLf + LostNote());
}

bool Translate::CommitWork(bool beginNew, QString& failure)
{
    auto& g = core::g;
    if (!g.DefaultWorkspace)
        return true;
    try {
        g.DefaultWorkspace->CommitTrans();
    } catch (const platform::Error& e) {
        // Nothing open: a commit then does nothing.
        if (e.Number() != platform::dao::errNoTransaction) {
            failure = e.Description();
            // Rolled back by the engine: what it held comes back as unwritten, marked rows.
            if (TakeBackLostWrites() > 0)
                failure += g.CrLf + LostNote();
            // The work stays in the open transaction for a later save; should the engine
            // have lost it, a new one is begun so that the editor keeps working inside one.
            resume([] { core::BeginTransactionIfNone(); });
            return false;
        }
    }
    if (beginNew)
        resume([&] { g.DefaultWorkspace->BeginTrans(); });
    return true;
}

void Translate::BindSaveEvents()
{
    mSave->Click = Committing(&Translate::mSave_Click);
}

void Translate::SaveLists()
{
    auto& g = core::g;
    if (References.Count() == 0 || !g.ListsChanged)
        return;
    if (mInfoText->Checked() || mFormText->Checked())
        return;
    g.ListsChanged = false;
    resume([&] { ShowStatusText(QStringLiteral("Writing text to database")); });

    const QString D = g.ActualDestinationLanguage;
    const QString F = g.ActualForm;

    // When F names no form (as "All Forms" does), every row is written under its own form.
    bool allForms = true;
    resume([&] {
        auto rs = OpenWorkRecordset("select * from FormTable where Forms = " + QuoteText(F));
        allForms = rs->Bof();
        rs->Close();
    });
    resume([&] { ShowProgress(); });
    const int rows = References.Count();
    int marks = 0;
    for (int i = 1; i <= rows; ++i) {
        if (Marked(ChangeMarks, i))
            ++marks;
        if (Marked(DeleteMarks, i))
            ++marks;
    }
    resume([&] {
        if (marks > 0)
            proTbar->SetMax(marks);
    });

    // The statements' fixed parts, built once for all rows.
    const QString deleteHead = QStringLiteral("select *");
    const QString updateHead = "select " + (allForms ? D + ", Forms, Reference" : D);
    const QString orderBy = " order by " + D;
    const QString fromForm = QStringLiteral(" from ItemTable where Forms = ");
    const QString andReference = QStringLiteral(" and Reference = ");
    const QString quotedF = QuoteText(F);
    const QString fromItems = QStringLiteral(" from ItemTable where Reference = ");

    Unwritten unwritten;
    unwritten.locked = SaveRunning && WriteLockMet; // a lock met earlier in this save: nothing is tried
    int counter = 0;
    for (int i = 0; i < rows; ++i) {
        const bool deleteMarked = Marked(DeleteMarks, i + 1);
        const bool changeMarked = Marked(ChangeMarks, i + 1);
        if (!deleteMarked && !changeMarked)
            continue;
        QString where;
        bool written = unwritten.Write([&] {
            where = fromForm + (allForms ? QuoteText(RowForms.Item(i + 1)) : quotedF) + andReference +
                    QuoteText(References.Item(i + 1));
        });
        if (written && deleteMarked) {
            ++counter;
            resume([&] { proTbar->SetValue(counter); });
            written = unwritten.Write([&] {
                DeleteAll(deleteHead + where + orderBy);
                if (allForms && RowForms.Item(i + 1).isEmpty())
                    DeleteAllNull(deleteHead + fromItems + QuoteText(References.Item(i + 1)), FormsColumn);
            });
        }
        if (changeMarked && !where.isEmpty()) {
            ++counter;
            resume([&] { proTbar->SetValue(counter); });
            // A row that also carries the delete mark finds nothing left to update.
            written = unwritten.Write([&] {
                const QString text = StoredText(lstDestination->List(i));
                if (!UpdateFirst(updateHead + where + orderBy, D, text) && allForms && RowForms.Item(i + 1).isEmpty())
                    UpdateFirstNull(updateHead + fromItems + QuoteText(References.Item(i + 1)) + orderBy, FormsColumn, D, text);
            }) && written;
        }
        if (!written) {
            ++unwritten.rows;
            resume([&] { KeepUnwrittenRow(0, i, allForms ? RowForms.Item(i + 1) : F); });
        }
    }
    if (unwritten.locked)
        WriteLockMet = true;

    core::ClearCollection(References);
    core::ClearCollection(AltTexts);
    core::ClearCollection(DeleteMarks);
    core::ClearCollection(ChangeMarks);
    core::ClearCollection(RowForms);
    resume([&] { HideProgress(); });
    resume([&] { ShowStatusPanels(); });
    ReportUnwrittenRows(unwritten.rows, unwritten.message);
}

// The statements of the two title kinds.
struct Translate::TitleWrites {
    std::function<void(const QString& reference)> remove;
    std::function<void(const QString& reference, const QString& text)> update;
};

// The first failing row ends the write-back, the rows from there on stay unwritten and the
// row model is kept.
void Translate::WriteTitles(std::int16_t kind, gui::MenuItem* otherA, gui::MenuItem* otherB, const TitleWrites& writes)
{
    auto& g = core::g;
    if (References.Count() == 0 || !g.ListsChanged)
        return;
    if (otherA->Checked() || otherB->Checked())
        return;
    g.ListsChanged = false;
    resume([&] { ShowStatusText(QStringLiteral("Writing text to database")); });

    const int rows = References.Count();
    int failedAt = -1;
    QString message;
    int i = 0;
    try {
        if (SaveRunning && WriteLockMet)
            throw platform::Error(platform::dao::errLocked, QString()); // not tried: see SaveLists
        for (; i < rows; ++i) {
            const bool deleteMarked = DeleteMarks.Item(i + 1) == Mark;
            const bool changeMarked = ChangeMarks.Item(i + 1) == Mark;
            if (deleteMarked)
                writes.remove(References.Item(i + 1));
            if (changeMarked)
                writes.update(References.Item(i + 1), StoredText(lstDestination->List(i)));
        }
        core::ClearCollection(References);
        core::ClearCollection(AltTexts);
        core::ClearCollection(DeleteMarks);
        core::ClearCollection(ChangeMarks);
    } catch (const platform::Error& e) {
        failedAt = i;
        message = e.Description();
        if (e.Number() == platform::dao::errLocked)
            WriteLockMet = true;
    }
    resume([&] { ShowStatusPanels(); });

    if (failedAt >= 0) {
        // The failing row and every marked row after it.
        int unwritten = 0;
        for (int j = failedAt; j < rows; ++j) {
            bool marked = j == failedAt;
            resume([&] { marked = marked || DeleteMarks.Item(j + 1) == Mark || ChangeMarks.Item(j + 1) == Mark; });
            if (marked) {
                ++unwritten;
                resume([&] { KeepUnwrittenRow(kind, j, QString()); });
            }
        }
        ReportUnwrittenRows(unwritten, message);
    }
}

void Translate::SaveFormLists()
{
    const QString D = core::g.ActualDestinationLanguage;
    TitleWrites writes;
    writes.remove = [D](const QString& reference) { DeleteRow(2, D, QString(), reference); };
    writes.update = [D](const QString& reference, const QString& text) { UpdateRow(2, D, QString(), reference, text); };
    WriteTitles(2, mInfoText, mScreenText, writes);
}

void Translate::SaveInfoLists()
{
    const QString D = core::g.ActualDestinationLanguage;
    TitleWrites writes;
    writes.remove = [D](const QString& reference) { DeleteRow(1, D, QString(), reference); };
    writes.update = [D](const QString& reference, const QString& text) { UpdateRow(1, D, QString(), reference, text); };
    WriteTitles(1, mFormText, mScreenText, writes);
}

void Translate::KeepUnwrittenRow(std::int16_t kind, int row, const QString& form)
{
    PendingRows::Row pending;
    pending.kind = kind;
    pending.language = core::g.ActualDestinationLanguage;
    pending.form = form;
    pending.reference = References.Item(row + 1);
    pending.entry = lstDestination->List(row);
    pending.deleteMark = DeleteMarks.Item(row + 1);
    pending.changeMark = ChangeMarks.Item(row + 1);
    Pending.Keep(std::move(pending));
}

void Translate::CarryOverPendingRows()
{
    auto& g = core::g;
    // Rolled back by the engine since the last look (an import's writes, say): said once here.
    const int lost = TakeBackLostWrites();
    if (lost > 0)
        ReportLostWrites(lost, QString());
    const std::int16_t kind = mScreenText->Checked() ? 0 : mInfoText->Checked() ? 1 : mFormText->Checked() ? 2 : -1;
    if (kind < 0 || Pending.Rows().empty())
        return;

    std::vector<PendingRows::Listed> listed;
    try {
        const int rows = std::min(References.Count(), lstDestination->ListCount());
        listed = Pending.TakeListed(kind, g.ActualDestinationLanguage, rows, [&](int i) {
            return std::pair<QString, QString>(kind == 0 ? RowForms.Item(i + 1) : QString(), References.Item(i + 1));
        });
    } catch (const platform::Error&) {
        return; // a row model out of step with the list: nothing is carried over, nothing lost
    }

    bool carried = false;
    for (PendingRows::Listed& taken : listed) {
        const int at = taken.position;
        const bool shown = resume([&] {
            lstDestination->SetList(at, taken.row.entry);
            core::ReplaceCollectionItem(DeleteMarks, at + 1, taken.row.deleteMark);
            core::ReplaceCollectionItem(ChangeMarks, at + 1, taken.row.changeMark);
        });
        if (shown)
            carried = true;
        else
            Pending.Keep(std::move(taken.row));
    }
    if (carried) {
        // The rows are marked again: the next write-back of this kind writes them.
        g.ListsChanged = true;
        resume([&] { EmptyCount(); });
    }
}

void Translate::RetryPendingRows(std::size_t count)
{
    // Only the rows kept before this save's write-backs, which have just tried their own.
    const PendingRows::Failures failed = Pending.RetryRows(count, WorkWriter(), WriteLockMet);
    if (failed.locked)
        WriteLockMet = true;
    ReportUnwrittenRows(failed.rows, failed.message);
}

bool Translate::InfoTextUnwritten()
{
    auto& g = core::g;
    if (!g.InfoChanged || !mInfoText->Checked() || InfoRow < 0 || InfoRow >= References.Count())
        return false;
    try {
        const QString column = g.ActualDestinationLanguage + "Info";
        auto rs = OpenWorkRecordset("select " + column + " from InfoTable where Reference = " +
                       QuoteText(References.Item(InfoRow + 1)));
        bool unwritten = false;
        if (!rs->Bof()) {
            rs->MoveFirst();
            unwritten = core::NullToEmpty(rs->Value(column)) != txtInfo[0]->Text();
        }
        rs->Close();
        return unwritten;
    } catch (const platform::Error&) {
        return true; // what cannot be read back is not taken as stored
    }
}

bool Translate::RetryPendingInfoTexts(const PendingRows::Info* skip)
{
    // After a lock every further write would only wait out the busy timeout again.
    const PendingRows::Failures failed = Pending.RetryInfos(skip, WorkWriter(), WriteLockMet);
    if (failed.locked)
        WriteLockMet = true;
    if (failed.rows > 0 && !(SaveRunning && EngineRolledBack())) {
        resume([&] {
            gui::MsgBox(core::GetText("The info text could not be written:", FormKey) + core::g.CrLf + failed.message,
                        gui::vbOKOnly | gui::vbCritical);
        });
    }
    return Pending.Infos().empty();
}

void Translate::SaveProperties()
{
    auto& g = core::g;
    auto set = [&](const char* name, const QString& value) {
        resume([&] {
            if (!g.WorkItemDb)
                throw core::err::ObjectNotSetError();
            g.WorkItemDb->SetPropertyValue(QString::fromLatin1(name), value);
        });
    };
    set("ZAVMajor", NumberText(platform::app::Major()));
    set("ZAVMinor", NumberText(platform::app::Minor()));
    set("ZAVRevision", QStringLiteral("%1").arg(platform::app::Revision(), 4, 10, QLatin1Char('0')));
}

bool Translate::WriteAllForSave()
{
    auto& g = core::g;
    UnwrittenRows = 0;
    WriteLockMet = false;
    SaveRunning = true;
    SaveLosses = g.DefaultWorkspace ? g.DefaultWorkspace->Losses() : 0;
    UnwrittenMessage.clear();
    // Looked at first: the write-back of the info titles empties the row model.
    const PendingRows::Info* boxText = nullptr;
    if (InfoTextUnwritten()) {
        resume([&] {
            const QString key = References.Item(InfoRow + 1);
            Pending.KeepInfo(key, g.ActualDestinationLanguage + "Info", txtInfo[0]->Text());
            // Not tried again while the box has the focus: leaving it has just tried.
            if (ActiveControl() == txtInfo[0].get())
                boxText = Pending.FindInfo(key, g.ActualDestinationLanguage + "Info");
        });
    }
    // Rolled back by the engine before this save and not yet taken back (no reload since).
    TakeBackLostWrites();
    RetryPendingInfoTexts(boxText);
    const std::size_t kept = Pending.Rows().size();
    resume([&] { SaveFormLists(); });
    resume([&] { SaveInfoLists(); });
    resume([&] { SaveLists(); });
    resume([&] { RetryPendingRows(kept); });
    // After a lock the stamp would only wait out the busy timeout again.
    if (!WriteLockMet)
        resume([&] { SaveProperties(); });
    SaveRunning = false;
    return !Pending.Infos().empty();
}

bool Translate::SaveWork(bool beginNew, QString& failure)
{
    auto& g = core::g;
    if (g.DefaultWorkspace && EngineRolledBack()) {
        // The engine dropped part of this save's transaction: committing what is left would
        // save half of it. Nothing is committed; everything comes back marked for the next save.
        resume([&] { g.DefaultWorkspace->RollbackKeepingWrites(); });
        failure = QStringLiteral("The changes to \"%1\" were rolled back by the database engine after an error.")
                      .arg(g.WorkItemFileName);
        if (!UnwrittenMessage.isEmpty())
            failure += g.CrLf + UnwrittenMessage;
        TakeBackLostWrites();
        failure += g.CrLf + LostNote();
        resume([] { core::BeginTransactionIfNone(); });
        return false;
    }
    return CommitWork(beginNew, failure);
}

void Translate::SaveLanguages()
{
    auto& g = core::g;
    QString failure;
    bool committed = true;
    {
        gui::Hourglass hourglass;
        const core::OneBusyWait once; // whichever file is locked, the save waits once
        const bool infoUnwritten = WriteAllForSave();
        committed = SaveWork(true, failure);
        const bool allWritten = Pending.Empty() && !infoUnwritten;
        // After a failed commit this shows the open transaction's state: the written rows,
        // no longer marked, waiting for the next save. Rows that could not be written, and
        // those the engine rolled back, are taken back into the reloaded rows with their
        // edits and marks.
        resume([&] { RefreshLists(); });
        if (committed && allWritten)
            g.DataChanged = false;
    }
    if (!committed)
        ReportSaveFailure(failure);
}

void Translate::mSave_Click()
{
    // Whichever file is locked, the whole command waits once: the interface texts it looks up
    // in the program database as well as the work database's writes and commit.
    const core::OneBusyWait once;
    resume([&] { ShowStatusText(QStringLiteral("Saving text into database")); });
    SaveLanguages();
    resume([&] { ShowStatusPanels(); });
}

} // namespace editor
