// The ASCII items file import's store: each record the readers find is written into the
// open transaction of the work database by the way the chosen option gives.

#include "exchange/formats/ascii_import_store.h"
#include "exchange/formats/formats_common.h"

#include "core/itemdb.h"
#include "platform/dao/dao.h"

namespace exchange::detail {

using core::NullToEmpty;
using core::QuoteText;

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

void Store::Stored(int& count)
{
    ++count;
    host_.DataChanged();
}

template <class F>
void Store::Write(F&& store)
{
    if (locked_) {
        ++unstored_;
        return;
    }
    try {
        store();
    } catch (const platform::Error& e) {
        ++unstored_;
        failure_ = e.Description();
        locked_ = e.Number() == platform::dao::errLocked;
    }
}

template <class Keys>
void Store::StoreText(const QString& query, int& count, Keys keys, const QString& text)
{
    Write([&] {
        auto rs = Open(host_, query);
        const bool exists = !rs->Bof();
        switch (Way(exists)) {
        case Fill:
            rs->MoveFirst();
            if (NullToEmpty(rs->Value(language_)).isEmpty()) {
                rs->Edit();
                rs->SetValue(language_, text);
                rs->Update();
                Stored(count);
            }
            break;
        case Overwrite:
            rs->MoveFirst();
            rs->Edit();
            rs->SetValue(language_, text);
            rs->Update();
            Stored(count);
            break;
        case Add:
            rs->AddNew();
            keys(*rs);
            rs->SetValue(language_, text);
            rs->Update();
            Stored(count);
            break;
        case Nothing:
            break;
        }
        rs->Close();
    });
}

void Store::FormName(const QString& form, const QString& text)
{
    StoreText(QStringLiteral("select * from FormTable where Forms = ") + QuoteText(form), counts_.Forms,
         [&](platform::dao::Recordset& rs) { rs.SetValue(QStringLiteral("Forms"), form); }, text);
}

void Store::ScreenText(const QString& form, const QString& reference, const QString& text)
{
    StoreText(QStringLiteral("select * from ItemTable where Forms = ") + QuoteText(form) + QStringLiteral(" and Reference = ") +
             QuoteText(reference),
         counts_.Items,
         [&](platform::dao::Recordset& rs) {
             rs.SetValue(QStringLiteral("Forms"), form);
             rs.SetValue(QStringLiteral("Reference"), reference);
         },
         text);
}

void Store::Info(const QString& reference, const QString& title, const QString& info)
{
    const QString infoColumn = language_ + QStringLiteral("Info");
    Write([&] {
        auto rs = Open(host_, QStringLiteral("select * from InfoTable where Reference = ") + QuoteText(reference));
        const bool exists = !rs->Bof();
        switch (Way(exists)) {
        case Fill: {
            rs->MoveFirst();
            const bool titleEmpty = NullToEmpty(rs->Value(language_)).isEmpty();
            const bool infoEmpty = NullToEmpty(rs->Value(infoColumn)).isEmpty();
            const bool storeTitle = titleEmpty && !title.isEmpty();
            const bool storeInfo = infoEmpty && !info.isEmpty();
            if (storeTitle || storeInfo) {
                rs->Edit();
                if (storeTitle)
                    rs->SetValue(language_, title);
                if (storeInfo)
                    rs->SetValue(infoColumn, info);
                rs->Update();
                Stored(counts_.Infos);
            }
            break;
        }
        case Overwrite:
            rs->MoveFirst();
            rs->Edit();
            if (!title.isEmpty())
                rs->SetValue(language_, title);
            if (!info.isEmpty())
                rs->SetValue(infoColumn, info);
            rs->Update();
            Stored(counts_.Infos);
            break;
        case Add:
            rs->AddNew();
            rs->SetValue(QStringLiteral("Reference"), reference);
            rs->SetValue(language_, title);
            rs->SetValue(infoColumn, info);
            rs->Update();
            Stored(counts_.Infos);
            break;
        case Nothing:
            break;
        }
        rs->Close();
    });
}

} // namespace exchange::detail
