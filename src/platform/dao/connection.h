#pragma once

// Internal: one SQLite connection per open file, its cache of prepared statements and the
// recordsets that read from it.

#include "platform/dao/dao.h"
#include "platform/dao/sql_text.h"

#include <QHash>
#include <QString>

#include <sqlite3.h>
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::dao {

namespace detail {

// A recordset as its connection sees it: before anything writes through the connection,
// every set still stepping a statement reads the rest of its row ids, so that no write can
// make a pending walk skip or repeat a row.
class LiveSet {
public:
    virtual ~LiveSet() = default;
    virtual void Drain() = 0;
    // The database it was opened on is closed: let go of the connection's statements.
    virtual void Detach() = 0;
    virtual const Database* Owner() const = 0;
};

[[noreturn]] void Throw(int number, const QString& message);

// The error number of a SQLite result code (extended codes too): a lock is errLocked, a file
// that cannot be written errReadOnly, no database errNotADatabase, anything else `fallback`.
int CodeToNumber(int rc, int fallback = errEngine);

// Where a statement text's prepared statements wait in the cache: kept by a caller that sends
// one text many times, so that the text is hashed only the first time.
struct StatementSlot {
    void* entry = nullptr;
    std::uint64_t epoch = 0;
};

} // namespace detail

struct Connection;

// A prepared statement leased from a connection's cache for as long as it lives: prepared (or
// taken from the cache) on construction, handed back reset on destruction or Release.
class Statement {
public:
    Statement() = default;
    // Throws platform::Error when the text cannot be prepared (unknown names: errUnknownName).
    Statement(Connection& connection, const QString& sql, detail::StatementSlot* slot = nullptr);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { Release(); }

    sqlite3_stmt* get() const { return stmt_; }
    operator sqlite3_stmt*() const { return stmt_; }
    // Binds a text (a null QString as an empty one).
    int BindText(int index, const QString& text);
    void Release();

private:
    Connection* connection_ = nullptr;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
    std::uint64_t generation_ = 0;
    detail::StatementSlot* slot_ = nullptr;
};

struct Connection {
    ~Connection();

    sqlite3* db = nullptr;
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    int handles = 0; // Database objects open on it
    int apartHandles = 0; // of them, those committed apart (Database::SetCommittedApart)
    // This connection's SQLite transaction is open: begun by its first write inside the
    // workspace's transaction, not by BeginTrans.
    bool inTransaction = false;
    Workspace* workspace = nullptr;
    int busyTimeout = 0;
    // Waits for no lock at all (the program database's begin and commit).
    bool noWait = false;
    // SQLite's busy handler: waits up to the busy timeout per lock, and within what is left of
    // the workspace's OneBusyWait.
    static int WaitForLock(void* connection, int count);
    bool journalSet = false;
    // The innermost ProgressTick living on this connection, whose tick SQLite's progress
    // handler calls.
    ProgressTick* progressTick = nullptr;

    // Every Database on it is committed apart; one work database on the same file makes the
    // connection an ordinary one.
    bool Apart() const { return handles > 0 && apartHandles >= handles; }
    // Whether the open part is committed apart: decided when it began, so that work written
    // through a Database closed since is still committed as work.
    bool PartApart() const { return inTransaction ? beganApart : Apart(); }
    bool beganApart = false;

    bool IsOpen() const { return db != nullptr; }
    void EnsureOpen() const
    {
        if (!db)
            ThrowClosed();
    }
    [[noreturn]] void ThrowClosed() const;

    std::uint64_t Generation() const { return generation_; }

    // What a source text of one shape becomes (see ScanValues): memoized per connection, so a
    // statement sent again with other values is neither parsed nor generated again.
    // The write statements of a set of one shape, by the columns they assign (indexes into
    // the set's columns), kept with the shape so that a write of many rows makes its text once.
    struct WriteText {
        enum Kind { Update, Insert, Delete } kind;
        std::vector<int> columns;
        QString sql;
        detail::StatementSlot slot;
    };
    struct WriteTexts {
        std::vector<WriteText> texts;
    };
    struct Shape {
        QString sql;        // the generated statement
        QString countSql;   // the number of its rows, without the ordering
        QString table;      // quoted
        QString tableName;  // unquoted
        QStringList whereColumns; // the columns of the where conditions, in their order
        QString rowidName;  // unquoted
        QStringList quotedColumns; // the select list, quoted; empty for "*"
        bool star = true;
        bool ordered = false; // an ORDER BY: the first step sorts every row
        // A set of this shape was counted (MoveLast) before it read a row, as the exports and
        // loaders count: later sets of it are counted without the sort, and sort only when a
        // row is read.
        bool countsFirst = false;
        qsizetype valueCount = 0;
        QStringList names;  // the set's columns, filled on first use
        QStringList quoted;
        std::shared_ptr<WriteTexts> writes; // made again whenever `names` is
        detail::StatementSlot streamSlot;
        detail::StatementSlot countSlot;
    };
    std::shared_ptr<Shape> FindShape(const QString& key, qsizetype valueCount);
    std::shared_ptr<Shape> AddShape(const QString& key, Shape shape);

    // Runs a statement without results; a failure throws with `context` before SQLite's message
    // (the file's path when none is given).
    void Exec(const char* sql, const QString& context = QString());

    // Call before every write through this connection (rows, schema, properties). Inside the
    // workspace's transaction the first one begins this connection's SQLite transaction.
    void BeforeWrite();
    // Call after that write's statement: ends the write a connection committed apart had to
    // begin outside the transaction (commits it, or rolls it back when it failed).
    void AfterWrite(bool written);
    // Call after a write or commit of this connection failed: when the engine has ended the
    // SQLite transaction by itself, the part is over and what it wrote is handed to the
    // workspace as lost; the next write begins a new part inside the workspace's transaction.
    // True when the part was lost.
    bool NoticeLostPart();

    // The row writes of the open part (work databases only), until it is committed or rolled
    // back. `table` unquoted; `columns` index `names` and `values`; `keys` the where
    // conditions of the set that wrote (the row's keys, should the file not be readable when
    // the part is lost).
    struct Keys {
        const QStringList& columns;
        const QStringList& values;
    };
    void LogUpdate(const QString& table, sqlite3_int64 rowid, const QStringList& names, const std::vector<int>& columns,
                   const std::vector<QVariant>& values, const Keys& keys);
    void LogInsert(const QString& table, sqlite3_int64 rowid, const QStringList& names, const std::vector<int>& columns,
                   const std::vector<QVariant>& values);
    void LogDelete(const QString& table, sqlite3_int64 rowid, const Keys& keys);
    // The part is over by the engine's doing or the caller's choice: its log becomes lost
    // writes of the workspace, each row read back as the file now holds it.
    void LoseLog();

    // Lets every pending walk read the rest of its row ids (see detail::LiveSet).
    void DrainSets();
    // Counts the calls of BeforeWrite: a set whose rows were all read may run its statement
    // again to walk them once more, as long as nothing was written since.
    std::uint64_t Writes() const { return writes_; }
    // Call after a schema change: cached statements and table facts are stale.
    void SchemaChanged();

    // The name under which the table's rowid is reached ("rowid" unless a column has taken it).
    QString RowidName(const QString& table);

    // Throws platform::Error with SQLite's last message behind `context`.
    [[noreturn]] void Fail(const QString& context, int number = errEngine) const;
    [[noreturn]] void FailWith(int rc, const QString& context) const;

    void Register(detail::LiveSet* set);
    void Unregister(detail::LiveSet* set);
    void DetachSetsOf(const Database* owner);

    // BEGIN IMMEDIATE: takes the write lock now, waiting up to the busy timeout for it (not at
    // all on a connection committed apart, whose writes are skipped when they meet a lock).
    void Begin();
    // Commits (or rolls back) this connection's part; throws when that failed.
    void Commit();
    void RollbackPart();
    // Rolls back what is pending and closes the file.
    void Close();

    // ReadTransaction: the first guard begins the engine's read transaction unless one is open
    // (the write part, or an outer guard); the last one ends the read transaction it began.
    void BeginRead();
    void EndRead();

private:
    friend class Statement;
    // A prepared statement for the text, from the cache when one is free. Release hands it
    // back (reset, bindings cleared); one prepared before the last schema change is finalized.
    sqlite3_stmt* Acquire(const QString& sql, detail::StatementSlot* slot);
    void Release(const QString& sql, sqlite3_stmt* stmt, std::uint64_t generation, detail::StatementSlot* slot);

    struct Cached {
        std::vector<sqlite3_stmt*> free;
    };
    void FinalizeCache();

    // A node map: a slot may point into it until the cache starts over (cacheEpoch_).
    std::unordered_map<QString, Cached> cache_;
    std::uint64_t cacheEpoch_ = 1;
    int cachedCount_ = 0;
    std::uint64_t generation_ = 0;
    std::uint64_t writes_ = 0;
    QHash<QString, QString> rowidNames_; // lower-case table name -> rowid name
    QHash<QString, std::shared_ptr<Shape>> shapes_;
    std::vector<detail::LiveSet*> sets_;
    bool selfCommit_ = false;
    // The page cache: the engine's default, and while a long run of reads lasts (so that the
    // pages of a file read over and over, as a look-up per row does, are read from the file
    // once and not again at every look-up).
    static constexpr int kCacheKiB = 2000;
    static constexpr int kLongReadCacheKiB = 64 * 1024;
    void SetCacheSize(int kibibytes);
    int readGuards_ = 0;
    bool readBegun_ = false; // the read transaction the guards began stands
    // Ends that read transaction (it wrote nothing); a write begins its own after it.
    void EndReadTransaction();

    struct Logged {
        sqlite3_int64 rowid;
        LostWrite::Kind kind;
        bool dead; // an inserted row deleted again
        int table; // index into logTables_
        std::vector<std::pair<QString, QVariant>> values;
        std::vector<std::pair<QString, QVariant>> keys;
    };
    bool Logging() const { return inTransaction && !beganApart && workspace && workspace->InTransaction(); }
    Logged& LogEntry(const QString& table, sqlite3_int64 rowid, LostWrite::Kind kind, bool& added, const Keys* keys);
    void ClearLog();
    std::deque<Logged> log_; // grows in blocks: no doubling, no copies on the way
    std::size_t deadLogged_ = 0;
    struct LogTable {
        QString name;
        std::unordered_map<sqlite3_int64, std::size_t> rows; // rowid -> index into log_
    };
    std::vector<LogTable> logTables_;
    std::chrono::steady_clock::time_point waitStart_{};
};

} // namespace platform::dao
