#pragma once

// The file formats of the import/export dialog: the ASCII items file (written and read), the
// three CSV exports, the recognition of an import file and the CSV text reader. They work on
// the host's work database and the files they are given, report progress only through a
// Progress, and tell and ask the user only through their ExchangeHost; none of them touches
// a window.
//
// Files are written to a temporary file beside the target and renamed over it once complete,
// so a failed or abandoned export leaves an existing file as it was. Failures are told to the
// user by the operation itself, through its host's Tell, naming the file; the Outcome says
// what happened, so that the dialog shows no result for a failed run.

#include "exchange/formats/exchange_choice.h"
#include "exchange/formats/exchange_host.h"
#include "exchange/formats/progress.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace exchange {

struct Outcome {
    // The file could not be read or written (or the database failed while exporting); the
    // user has been told. An export leaves no file, or the old one unchanged.
    bool Failed = false;
    // The window reported to went away while the message loop ran; nothing was written.
    bool Abandoned = false;
    // Characters the system code page cannot hold, written as "?" (the user has been told).
    long long Unmappable = 0;
    // Records an export left out, because the import would not read them back as they are or
    // the code page cannot hold them (the user has been told, with the first few keys).
    long long LeftOut = 0;
    // Imported rows whose store failed (the user has been told); the others stay stored.
    int Unstored = 0;

    bool Ok() const { return !Failed && !Abandoned; }
};

// Writes the ASCII items file choice.FilePath for `language` (the dialog's SelectedLanguage):
// the head, then form names, screen texts and info texts as choice.Kinds and choice.Option
// (0 empty items only, 1 existing items only, 2 existing and empty items) select them. Bar 0.
Outcome Export(const QString& language, const ExchangeChoice& choice, Progress& progress, ExchangeHost& host);

// Reads the ASCII items file choice.FilePath into the open transaction of the work database:
// takes the file's language into choice.Language, adds it when new (asking the user either
// way), and stores the kinds ticked in choice.Kinds by choice.Option (0 replace empty items
// only, 1 replace existing items only, 2 add new items only, 3 add and replace items). The
// counts of stored screen texts, form names and info records come back in `counts`. Bar 0.
// A file without its head and language line, or whose language the work database cannot take
// (core::LanguageNameUsable on the host's work database), is told to the user and fails before
// anything is asked.
Outcome Import(Counts& counts, ExchangeChoice& choice, Progress& progress, ExchangeHost& host);

// The three CSV exports of the main window's source language beside choice.Language, rows
// chosen by choice.Option as for Export. `count` gets the number of rows written; when it is
// 0, no file is written and an existing one is left alone. Both bars, "Read:" and "Found:".
Outcome ExportCSV(int& count, const QString& file, const ExchangeChoice& choice, Progress& progress,
                  ExchangeHost& host);     // screen texts
Outcome ExportCSVForm(int& count, const QString& file, const ExchangeChoice& choice, Progress& progress,
                      ExchangeHost& host); // form names
Outcome ExportCSVInfo(int& count, const QString& file, const ExchangeChoice& choice, Progress& progress,
                      ExchangeHost& host); // info texts

// Recognises a file by its content: "ASCII", "TEXT", "FORM", "INFO", "UNKNOWN", or "" when
// no such file exists. For "ASCII" and "TEXT" the file's language goes into `language`,
// which is left as it was otherwise.
QString CheckFormat(const QString& file, QString& language, ExchangeHost& host);

// Splits one line of a CSV file at its semicolons, double quotes protecting the ones between
// them. Never empty.
QStringList SplitLine(const QString& line);

// Reads a file of the CSV text format into a table, from its "FORM; REFERENCE;" line to the
// first line with another number of fields, and stores nothing. The table (header row first)
// is returned; the dialog does not use it. A file without that line is told to the user and
// gives an empty table.
std::vector<QStringList> ImportCSV(const QString& file, ExchangeHost& host);

} // namespace exchange
