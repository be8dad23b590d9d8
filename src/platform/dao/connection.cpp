#include "platform/dao/connection.h"

#include <algorithm>
#include <thread>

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
    EndReadTransaction();
    // The journal mode is part of the file: set only once something is written, so that a
    // file that is only read (or refused) stays as it was.
    if (!journalSet && sqlite3_get_autocommit(db)) {
        journalSet = true;
        char* message = nullptr;
        if (sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &message) != SQLITE_OK)
            journalSet = false; // a locked or read-only file: the write itself reports it
        sqlite3_free(message);
    }
    // The engine may have ended the part after an error this layer did not see (a failed read):
    // then nothing may be written outside a transaction.
    NoticeLostPart();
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
    noWait = apart;
    try {
        Exec("BEGIN IMMEDIATE", QStringLiteral("Cannot write to \"%1\"").arg(path));
    } catch (const Error&) {
        noWait = false;
        throw;
    }
    noWait = false;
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
    if (NoticeLostPart()) {
        // SQLite itself ended the transaction after an error (disk full, I/O); what the part
        // wrote is kept by the workspace.
        detail::Throw(errEngine, QStringLiteral("The changes to \"%1\" were rolled back by the database engine after an error.").arg(path));
    }
    // The program database's commit never waits: it must not hold up the save.
    noWait = beganApart;
    char* message = nullptr;
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, &message);
    noWait = false;
    if (rc == SQLITE_OK) {
        inTransaction = false;
        ClearLog();
        return;
    }
    const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(message);
    // A commit refused for a lock leaves the transaction open: the changes stay pending and a
    // later commit can still write them. Otherwise the engine has rolled them back.
    if (!NoticeLostPart())
        detail::Throw(CodeToNumber(rc, errEngine),
                      QStringLiteral("The changes to \"%1\" could not be committed and are still pending: %2").arg(path, text));
    detail::Throw(CodeToNumber(rc, errEngine),
                  QStringLiteral("The changes to \"%1\" could not be committed; the database engine rolled them back: %2").arg(path, text));
}

bool Connection::NoticeLostPart()
{
    if (!db || !inTransaction || selfCommit_ || !sqlite3_get_autocommit(db))
        return false;
    inTransaction = false;
    if (beganApart) {
        ClearLog(); // interface texts: registered again when they are next looked up
        return true;
    }
    if (workspace)
        ++workspace->losses_;
    LoseLog();
    return true;
}

Connection::Logged& Connection::LogEntry(const QString& table, sqlite3_int64 rowid, LostWrite::Kind kind, bool& added,
                                         const Keys* keys)
{
    LogTable* t = nullptr;
    for (LogTable& candidate : logTables_) {
        if (candidate.name.compare(table, Qt::CaseInsensitive) == 0) {
            t = &candidate;
            break;
        }
    }
    if (!t) {
        logTables_.push_back({table, {}});
        t = &logTables_.back();
    }
    const int tableIndex = int(t - logTables_.data());
    if (kind != LostWrite::Inserted) {
        const auto it = t->rows.find(rowid);
        if (it != t->rows.end()) {
            added = false;
            return log_[it->second];
        }
    }
    added = true;
    t->rows[rowid] = log_.size();
    log_.push_back({rowid, kind, false, tableIndex, {}, {}});
    if (keys) {
        const qsizetype n = std::min(keys->columns.size(), keys->values.size());
        log_.back().keys.reserve(size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            log_.back().keys.emplace_back(keys->columns[i], keys->values[i]);
    }
    return log_.back();
}

namespace {

void SetLogged(std::vector<std::pair<QString, QVariant>>& logged, const QStringList& names, const std::vector<int>& columns,
               const std::vector<QVariant>& values)
{
    for (int c : columns) {
        const QString& name = names[c];
        auto it = std::find_if(logged.begin(), logged.end(),
                               [&](const auto& v) { return v.first.compare(name, Qt::CaseInsensitive) == 0; });
        if (it != logged.end())
            it->second = values[size_t(c)];
        else
            logged.emplace_back(name, values[size_t(c)]);
    }
}

} // namespace

void Connection::LogUpdate(const QString& table, sqlite3_int64 rowid, const QStringList& names, const std::vector<int>& columns,
                           const std::vector<QVariant>& values, const Keys& keys)
{
    if (!Logging())
        return;
    bool added = false;
    Logged& entry = LogEntry(table, rowid, LostWrite::Updated, added, &keys);
    if (entry.kind != LostWrite::Deleted)
        SetLogged(entry.values, names, columns, values);
}

void Connection::LogInsert(const QString& table, sqlite3_int64 rowid, const QStringList& names, const std::vector<int>& columns,
                           const std::vector<QVariant>& values)
{
    if (!Logging())
        return;
    bool added = false;
    Logged& entry = LogEntry(table, rowid, LostWrite::Inserted, added, nullptr);
    SetLogged(entry.values, names, columns, values);
}

void Connection::LogDelete(const QString& table, sqlite3_int64 rowid, const Keys& keys)
{
    if (!Logging())
        return;
    bool added = false;
    Logged& entry = LogEntry(table, rowid, LostWrite::Deleted, added, &keys);
    if (added)
        return;
    entry.values.clear();
    if (entry.kind == LostWrite::Inserted) {
        // Written and taken away again inside the part: nothing of it to keep.
        entry.dead = true;
        ++deadLogged_;
        logTables_[size_t(entry.table)].rows.erase(rowid);
    } else {
        entry.kind = LostWrite::Deleted;
    }
}

void Connection::ClearLog()
{
    std::deque<Logged>().swap(log_);
    logTables_.clear();
    deadLogged_ = 0;
}

void Connection::LoseLog()
{
    std::deque<Logged> log;
    log.swap(log_);
    std::vector<LogTable> tables;
    tables.swap(logTables_);
    deadLogged_ = 0;
    if (!workspace || !db)
        return;
    std::vector<sqlite3_stmt*> readers(tables.size(), nullptr);
    for (Logged& entry : log) {
        if (entry.dead)
            continue;
        LostWrite lost;
        lost.kind = entry.kind;
        lost.path = path;
        lost.table = tables[size_t(entry.table)].name;
        lost.written = std::move(entry.values);
        lost.row = std::move(entry.keys);
        if (entry.kind != LostWrite::Inserted) {
            // The rolled-back file holds the row as it was: its keys tell the caller which row it
            // is. When it cannot be read now, the keys the write was found by do.
            sqlite3_stmt*& reader = readers[size_t(entry.table)];
            if (!reader) {
                const QByteArray sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?1")
                                           .arg(detail::QuoteName(lost.table), detail::QuoteName(RowidName(lost.table)))
                                           .toUtf8();
                sqlite3_prepare_v2(db, sql.constData(), -1, &reader, nullptr);
            }
            if (reader) {
                sqlite3_bind_int64(reader, 1, entry.rowid);
                if (sqlite3_step(reader) == SQLITE_ROW) {
                    lost.row.clear();
                    const int columns = sqlite3_column_count(reader);
                    for (int i = 0; i < columns; ++i) {
                        QVariant value;
                        if (sqlite3_column_type(reader, i) != SQLITE_NULL)
                            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(reader, i)),
                                                      sqlite3_column_bytes(reader, i));
                        lost.row.emplace_back(QString::fromUtf8(sqlite3_column_name(reader, i)), value);
                    }
                }
                sqlite3_reset(reader);
            }
        }
        workspace->lost_.push_back(std::move(lost));
    }
    for (sqlite3_stmt* reader : readers)
        sqlite3_finalize(reader);
}

int Connection::WaitForLock(void* connection, int count)
{
    using namespace std::chrono;
    auto* c = static_cast<Connection*>(connection);
    const auto now = steady_clock::now();
    if (count == 0)
        c->waitStart_ = now;
    if (c->noWait)
        return 0;
    qint64 left = c->busyTimeout - duration_cast<milliseconds>(now - c->waitStart_).count();
    Workspace* w = c->workspace;
    const bool shared = w && w->busyGuards_ > 0;
    if (shared)
        left = std::min(left, w->busyLeft_);
    if (left <= 0)
        return 0;
    static constexpr int kSteps[] = {1, 2, 5, 10, 20, 50};
    const qint64 step = std::min<qint64>(left, count < 6 ? kSteps[count] : 100);
    std::this_thread::sleep_for(milliseconds(step));
    if (shared)
        w->busyLeft_ -= std::max<qint64>(step, duration_cast<milliseconds>(steady_clock::now() - now).count());
    return 1;
}

void Connection::RollbackPart()
{
    if (!inTransaction || !db)
        return;
    inTransaction = false;
    ClearLog();
    DrainSets();
    if (!sqlite3_get_autocommit(db)) {
        if (sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(QStringLiteral("Cannot roll back \"%1\"").arg(path));
    }
}

void Connection::BeginRead()
{
    // Not inside the write part: there the reads are in it already, and a part the engine
    // ended by itself must still be noticed as lost at the next write.
    if (readGuards_ == 0 && db && !inTransaction && sqlite3_get_autocommit(db)) {
        // Deferred: the shared lock is taken by the first read, waiting for it like any read.
        Exec("BEGIN DEFERRED", QStringLiteral("Cannot read \"%1\"").arg(path));
        readBegun_ = true;
    }
    if (readGuards_ == 0 && db)
        SetCacheSize(kLongReadCacheKiB);
    ++readGuards_;
}

void Connection::EndRead()
{
    if (readGuards_ > 0 && --readGuards_ == 0) {
        EndReadTransaction();
        // The pages kept for the run go back (the open part's changed pages stay).
        if (db)
            SetCacheSize(kCacheKiB);
    }
}

void Connection::SetCacheSize(int kibibytes)
{
    const QByteArray sql = "PRAGMA cache_size=-" + QByteArray::number(kibibytes);
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

void Connection::EndReadTransaction()
{
    if (!readBegun_)
        return;
    readBegun_ = false;
    // Nothing was written in it: its end only lets go of the lock. The engine may have ended
    // it already after an error.
    if (db && !inTransaction && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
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
    readBegun_ = false;
    FinalizeCache();
    shapes_.clear();
    // Statements still leased are finalized by their holders; close_v2 waits for them.
    sqlite3_close_v2(db);
    db = nullptr;
    handles = 0;
}

} // namespace platform::dao
