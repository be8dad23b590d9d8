#pragma once

// The inside of a recordset, shared by the files of its concerns: recordset.cpp reads rows,
// recordset_write.cpp writes them.

#include "platform/dao/connection.h"
#include "platform/dao/sql_parser.h"
#include "platform/dao/sql_text.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace platform::dao {

using detail::QuoteName;
using detail::Throw;

namespace detail {

QVariant ColumnValue(sqlite3_stmt* stmt, int column);
QString ColumnText(sqlite3_stmt* stmt, int column);

// A text as the engine is given it. Valid UTF-16 goes as UTF-8, the files' encoding, which the
// engine keeps as it is instead of translating it with allocations of its own; a text with a
// lone surrogate goes as UTF-16, so that the engine translates it as it always has.
struct BoundText {
    QByteArray utf8;
    bool utf16 = false;
};
BoundText ToBound(const QString& text);
// Binds the text without a copy: `text` and `bound` must stay as they are until the statement
// is reset.
int BindBound(sqlite3_stmt* stmt, int index, const QString& text, const BoundText& bound);
// `kept` holds what a text is bound from until the statement is reset.
void Bind(Connection& c, sqlite3_stmt* stmt, int index, const QVariant& value, BoundText& kept);

} // namespace detail

using detail::Bind;
using detail::ColumnText;
using detail::ColumnValue;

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
    QString tableName;  // unquoted
    QStringList whereColumns;
    QString rowidName;  // unquoted: rowid, _rowid_ or oid
    QStringList names;  // the set's columns, as the engine names them
    QStringList quoted; // the same, as quoted names for lookups and writes

    std::shared_ptr<Connection::Shape> shape;
    std::shared_ptr<Connection::WriteTexts> writes;
    QString loadSql; // fetches one row by rowid; made on first use
    detail::StatementSlot loadSlot;
    QStringList values; // the statement's bound values, for a replay
    std::vector<detail::BoundText> bound; // the same, as the engine is given them
    // MoveLast right after opening only counts the rows (the loaders count, then walk from the
    // first): the set stands "at the last row" without having read it until it is used there.
    bool virtualLast = false;
    int knownCount = 0;
    // Opened without its first step (see Shape::countsFirst): Bof and MoveLast are answered by
    // counting, and the first step is taken when a row is wanted or a write needs the rows.
    bool started = true;
    int counted = -1; // the rows counted before the first step, -1 before any count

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
        shape.tableName = query.table;
        for (const detail::Condition& condition : query.where)
            shape.whereColumns << condition.column;
        shape.quotedColumns = std::move(generated.quotedColumns);
        shape.star = query.star;
        shape.ordered = !query.orderBy.isEmpty();
        shape.valueCount = qsizetype(query.where.size());
        return shape;
    }

    // The values are texts and live as long as the set: bound without a copy.
    void BindValues(Statement& stmt)
    {
        for (qsizetype i = 0; i < values.size(); ++i) {
            // at(): no detach, the bound text stays where it is
            if (detail::BindBound(stmt, int(i + 1), values.at(i), bound[size_t(i)]) != SQLITE_OK)
                conn->Fail(QStringLiteral("Cannot pass a value to the engine"));
        }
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
        tableName = shape->tableName;
        whereColumns = shape->whereColumns;
        rowidName = shape->rowidName;
        values = std::move(scanned);
        bound.reserve(size_t(values.size()));
        for (const QString& value : std::as_const(values))
            bound.push_back(detail::ToBound(value));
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
        if (shape->ordered && shape->countsFirst && !shape->countSql.isEmpty()) {
            started = false;
            return;
        }
        Start();
    }

    // The statement's first step: the set stands on its first row, or is empty.
    void Start()
    {
        started = true;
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
                Throw(errEngine, QStringLiteral("Cannot read \"%1\": %2").arg(source, message));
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
    // Usable, and standing on its first row if it has not stepped yet.
    void Ready()
    {
        EnsureUsable();
        if (!started)
            Start();
    }

    // The number of rows, without the ordering; -1 when it cannot be taken here.
    int CountRows()
    {
        try {
            Statement stmt(*conn, shape->countSql, &shape->countSlot);
            BindValues(stmt);
            if (sqlite3_step(stmt) != SQLITE_ROW)
                return -1;
            return int(sqlite3_column_int64(stmt, 0));
        } catch (const Error&) {
            return -1;
        }
    }

    // Bof of a set that has not stepped: counted, and stepped only when the count finds no
    // row (or cannot be taken), so that the step's answer holds.
    bool BofBeforeStart()
    {
        if (counted < 0)
            counted = CountRows();
        if (counted > 0)
            return false;
        Start();
        return bof;
    }

    // MoveLast counting without reading the rows: the set stands "at the last row".
    void StandAtCountedLast(int n)
    {
        knownCount = n;
        virtualLast = true;
        rows.reserve(size_t(n)); // the walk that follows adds one row id a row
        shape->countsFirst = true;
    }

    bool OnStreamRow() const { return stream && !eof && pos == streamIndex; }
    // A walk's usual read: the row the statement stands on, nothing assigned, nothing to check
    // further.
    bool ReadsStreamRow() const
    {
        return !closed && conn->IsOpen() && mode == Mode::None && !virtualLast && !bof && OnStreamRow() && !rows[size_t(pos)].deleted;
    }

    void Drain() override
    {
        if (!started)
            Start(); // the rows as they are before the write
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
        if (!started) {
            if (counted < 0)
                counted = CountRows();
            if (counted > 0) {
                StandAtCountedLast(counted);
                return true;
            }
            Start();
        }
        if (!stream || streamIndex != 0 || pos != 0 || rows.size() != 1 || shape->countSql.isEmpty())
            return false;
        const int n = CountRows();
        if (n < 1)
            return false;
        StandAtCountedLast(n);
        return true;
    }

    // Reads what the count skipped and stands on the last row for real.
    void Materialize()
    {
        if (virtualLast)
            MaterializeLast();
    }
    void MaterializeLast();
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
        const qsizetype size = name.size();
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString& n = names[i];
            if (n.size() == size && std::memcmp(n.constData(), name.constData(), size_t(size) * sizeof(QChar)) == 0)
                return int(i);
        }
        return ColumnIndexIgnoringCase(name);
    }
    int ColumnIndexIgnoringCase(const QString& name) const;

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

    void StartEdit(Mode m);
    // The columns assigned since Edit/AddNew; a column given twice counts once, last value.
    std::vector<int> AssignedColumns() const;
    // The write statement of this kind for these columns, made once per shape.
    Connection::WriteText& WriteTextFor(Connection::WriteText::Kind kind, const std::vector<int>& columns);
    void Run(Connection::WriteText& text, const std::vector<int>& columns, const sqlite3_int64* rowid);
    // BeforeWrite for a write of this set to its current row. When the row is the stream's, the
    // drain does not copy its values, since the write changes them: true then, and the row is
    // read back by its rowid when it is next used.
    bool BeforeOwnWrite();
    void UpdateRow();
    void InsertRow();
    void DeleteRow();
};

} // namespace platform::dao
