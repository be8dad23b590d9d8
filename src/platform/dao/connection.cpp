#include "platform/dao/connection.h"

#include <algorithm>

namespace platform::dao {

namespace detail {

void Throw(int number, const QString& message)
{
    throw Error(number, message);
}

int CodeToNumber(int rc, int fallback)
{
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return errLocked;
    case SQLITE_READONLY:
        return errReadOnly;
    case SQLITE_NOTADB:
        return errNotADatabase;
    default:
        return fallback;
    }
}

} // namespace detail

namespace {

using detail::CodeToNumber;

// Beyond this many distinct statement texts the cache starts over; the program sends few
// shapes (values are bound), so this is only reached by unusual callers.
constexpr int kMaxCachedTexts = 256;

} // namespace

// ---- Statement --------------------------------------------------------------------------

Statement::Statement(Connection& connection, const QString& sql, detail::StatementSlot* slot)
    : connection_(&connection), sql_(sql), stmt_(connection.Acquire(sql, slot)), generation_(connection.Generation()), slot_(slot)
{
}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), sql_(std::move(other.sql_)), stmt_(other.stmt_), generation_(other.generation_),
      slot_(other.slot_)
{
    other.connection_ = nullptr;
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        Release();
        connection_ = other.connection_;
        sql_ = std::move(other.sql_);
        stmt_ = other.stmt_;
        generation_ = other.generation_;
        slot_ = other.slot_;
        other.connection_ = nullptr;
        other.stmt_ = nullptr;
    }
    return *this;
}

int Statement::BindText(int index, const QString& text)
{
    return sqlite3_bind_text16(stmt_, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

void Statement::Release()
{
    if (stmt_ && connection_)
        connection_->Release(sql_, stmt_, generation_, slot_);
    stmt_ = nullptr;
    connection_ = nullptr;
}

// ---- Connection -------------------------------------------------------------------------

Connection::~Connection()
{
    Close();
}

void Connection::ThrowClosed() const
{
    detail::Throw(errClosed, QStringLiteral("The database \"%1\" is closed.").arg(path));
}

void Connection::Fail(const QString& context, int number) const
{
    if (!db)
        detail::Throw(number, context);
    const int rc = sqlite3_extended_errcode(db);
    detail::Throw(CodeToNumber(rc, number), context + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

void Connection::FailWith(int rc, const QString& context) const
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    detail::Throw(CodeToNumber(rc, errEngine), context + QStringLiteral(": ") + message);
}

sqlite3_stmt* Connection::Acquire(const QString& sql, detail::StatementSlot* slot)
{
    EnsureOpen();
    Cached* cached = nullptr;
    if (slot && slot->epoch == cacheEpoch_) {
        cached = static_cast<Cached*>(slot->entry);
    } else {
        const auto it = cache_.find(sql);
        if (it != cache_.end())
            cached = &it->second;
    }
    if (cached && !cached->free.empty()) {
        sqlite3_stmt* stmt = cached->free.back();
        cached->free.pop_back();
        --cachedCount_;
        return stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        // Unknown tables and columns are found here; the caller puts its context around it.
        detail::Throw(CodeToNumber(rc, errUnknownName), QString::fromUtf8(sqlite3_errmsg(db)));
    }
    return stmt;
}

void Connection::Release(const QString& sql, sqlite3_stmt* stmt, std::uint64_t generation, detail::StatementSlot* slot)
{
    if (!stmt)
        return;
    if (!db || generation != generation_) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (cachedCount_ >= kMaxCachedTexts)
        FinalizeCache();
    Cached* cached;
    if (slot && slot->epoch == cacheEpoch_) {
        cached = static_cast<Cached*>(slot->entry);
    } else {
        cached = &cache_[sql];
        if (slot)
            *slot = {cached, cacheEpoch_};
    }
    cached->free.push_back(stmt);
    ++cachedCount_;
}

void Connection::FinalizeCache()
{
    for (auto& entry : cache_)
        for (sqlite3_stmt* stmt : entry.second.free)
            sqlite3_finalize(stmt);
    cache_.clear();
    ++cacheEpoch_;
    cachedCount_ = 0;
}

void Connection::Exec(const char* sql, const QString& context)
{
    EnsureOpen();
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        const QString where = context.isEmpty() ? QStringLiteral("\"%1\"").arg(path) : context;
        detail::Throw(CodeToNumber(rc, errEngine), where + QStringLiteral(": ") + text);
    }
}

void Connection::DrainSets()
{
    // Draining may run a set's last steps; copy the list, sets unregister nothing here.
    const std::vector<detail::LiveSet*> sets = sets_;
    for (detail::LiveSet* set : sets)
        set->Drain();
}

void Connection::BeforeWrite()
{
    EnsureOpen();
    ++writes_;
    DrainSets();
    // The journal mode is part of the file: set only once something is written, so that a
    // file that is only read (or refused) stays as it was.
    if (!journalSet && sqlite3_get_autocommit(db)) {
        journalSet = true;
        char* message = nullptr;
        if (sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &message) != SQLITE_OK)
            journalSet = false; // a locked or read-only file: the write itself reports it
        sqlite3_free(message);
    }
    if (inTransaction)
        return;
    if (workspace && workspace->InTransaction()) {
        Begin();
    } else if (Apart()) {
        // Outside the transaction a write commits at once; on a connection committed apart it
        // must not wait for the write lock either: take it first, without waiting.
        Begin();
        selfCommit_ = true;
    }
}

void Connection::AfterWrite(bool written)
{
    if (!selfCommit_ || !db)
        return;
    selfCommit_ = false;
    inTransaction = false;
    if (written && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return;
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    const int rc = sqlite3_extended_errcode(db);
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (written)
        detail::Throw(CodeToNumber(rc, errEngine), QStringLiteral("Cannot write to \"%1\": %2").arg(path, message));
}

void Connection::SchemaChanged()
{
    ++generation_;
    FinalizeCache();
    rowidNames_.clear();
    shapes_.clear();
}

std::shared_ptr<Connection::Shape> Connection::FindShape(const QString& key, qsizetype valueCount)
{
    const auto it = shapes_.constFind(key);
    if (it == shapes_.constEnd() || (*it)->valueCount != valueCount)
        return nullptr;
    return *it;
}

std::shared_ptr<Connection::Shape> Connection::AddShape(const QString& key, Shape shape)
{
    if (shapes_.size() >= kMaxCachedTexts)
        shapes_.clear();
    auto added = std::make_shared<Shape>(std::move(shape));
    shapes_.insert(key, added);
    return added;
}

QString Connection::RowidName(const QString& table)
{
    const QString key = table.toLower();
    const auto it = rowidNames_.constFind(key);
    if (it != rowidNames_.constEnd())
        return *it;

    EnsureOpen();
    QStringList columns;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(detail::QuoteName(table)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))).toLower();
    }
    sqlite3_finalize(stmt);

    QString name = QStringLiteral("rowid");
    for (const char* candidate : {"rowid", "_rowid_", "oid"}) {
        if (!columns.contains(QLatin1String(candidate))) {
            name = QLatin1String(candidate);
            break;
        }
    }
    if (!columns.isEmpty())
        rowidNames_.insert(key, name);
    return name;
}

void Connection::Register(detail::LiveSet* set)
{
    sets_.push_back(set);
}

void Connection::Unregister(detail::LiveSet* set)
{
    sets_.erase(std::remove(sets_.begin(), sets_.end(), set), sets_.end());
}

void Connection::DetachSetsOf(const Database* owner)
{
    const std::vector<detail::LiveSet*> sets = sets_;
    for (detail::LiveSet* set : sets)
        if (!owner || set->Owner() == owner)
            set->Detach();
}

void Connection::Begin()
{
    if (inTransaction)
        return;
    EnsureOpen();
    const bool apart = Apart();
    if (apart)
        sqlite3_busy_timeout(db, 0);
    try {
        Exec("BEGIN IMMEDIATE", QStringLiteral("Cannot write to \"%1\"").arg(path));
    } catch (const Error&) {
        if (apart)
            sqlite3_busy_timeout(db, busyTimeout);
        throw;
    }
    if (apart)
        sqlite3_busy_timeout(db, busyTimeout);
    inTransaction = true;
    beganApart = apart;
}

void Connection::Commit()
{
    if (!inTransaction || !db)
        return;
    try {
        DrainSets();
    } catch (const Error&) {
        // A set that cannot read on fails on its own next move; the commit goes ahead.
    }
    if (sqlite3_get_autocommit(db)) {
        inTransaction = false;
        // SQLite itself ended the transaction after an error (disk full, I/O): the part is gone.
        detail::Throw(errEngine, QStringLiteral("The changes to \"%1\" were lost: the engine rolled them back after an error.").arg(path));
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, &message);
    if (rc == SQLITE_OK) {
        inTransaction = false;
        return;
    }
    const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(message);
    // A commit refused for a lock leaves the transaction open: the changes stay pending and a
    // later commit can still write them.
    inTransaction = !sqlite3_get_autocommit(db);
    if (inTransaction)
        detail::Throw(CodeToNumber(rc, errEngine),
                      QStringLiteral("The changes to \"%1\" could not be committed and are still pending: %2").arg(path, text));
    detail::Throw(CodeToNumber(rc, errEngine), QStringLiteral("The changes to \"%1\" could not be committed and were lost: %2").arg(path, text));
}

void Connection::RollbackPart()
{
    if (!inTransaction || !db)
        return;
    inTransaction = false;
    DrainSets();
    if (!sqlite3_get_autocommit(db)) {
        if (sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(QStringLiteral("Cannot roll back \"%1\"").arg(path));
    }
}

void Connection::Close()
{
    if (!db)
        return;
    DetachSetsOf(nullptr);
    try {
        RollbackPart();
    } catch (const Error&) {
        // Closing the connection discards the open transaction anyway.
    }
    FinalizeCache();
    shapes_.clear();
    // Statements still leased are finalized by their holders; close_v2 waits for them.
    sqlite3_close_v2(db);
    db = nullptr;
    handles = 0;
}

} // namespace platform::dao
