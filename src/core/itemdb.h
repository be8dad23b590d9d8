#pragma once

// Item database access and the lookup of the program's own interface texts.

#include "core/globals.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace core {

// "value" with every inner double quote doubled, enclosed in double quotes.
QString QuoteText(const QString& value);
// The empty text for Null, otherwise the value as text.
QString NullToEmpty(const QVariant& value);
// True when a normal (not hidden) file of that name exists; false for "" and any failure.
bool FileExists(const QString& name);

// What opening an item database or adding a language tells the user, by its cause. The windows
// show each in a message box of its own (OpenItemDatabase, AddLanguage); code without windows
// hands the text to whoever tells the user.
enum class ItemDbNotice {
    NotFound,        // no such file
    NotValid,        // a file that is no item database
    InUse,           // another program holds the file locked (InUseText)
    PendingNotSaved, // the open transaction could not be committed before a language was added
};
using ItemDbTell = std::function<void(ItemDbNotice notice, const QString& text)>;

// Closes what `database` holds, opens `path` shared and read-write and validates the marker.
// Tells its failures through `tell` and returns false. No window.
bool OpenItemDatabase(const QString& path, DatabasePtr& database, const ItemDbTell& tell);
// The same, telling its failures in message boxes.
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

// Whether a language of this name can be added to `database` and written into: not empty, a
// column name the engine takes (the info column's name too), and no column of it coinciding
// with a key column or with another language's column, whose data it would overwrite. With no
// database (or a closed one) only the name itself is judged. AddLanguage refuses every name
// this refuses; the imports ask it before they ask or write anything.
bool LanguageNameUsable(platform::dao::Database* database, const QString& name);

// Adds a language to the work database `work`, the file `fileName`, which it closes and opens
// again around the schema change; true exactly when it created it. When another program holds
// the file locked, nothing is added, InUse is told, and `inUse` (when given) is set. Tells
// through `tell`; no window.
bool AddLanguage(DatabasePtr& work, const QString& fileName, const QString& name, const ItemDbTell& tell,
                 bool* inUse = nullptr);
// The same on the shared work database (g.WorkItemDb, g.WorkItemFileName), telling in message
// boxes; a language added sets g.DataChanged.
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
