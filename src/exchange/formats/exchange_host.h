#pragma once

// What the file formats and the database import ask of the program around them, so that they
// show nothing themselves and read no shared state: the work database, adding a language to it
// and opening a source database, the messages and questions for the user, the busy pointer,
// the note that the work database changed, and the main window's source language and language
// delete. The import/export dialog implements it on the real message boxes, the pointer and the
// program's state; tests record the calls.

#include <QString>

#include <memory>

namespace platform::dao {
class Database;
}

namespace exchange {

// How grave a message is: a warning (the exclamation icon) or a failure (the critical one).
enum class Notice { Warning, Failure };

class ExchangeHost {
public:
    virtual ~ExchangeHost() = default;
    // The work database as it is open now (adding a language reopens it); nullptr when none is.
    virtual platform::dao::Database* WorkDatabase() = 0;
    // Adds the language to the work database (core::AddLanguage), which reopens it: commits
    // what is pending, and begins the transaction again. True exactly when it created the
    // language; what went wrong has been told to the user.
    virtual bool AddLanguage(const QString& language) = 0;
    // Opens the item database `path` into `database` to read from (core::OpenItemDatabase);
    // false when it is not found, no item database or in use, which has been told to the user.
    virtual bool OpenItemDatabase(const QString& path, std::shared_ptr<platform::dao::Database>& database) = 0;
    // A message with an O.K. button, under the normal pointer; the pointer shown before comes
    // back after it.
    virtual void Tell(const QString& text, Notice notice) = 0;
    // An OK/Cancel question with its title, under the normal pointer, which stays normal
    // after it; true for OK.
    virtual bool Ask(const QString& question, const QString& title) = 0;
    // The busy pointer while true, the normal pointer after.
    virtual void ShowBusy(bool busy) = 0;
    // Rows were stored into the work database's open transaction.
    virtual void DataChanged() = 0;
    // The text of the main window's source-language selector; "" without a main window.
    virtual QString SourceLanguage() const = 0;
    // The main window's language delete; nothing without a main window.
    virtual void DeleteLanguage(const QString& language) = 0;
};

} // namespace exchange
