/*
 * Implements the helpers that the file formats and the database import share: recordsets on the
 * host's work database, the write of one imported row with its recovery from a lost transaction
 * part, the row filter of the export options, the message-loop pass that ends an abandoned export,
 * number and caption texts, and the failure messages told through the host. Open and CountRows go
 * through WorkDatabase, so both throw ObjectNotSetError when the host has no work database open.
 */
#include "exchange/formats/formats_common.h"

#include "core/errors.h"
#include "core/itemdb.h"
#include "platform/dao/dao.h"

#include <charconv>

namespace exchange::detail {

platform::dao::Database& WorkDatabase(ExchangeHost& host)
{
    platform::dao::Database* work = host.WorkDatabase();
    if (!work)
        throw core::err::ObjectNotSetError();
    return *work;
}

core::RecordsetPtr Open(ExchangeHost& host, const QString& source)
{
    return WorkDatabase(host).OpenRecordset(source);
}

int CountRows(ExchangeHost& host, const QString& source)
{
    auto rs = Open(host, source);
    int count = 0;
    // Bof on a new recordset means no rows; otherwise RecordCount is read only after MoveLast, so
    // that it covers every row and not just those visited.
    if (!rs->Bof()) {
        rs->MoveLast();
        count = rs->RecordCount();
    }
    rs->Close();
    return count;
}

void WriteImportedRow(platform::dao::Recordset& rs, const RowWrite& write, ExchangeHost& host)
{
    auto& workspace = platform::dao::Workspace::Default();
    // The workspace's loss count before the write lets the catch tell whether this failure is one
    // that the engine recorded as a lost transaction part.
    const int losses = workspace.Losses();
    try {
        if (write.add) {
            rs.AddNew();
        } else {
            // An edit writes the first row of the recordset, the one its key query found.
            rs.MoveFirst();
            rs.Edit();
        }
        for (const auto& [column, value] : write.values)
            rs.SetValue(column, value);
        rs.Update();
    } catch (const platform::Error&) {
        // A failure is kept as a lost write only if it raised the loss count while a transaction
        // is still open; every other failure goes on to the caller, which for WriteRow is
        // Unwritten.
        if (workspace.Losses() == losses || !workspace.InTransaction())
            throw;
        platform::resume([&] { rs.CancelUpdate(); });
        platform::dao::LostWrite lost;
        lost.kind = write.add ? platform::dao::LostWrite::Inserted : platform::dao::LostWrite::Updated;
        lost.path = WorkDatabase(host).Name();
        lost.table = write.table;
        // Only an update names its row by its keys; an inserted row is described by its written
        // values, which include the keys.
        if (!write.add)
            lost.row = write.keys;
        lost.written = write.values;
        workspace.KeepLostWrite(std::move(lost));
    }
}

bool Admits(int option, bool empty)
{
    // Option 0 admits only empty texts, 1 only existing ones, 2 both; any other option admits
    // nothing.
    return option == 0 ? empty : option == 1 ? !empty : option == 2;
}

void ExportMessageLoop(Progress& progress)
{
    progress.DoEvents();
    if (progress.Abandoned())
        throw Abandon();
}

QString Text(const QString& key)
{
    return core::GetText(key, OptionsFormKey);
}

QString NumberText(long long value)
{
    // A non-negative number gets a blank where a minus sign would stand: 5 gives " 5", -5 gives
    // "-5".
    return value >= 0 ? QStringLiteral(" ") + QString::number(value) : QString::number(value);
}

QString ProgressText(const QString& head, long long value, const QString& tail)
{
    // Built for every row of a long operation: digits without the C library's format parser.
    char digits[24];
    // 24 characters hold any long long in decimal (at most 19 digits and a sign), so to_chars
    // always has room here.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<qsizetype>(end - digits);
    QString text;
    text.reserve(head.size() + length + tail.size());
    text.append(head).append(QLatin1String(digits, length)).append(tail);
    return text;
}

std::int64_t BarValue(std::int64_t value, std::int64_t max)
{
    // Only the upper end is clamped; a negative value passes unchanged.
    return value > max ? max : value;
}

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only the blank U+0020 is removed; tabs and other white space stay, unlike with
    // QString::trimmed.
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

void TellWriteFailure(ExchangeHost& host, const QString& file, const platform::Error& error)
{
    host.Tell(Text(QStringLiteral("The file could not be written:")) + CrLf + file + CrLf + CrLf +
                  error.Description(),
              Notice::Failure);
}

void TellReadFailure(ExchangeHost& host, const QString& file, const platform::Error& error)
{
    host.Tell(Text(QStringLiteral("The file could not be read:")) + CrLf + file + CrLf + CrLf +
                  error.Description(),
              Notice::Failure);
}

void TellUnmappable(ExchangeHost& host, const QString& file, long long characters)
{
    host.Tell(Text(QStringLiteral("Characters the code page cannot hold, written as \"?\":")) + NumberText(characters) +
                  CrLf + file,
              Notice::Warning);
}

bool LanguageAccepted(ExchangeHost& host, const QString& file, const QString& language)
{
    if (core::LanguageNameUsable(host.WorkDatabase(), language))
        return true;
    host.Tell(Text(QStringLiteral("The language cannot be imported, because an item database cannot hold a language of this name:")) +
                  u' ' + language + CrLf + file,
              Notice::Warning);
    return false;
}

OutputFile::OutputFile(const QString& path) : file_(path, platform::textfile::TextFile::Replace) {}

long long OutputFile::Close()
{
    file_.Close();
    return file_.Unmappable();
}

} // namespace exchange::detail
