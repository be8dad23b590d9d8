#pragma once

// The import of one language from another item database into the work database, in two
// steps: the preview reads the source and collects the rows that the chosen option selects;
// the write step adds the language where it is missing and writes the collected rows into the
// work database's open transaction (they become permanent with the main window's save).
//
// No window: the dialog passes what the user chose (ExchangeChoice: the ticked kinds, the
// option, the language in Language and the source database in FilePath), shows the
// reading and writing through a Progress, and the preview's counts through ImportResults;
// the work database and the messages come through an ExchangeHost.
// The source database is only ever read.

#include "exchange/formats/exchange_choice.h"
#include "exchange/formats/exchange_host.h"
#include "exchange/formats/progress.h"
#include "exchange/formats/unwritten.h"

#include <QString>

#include <vector>

namespace exchange {

// A table of texts indexed (field, row), both counted from 1. It never has fewer than one
// row: a table without selected rows holds one row whose fields are all empty (the
// placeholder row).
class ImportTable {
public:
    explicit ImportTable(int fields = 3) { Reset(fields); }

    // The placeholder row with `fields` fields.
    void Reset(int fields);
    // `rows` empty rows of `fields` fields (at least one of each), the old contents dropped.
    void Redim(int fields, int rows);
    // Keeps the first `rows` rows with their contents.
    void Cut(int rows);

    int Fields() const { return fields_; }
    int Rows() const { return rows_; }
    // A position outside the table throws core::err::SubscriptOutOfRange.
    const QString& operator()(int field, int row) const;
    QString& operator()(int field, int row);

    // The number of selected rows: the rows, except 0 for a single row whose field 2 is empty.
    int Count() const;

private:
    size_t Position(int field, int row) const;
    int fields_ = 0;
    int rows_ = 0;
    std::vector<QString> cells_; // row by row
};

// What the preview tells the dialog.
class ImportResults {
public:
    virtual ~ImportResults() = default;
    // Fills and shows the results frame: the counts of screen texts, form names, info texts.
    virtual void ShowResults(int items, int forms, int infos) = 0;
    // The results frame's O.K. button (the write step): enabled only when something can be
    // imported.
    virtual void EnableImport(bool enabled) = 0;
};

// Step false: the preview (fills the three tables and shows the counts). Step true: the write
// step (writes the tables the preview filled; the tables are only read).
void ImportDb(bool step, ImportTable& importItems, ImportTable& importForms, ImportTable& importInfos,
              const ExchangeChoice& choice, Progress& progress, ImportResults& results, ExchangeHost& host);

// The readers of the preview: each opens the source database, fills its table with the rows
// the option selects, and closes the source again.
void ReadItems(const QString& language, ImportTable& importItems, const ExchangeChoice& choice, Progress& progress,
               ExchangeHost& host);
void ReadForms(const QString& language, ImportTable& importForms, const ExchangeChoice& choice, Progress& progress,
               ExchangeHost& host);
void ReadInfos(const QString& language, ImportTable& importInfos, const ExchangeChoice& choice, Progress& progress,
               ExchangeHost& host);

// The writers of the write step, into the host's work database, one recordset a row. A row
// whose writing failed is counted in `unwritten`; the writing goes on with the next row.
void WriteItems(const QString& language, const ImportTable& importItems, Progress& progress, Unwritten& unwritten,
                ExchangeHost& host);
void WriteForms(const QString& language, const ImportTable& importForms, Progress& progress, Unwritten& unwritten,
                ExchangeHost& host);
void WriteInfos(const QString& language, const ImportTable& importInfos, Progress& progress, Unwritten& unwritten,
                ExchangeHost& host);

} // namespace exchange
