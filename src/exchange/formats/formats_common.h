#pragma once

// What the file formats share: the busy sign, recordsets on the work database, the
// interface texts of the dialog, the messages that tell a failure, and the output file.

#include "exchange/formats/exchange_host.h"
#include "exchange/formats/formats.h"
#include "exchange/formats/progress.h"

#include "core/globals.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "platform/sys/textfile.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace exchange::detail {

// The line break inside the messages.
inline const QString CrLf = QStringLiteral("\r\n");

// The host shows it busy while a format works, and done afterwards, on every way out.
class HostBusy {
public:
    explicit HostBusy(ExchangeHost& host) : host_(host) { host_.ShowBusy(true); }
    ~HostBusy() { host_.ShowBusy(false); }
    HostBusy(const HostBusy&) = delete;
    HostBusy& operator=(const HostBusy&) = delete;

private:
    ExchangeHost& host_;
};

// The host's work database; none open fails like a missing object.
platform::dao::Database& WorkDatabase(ExchangeHost& host);
// A recordset of its own on the work database; none open fails like a missing object.
core::RecordsetPtr Open(ExchangeHost& host, const QString& source);
// MoveLast and the row count: the full count of the query's rows.
int CountRows(ExchangeHost& host, const QString& source);

// One row an import writes: a new row of `table` with the columns `values` (its keys among
// them, in the order they are set), or `values` set in the recordset's first row; `keys` name
// the row.
struct RowWrite {
    QString table;
    bool add = false;
    platform::dao::LostWrite::Values keys;
    platform::dao::LostWrite::Values values;
};
// Writes the row through `rs`. A write that fails because the engine ended the open
// transaction's part with it (a full disk, an I/O error) is kept with the rows the engine rolled
// back: they come back marked in the main window, and the next Save writes them. Such a row
// counts as written; any other failure throws.
void WriteImportedRow(platform::dao::Recordset& rs, const RowWrite& write, ExchangeHost& host);

// Whether the export's option admits a row whose text in the language is empty or not: 0 the
// empty ones, 1 the existing ones, 2 both.
bool Admits(int option, bool empty);

// An export left when its dialog closed during the walk.
struct Abandon {};
// The export's pass of the message loop after each row; throws Abandon once the dialog is gone.
void ExportMessageLoop(Progress& progress);

// An interface text of the dialog's form key.
QString Text(const QString& key);
// A number as the system prints it: a leading blank for the sign of a non-negative one.
QString NumberText(long long value);
// A progress caption, `head`, the number, `tail` ("Read: " 120 " of 845"), made in one
// allocation: the walks caption every row.
QString ProgressText(const QString& head, long long value, const QString& tail);
// A progress value that never passes the bar's maximum: a bar shows a value above it full.
std::int64_t BarValue(std::int64_t value, std::int64_t max);
// Blanks removed at both ends (only blanks, as the files' rules say).
QString TrimBlanks(const QString& text);

void TellWriteFailure(ExchangeHost& host, const QString& file, const platform::Error& error);
void TellReadFailure(ExchangeHost& host, const QString& file, const platform::Error& error);
void TellUnmappable(ExchangeHost& host, const QString& file, long long characters);
// True when the host's work database can take `language` (core::LanguageNameUsable); otherwise tells
// the user so, naming the language and the file, and returns false.
bool LanguageAccepted(ExchangeHost& host, const QString& file, const QString& language);

// The file an export writes: a temporary file beside the target, renamed over it by Close().
class OutputFile {
public:
    explicit OutputFile(const QString& path);
    void Write(const QString& line) { file_.Write(line); }
    // Whether the code page holds every character of the text.
    bool Holds(const QString& text) const { return file_.Holds(text); }
    // Renames the finished file over the target; returns the characters written as "?".
    long long Close();

private:
    platform::textfile::TextFile file_;
};

} // namespace exchange::detail
