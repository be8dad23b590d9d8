/*
 * Keeps edits that are not yet in the file in two queues, rows_ for list rows and infos_ for info
 * texts, and writes them again through the caller's Writer callbacks. Keep and KeepInfo replace an
 * earlier entry for the same key, so each key waits once. TakeListed hands rows shown by a reload
 * back to the caller, RetryRows and RetryInfos write what is left and keep what fails, and
 * TakeLost turns writes the engine rolled back into new entries. PutFirst returns the count that
 * RetryRows expects, so calling it first limits a retry to those languages.
 */
#include "editor/pending_rows.h"

#include "platform/error.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace editor {

namespace {

// Stands in a list entry for an empty text; StoredText turns it back into "" before an update.
const QString kEmpty = QStringLiteral("~");
// RetryRows writes a row only where deleteMark or changeMark equals this mark.
const QString kMark = QStringLiteral("+");
const QString kNoMark = QStringLiteral(" ");

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The form is compared only for kind 0 (screen texts), matching the key that TakeListed builds.
bool SameRow(const PendingRows::Row& a, const PendingRows::Row& b)
{
    return a.kind == b.kind && Same(a.language, b.language) && (a.kind != 0 || Same(a.form, b.form)) &&
           Same(a.reference, b.reference);
}

// Runs one write; false when it failed or was not tried after a lock.
template <class F>
bool Try(PendingRows::Failures& failures, F&& write)
{
    // Once a lock is recorded, later writes are skipped and count as failures. Only
    // platform::Error is caught; any other exception leaves this function.
    if (failures.locked)
        return false;
    try {
        write();
        return true;
    } catch (const platform::Error& e) {
        failures.message = e.Description();
        failures.locked = e.Number() == platform::dao::errLocked;
        return false;
    }
}

// Turns the stored "~" back into an empty string.
QString StoredText(const QString& entry)
{
    return entry == kEmpty ? QStringLiteral("") : entry;
}

// Looks up a column case-insensitively and takes the first match. On a miss it returns an empty
// string and sets found to false, which lets TakeLost tell a missing key column from an empty
// value.
QString Value(const PendingRows::RowValues& values, const QString& column, bool* found = nullptr)
{
    for (const auto& [name, value] : values) {
        if (Same(name, column)) {
            if (found)
                *found = true;
            return value.toString();
        }
    }
    if (found)
        *found = false;
    return QString();
}

} // namespace

void PendingRows::Clear()
{
    rows_.clear();
    infos_.clear();
}

void PendingRows::Keep(Row row)
{
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const Row& kept) { return SameRow(kept, row); });
    if (it == rows_.end()) {
        rows_.push_back(std::move(row));
        return;
    }
    // The later edit wins; a whole row kept for an insert stays needed.
    if (row.insert.empty())
        row.insert = std::move(it->insert);
    // The replacement goes to the end of the queue, so a row kept again moves behind every row
    // kept before it.
    rows_.erase(it);
    rows_.push_back(std::move(row));
}

std::vector<PendingRows::Listed> PendingRows::TakeListed(std::int16_t kind, const QString& language, int listed,
                                                         const std::function<std::pair<QString, QString>(int)>& keyAt)
{
    std::vector<Listed> taken;
    if (rows_.empty())
        return taken;
    auto keyOf = [kind](const QString& form, const QString& reference) {
        // For example, kind 0 with form "Main" and reference "Btn1" gives "main\nbtn1"; other
        // kinds use the lowercased reference alone.
        return (kind == 0 ? form.toLower() + QChar(u'\n') : QString()) + reference.toLower();
    };
    QHash<QString, int> rowOf;
    // Walking backwards lets the lower positions overwrite the higher ones in the hash. If
    // positions 2 and 5 share a key, 5 is inserted first and 2 replaces it.
    for (int i = listed - 1; i >= 0; --i) {
        const auto [form, reference] = keyAt(i);
        rowOf.insert(keyOf(form, reference), i);
    }
    std::vector<Row> notListed;
    for (Row& row : rows_) {
        // Rows of another kind or language are never looked up and keep their order in the queue.
        const auto found = row.kind == kind && Same(row.language, language) ? rowOf.constFind(keyOf(row.form, row.reference))
                                                                             : rowOf.constEnd();
        if (found != rowOf.constEnd())
            taken.push_back({*found, std::move(row)});
        else
            notListed.push_back(std::move(row));
    }
    rows_ = std::move(notListed);
    return taken;
}

PendingRows::Failures PendingRows::RetryRows(std::size_t count, const Writer& writer, bool lockMet)
{
    Failures failures;
    // After an earlier lock, or with a count of zero, nothing is tried and the queue is left as it
    // is.
    if (lockMet || count == 0)
        return failures;
    std::vector<Row> kept;
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        Row& row = rows_[k];
        // Rows past `count` stay untried and keep their order behind the retried ones.
        if (k >= count) {
            kept.push_back(std::move(row));
            continue;
        }
        bool written = true;
        // When a row has both marks, the remove runs first. The update is still tried if the
        // remove failed, but the row counts as one failure either way.
        if (row.deleteMark == kMark)
            written = Try(failures, [&] { writer.remove(row); });
        if (row.changeMark == kMark)
            written = Try(failures, [&] { writer.update(row, StoredText(row.entry)); }) && written;
        if (!written) {
            ++failures.rows;
            kept.push_back(std::move(row));
        }
    }
    rows_ = std::move(kept);
    return failures;
}

void PendingRows::KeepInfo(const QString& reference, const QString& column, const QString& text)
{
    for (Info& info : infos_) {
        // The reference must match exactly, while the column is compared case-insensitively.
        if (info.reference == reference && Same(info.column, column)) {
            info.text = text;
            return;
        }
    }
    // A new info starts without insert values; TakeLost fills them in afterwards.
    infos_.push_back({reference, column, text, {}});
}

void PendingRows::ForgetInfo(const QString& reference, const QString& column)
{
    std::erase_if(infos_, [&](const Info& info) { return info.reference == reference && Same(info.column, column); });
}

const PendingRows::Info* PendingRows::FindInfo(const QString& reference, const QString& column) const
{
    for (const Info& info : infos_)
        if (info.reference == reference && Same(info.column, column))
            return &info;
    return nullptr;
}

PendingRows::Failures PendingRows::RetryInfos(const Info* skip, const Writer& writer, bool lockMet)
{
    Failures failures;
    // Seeding `locked` with lockMet makes the loop keep every info untried.
    failures.locked = lockMet;
    std::vector<Info> kept;
    for (Info& info : infos_) {
        // `skip` is compared by address, so only a pointer into infos_, such as FindInfo returns,
        // can match.
        if (&info == skip || failures.locked) {
            kept.push_back(std::move(info));
            continue;
        }
        if (!Try(failures, [&] { writer.updateInfo(info); })) {
            ++failures.rows;
            kept.push_back(std::move(info));
        }
    }
    infos_ = std::move(kept);
    // Reports a lock only if it was met in this call. With lockMet true, the result is locked
    // false and rows 0.
    failures.locked = failures.locked && !lockMet;
    return failures;
}

PendingRows::Moved PendingRows::RenameLanguage(const QString& oldName, const QString& newName)
{
    Moved moved;
    for (Row& row : rows_)
        if (Same(row.language, oldName)) {
            row.language = newName;
            ++moved.rows;
        }
    for (Info& info : infos_)
        if (Same(info.column, oldName + "Info")) {
            info.column = newName + "Info";
            ++moved.infos;
        }
    return moved;
}

PendingRows::Moved PendingRows::DropLanguage(const QString& language)
{
    Moved dropped;
    dropped.rows = int(std::erase_if(rows_, [&](const Row& row) { return Same(row.language, language); }));
    dropped.infos = int(std::erase_if(infos_, [&](const Info& info) { return Same(info.column, language + "Info"); }));
    return dropped;
}

std::size_t PendingRows::PutFirst(const QStringList& languages)
{
    // The partition is stable, so the rows keep their relative order on both sides. The count
    // returned is the `count` to pass to RetryRows.
    const auto first = std::stable_partition(rows_.begin(), rows_.end(), [&](const Row& row) {
        return languages.contains(row.language, Qt::CaseInsensitive);
    });
    return std::size_t(first - rows_.begin());
}

int PendingRows::TakeLost(const std::vector<platform::dao::LostWrite>& lost, const QString& path,
                          const QString& deleteLanguage)
{
    using platform::dao::LostWrite;
    int taken = 0;
    for (const LostWrite& write : lost) {
        // Writes to other databases are left in `lost`.
        if (write.path != path)
            continue;
        std::int16_t kind;
        QString keyColumn;
        if (Same(write.table, QStringLiteral("ItemTable"))) {
            kind = 0;
            keyColumn = QStringLiteral("Reference");
        } else if (Same(write.table, QStringLiteral("InfoTable"))) {
            kind = 1;
            keyColumn = QStringLiteral("Reference");
        } else if (Same(write.table, QStringLiteral("FormTable"))) {
            kind = 2;
            keyColumn = QStringLiteral("Forms");
        } else {
            continue; // the version stamp: every save writes it anew
        }
        // An inserted row has no earlier values, so its key is read from what was written; updates
        // and deletes are keyed by the stored row.
        const RowValues& keys = write.kind == LostWrite::Inserted ? write.written : write.row;
        bool known = false;
        const QString reference = Value(keys, keyColumn, &known);
        if (!known)
            continue; // the row has gone from the file meanwhile
        const QString form = kind == 0 ? Value(keys, QStringLiteral("Forms")) : QString();
        // Only an insert keeps the whole written row, so that it can be inserted again.
        const RowValues insert = write.kind == LostWrite::Inserted ? write.written : RowValues();

        // A deleted row comes back as a single row under deleteLanguage, marked for deletion, with
        // that language's text as its entry or kEmpty.
        if (write.kind == LostWrite::Deleted) {
            const QString shown = Value(write.row, deleteLanguage);
            Keep({kind, deleteLanguage, form, reference, shown.isEmpty() ? kEmpty : shown, kMark, kNoMark, {}});
            ++taken;
            continue;
        }
        int columns = 0;
        // Key columns are skipped. Columns of the info table ending in "Info" go to infos_
        // together with the insert values, and every other column becomes a row marked as changed.
        for (const auto& [column, value] : write.written) {
            if (Same(column, keyColumn) || (kind == 0 && Same(column, QStringLiteral("Forms"))))
                continue;
            const QString text = value.toString();
            if (kind == 1 && column.endsWith(QStringLiteral("Info"), Qt::CaseInsensitive)) {
                KeepInfo(reference, column, text);
                for (Info& info : infos_)
                    if (info.reference == reference && Same(info.column, column))
                        info.insert = insert;
            } else {
                Keep({kind, column, form, reference, text.isEmpty() ? kEmpty : text, kNoMark, kMark, insert});
            }
            ++columns;
        }
        // An inserted row that wrote only key columns still yields one row, so that the insert is
        // not lost.
        if (write.kind == LostWrite::Inserted && columns == 0) {
            Keep({kind, deleteLanguage, form, reference, kEmpty, kNoMark, kMark, insert});
            ++columns;
        }
        // Counts each kept column, not each write; a write with three non-key columns adds 3.
        taken += columns;
    }
    return taken;
}

} // namespace editor
