#include "platform/dao/connection.h"

#include <algorithm>

namespace platform::dao {

namespace detail {

QString QuoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void Throw(int number, const QString& message)
{
    throw Error(number, message);
}

} // namespace detail

namespace {

// Beyond this many distinct statement texts the cache starts over; the program sends few
// shapes (values are bound), so this is only reached by unusual callers.
constexpr int kMaxCachedTexts = 256;

int NumberFor(int rc, int fallback)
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

} // namespace

Connection::~Connection()
{
    Close();
}

void Connection::EnsureOpen() const
{
    if (!db)
        detail::Throw(errClosed, QStringLiteral("The database \"%1\" is closed.").arg(path));
}

void Connection::Fail(const QString& context, int number) const
{
    if (!db)
        detail::Throw(number, context);
    const int rc = sqlite3_extended_errcode(db);
    detail::Throw(NumberFor(rc, number), context + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

void Connection::FailWith(int rc, const QString& context) const
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    detail::Throw(NumberFor(rc, errEngine), context + QStringLiteral(": ") + message);
}

sqlite3_stmt* Connection::Acquire(const QString& sql)
{
    EnsureOpen();
    auto it = cache_.find(sql);
    sqlite3_stmt* stmt = nullptr;
    if (it != cache_.end() && !it->free.empty()) {
        stmt = it->free.back();
        it->free.pop_back();
        --cachedCount_;
    } else {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            // Unknown tables and columns are found here; the caller puts its context around it.
            detail::Throw(NumberFor(rc, errUnknownName), QString::fromUtf8(sqlite3_errmsg(db)));
        }
    }
    return stmt;
}

void Connection::Release(const QString& sql, sqlite3_stmt* stmt)
{
    Release(sql, stmt, generation_);
}

void Connection::Release(const QString& sql, sqlite3_stmt* stmt, std::uint64_t generation)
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
    cache_[sql].free.push_back(stmt);
    ++cachedCount_;
}

void Connection::FinalizeCache()
{
    for (auto& entry : cache_)
        for (sqlite3_stmt* stmt : entry.free)
            sqlite3_finalize(stmt);
    cache_.clear();
    cachedCount_ = 0;
}

void Connection::Exec(const char* sql)
{
    EnsureOpen();
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        detail::Throw(NumberFor(rc, errEngine), QStringLiteral("\"%1\": %2").arg(path, text));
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
        detail::Throw(NumberFor(rc, errEngine), QStringLiteral("Cannot write to \"%1\": %2").arg(path, message));
}

void Connection::SchemaChanged()
{
    ++generation_;
    FinalizeCache();
    rowidNames_.clear();
    shapes_.clear();
}

Connection::Shape* Connection::FindShape(const QString& key, qsizetype valueCount)
{
    const auto it = shapes_.find(key);
    if (it == shapes_.end() || it->valueCount != valueCount)
        return nullptr;
    return &*it;
}

Connection::Shape& Connection::AddShape(const QString& key, Shape shape)
{
    if (shapes_.size() >= kMaxCachedTexts)
        shapes_.clear();
    return *shapes_.insert(key, std::move(shape));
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
    char* message = nullptr;
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, &message);
    if (apart)
        sqlite3_busy_timeout(db, busyTimeout);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        detail::Throw(NumberFor(rc, errEngine), QStringLiteral("Cannot write to \"%1\": %2").arg(path, text));
    }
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
        detail::Throw(NumberFor(rc, errEngine),
                      QStringLiteral("The changes to \"%1\" could not be committed and are still pending: %2").arg(path, text));
    detail::Throw(NumberFor(rc, errEngine), QStringLiteral("The changes to \"%1\" could not be committed and were lost: %2").arg(path, text));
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
