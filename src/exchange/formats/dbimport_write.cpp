// The writers of the database import: every row of a table is looked up in the work database
// by its key and added or given the language's text, inside the transaction that is open.

#include "core/errors.h"
#include "exchange/formats/dbimport.h"
#include "exchange/formats/formats_common.h"

#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "platform/error.h"

#include <functional>

namespace exchange {

namespace {

using core::QuoteText;
// Writes the rows of an import table into the work database, one table for each public function:
// WriteItems, WriteForms and WriteInfos each build a static Writer that says how to find, key and
// fill a row of its table, and hand it to Write. Write walks rows 1..n and moves bar 0 after each
// one. WriteRow opens a recordset on the row's key: an empty result adds the row with its full
// field list, otherwise only the language's columns are edited. A failed row is counted through
// Unwritten and does not stop the walk.
const QString& FormKey = OptionsFormKey;

using Values = platform::dao::LostWrite::Values;

struct Writer {
    QString table;
    // The select that finds the row by its key; the language name goes into the column list
    // unquoted, while key values go through QuoteText.
    std::function<QString(const ImportTable&, int i, const QString& language)> query;
    // The row's key columns.
    std::function<Values(const ImportTable&, int i)> keys;
    // The fields of a new row, in the order they are set.
    std::function<Values(const ImportTable&, int i, const QString& language)> add;
    // The fields of an existing row.
    std::function<Values(const ImportTable&, int i, const QString& language)> edit;
};

// A row is written whole or not at all: a row whose writing failed part-way would otherwise
// leave, for instance, a new screen text without its text.
void WriteRow(const Writer& writer, const QString& language, const ImportTable& table, int i, Unwritten& unwritten,
              ExchangeHost& host)
{
    core::RecordsetPtr recordset;
    unwritten.Attempt([&] {
        try {
            recordset = detail::Open(host, writer.query(table, i, language));
            // Bof on a freshly opened recordset means the key matched no row, so the row is new;
            // otherwise WriteImportedRow edits the first match.
            const bool add = recordset->Bof();
            const detail::RowWrite write{writer.table, add, writer.keys(table, i),
                                         add ? writer.add(table, i, language) : writer.edit(table, i, language)};
            detail::WriteImportedRow(*recordset, write, host);
        } catch (const platform::Error&) {
            if (recordset)
                platform::resume([&] { recordset->CancelUpdate(); });
            throw;
        }
    });
    // Runs whether the write succeeded or failed; recordset stays null when Open itself threw, and
    // then there is nothing to close.
    if (recordset)
        platform::resume([&] { recordset->Close(); });
}

void Write(const Writer& writer, const QString& language, const ImportTable& table, Progress& progress,
           Unwritten& unwritten, ExchangeHost& host)
{
    // The caption texts are looked up once for each table, not once for each row; with n = 845,
    // the label after row 120 reads "Write: 120 of 845" in the dialog's language.
    const QString writeText = core::GetText(QStringLiteral("Write:"), FormKey) + " ";
    const QString ofText = " " + core::GetText(QStringLiteral("of"), FormKey) + " ";
    const int n = table.Rows();
    const QString ofTotal = ofText + QString::number(n);
    progress.SetMax(0, n);
    progress.ShowProgress(0);
    // Rows are numbered from 1, and an ImportTable is indexed as t(field, row).
    for (int i = 1; i <= n; ++i) {
        WriteRow(writer, language, table, i, unwritten, host);
        progress.SetValue(0, i);
        progress.SetLabel(0, detail::ProgressText(writeText, i, ofTotal));
    }
    progress.HideProgress();
}

} // namespace

void WriteItems(const QString& language, const ImportTable& importItems, Progress& progress, Unwritten& unwritten,
                ExchangeHost& host)
{
    static const Writer writer{
        QStringLiteral("ItemTable"),
        [](const ImportTable& t, int i, const QString& l) {
            // Field 1 of an item row is its reference, field 2 its form and field 3 its text in
            // the language.
            return "select Forms,Reference,English," + l + " from ItemTable where Forms = " + QuoteText(t(2, i)) +
                   " and Reference = " + QuoteText(t(1, i)) + " order by Reference";
        },
        [](const ImportTable& t, int i) {
            return Values{{QStringLiteral("Forms"), t(2, i)}, {QStringLiteral("Reference"), t(1, i)}};
        },
        [](const ImportTable& t, int i, const QString& l) {
            // The keys are set first, and a new item takes its reference as its English text too.
            return Values{{QStringLiteral("Reference"), t(1, i)},
                          {QStringLiteral("English"), t(1, i)},
                          {QStringLiteral("Forms"), t(2, i)},
                          {l, t(3, i)}};
        },
        [](const ImportTable& t, int i, const QString& l) { return Values{{l, t(3, i)}}; },
    };
    Write(writer, language, importItems, progress, unwritten, host);
}

void WriteForms(const QString& language, const ImportTable& importForms, Progress& progress, Unwritten& unwritten,
                ExchangeHost& host)
{
    static const Writer writer{
        QStringLiteral("FormTable"),
        [](const ImportTable& t, int i, const QString&) {
            return "select * from FormTable where Forms = " + QuoteText(t(1, i)) + " order by Forms";
        },
        [](const ImportTable& t, int i) { return Values{{QStringLiteral("Forms"), t(1, i)}}; },
        [](const ImportTable& t, int i, const QString& l) {
            // Field 1 is the form key and field 2 its name in the language; an existing form has
            // only the language column set.
            return Values{{QStringLiteral("Forms"), t(1, i)}, {l, t(2, i)}};
        },
        [](const ImportTable& t, int i, const QString& l) { return Values{{l, t(2, i)}}; },
    };
    Write(writer, language, importForms, progress, unwritten, host);
}

void WriteInfos(const QString& language, const ImportTable& importInfos, Progress& progress, Unwritten& unwritten,
                ExchangeHost& host)
{
    static const Writer writer{
        QStringLiteral("InfoTable"),
        [](const ImportTable& t, int i, const QString&) {
            return "select * from InfoTable where Reference = " + QuoteText(t(1, i)) + " order by Reference";
        },
        [](const ImportTable& t, int i) { return Values{{QStringLiteral("Reference"), t(1, i)}}; },
        [](const ImportTable& t, int i, const QString& l) {
            // An info row keeps its text in the language's column and its info in the column named
            // after the language plus "Info"; as with items, a new row takes its reference as its
            // English text.
            return Values{{QStringLiteral("Reference"), t(1, i)},
                          {QStringLiteral("English"), t(1, i)},
                          {l, t(2, i)},
                          {l + QStringLiteral("Info"), t(3, i)}};
        },
        [](const ImportTable& t, int i, const QString& l) {
            return Values{{l, t(2, i)}, {l + QStringLiteral("Info"), t(3, i)}};
        },
    };
    Write(writer, language, importInfos, progress, unwritten, host);
}

} // namespace exchange
