// Writes through a recordset: Edit and AddNew collect the values, Update writes them by rowid
// (or inserts), Delete removes the current row; each first makes every open set of the
// connection stop reading from a running statement.

#include "platform/dao/recordset_impl.h"

namespace platform::dao {

// Resets the pending values and their set flags to one empty slot per column of the set, so values
// from an earlier Edit or AddNew never carry into this one; SetValue then fills slots by column
// index.
void Recordset::Impl::StartEdit(Mode m)
{
    mode = m;
    pending.assign(size_t(names.size()), QVariant());
    pendingSet.assign(size_t(names.size()), false);
}

// Returns the indexes of the columns assigned since StartEdit, in column order. When two columns
// of the set share a name (compared without case), only the last assigned one is kept, so each
// table column is written once. Example: names {A, b, a}, all three set, gives {1, 2}.
std::vector<int> Recordset::Impl::AssignedColumns() const
{
    std::vector<int> columns;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!pendingSet[size_t(i)])
            continue;
        bool later = false;
        for (qsizetype j = i + 1; j < names.size(); ++j)
            if (pendingSet[size_t(j)] && names[j].compare(names[i], Qt::CaseInsensitive) == 0)
                later = true;
        if (!later)
            columns.push_back(int(i));
    }
    return columns;
}

// Reuses a stored write text of the same kind and the same column list from the connection's
// shared list, so equal writes share one SQL text and its statement slot. Otherwise it builds the
// SQL from the quoted names of the columns and appends it.
Connection::WriteText& Recordset::Impl::WriteTextFor(Connection::WriteText::Kind kind, const std::vector<int>& columns)
{
    for (Connection::WriteText& w : writes->texts)
        if (w.kind == kind && w.columns == columns)
            return w;
    QStringList assigned;
    for (int c : columns)
        assigned << quoted[c];
    QString sql;
    switch (kind) {
    case Connection::WriteText::Update:
        sql = detail::UpdateStatement(table, assigned, rowidName);
        break;
    case Connection::WriteText::Insert:
        sql = detail::InsertStatement(table, assigned);
        break;
    case Connection::WriteText::Delete:
        sql = detail::DeleteStatement(table, rowidName);
        break;
    }
    writes->texts.push_back({kind, columns, std::move(sql), {}});
    return writes->texts.back();
}

// Binds the pending values of `columns` to ?1..?n and then, when a rowid is given, binds it to the
// next parameter. This is the placeholder order UpdateStatement and DeleteStatement produce. It
// then steps the statement once. On the exception path it calls AfterWrite(false) and
// NoticeLostPart before rethrowing.
void Recordset::Impl::Run(Connection::WriteText& text, const std::vector<int>& columns, const sqlite3_int64* rowid)
{
    int rc;
    QString message;
    try {
        // Outlives the statement, which is reset when it is handed back.
        std::vector<detail::BoundText> kept(columns.size());
        Statement stmt(*conn, text.sql, &text.slot);
        int index = 1;
        for (size_t i = 0; i < columns.size(); ++i)
            Bind(*conn, stmt, index++, pending[size_t(columns[i])], kept[i]);
        // Only Insert passes no rowid. For Update the rowid follows the set values: with two
        // columns it binds to ?3. For Delete, with no columns, it binds to ?1.
        if (rowid)
            sqlite3_bind_int64(stmt, index, *rowid);
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE)
            message = QString::fromUtf8(sqlite3_errmsg(conn->db));
    } catch (...) {
        conn->AfterWrite(false);
        conn->NoticeLostPart();
        throw;
    }
    // AfterWrite reports success only when the step reached SQLITE_DONE.
    conn->AfterWrite(rc == SQLITE_DONE);
    if (rc != SQLITE_DONE) {
        // A full disk or an I/O error may have ended the whole transaction.
        conn->NoticeLostPart();
        Throw(detail::CodeToNumber(rc), QStringLiteral("Cannot write to %1 of \"%2\": %3").arg(table, conn->path, message));
    }
}

// ownWrite is true only while conn->BeforeWrite runs, and it is reset on both the normal and the
// throwing path. The result is the value OnStreamRow gave before that call, which UpdateRow uses
// to decide whether to keep the written values.
bool Recordset::Impl::BeforeOwnWrite()
{
    ownWrite = OnStreamRow();
    const bool skipped = ownWrite;
    try {
        conn->BeforeWrite();
    } catch (...) {
        ownWrite = false;
        throw;
    }
    ownWrite = false;
    return skipped;
}

// With nothing assigned, Update only ends the edit and writes nothing. Otherwise the row is
// written by its rowid. Zero changed rows means the table no longer has the row, so it is marked
// deleted, the edit ends and errRecordDeleted is thrown.
void Recordset::Impl::UpdateRow()
{
    RequireCurrent();
    const std::vector<int> columns = AssignedColumns();
    if (columns.empty()) {
        mode = Mode::None;
        return;
    }
    const bool skipped = BeforeOwnWrite();
    Connection::WriteText& text = WriteTextFor(Connection::WriteText::Update, columns);
    const sqlite3_int64 rowid = rows[size_t(pos)].rowid;
    Run(text, columns, &rowid);
    if (sqlite3_changes(conn->db) == 0) {
        MarkDeleted(pos);
        mode = Mode::None;
        Throw(errRecordDeleted, QStringLiteral("The current record of \"%1\" is no longer in the table.").arg(source));
    }
    conn->LogUpdate(tableName, rowid, names, columns, pending, {whereColumns, values});
    // A column may stand twice in the set: every copy takes the value.
    const auto assign = [&](auto&& set) {
        for (int c : columns)
            for (qsizetype i = 0; i < names.size(); ++i)
                if (names[i].compare(names[c], Qt::CaseInsensitive) == 0)
                    set(int(i), pending[size_t(c)]);
    };
    // Loaded values of the current row are patched in place. When the row was on a running
    // statement, the written values are kept in `written` instead, tagged with writtenPos.
    if (currentPos == pos) {
        assign([&](int i, const QVariant& value) { current[size_t(i)] = value; });
    } else if (skipped) {
        writtenPos = pos;
        written.clear();
        assign([&](int i, const QVariant& value) { written.emplace_back(i, value); });
    }
    mode = Mode::None;
}

// Needs no current row. With no assignments the insert uses DEFAULT VALUES. The new rowid is read
// right after the step, before anything else writes on the connection.
void Recordset::Impl::InsertRow()
{
    const std::vector<int> columns = AssignedColumns();
    conn->BeforeWrite();
    Run(WriteTextFor(Connection::WriteText::Insert, columns), columns, nullptr);
    conn->LogInsert(tableName, sqlite3_last_insert_rowid(conn->db), names, columns, pending);
    mode = Mode::None;
}

// The mode is cleared before any write, so the edit ends even if Delete throws. The row is marked
// deleted in the set in both cases, but only an actual removal is logged and only a missing row
// throws.
void Recordset::Impl::DeleteRow()
{
    RequireCurrent();
    mode = Mode::None;
    (void)BeforeOwnWrite(); // the row is gone or kept as it was: nothing to lay over it
    const sqlite3_int64 rowid = rows[size_t(pos)].rowid;
    Run(WriteTextFor(Connection::WriteText::Delete, {}), {}, &rowid);
    const bool gone = sqlite3_changes(conn->db) == 0;
    if (!gone)
        conn->LogDelete(tableName, rowid, {whereColumns, values});
    MarkDeleted(pos);
    if (gone)
        Throw(errRecordDeleted, QStringLiteral("The current record of \"%1\" is no longer in the table.").arg(source));
}

// The last value given for a column before Update is the one written.
void Recordset::SetValue(const QString& column, const QVariant& value)
{
    Impl& s = *impl_;
    s.Ready();
    s.Materialize();
    const int index = s.ColumnIndex(column);
    if (s.mode == Impl::Mode::None)
        Throw(errNoEdit, QStringLiteral("Cannot set \"%1\" of \"%2\" without Edit or AddNew.").arg(column, s.source));
    s.pending[size_t(index)] = value;
    s.pendingSet[size_t(index)] = true;
}

// Needs no current row, unlike Edit. Calling it again discards the values set so far.
void Recordset::AddNew()
{
    impl_->Ready();
    impl_->Materialize();
    impl_->StartEdit(Impl::Mode::Adding);
}

void Recordset::Edit()
{
    Impl& s = *impl_;
    s.Ready();
    s.Materialize();
    s.RequireCurrent();
    s.StartEdit(Impl::Mode::Editing);
}

void Recordset::Update()
{
    Impl& s = *impl_;
    s.Ready();
    s.Materialize();
    switch (s.mode) {
    case Impl::Mode::None:
        Throw(errNoEdit, QStringLiteral("Update of \"%1\" without Edit or AddNew.").arg(s.source));
    case Impl::Mode::Editing:
        s.UpdateRow();
        break;
    case Impl::Mode::Adding:
        s.InsertRow();
        break;
    }
}

// Leaves the pending values in place; the next StartEdit clears them.
void Recordset::CancelUpdate()
{
    impl_->EnsureUsable();
    impl_->mode = Impl::Mode::None;
}

// Needs no Edit first; DeleteRow checks for a current row.
void Recordset::Delete()
{
    impl_->Ready();
    impl_->Materialize();
    impl_->DeleteRow();
}

} // namespace platform::dao
