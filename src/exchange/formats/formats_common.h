#pragma once

// What the file formats share: the busy sign, recordsets on the work database, the
// interface texts of the dialog, the messages that tell a failure, and the output file.

#include "exchange/formats/exchange_host.h"
#include "exchange/formats/formats.h"

#include "core/globals.h"
#include "platform/error.h"
#include "platform/sys/textfile.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace exchange::detail {

// The form key of the dialog's interface texts, under which the formats look up theirs.
inline const QString OptionsFormKey = QStringLiteral("Translate Options");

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
// True when the work database can take `language` (core::LanguageNameUsable); otherwise tells
// the user so, naming the language and the file, and returns false.
bool LanguageAccepted(ExchangeHost& host, const QString& file, const QString& language);

// The file an export writes: a temporary file beside the target, renamed over it by Close().
class OutputFile {
public:
    explicit OutputFile(const QString& path);
    void Write(const QString& line) { file_.Write(line); }
    // Renames the finished file over the target; returns the characters written as "?".
    long long Close();

private:
    platform::textfile::TextFile file_;
};

} // namespace exchange::detail
