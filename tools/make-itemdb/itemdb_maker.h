#pragma once

// Builds item databases: the program's own TranslateItems.mdb, test fixtures and benchmark data.
//
//   itemdb::Options options;                   // English, marker, version, indexes
//   options.languages << "German";
//   itemdb::Content rows;
//   rows.items.push_back({"Translate", "Save", {{"English", "Save"}, {"German", "Speichern"}}});
//   itemdb::Make("/tmp/x/Items.mdb", options, rows);
//
// The file is written beside its final name and renamed into place, so a failed build leaves
// nothing half-written behind. Every failure throws platform::Error.

#include "platform/dao/dao.h"
#include "platform/error.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace itemdb {

struct Options {
    // Each language is a LanguageTable row and its columns (FormTable, ItemTable, InfoTable,
    // InfoTable <language>Info).
    QStringList languages{QStringLiteral("English")};
    bool tables = true;     // LanguageTable, FormTable, ItemTable, InfoTable
    bool indexes = true;    // NOCASE indexes on the key columns
    bool properties = true; // the properties table itself
    bool marker = true;     // ZAVName
    QString markerValue = QStringLiteral("MOVRA Items");
    bool version = true; // ZAVMajor, ZAVMinor, ZAVRevision
    QString major = QStringLiteral(" 3");
    QString minor = QStringLiteral(" 6");
    QString revision = QStringLiteral("0201");
    bool replace = false; // overwrite an existing file instead of refusing
};

// `texts` maps a column (a language; in InfoTable also <language>Info) to its value; columns
// left out, and null QVariants, are stored as Null.
struct FormRow {
    QString form;
    QVariantMap texts;
};
struct ItemRow {
    QString form;
    QString reference;
    QVariantMap texts;
};
struct InfoRow {
    QString reference;
    QVariantMap texts;
};
struct Content {
    std::vector<FormRow> forms;
    std::vector<ItemRow> items;
    std::vector<InfoRow> infos;
};

void Make(const QString& path, const Options& options = {}, const Content& content = {});

// Reads a rows file (see RowsFileHelp()). Languages its LANGUAGES lines name that are not in
// `languages` yet are appended to it.
Content ReadRowsFile(const QString& path, QStringList& languages);
QString RowsFileHelp();

} // namespace itemdb
