// The ASCII items file import's store: each record the readers find is written into the
// open transaction of the work database by the way the chosen option gives.

#include "exchange/formats/ascii_import_store.h"
#include "exchange/formats/formats_common.h"

#include "core/itemdb.h"
#include "platform/dao/dao.h"

#include <QStringBuilder>

namespace exchange::detail {

using core::NullToEmpty;
using core::QuoteText;

// Option 0 fills existing rows, 1 overwrites existing rows, 2 adds only missing rows, and 3
// overwrites or adds; any other option stores nothing.
Store::WayOfStoring Store::Way(bool exists) const
{
    switch (choice_.Option) {
    case 0:
        return exists ? Fill : Nothing;
    case 1:
        return exists ? Overwrite : Nothing;
    case 2:
        return exists ? Nothing : Add;
    case 3:
        return exists ? Overwrite : Add;
    default:
        return Nothing;
    }
}

// Each stored record raises the given count by one and tells the host that the data changed.
void Store::Stored(int& count)
{
    ++count;
    host_.DataChanged();
}

void Store::StoreText(const QString& table, const QString& query, int& count, const Values& keys, const QString& text)
{
    // A failure inside this block is left to unwritten_, whose row count and message Unstored and
    // LastFailure report.
    unwritten_.Attempt([&] {
        auto rs = Open(host_, query);
        // The row exists when the key query found one, that is when the recordset is not at Bof.
        const bool exists = !rs->Bof();
        RowWrite write{table, false, keys, {{language_, text}}};
        bool writes = false;
        switch (Way(exists)) {
        case Fill:
            rs->MoveFirst();
            // Fill writes only when the row's column for the chosen language is null or empty.
            writes = NullToEmpty(rs->Value(language_)).isEmpty();
            break;
        case Overwrite:
            writes = true;
            break;
        case Add:
            write.add = true;
            // A new row also needs its key columns, so they go ahead of the text; a screen text
            // then writes Forms, Reference and the language column.
            write.values.insert(write.values.begin(), keys.begin(), keys.end());
            writes = true;
            break;
        case Nothing:
            break;
        }
        if (writes) {
            WriteImportedRow(*rs, write, host_);
            Stored(count);
        }
        // The recordset is closed whether or not anything was written.
        rs->Close();
    });
}

void Store::FormName(const QString& form, const QString& text)
{
    StoreText(QStringLiteral("FormTable"), QString(u"select * from FormTable where Forms = " % QuoteText(form)),
              counts_.Forms, {{QStringLiteral("Forms"), form}}, text);
}

void Store::ScreenText(const QString& form, const QString& reference, const QString& text)
{
    // A screen text is found by its form and its reference together and is counted among the
    // items.
    StoreText(QStringLiteral("ItemTable"),
              QString(u"select * from ItemTable where Forms = " % QuoteText(form) % u" and Reference = " % QuoteText(reference)),
              counts_.Items, {{QStringLiteral("Forms"), form}, {QStringLiteral("Reference"), reference}}, text);
}

void Store::Info(const QString& reference, const QString& title, const QString& info)
{
    // The info text goes in the language's name followed by "Info"; the title goes in the
    // language's own column.
    const QString infoColumn = language_ + QStringLiteral("Info");
    unwritten_.Attempt([&] {
        auto rs = Open(host_, QString(u"select * from InfoTable where Reference = " % QuoteText(reference)));
        const bool exists = !rs->Bof();
        RowWrite write{QStringLiteral("InfoTable"), false, {{QStringLiteral("Reference"), reference}}, {}};
        switch (Way(exists)) {
        case Fill: {
            rs->MoveFirst();
            // Fill decides title and info one by one, each only when given and its column is
            // empty.
            if (!title.isEmpty() && NullToEmpty(rs->Value(language_)).isEmpty())
                write.values.emplace_back(language_, title);
            if (!info.isEmpty() && NullToEmpty(rs->Value(infoColumn)).isEmpty())
                write.values.emplace_back(infoColumn, info);
            break;
        }
        case Overwrite:
            if (!title.isEmpty())
                write.values.emplace_back(language_, title);
            if (!info.isEmpty())
                write.values.emplace_back(infoColumn, info);
            break;
        case Add:
            write.add = true;
            // A new row gets both columns, even when the title or the info is empty.
            write.values = {{QStringLiteral("Reference"), reference}, {language_, title}, {infoColumn, info}};
            break;
        case Nothing:
            break;
        }
        // Overwriting counts the record also when neither text is stored.
        if (!write.values.empty())
            WriteImportedRow(*rs, write, host_);
        // With Fill and both columns already filled, nothing is written and nothing is counted.
        if (!write.values.empty() || Way(exists) == Overwrite)
            Stored(counts_.Infos);
        rs->Close();
    });
}

} // namespace exchange::detail
