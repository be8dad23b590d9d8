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

// Sets the column of the first record of the statement; a record that has gone is skipped.
void UpdateFirst(const QString& source, const QString& column, const QString& text)
{
    auto rs = OpenWorkRecordset(source);
    if (!rs->Bof()) {
        rs->MoveFirst();
        rs->Edit();
        rs->SetValue(column, text);
        rs->Update();
    }
    rs->Close();
}

// The statements of one row of a kind (LastText's values), D being the destination column.
// A screen text is found by its own form, as with all forms listed.
void DeleteRow(std::int16_t kind, const QString& D, const QString& form, const QString& reference)
{
    switch (kind) {
    case 0:
        DeleteAll("select * from ItemTable where Forms = " + QuoteText(form) + " and Reference = " +
                  QuoteText(reference) + " order by " + D);
        break;
    case 1:
        DeleteAll("Select * from InfoTable where Reference = " + QuoteText(reference) + " order by " + D);
        break;
    default:
        // A form's name goes with every screen text of the form.
        DeleteAll("Select * from FormTable where Forms = " + QuoteText(reference) + " order by Forms");
        DeleteAll("select * from ItemTable where Forms = " + QuoteText(reference));
        break;
    }
}

void UpdateRow(std::int16_t kind, const QString& D, const QString& form, const QString& reference,
               const QString& text)
{
    switch (kind) {
    case 0:
        UpdateFirst("select " + D + ", Forms, Reference from ItemTable where Forms = " + QuoteText(form) +
                        " and Reference = " + QuoteText(reference) + " order by " + D,
                    D, text);
        break;
    case 1:
        UpdateFirst("Select " + D + " from InfoTable where Reference = " + QuoteText(reference) + " order by " + D, D,
                    text);
        break;
    default:
        UpdateFirst("Select " + D + " from FormTable where Forms = " + QuoteText(reference) + " order by Forms", D,
                    text);
        break;
    }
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
    const int pointer = gui::Screen::MousePointer();
    gui::Screen::SetMousePointer(gui::vbDefault);
    resume([&] { gui::MsgBox(text, gui::vbOKOnly | gui::vbCritical); });
    gui::Screen::SetMousePointer(pointer);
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
    QString text = core::GetText("Rows that could not be written to the database:", FormKey) + NumberText(rows);
    if (!message.isEmpty())
        text += core::g.CrLf + message;
    Tell(text);
}

void Translate::ReportSaveFailure(const QString& failure)
{
    Tell(core::GetText("The changes could not be saved:", FormKey) + core::g.CrLf + failure);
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
            // The work stays in the open transaction for a later save; should the engine
            // have lost it, a new one is begun so that the editor keeps working inside one.
            resume([&] {
                if (!g.DefaultWorkspace->InTransaction())
                    g.DefaultWorkspace->BeginTrans();
            });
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
            written = unwritten.Write([&] { DeleteAll(deleteHead + where + orderBy); });
        }
        if (changeMarked && !where.isEmpty()) {
            ++counter;
            resume([&] { proTbar->SetValue(counter); });
            // A row that also carries the delete mark finds nothing left to update.
            written = unwritten.Write([&] {
                UpdateFirst(updateHead + where + orderBy, D, StoredText(lstDestination->List(i)));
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
    PendingRow pending;
    pending.kind = kind;
    pending.language = core::g.ActualDestinationLanguage;
    pending.form = form;
    pending.reference = References.Item(row + 1);
    pending.entry = lstDestination->List(row);
    pending.deleteMark = DeleteMarks.Item(row + 1);
    pending.changeMark = ChangeMarks.Item(row + 1);
    PendingRows.push_back(std::move(pending));
}

void Translate::CarryOverPendingRows()
{
    auto& g = core::g;
    if (PendingRows.empty())
        return;
    const std::int16_t kind = mScreenText->Checked() ? 0 : mInfoText->Checked() ? 1 : mFormText->Checked() ? 2 : -1;
    if (kind < 0)
        return;

    // The first listed row of each key, as the update finds the first record.
    auto keyOf = [kind](const QString& form, const QString& reference) {
        return kind == 0 ? form + QChar(u'\n') + reference : reference;
    };
    QHash<QString, int> rowOf;
    try {
        const int rows = std::min(References.Count(), lstDestination->ListCount());
        for (int i = rows - 1; i >= 0; --i)
            rowOf.insert(keyOf(kind == 0 ? RowForms.Item(i + 1) : QString(), References.Item(i + 1)), i);
    } catch (const platform::Error&) {
        return; // a row model out of step with the list: nothing is carried over, nothing lost
    }

    bool carried = false;
    std::vector<PendingRow> notListed;
    for (PendingRow& pending : PendingRows) {
        const auto found = pending.kind == kind && pending.language == g.ActualDestinationLanguage
                               ? rowOf.constFind(keyOf(pending.form, pending.reference))
                               : rowOf.constEnd();
        const bool taken = found != rowOf.constEnd() && resume([&] {
            lstDestination->SetList(*found, pending.entry);
            core::ReplaceCollectionItem(DeleteMarks, *found + 1, pending.deleteMark);
            core::ReplaceCollectionItem(ChangeMarks, *found + 1, pending.changeMark);
        });
        if (taken)
            carried = true;
        else
            notListed.push_back(std::move(pending));
    }
    PendingRows = std::move(notListed);
    if (carried) {
        // The rows are marked again: the next write-back of this kind writes them.
        g.ListsChanged = true;
        resume([&] { EmptyCount(); });
    }
}

void Translate::RetryPendingRows(std::size_t count)
{
    // Only the rows kept before this save's write-backs, which have just tried their own.
    if (WriteLockMet || count == 0)
        return;
    Unwritten unwritten;
    std::vector<PendingRow> kept;
    for (std::size_t k = 0; k < PendingRows.size(); ++k) {
        PendingRow& pending = PendingRows[k];
        if (k >= count) {
            kept.push_back(std::move(pending));
            continue;
        }
        bool written = true;
        if (pending.deleteMark == Mark)
            written = unwritten.Write([&] { DeleteRow(pending.kind, pending.language, pending.form, pending.reference); });
        if (pending.changeMark == Mark) {
            written = unwritten.Write([&] {
                UpdateRow(pending.kind, pending.language, pending.form, pending.reference, StoredText(pending.entry));
            }) && written;
        }
        if (!written) {
            ++unwritten.rows;
            kept.push_back(std::move(pending));
        }
    }
    PendingRows = std::move(kept);
    if (unwritten.locked)
        WriteLockMet = true;
    ReportUnwrittenRows(unwritten.rows, unwritten.message);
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

void Translate::KeepUnwrittenInfo(const QString& reference, const QString& column, const QString& text)
{
    for (PendingInfo& pending : PendingInfoTexts) {
        if (pending.reference == reference && pending.column.compare(column, Qt::CaseInsensitive) == 0) {
            pending.text = text;
            return;
        }
    }
    PendingInfoTexts.push_back({reference, column, text});
}

void Translate::ForgetUnwrittenInfo(const QString& reference, const QString& column)
{
    std::erase_if(PendingInfoTexts, [&](const PendingInfo& pending) {
        return pending.reference == reference && pending.column.compare(column, Qt::CaseInsensitive) == 0;
    });
}

const Translate::PendingInfo* Translate::FindUnwrittenInfo(const QString& reference, const QString& column) const
{
    for (const PendingInfo& pending : PendingInfoTexts) {
        if (pending.reference == reference && pending.column.compare(column, Qt::CaseInsensitive) == 0)
            return &pending;
    }
    return nullptr;
}

bool Translate::RetryPendingInfoTexts(const PendingInfo* skip)
{
    std::vector<PendingInfo> kept;
    Unwritten info;
    bool failed = false;
    for (const PendingInfo& pending : PendingInfoTexts) {
        // After a lock every further write would only wait out the busy timeout again.
        if (&pending == skip || WriteLockMet) {
            kept.push_back(pending);
            continue;
        }
        const bool written = info.Write([&] {
            UpdateFirst("select " + pending.column + " from InfoTable where Reference = " + QuoteText(pending.reference),
                        pending.column, pending.text);
        });
        if (info.locked)
            WriteLockMet = true;
        if (!written) {
            kept.push_back(pending);
            failed = true;
        }
    }
    PendingInfoTexts = std::move(kept);
    if (failed) {
        resume([&] {
            gui::MsgBox(core::GetText("The info text could not be written:", FormKey) + core::g.CrLf + info.message,
                        gui::vbOKOnly | gui::vbCritical);
        });
    }
    return PendingInfoTexts.empty();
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
    // Looked at first: the write-back of the info titles empties the row model.
    const PendingInfo* boxText = nullptr;
    if (InfoTextUnwritten()) {
        resume([&] {
            KeepUnwrittenInfo(References.Item(InfoRow + 1), g.ActualDestinationLanguage + "Info", txtInfo[0]->Text());
            // Not tried again while the box has the focus: leaving it has just tried.
            if (ActiveControl() == txtInfo[0].get())
                boxText = FindUnwrittenInfo(References.Item(InfoRow + 1), g.ActualDestinationLanguage + "Info");
        });
    }
    RetryPendingInfoTexts(boxText);
    const std::size_t kept = PendingRows.size();
    resume([&] { SaveFormLists(); });
    resume([&] { SaveInfoLists(); });
    resume([&] { SaveLists(); });
    resume([&] { RetryPendingRows(kept); });
    // After a lock the stamp would only wait out the busy timeout again.
    if (!WriteLockMet)
        resume([&] { SaveProperties(); });
    SaveRunning = false;
    return !PendingInfoTexts.empty();
}

void Translate::SaveLanguages()
{
    auto& g = core::g;
    QString failure;
    bool committed = true;
    {
        Hourglass hourglass;
        const bool infoUnwritten = WriteAllForSave();
        const bool allWritten = PendingRows.empty() && !infoUnwritten;
        committed = CommitWork(true, failure);
        // After a failed commit this shows the open transaction's state: the written rows,
        // no longer marked, waiting for the next save. Rows that could not be written are
        // taken back into the reloaded rows with their edits and marks.
        resume([&] { RefreshLists(); });
        if (committed && allWritten)
            g.DataChanged = false;
    }
    if (!committed)
        ReportSaveFailure(failure);
}

void Translate::mSave_Click()
{
    resume([&] { ShowStatusText(QStringLiteral("Saving text into database")); });
    SaveLanguages();
    resume([&] { ShowStatusPanels(); });
}

} // namespace editor
