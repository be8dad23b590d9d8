#pragma once

// Inside the ASCII items file import: the store that writes what the readers find into the
// open transaction of the work database. Shared by ascii_import_read.cpp and
// ascii_import_store.cpp only.

#include "exchange/formats/exchange_choice.h"
#include "exchange/formats/exchange_host.h"
#include "exchange/formats/unwritten.h"

#include "platform/dao/dao.h"

#include <QString>

namespace exchange::detail {

// Stores what the file holds, as the option says, counting what was stored and what failed.
class Store {
public:
    Store(const QString& language, const ExchangeChoice& choice, Counts& counts, ExchangeHost& host)
        : language_(language), choice_(choice), counts_(counts), host_(host)
    {
    }

    bool Ticked(Kind kind) const { return choice_.Kinds[kind]; }

    void FormName(const QString& form, const QString& text);
    void ScreenText(const QString& form, const QString& reference, const QString& text);
    void Info(const QString& reference, const QString& title, const QString& info);

    int Unstored() const { return unwritten_.rows; }
    const QString& LastFailure() const { return unwritten_.message; }

private:
    enum WayOfStoring { Nothing, Fill, Overwrite, Add };

    WayOfStoring Way(bool exists) const;
    void Stored(int& count);

    using Values = platform::dao::LostWrite::Values;
    // A form name or a screen text: `keys` are the key columns of the row.
    void StoreText(const QString& table, const QString& query, int& count, const Values& keys, const QString& text);

    const QString& language_;
    const ExchangeChoice& choice_;
    Counts& counts_;
    ExchangeHost& host_;
    Unwritten unwritten_;
};

} // namespace exchange::detail
