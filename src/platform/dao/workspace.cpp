// The workspace with its one transaction, opening and closing databases, and database
// properties.

#include "platform/dao/collation.h"
#include "platform/dao/connection.h"

#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>

namespace platform::dao {

using detail::Throw;

namespace {

void Configure(Connection& c)
{
    sqlite3* db = c.db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, &Connection::WaitForLock, &c);
    // A double-quoted name that matches no column must be an error, never a text literal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (detail::RegisterOrderCollation(db) != SQLITE_OK)
        c.Fail(QStringLiteral("Cannot prepare \"%1\"").arg(c.path));
}

// Reads the schema: this is where SQLite finds out that a file is no database, or locked.
void Validate(Connection& c)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(c.db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_ROW)
        return;
    // A damaged file counts as no database here, at the first read.
    const int number = (rc & 0xFF) == SQLITE_CORRUPT ? errNotADatabase : detail::CodeToNumber(rc);
    if (number == errNotADatabase)
        Throw(errNotADatabase, QStringLiteral("\"%1\" is not a database file (%2).").arg(c.path, QString::fromUtf8(sqlite3_errmsg(c.db))));
    if (number == errLocked)
        Throw(errLocked, QStringLiteral("\"%1\" is locked by another process.").arg(c.path));
    c.FailWith(rc, QStringLiteral("Cannot read \"%1\"").arg(c.path));
}

// The durability every item database is written with. The journal mode is stored in the file,
// so it is set only before the first write (Connection::BeforeWrite).
void SetDurability(Connection& c)
{
    c.Exec("PRAGMA synchronous=FULL");
    // The open transaction's pages stay in memory until the commit: spilled into the file they
    // would take its exclusive lock, and other copies and tools could not read it until Save.
    c.Exec("PRAGMA cache_spill=OFF");
}

// Rolls back every open part that take(part) picks, each whatever the others did; their
// failures come as one error.
template <class Take>
void RollbackParts(const std::vector<std::weak_ptr<Connection>>& open, Take take)
{
    QStringList failures;
    for (const auto& weak : open) {
        auto c = weak.lock();
        if (!c || !c->IsOpen() || !take(*c))
            continue;
        try {
            c->RollbackPart();
        } catch (const Error& e) {
            failures << e.Description();
        }
    }
    if (!failures.isEmpty())
        Throw(errEngine, failures.join(QLatin1Char('\n')));
}

} // namespace

// ---- Workspace --------------------------------------------------------------------------

Workspace& Workspace::Default()
{
    // Never destroyed: databases held by globals may be closed during exit after it.
    static Workspace* workspace = new Workspace;
    return *workspace;
}

void Workspace::SetBusyTimeout(int milliseconds)
{
    busyTimeout_ = std::max(0, milliseconds);
}

std::shared_ptr<Database> Workspace::OpenDatabase(const QString& path, bool exclusive, bool readOnly)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        Throw(errFileNotFound, QStringLiteral("Could not find file \"%1\".").arg(path));
    if (!info.isFile())
        Throw(errNotADatabase, QStringLiteral("\"%1\" is not a database file (it is a folder).").arg(path));

    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        Throw(errFileNotFound, QStringLiteral("Could not find file \"%1\".").arg(path));
    // SQLite would take an empty file for a new database and make it one on the first write.
    if (st.st_size == 0)
        Throw(errNotADatabase, QStringLiteral("\"%1\" is empty: it is not a database file.").arg(path));

    // One file, one connection: two connections on the same file would lock each other out
    // inside the one transaction.
    open_.erase(std::remove_if(open_.begin(), open_.end(),
                               [](const std::weak_ptr<Connection>& w) {
                                   auto c = w.lock();
                                   return !c || !c->IsOpen();
                               }),
                open_.end());
    for (const auto& weak : open_) {
        auto c = weak.lock();
        if (c && c->device == st.st_dev && c->inode == st.st_ino) {
            std::shared_ptr<Database> database(new Database);
            database->connection_ = c;
            database->path_ = path;
            ++c->handles;
            return database;
        }
    }

    auto c = std::make_shared<Connection>();
    c->path = path;
    c->device = st.st_dev;
    c->inode = st.st_ino;
    c->workspace = this;
    c->busyTimeout = busyTimeout_;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = c->db ? QString::fromUtf8(sqlite3_errmsg(c->db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(c->db);
        c->db = nullptr;
        Throw(rc == SQLITE_CANTOPEN ? errFileNotFound : errEngine,
              QStringLiteral("Could not open \"%1\": %2.").arg(path, message));
    }
    try {
        Configure(*c);
        Validate(*c);
        // A file the user may not write still opens, so that it can be read; every write to it then
        // fails with errReadOnly and is reported by whoever writes.
        if (exclusive)
            c->Exec("PRAGMA locking_mode=EXCLUSIVE");
        SetDurability(*c);
    } catch (...) {
        c->Close();
        throw;
    }

    c->handles = 1;
    open_.push_back(c);
    std::shared_ptr<Database> database(new Database);
    database->connection_ = c;
    database->path_ = path;
    return database;
}

void Workspace::BeginTrans()
{
    if (inTransaction_)
        Throw(errTransactionOpen, QStringLiteral("A transaction is open already."));
    // Only logically: each connection begins its part at its first write, so that no lock is
    // held while there is nothing to write.
    inTransaction_ = true;
}

void Workspace::CommitTrans()
{
    if (!inTransaction_)
        Throw(errNoTransaction, QStringLiteral("Commit without a transaction: none is open."));
    inTransaction_ = false;
    std::vector<std::shared_ptr<Connection>> work;
    std::vector<std::shared_ptr<Connection>> apart;
    for (const auto& weak : open_) {
        auto c = weak.lock();
        if (c && c->IsOpen())
            (c->PartApart() ? apart : work).push_back(c);
    }
    // The work databases decide the result.
    QStringList failures;
    int number = errEngine;
    bool kept = false;
    for (auto& c : work) {
        try {
            c->Commit();
        } catch (const Error& e) {
            failures << e.Description();
            number = e.Number();
        }
        // A part kept open by a lock (Connection::Commit) keeps the transaction open; the
        // parts that were committed begin again at their next write.
        kept = kept || c->inTransaction;
    }
    if (kept)
        inTransaction_ = true;
    // Then those committed apart, last, so that waiting for them or failing never touches
    // what the user saved. A commit refused for a lock would keep the file's pending lock and
    // so shut every other copy out of reading it: such a part is given up (rolled back); the
    // texts it registered are registered again when they are next looked up.
    for (auto& c : apart) {
        platform::resume([&] { c->Commit(); });
        if (c->inTransaction)
            platform::resume([&] { c->RollbackPart(); });
    }
    if (!failures.isEmpty())
        Throw(number, failures.join(QLatin1Char('\n')));
}

void Workspace::Rollback()
{
    if (!inTransaction_)
        Throw(errNoTransaction, QStringLiteral("Rollback without a transaction: none is open."));
    inTransaction_ = false;
    lost_.clear();
    RollbackParts(open_, [](Connection&) { return true; });
}

bool Workspace::InTransaction() const
{
    return inTransaction_;
}

std::vector<LostWrite> Workspace::TakeLostWrites()
{
    std::vector<LostWrite> lost;
    lost.swap(lost_);
    return lost;
}

void Workspace::KeepLostWrite(LostWrite write)
{
    if (inTransaction_)
        lost_.push_back(std::move(write));
}

void Workspace::RollbackKeepingWrites()
{
    RollbackParts(open_, [](Connection& c) {
        if (!c.inTransaction || c.PartApart())
            return false;
        c.LoseLog();
        return true;
    });
}

Workspace::OneBusyWait::OneBusyWait(Workspace& workspace) : workspace_(workspace)
{
    if (workspace_.busyGuards_++ == 0)
        workspace_.busyLeft_ = workspace_.busyTimeout_;
}

Workspace::OneBusyWait::~OneBusyWait()
{
    --workspace_.busyGuards_;
}

// ---- Database ---------------------------------------------------------------------------

Database::Database() = default;

Database::~Database()
{
    try {
        Close();
    } catch (...) {
        // A destructor reports nothing; Close has rolled back what it could.
    }
}

QString Database::Name() const
{
    return path_;
}

bool Database::IsOpen() const
{
    return connection_ && connection_->IsOpen();
}

bool Database::Updatable() const
{
    if (!connection_ || !connection_->IsOpen())
        return false;
    return sqlite3_db_readonly(connection_->db, "main") == 0;
}

void Database::SetCommittedApart(bool apart)
{
    if (!connection_ || apart == apart_)
        return;
    apart_ = apart;
    connection_->apartHandles += apart ? 1 : -1;
    // Marking decides for a part already open too; closing a work database does not.
    connection_->beganApart = connection_->Apart();
}

void Database::Close()
{
    if (!connection_)
        return;
    const std::shared_ptr<Connection> c = std::move(connection_);
    connection_.reset();
    if (!c->IsOpen())
        return;
    c->DetachSetsOf(this);
    if (apart_)
        --c->apartHandles;
    apart_ = false;
    if (--c->handles <= 0)
        c->Close();
}

ReadTransaction::ReadTransaction(Database& database) : connection_(database.connection_)
{
    if (!connection_)
        Throw(errClosed, QStringLiteral("The database \"%1\" is closed.").arg(database.path_));
    connection_->BeginRead();
}

ReadTransaction::~ReadTransaction()
{
    connection_->EndRead();
}

namespace {
// Engine steps between two ticks: a few microseconds of work, so that a tick that only reads
// the clock costs nothing measurable.
constexpr int kStepsPerTick = 1000;
} // namespace

ProgressTick::ProgressTick(Database& database, std::function<void()> tick)
    : connection_(database.connection_), tick_(std::move(tick))
{
    if (!connection_ || !connection_->db)
        Throw(errClosed, QStringLiteral("The database \"%1\" is closed.").arg(database.path_));
    outer_ = connection_->progressTick;
    connection_->progressTick = this;
    sqlite3_progress_handler(connection_->db, kStepsPerTick, &ProgressTick::Call, this);
}

ProgressTick::~ProgressTick()
{
    if (connection_->progressTick != this)
        return;
    connection_->progressTick = outer_;
    if (connection_->db) {
        if (outer_)
            sqlite3_progress_handler(connection_->db, kStepsPerTick, &ProgressTick::Call, outer_);
        else
            sqlite3_progress_handler(connection_->db, 0, nullptr, nullptr);
    }
}

int ProgressTick::Call(void* self)
{
    // Nothing may unwind through the engine's frames.
    try {
        static_cast<ProgressTick*>(self)->tick_();
    } catch (...) {
    }
    return 0; // go on
}

QVariant Database::PropertyValue(const QString& name) const
{
    if (!connection_)
        Throw(errClosed, QStringLiteral("The database \"%1\" is closed.").arg(path_));
    Connection& c = *connection_;
    c.EnsureOpen();
    const QString sql = QStringLiteral("SELECT \"Value\" FROM \"%1\" WHERE \"Name\" = ?1 COLLATE NOCASE").arg(QLatin1String(kPropertiesTable));
    Statement stmt;
    try {
        stmt = Statement(c, sql);
    } catch (const Error& e) {
        // No properties table: a SQLite file that is no item database has no properties.
        if (e.Number() != errUnknownName)
            throw;
        Throw(errPropertyNotFound, QStringLiteral("Property \"%1\" not found in \"%2\".").arg(name, path_));
    }
    stmt.BindText(1, name);
    const int rc = sqlite3_step(stmt);
    QVariant value;
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_NULL)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
    }
    stmt.Release();
    if (rc == SQLITE_ROW)
        return value;
    if (rc == SQLITE_DONE)
        Throw(errPropertyNotFound, QStringLiteral("Property \"%1\" not found in \"%2\".").arg(name, path_));
    c.FailWith(rc, QStringLiteral("Cannot read property \"%1\" of \"%2\"").arg(name, path_));
}

void Database::SetPropertyValue(const QString& name, const QVariant& value)
{
    if (!connection_)
        Throw(errClosed, QStringLiteral("The database \"%1\" is closed.").arg(path_));
    Connection& c = *connection_;
    c.EnsureOpen();
    // Fails for a missing property: properties are never created here.
    PropertyValue(name);
    c.BeforeWrite();
    const QString sql =
        QStringLiteral("UPDATE \"%1\" SET \"Value\" = ?1 WHERE \"Name\" = ?2 COLLATE NOCASE").arg(QLatin1String(kPropertiesTable));
    int rc;
    try {
        Statement stmt(c, sql);
        if (value.isNull())
            sqlite3_bind_null(stmt, 1);
        else
            stmt.BindText(1, value.toString());
        stmt.BindText(2, name);
        rc = sqlite3_step(stmt);
    } catch (const Error&) {
        c.AfterWrite(false);
        c.NoticeLostPart();
        throw;
    }
    c.AfterWrite(rc == SQLITE_DONE);
    if (rc != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(c.db));
        c.NoticeLostPart();
        Throw(detail::CodeToNumber(rc), QStringLiteral("Cannot write property \"%1\" of \"%2\": %3").arg(name, path_, message));
    }
}

QStringList Database::TableNames() const
{
    if (!connection_)
        Throw(errClosed, QStringLiteral("The database \"%1\" is closed.").arg(path_));
    Connection& c = *connection_;
    const QString sql = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
    Statement stmt(c, sql);
    QStringList names;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    stmt.Release();
    if (rc != SQLITE_DONE)
        c.FailWith(rc, QStringLiteral("Cannot list the tables of \"%1\"").arg(path_));
    return names;
}

} // namespace platform::dao
