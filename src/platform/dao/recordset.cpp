// Recordsets: a parsed select (or a whole table) read lazily, updatable by rowid.
//
// A set keeps the rowid of every row it has reached. While nothing writes through the
// connection, rows come straight from the running statement. Before any write the set reads
// the remaining row ids (Drain); from then on it fetches each row by its rowid when the walk
// reaches it. So an update of the column the set is ordered by, a delete, or an insert can
// neither make a walk repeat a row nor skip one, and rows deleted meanwhile are passed over.
// MoveLast reads all row ids to count them; a MoveFirst after it runs the statement again and
// walks it beside the known ids (replay), so the usual count-then-walk reads each row once from
// the statement instead of fetching every row by its rowid.

#include "platform/dao/connection.h"
#include "platform/dao/sql_parser.h"
#include "platform/dao/sql_text.h"

#include <QByteArray>

#include <algorithm>

namespace platform::dao {

using detail::QuoteName;
using detail::Throw;

namespace {

QVariant ColumnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)), sqlite3_column_bytes(stmt, column)));
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    }
}

// A column as Value(...).toString() gives it, without the QVariant for texts.
QString ColumnText(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)), sqlite3_column_bytes(stmt, column));
    default:
        return ColumnValue(stmt, column).toString();
    }
}

void Bind(Connection& c, sqlite3_stmt* stmt, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt, index, value.toBool() ? -1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString text = value.toString();
            rc = sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        c.FailWith(rc, QStringLiteral("Cannot pass a value to the engine"));
}

} // namespace

struct Recordset::Impl final : detail::LiveSet {
    struct Slot {
        sqlite3_int64 rowid;
        bool deleted;
    };
    enum class Mode { None, Editing, Adding };

    std::shared_ptr<Connection> conn;
    const Database* owner = nullptr;
    QString source;
    QString table;      // quoted
    QString rowidName;  // unquoted: rowid, _rowid_ or oid
    QStringList names;  // the set's columns, as the engine names them
    QStringList quoted; // the same, as quoted names for lookups and writes

    std::shared_ptr<Connection::Shape> shape;
    std::shared_ptr<Connection::WriteTexts> writes;
    QString loadSql; // fetches one row by rowid; made on first use
    detail::StatementSlot loadSlot;
    QStringList values; // the statement's bound values, for a replay
    // MoveLast right after opening only counts the rows (the loaders count, then walk from the
    // first): the set stands "at the last row" without having read it until it is used there.
    bool virtualLast = false;
    int knownCount = 0;
    Statement stream;
    std::uint64_t openGeneration = 0; // the schema generation the statement was prepared in
    qsizetype streamIndex = -1;  // the row of `rows` the stream stands on
    bool complete = false;       // every row id is known
    std::uint64_t completeWrites = 0;

    std::vector<Slot> rows;
    qsizetype pos = 0;
    bool bof = false;
    bool eof = false;
    int deletedCount = 0;

    // The values of row `currentPos` when they do not come from the stream.
    std::vector<QVariant> current;
    qsizetype currentPos = -1;
    // A write of this set to the stream's row: draining need not keep the row's values, they
    // are read back by rowid, with the values just written (`written`) laid over them.
    bool ownWrite = false;
    qsizetype writtenPos = -1;
    std::vector<std::pair<int, QVariant>> written;

    Mode mode = Mode::None;
    std::vector<QVariant> pending;
    std::vector<bool> pendingSet;

    bool closed = false;

    ~Impl() override { Close(); }

    const Database* Owner() const override { return owner; }

    // The statement a source becomes, generated once per shape and connection.
    static Connection::Shape Generate(Connection& c, const QString& text)
    {
        const detail::Query query = detail::ParseSource(text);
        Connection::Shape shape;
        shape.rowidName = c.RowidName(query.table);
        detail::SelectText generated = detail::SelectStatement(query, shape.rowidName);
        shape.sql = std::move(generated.sql);
        shape.countSql = std::move(generated.countSql);
        shape.table = std::move(generated.table);
        shape.quotedColumns = std::move(generated.quotedColumns);
        shape.star = query.star;
        shape.valueCount = qsizetype(query.where.size());
        return shape;
    }

    void BindValues(Statement& stmt)
    {
        for (qsizetype i = 0; i < values.size(); ++i)
            Bind(*conn, stmt, int(i + 1), values[i]);
    }

    void Open(std::shared_ptr<Connection> connection, const Database* database, const QString& text)
    {
        conn = std::move(connection);
        owner = database;
        source = text;
        conn->EnsureOpen();

        QString key;
        QStringList scanned;
        std::shared_ptr<Connection::Shape> found = detail::ScanValues(text, key, scanned) ? conn->FindShape(key, scanned.size()) : nullptr;
        Connection::Shape generated;
        if (!found)
            generated = Generate(*conn, text); // throws for anything outside the shapes

        try {
            stream = found ? Statement(*conn, found->sql, &found->streamSlot) : Statement(*conn, generated.sql);
        } catch (const Error& e) {
            Throw(e.Number(), QStringLiteral("Cannot open \"%1\" on \"%2\": %3").arg(text, conn->path, e.Description()));
        }
        openGeneration = conn->Generation();
        shape = found ? std::move(found) : conn->AddShape(key, std::move(generated));

        table = shape->table;
        rowidName = shape->rowidName;
        values = std::move(scanned);
        BindValues(stream);

        // Column names once per shape; again when the engine re-prepared it with other columns.
        const int count = sqlite3_column_count(stream);
        if (shape->names.size() != count - 1 || shape->names.isEmpty()) {
            shape->names.clear();
            shape->quoted.clear();
            for (int i = 1; i < count; ++i) {
                const QString name = QString::fromUtf8(sqlite3_column_name(stream, i));
                shape->names << name;
                shape->quoted << (shape->star || i - 1 >= shape->quotedColumns.size() ? QuoteName(name) : shape->quotedColumns[i - 1]);
            }
            shape->writes = std::make_shared<Connection::WriteTexts>();
        }
        names = shape->names;
        quoted = shape->quoted;
        writes = shape->writes;

        conn->Register(this);
        const int rc = sqlite3_step(stream);
        if (rc == SQLITE_ROW) {
            rows.push_back({sqlite3_column_int64(stream, 0), false});
            pos = 0;
            streamIndex = 0;
        } else {
            ReleaseStream();
            MarkComplete();
            if (rc != SQLITE_DONE) {
                const QString message = QString::fromUtf8(sqlite3_errmsg(conn->db));
                Close();
                Throw(errEngine, QStringLiteral("Cannot read \"%1\": %2").arg(text, message));
            }
            bof = eof = true;
        }
    }

    void ReleaseStream()
    {
        stream.Release();
        streamIndex = -1;
    }

    void MarkComplete()
    {
        complete = true;
        completeWrites = conn->Writes();
    }

    // Runs the statement again from its first row, when all row ids are known and nothing was
    // written since; the stream must then give the same ids in the same order (checked row by
    // row in SeekForward, which falls back to fetching by rowid at the first difference).
    bool Replay()
    {
        if (stream || !complete || rows.empty() || conn->Writes() != completeWrites || conn->Generation() != openGeneration)
            return false;
        try {
            Statement stmt(*conn, shape->sql, &shape->streamSlot);
            BindValues(stmt);
            if (sqlite3_step(stmt) != SQLITE_ROW || sqlite3_column_int64(stmt, 0) != rows[0].rowid)
                return false;
            stream = std::move(stmt);
        } catch (const Error&) {
            return false;
        }
        streamIndex = 0;
        return true;
    }

    void Close()
    {
        if (closed)
            return;
        closed = true;
        if (conn) {
            ReleaseStream();
            conn->Unregister(this);
            conn.reset();
        }
        // A closed set only answers that it is closed: its row ids (1.6 MB for 100,000 rows)
        // and values go now, not when the last holder lets go of it.
        std::vector<Slot>().swap(rows);
        std::vector<QVariant>().swap(current);
        std::vector<QVariant>().swap(pending);
        std::vector<bool>().swap(pendingSet);
        written.clear();
    }

    void Detach() override { Close(); }

    void EnsureUsable() const
    {
        if (closed)
            Throw(errClosed, QStringLiteral("The recordset \"%1\" is closed.").arg(source));
        conn->EnsureOpen();
    }

    bool OnStreamRow() const { return stream && !eof && pos == streamIndex; }

    void Drain() override
    {
        if (!stream)
            return;
        if (OnStreamRow() && !ownWrite) {
            current.resize(size_t(names.size()));
            for (qsizetype i = 0; i < names.size(); ++i)
                current[size_t(i)] = ColumnValue(stream, int(i + 1));
            currentPos = pos;
        }
        int rc;
        qsizetype index = streamIndex;
        while ((rc = sqlite3_step(stream)) == SQLITE_ROW) {
            if (++index >= qsizetype(rows.size()))
                rows.push_back({sqlite3_column_int64(stream, 0), false});
        }
        ReleaseStream();
        if (rc != SQLITE_DONE)
            conn->FailWith(rc, QStringLiteral("Cannot read \"%1\"").arg(source));
        MarkComplete();
        if (virtualLast) {
            virtualLast = false;
            pos = qsizetype(rows.size()) - 1;
        }
    }

    // Counts the rows without reading them; false when that is not possible here.
    bool CountOnly()
    {
        if (!stream || streamIndex != 0 || pos != 0 || rows.size() != 1 || shape->countSql.isEmpty())
            return false;
        sqlite3_int64 n = 0;
        try {
            Statement stmt(*conn, shape->countSql, &shape->countSlot);
            BindValues(stmt);
            if (sqlite3_step(stmt) != SQLITE_ROW)
                return false;
            n = sqlite3_column_int64(stmt, 0);
        } catch (const Error&) {
            return false;
        }
        if (n < 1)
            return false;
        knownCount = int(n);
        virtualLast = true;
        return true;
    }

    // Reads what the count skipped and stands on the last row for real.
    void Materialize();
    // Stands on the last row that is still in the table; false (at Bof and Eof) when none is.
    bool StandOnLast();

    // Fetches row i by its rowid; false when it is no longer in the table.
    bool Load(qsizetype i)
    {
        if (loadSql.isEmpty())
            loadSql = detail::LoadRowStatement(table, quoted, rowidName);
        int rc;
        {
            Statement stmt(*conn, loadSql, &loadSlot);
            sqlite3_bind_int64(stmt, 1, rows[size_t(i)].rowid);
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                current.resize(size_t(names.size()));
                for (qsizetype c = 0; c < names.size(); ++c)
                    current[size_t(c)] = ColumnValue(stmt, int(c));
                if (writtenPos == i)
                    for (const auto& [c, value] : written)
                        current[size_t(c)] = value;
                currentPos = i;
            }
        }
        writtenPos = -1;
        written.clear();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            conn->FailWith(rc, QStringLiteral("Cannot read \"%1\"").arg(source));
        return rc == SQLITE_ROW;
    }

    void MarkDeleted(qsizetype i)
    {
        if (!rows[size_t(i)].deleted) {
            rows[size_t(i)].deleted = true;
            ++deletedCount;
        }
        if (currentPos == i)
            currentPos = -1;
    }

    // Moves to the first row from index `from` on that is still there; false at the end.
    bool SeekForward(qsizetype from)
    {
        for (qsizetype i = from;; ++i) {
            if (i < qsizetype(rows.size())) {
                if (stream && i == streamIndex + 1) {
                    // Replaying: the stream's next row must be the known one.
                    const int rc = sqlite3_step(stream);
                    if (rc == SQLITE_ROW && sqlite3_column_int64(stream, 0) == rows[size_t(i)].rowid) {
                        streamIndex = i;
                        if (rows[size_t(i)].deleted)
                            continue;
                        pos = i;
                        return true;
                    }
                    ReleaseStream();
                }
                if (rows[size_t(i)].deleted)
                    continue;
                if (stream && i == streamIndex) {
                    pos = i;
                    return true;
                }
                if (Load(i)) {
                    pos = i;
                    return true;
                }
                MarkDeleted(i);
                continue;
            }
            if (!stream) {
                pos = qsizetype(rows.size());
                return false;
            }
            if (streamIndex != qsizetype(rows.size()) - 1) {
                // A replay that fell behind cannot give new rows: every id is known already.
                ReleaseStream();
                pos = qsizetype(rows.size());
                return false;
            }
            const int rc = sqlite3_step(stream);
            if (rc == SQLITE_ROW) {
                rows.push_back({sqlite3_column_int64(stream, 0), false});
                pos = qsizetype(rows.size()) - 1;
                streamIndex = pos;
                return true;
            }
            ReleaseStream();
            pos = qsizetype(rows.size());
            if (rc != SQLITE_DONE)
                conn->FailWith(rc, QStringLiteral("Cannot read \"%1\"").arg(source));
            MarkComplete();
            return false;
        }
    }

    [[noreturn]] void NoCurrentRecord() const
    {
        Throw(errNoCurrentRecord, QStringLiteral("No current record in \"%1\".").arg(source));
    }

    void RequireCurrent() const
    {
        if (bof || eof || pos >= qsizetype(rows.size()))
            NoCurrentRecord();
        if (rows[size_t(pos)].deleted)
            Throw(errRecordDeleted, QStringLiteral("The current record of \"%1\" is deleted.").arg(source));
    }

    int ColumnIndex(const QString& name) const
    {
        // Callers nearly always spell a column as the table does: try that first, it is cheap.
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return int(i);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString& n = names[i];
            if (n.size() == name.size() && n.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        Throw(errUnknownName, QStringLiteral("The recordset \"%1\" has no column \"%2\".").arg(source, name));
    }

    // Makes `current` hold the current row unless it is the stream's.
    void LoadCurrent()
    {
        if (currentPos != pos && !Load(pos)) {
            MarkDeleted(pos);
            Throw(errRecordDeleted, QStringLiteral("The current record of \"%1\" is deleted.").arg(source));
        }
    }

    QVariant CurrentValue(int column)
    {
        RequireCurrent();
        if (OnStreamRow())
            return ColumnValue(stream, column + 1);
        LoadCurrent();
        return current[size_t(column)];
    }

    QString CurrentText(int column)
    {
        RequireCurrent();
        if (OnStreamRow())
            return ColumnText(stream, column + 1);
        LoadCurrent();
        return current[size_t(column)].toString();
    }

    void StartEdit(Mode m)
    {
        mode = m;
        pending.assign(size_t(names.size()), QVariant());
        pendingSet.assign(size_t(names.size()), false);
    }

    // The columns assigned since Edit/AddNew; a column given twice counts once, last value.
    std::vector<int> AssignedColumns() const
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

    // The write statement of this kind for these columns, made once per shape.
    Connection::WriteText& WriteTextFor(Connection::WriteText::Kind kind, const std::vector<int>& columns)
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

    void Run(Connection::WriteText& text, const std::vector<int>& columns, const sqlite3_int64* rowid)
    {
        int rc;
        QString message;
        try {
            Statement stmt(*conn, text.sql, &text.slot);
            int index = 1;
            for (int c : columns)
                Bind(*conn, stmt, index++, pending[size_t(c)]);
            if (rowid)
                sqlite3_bind_int64(stmt, index, *rowid);
            rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE)
                message = QString::fromUtf8(sqlite3_errmsg(conn->db));
        } catch (...) {
            conn->AfterWrite(false);
            throw;
        }
        conn->AfterWrite(rc == SQLITE_DONE);
        if (rc != SQLITE_DONE)
            Throw(detail::CodeToNumber(rc), QStringLiteral("Cannot write to %1 of \"%2\": %3").arg(table, conn->path, message));
    }

    // BeforeWrite for a write of this set to its current row. When the row is the stream's, the
    // drain does not copy its values, since the write changes them: true then, and the row is
    // read back by its rowid when it is next used.
    bool BeforeOwnWrite()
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

    void UpdateRow()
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
        // A column may stand twice in the set: every copy takes the value.
        const auto assign = [&](auto&& set) {
            for (int c : columns)
                for (qsizetype i = 0; i < names.size(); ++i)
                    if (names[i].compare(names[c], Qt::CaseInsensitive) == 0)
                        set(int(i), pending[size_t(c)]);
        };
        if (currentPos == pos) {
            assign([&](int i, const QVariant& value) { current[size_t(i)] = value; });
        } else if (skipped) {
            writtenPos = pos;
            written.clear();
            assign([&](int i, const QVariant& value) { written.emplace_back(i, value); });
        }
        mode = Mode::None;
    }

    void InsertRow()
    {
        const std::vector<int> columns = AssignedColumns();
        conn->BeforeWrite();
        Run(WriteTextFor(Connection::WriteText::Insert, columns), columns, nullptr);
        mode = Mode::None;
    }

    void DeleteRow()
    {
        RequireCurrent();
        mode = Mode::None;
        (void)BeforeOwnWrite(); // the row is gone or kept as it was: nothing to lay over it
        const sqlite3_int64 rowid = rows[size_t(pos)].rowid;
        Run(WriteTextFor(Connection::WriteText::Delete, {}), {}, &rowid);
        const bool gone = sqlite3_changes(conn->db) == 0;
        MarkDeleted(pos);
        if (gone)
            Throw(errRecordDeleted, QStringLiteral("The current record of \"%1\" is no longer in the table.").arg(source));
    }
};

void Recordset::Impl::Materialize()
{
    if (!virtualLast)
        return;
    virtualLast = false;
    currentPos = -1;
    Drain();
    StandOnLast();
}

bool Recordset::Impl::StandOnLast()
{
    for (qsizetype i = qsizetype(rows.size()) - 1; i >= 0; --i) {
        if (rows[size_t(i)].deleted)
            continue;
        if (Load(i)) {
            pos = i;
            bof = eof = false;
            return true;
        }
        MarkDeleted(i);
    }
    pos = qsizetype(rows.size());
    bof = eof = true;
    return false;
}

Recordset::Recordset() : impl_(std::make_unique<Impl>()) {}

Recordset::~Recordset() = default;

bool Recordset::Bof() const
{
    impl_->EnsureUsable();
    return impl_->bof;
}

bool Recordset::Eof() const
{
    impl_->EnsureUsable();
    return impl_->eof;
}

void Recordset::MoveFirst()
{
    Impl& s = *impl_;
    s.EnsureUsable();
    s.mode = Impl::Mode::None;
    s.writtenPos = -1;
    if (s.virtualLast) {
        // Back to the first row, which the statement still stands on.
        s.virtualLast = false;
        s.pos = 0;
        s.bof = s.eof = false;
        return;
    }
    if (!s.stream)
        s.Replay();
    if (s.SeekForward(0)) {
        s.bof = s.eof = false;
        return;
    }
    s.bof = s.eof = true;
    s.NoCurrentRecord();
}

void Recordset::MoveNext()
{
    Impl& s = *impl_;
    s.EnsureUsable();
    s.Materialize();
    if (s.eof)
        s.NoCurrentRecord();
    s.mode = Impl::Mode::None;
    s.writtenPos = -1;
    if (!s.SeekForward(s.pos + 1))
        s.eof = true;
}

void Recordset::MoveLast()
{
    Impl& s = *impl_;
    s.EnsureUsable();
    s.mode = Impl::Mode::None;
    s.writtenPos = -1;
    if (s.virtualLast || s.CountOnly())
        return;
    if (s.stream) {
        s.currentPos = -1; // the stream row's values are not kept: the walk moves away
        s.Drain();
    }
    if (!s.StandOnLast())
        s.NoCurrentRecord();
}

int Recordset::RecordCount() const
{
    impl_->EnsureUsable();
    const Impl& s = *impl_;
    const int fetched = int(s.rows.size());
    // A count taken by MoveLast stays the count while the walk has not read every row.
    if (s.knownCount > 0 && !s.complete)
        return std::max(s.knownCount, fetched) - s.deletedCount;
    return fetched - s.deletedCount;
}

QVariant Recordset::Value(const QString& column) const
{
    Impl& s = *impl_;
    s.EnsureUsable();
    s.Materialize();
    const int index = s.ColumnIndex(column);
    if (s.mode != Impl::Mode::None && s.pendingSet[size_t(index)])
        return s.pending[size_t(index)];
    if (s.mode == Impl::Mode::Adding)
        return QVariant();
    return s.CurrentValue(index);
}

QString Recordset::Text(const QString& column) const
{
    Impl& s = *impl_;
    s.EnsureUsable();
    s.Materialize();
    const int index = s.ColumnIndex(column);
    if (s.mode != Impl::Mode::None && s.pendingSet[size_t(index)])
        return s.pending[size_t(index)].toString();
    if (s.mode == Impl::Mode::Adding)
        return QString();
    return s.CurrentText(index);
}

void Recordset::SetValue(const QString& column, const QVariant& value)
{
    Impl& s = *impl_;
    s.EnsureUsable();
    s.Materialize();
    const int index = s.ColumnIndex(column);
    if (s.mode == Impl::Mode::None)
        Throw(errNoEdit, QStringLiteral("Cannot set \"%1\" of \"%2\" without Edit or AddNew.").arg(column, s.source));
    s.pending[size_t(index)] = value;
    s.pendingSet[size_t(index)] = true;
}

QStringList Recordset::FieldNames() const
{
    impl_->EnsureUsable();
    return impl_->names;
}

void Recordset::AddNew()
{
    impl_->EnsureUsable();
    impl_->Materialize();
    impl_->StartEdit(Impl::Mode::Adding);
}

void Recordset::Edit()
{
    Impl& s = *impl_;
    s.EnsureUsable();
    s.Materialize();
    s.RequireCurrent();
    s.StartEdit(Impl::Mode::Editing);
}

void Recordset::Update()
{
    Impl& s = *impl_;
    s.EnsureUsable();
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

void Recordset::CancelUpdate()
{
    impl_->EnsureUsable();
    impl_->mode = Impl::Mode::None;
}

void Recordset::Delete()
{
    impl_->EnsureUsable();
    impl_->Materialize();
    impl_->DeleteRow();
}

void Recordset::Close()
{
    impl_->Close();
}

std::unique_ptr<Recordset> Database::OpenRecordset(const QString& source)
{
    if (!connection_)
        Throw(errClosed, QStringLiteral("The database \"%1\" is closed.").arg(path_));
    std::unique_ptr<Recordset> set(new Recordset);
    set->impl_->Open(connection_, this, source);
    return set;
}

} // namespace platform::dao
