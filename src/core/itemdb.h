#pragma once

// Item database access and the lookup of the program's own interface texts.

#include "core/globals.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace core {

// "value" with every inner double quote doubled, enclosed in double quotes.
QString QuoteText(const QString& value);
// The empty text for Null, otherwise the value as text.
QString NullToEmpty(const QVariant& value);
// True when a normal (not hidden) file of that name exists; false for "" and any failure.
bool FileExists(const QString& name);

// Closes what `database` holds, opens `path` shared and read-write and validates the marker.
// Reports its own failures in a message box and returns false.
bool OpenItemDatabase(const QString& path, DatabasePtr& database);
// Tells the user that the item database at `path` is in use by another program (it holds the
// file locked), naming the file; InUseText is that message.
QString InUseText(const QString& path);
void ReportInUse(const QString& path);
// A recordset of its own on the work database; a closed work database fails like a missing
// object (err::ObjectNotSet).
RecordsetPtr OpenWorkRecordset(const QString& source);
// The same into the shared ItemRecordset, whose recordset it replaces.
platform::dao::Recordset& OpenItemRecordset(const QString& source);
// Tells the user, when the open database is one they may not write, that changes cannot be
// saved to it.
void NoteReadOnly(const DatabasePtr& database);

// Whether a language of this name can be added to the work database and written into: not
// empty, a column name the engine takes (the info column's name too), and no column of it
// coinciding with a key column or with another language's column, whose data it would
// overwrite. With no work database open only the name itself is judged. AddLanguage refuses
// every name this refuses; the imports ask it before they ask or write anything.
bool LanguageNameUsable(const QString& name);

// Adds a language to the work database; true exactly when it created it. When another
// program holds the file locked, nothing is added, the user is told that the database is in
// use, and `inUse` (when given) is set.
bool AddLanguage(const QString& name, bool* inUse = nullptr);

// How a rename or delete of a language in the work database ended. Each runs as one
// transaction of its own (none may be open): the LanguageTable row and every column change,
// or nothing of them.
struct LanguageChange {
    enum Result { Done, NotFound, InUse, Failed } result = Failed;
    QString why; // the engine's message when it failed
};
// Gives the language `oldName` (its LanguageTable row, its columns and info column) the name
// `newName`. A column a table lacks is passed over.
LanguageChange RenameLanguageColumns(const QString& oldName, const QString& newName);
// Removes the language `name`: its row and its columns. NotFound when it has no row.
LanguageChange RemoveLanguageColumns(const QString& name);

// The interface text for an English key under the given (or remembered) form key.
QString GetText(const QString& key, const std::optional<QString>& formKey = std::nullopt);
QString GetItemText(const QString& key, const QString& form, const QString& language);
// The remembered form key; tests reset it.
void ResetRememberedFormKey();

} // namespace core
