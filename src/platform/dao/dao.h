#pragma once

// The database engine and its object interface, over SQLite.
//
// One workspace holds one transaction over every open database. An item database is one
// SQLite file. Statements arrive as the small SQL texts the program builds (select ... from
// ... [where c = "v" [and c2 = "v2"]] [order by c]); they are parsed here and turned into
// prepared SQLite statements with quoted identifiers and bound values: the text itself never
// reaches SQLite. Every failure throws platform::Error.

#include "platform/error.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::dao {

// The numbers of the errors this layer throws (platform::Error::Number()).
enum ErrorNumber : int {
    errEngine = 3000,          // any other failure reported by SQLite
    errFileNotFound = 3001,    // the file does not exist
    errNotADatabase = 3002,    // empty, not SQLite, or not a file at all
    errLocked = 3003,          // another process holds the file
    errReadOnly = 3004,        // the file cannot be written
    errSyntax = 3005,          // a statement outside the shapes we understand
    errUnknownName = 3006,     // unknown table or column
    errPropertyNotFound = 3007,
    errNoCurrentRecord = 3008, // Bof/Eof, or the current row was deleted
    errRecordDeleted = 3009,   // the row is gone from the table
    errNoTransaction = 3010,   // CommitTrans/Rollback with none open
    errTransactionOpen = 3011, // BeginTrans while one is open
    errInvalidName = 3012,     // a column name the engine refuses
    errClosed = 3013,          // the database or recordset is closed
    errNoEdit = 3014,          // SetValue/Update without Edit or AddNew
    errInvalidArgument = 3015, // e.g. an unknown field type
};

// The table that holds the database properties: Properties(Name TEXT PRIMARY KEY, Value TEXT).
inline constexpr const char* kPropertiesTable = "Properties";

// Field types of CreateField.
enum FieldType : int {
    dbText = 10, // text, up to 255 characters
    dbMemo = 12, // long text
};

// True when the engine takes `name` as a column name; schema changes refuse the others
// (errInvalidName).
bool IsValidColumnName(const QString& name);

// True when a statement can name `name` as it stands, unbracketed: letters, digits and "_"
// only. Another tool may have made columns of other names ("Ger[man]", "Ger\"man"); no query
// reaches those.
bool IsStatementName(const QString& name);

class Database;
class Recordset;
class TableDef;
struct Connection; // internal

// A column of a table: made by TableDef::CreateField (not yet in the table) or taken from
// TableDef::Fields() (in the table). Setting the name of a column in the table renames it.
class Field {
public:
    Field() = default;

    QString Name() const;
    void SetName(const QString& name);
    int Type() const;
    int Size() const;
    bool AllowZeroLength() const;
    void SetAllowZeroLength(bool allow);

private:
    friend class TableDef;
    friend class FieldCollection;
    std::shared_ptr<Connection> connection_;
    QString table_;
    QString name_;
    int type_ = dbText;
    int size_ = 255;
    bool appended_ = false;
    bool allowZeroLength_ = false;
};

// The columns of one table.
class FieldCollection {
public:
    // Adds the column to the table at once (ALTER TABLE ADD COLUMN).
    void Append(Field& field);
    // Drops the column.
    void Delete(const QString& name);
    // The column of that name (case-insensitive); throws when there is none.
    Field Item(const QString& name) const;
    Field operator()(const QString& name) const { return Item(name); }
    int Count() const;
    QStringList Names() const;

private:
    friend class TableDef;
    std::shared_ptr<Connection> connection_;
    QString table_;
};

class TableDef {
public:
    QString Name() const { return table_; }
    Field CreateField(const QString& name, int type, int size = 0) const;
    FieldCollection Fields() const;

private:
    friend class Database;
    std::shared_ptr<Connection> connection_;
    QString table_;
};

// An updatable set of rows: of a parsed select statement, or of a whole table.
class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // True right after opening exactly when no row matched; also when moved before the first.
    bool Bof() const;
    // True when MoveNext passed the last row (or no row matched).
    bool Eof() const;
    void MoveFirst();
    void MoveNext();
    void MoveLast();
    // Exact after MoveLast; before it, the number of rows fetched so far.
    int RecordCount() const;

    // The current row's value of a column (case-insensitive name); a null QVariant is Null.
    // An unknown column throws.
    QVariant Value(const QString& column) const;
    // The same value as Value(column).toString() gives it (Null: a null QString), without the
    // QVariant: for loops that read many rows of texts.
    QString Text(const QString& column) const;
    // Assigns a column of the row being edited or added (between Edit/AddNew and Update).
    void SetValue(const QString& column, const QVariant& value);
    // The columns of the set, in order.
    QStringList FieldNames() const;

    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    // Removes the current row; the walk goes on with MoveNext.
    void Delete();
    void Close();

private:
    friend class Database;
    Recordset();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString Name() const; // the file's path
    bool IsOpen() const;
    // False when the file could only be opened for reading (the user may not write it).
    bool Updatable() const;
    // Marks a database whose part of the transaction is committed apart and best-effort (the
    // program's own database of interface texts): CommitTrans commits it after the others and
    // decides its result without it; a part that cannot be committed is rolled back. Its writes
    // never wait for a lock: one that meets a lock fails at once. A Database on the same file
    // that is not marked (the one connection of that file is shared) makes both ordinary.
    void SetCommittedApart(bool apart);
    // Rolls back the part of an open transaction that is this database's.
    void Close();

    // Database properties (ZAVName, ZAVMajor, ...). A missing one throws; none is created.
    QVariant PropertyValue(const QString& name) const;
    void SetPropertyValue(const QString& name, const QVariant& value);

    TableDef TableDefs(const QString& table) const;
    QStringList TableNames() const;

    // An SQL text of the shapes above, or the name of a table.
    std::unique_ptr<Recordset> OpenRecordset(const QString& source);

private:
    friend class Workspace;
    friend class ReadTransaction;
    friend class ProgressTick;
    Database();
    std::shared_ptr<Connection> connection_;
    QString path_;
    bool apart_ = false;
};

// For as long as it lives, the reads of a database run in one read transaction of the engine
// instead of one each: the file is locked and checked for changes once, not at every
// statement, and every read sees the file as it stood at the first one (with what this program
// has written into its open part). It holds the file's shared lock all along, so another
// program's commit to the file waits for its end. Meant for a long run of reads that writes
// nothing; a write through the database ends it first and goes on as a write always does.
// Where the database's part of the transaction is open already, its reads are in it anyway and
// this does nothing. Guards nest.
class ReadTransaction {
public:
    explicit ReadTransaction(Database& database);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    std::shared_ptr<Connection> connection_;
};

// For as long as it lives, `tick` is called every so often while a statement of the database
// runs (every thousand or so steps of the engine), so that a statement that takes long, a big
// sort, can show that it runs. `tick` must not use the database; what it throws is dropped. An
// inner guard's tick stands in for the outer one's until it ends.
class ProgressTick {
public:
    ProgressTick(Database& database, std::function<void()> tick);
    ~ProgressTick();
    ProgressTick(const ProgressTick&) = delete;
    ProgressTick& operator=(const ProgressTick&) = delete;

private:
    static int Call(void* self);
    std::shared_ptr<Connection> connection_;
    std::function<void()> tick_;
    ProgressTick* outer_ = nullptr;
};

// A row write of the open transaction that the engine itself rolled back (a full disk, an I/O
// error, a failed commit): what was written and how the row stands in the file now, so that
// the caller can write it again in the transaction that goes on.
struct LostWrite {
    enum Kind { Updated, Inserted, Deleted };
    using Values = std::vector<std::pair<QString, QVariant>>;
    Kind kind = Updated;
    QString path;   // the database's file
    QString table;
    Values row;     // the row's columns as the file holds them (none for an inserted row)
    Values written; // the columns written and their last values (none for a deleted row)
};

class Workspace {
public:
    // Workspaces(0), the default workspace.
    static Workspace& Default();

    // Opens a file shared and read-write. A missing file, a locked file or a file that is
    // no SQLite database throws. A database opened while a transaction is open joins it.
    // Opening a file that is open already gives a second Database on the same connection
    // (one file, one transaction); its uncommitted part is rolled back when the last of
    // them is closed.
    std::shared_ptr<Database> OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false);

    // Begins the transaction logically: each database begins its part (and takes the write
    // lock) just before its first write in it; reads before that see what others committed.
    void BeginTrans();
    // Both end only the parts that were begun, and throw when no transaction is open.
    void CommitTrans();
    void Rollback();
    bool InTransaction() const;

    // How long an open or a statement waits for a lock held by another process (default
    // 5000 ms). Applies to databases opened afterwards.
    void SetBusyTimeout(int milliseconds);
    int BusyTimeout() const { return busyTimeout_; }

    // For as long as it lives, every wait for a lock on any database of the workspace draws on
    // one busy timeout in all: an operation that meets several locks (a save) waits at most
    // once that long. Nested guards share the outermost one's time.
    class OneBusyWait {
    public:
        explicit OneBusyWait(Workspace& workspace);
        ~OneBusyWait();
        OneBusyWait(const OneBusyWait&) = delete;
        OneBusyWait& operator=(const OneBusyWait&) = delete;

    private:
        Workspace& workspace_;
    };

    // The open transaction stands until CommitTrans or Rollback, even when the engine rolls a
    // database's part back by itself: later writes begin that part again inside it, and what
    // the lost part had written is kept here until the caller takes it to write it again.
    // Rollback discards it with the rest.
    bool HasLostWrites() const { return !lost_.empty(); }
    std::vector<LostWrite> TakeLostWrites();
    // A row write of the caller's that failed because the engine ended a part with it (Losses()
    // went up during the write): kept with the writes that part lost, so that it comes back the
    // same way. For an Updated write `row` needs only the row's keys. Nothing without an open
    // transaction.
    void KeepLostWrite(LostWrite write);
    // How often the engine has rolled a part back by itself so far (never reset).
    int Losses() const { return losses_; }
    // Rolls every part back as the engine would have: what they wrote is kept as lost writes,
    // and the transaction stays open. For a caller that must not commit what is left after a
    // loss (a save commits all or nothing).
    void RollbackKeepingWrites();

private:
    Workspace() = default;
    friend class Database;
    friend struct Connection;
    std::vector<std::weak_ptr<Connection>> open_;
    bool inTransaction_ = false;
    int busyTimeout_ = 5000;
    std::vector<LostWrite> lost_;
    int losses_ = 0;
    int busyGuards_ = 0;
    qint64 busyLeft_ = 0; // milliseconds the guarded operation may still wait for locks
};

} // namespace platform::dao
