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

#include "platform/dao/recordset_impl.h"
#include "platform/dao/text_decode.h"

namespace platform::dao::detail {

// Reads through the column's value object: one call into the engine for the column instead of
// one per question asked of it.
QVariant ColumnValue(sqlite3_stmt* stmt, int column)
{
    sqlite3_value* value = sqlite3_column_value(stmt, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        // Decoded into the variant's own string, so the new string is not copied into it.
        QVariant result{QString()};
        *static_cast<QString*>(result.data()) = DecodeUtf8(text, sqlite3_value_bytes(value));
        return result;
    }
    }
}

// A column as Value(...).toString() gives it, without the QVariant for texts.
QString ColumnText(sqlite3_stmt* stmt, int column)
{
    sqlite3_value* value = sqlite3_column_value(stmt, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_TEXT:
        return DecodeUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
    default:
        return ColumnValue(stmt, column).toString();
    }
}

BoundText ToBound(const QString& text)
{
    BoundText bound;
    if (text.isValidUtf16())
        bound.utf8 = text.toUtf8();
    else
        bound.utf16 = true;
    return bound;
}

int BindBound(sqlite3_stmt* stmt, int index, const QString& text, const BoundText& bound)
{
    static const char16_t empty16[] = u"";
    if (bound.utf16) {
        const void* data = text.isEmpty() ? static_cast<const void*>(empty16) : static_cast<const void*>(text.constData());
        return sqlite3_bind_text16(stmt, index, data, int(text.size() * 2), SQLITE_STATIC);
    }
    // constData() of an empty array is "", never null: an empty text, not Null
    return sqlite3_bind_text(stmt, index, bound.utf8.constData(), int(bound.utf8.size()), SQLITE_STATIC);
}

void Bind(Connection& c, sqlite3_stmt* stmt, int index, const QVariant& value, BoundText& kept)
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
            kept = ToBound(text);
            rc = kept.utf16 ? sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT)
                            : BindBound(stmt, index, text, kept);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        c.FailWith(rc, QStringLiteral("Cannot pass a value to the engine"));
}

} // namespace platform::dao::detail

namespace platform::dao {

int Recordset::Impl::ColumnIndexIgnoringCase(const QString& name) const
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& n = names[i];
        if (n.size() == name.size() && n.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    Throw(errUnknownName, QStringLiteral("The recordset \"%1\" has no column \"%2\".").arg(source, name));
}

void Recordset::Impl::MaterializeLast()
{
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
    if (!impl_->started)
        return impl_->BofBeforeStart();
    return impl_->bof;
}

bool Recordset::Eof() const
{
    impl_->Ready();
    return impl_->eof;
}

void Recordset::MoveFirst()
{
    Impl& s = *impl_;
    s.EnsureUsable();
    s.mode = Impl::Mode::None;
    s.writtenPos = -1;
    if (s.virtualLast) {
        // Back to the first row, which the statement still stands on (or takes now).
        s.virtualLast = false;
        if (!s.started)
            s.Start();
        if (!s.rows.empty()) {
            s.pos = 0;
            s.bof = s.eof = false;
            return;
        }
    }
    if (!s.started)
        s.Start();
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
    s.Ready();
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
    Impl& s = *impl_;
    if (!s.started && !s.virtualLast)
        s.Start(); // the rows reached: the first
    const int fetched = int(s.rows.size());
    // A count taken by MoveLast stays the count while the walk has not read every row.
    if (s.knownCount > 0 && !s.complete)
        return std::max(s.knownCount, fetched) - s.deletedCount;
    return fetched - s.deletedCount;
}

QVariant Recordset::Value(const QString& column) const
{
    Impl& s = *impl_;
    if (s.ReadsStreamRow())
        return ColumnValue(s.stream, s.ColumnIndex(column) + 1);
    s.Ready();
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
    if (s.ReadsStreamRow())
        return ColumnText(s.stream, s.ColumnIndex(column) + 1);
    s.Ready();
    s.Materialize();
    const int index = s.ColumnIndex(column);
    if (s.mode != Impl::Mode::None && s.pendingSet[size_t(index)])
        return s.pending[size_t(index)].toString();
    if (s.mode == Impl::Mode::Adding)
        return QString();
    return s.CurrentText(index);
}

QStringList Recordset::FieldNames() const
{
    impl_->EnsureUsable();
    return impl_->names;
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
