// The lookup of the program's own interface texts, which registers every text it does not
// hold yet, so that the program's database collects what the program shows.

#include "core/itemdb.h"

#include "core/errors.h"

namespace core {

using platform::resume;

namespace {

// Holds the form key from the last GetText call that passed one. Later calls without a key reuse
// it, so the order of calls decides which form a text belongs to.
QString rememberedFormKey;

// Drops the previous recordset before opening the new one, and throws while the program database
// is not open.
platform::dao::Recordset& Open(const QString& source)
{
    g.ItemRecordset.reset();
    if (!g.ProgramItemDb)
        throw err::ObjectNotSetError();
    g.ItemRecordset = g.ProgramItemDb->OpenRecordset(source);
    return *g.ItemRecordset;
}

platform::dao::Recordset& Current()
{
    if (!g.ItemRecordset)
        throw err::ObjectNotSetError();
    return *g.ItemRecordset;
}

} // namespace

void ResetRememberedFormKey()
{
    rememberedFormKey.clear();
}

// A key that is passed is remembered for later calls. While none has ever been passed, or after
// ResetRememberedFormKey, the result is empty and nothing is looked up or registered.
QString GetText(const QString& key, const std::optional<QString>& formKey)
{
    if (formKey)
        rememberedFormKey = *formKey;
    if (rememberedFormKey.isEmpty())
        return QString();
    return GetItemText(key, rememberedFormKey, g.Language);
}

QString GetItemText(const QString& key, const QString& form, const QString& language)
{
    QString result = key;
    const QString column = language.isEmpty() ? g.Language : language;

    resume([&] { Open("select * from FormTable where Forms = " + QuoteText(form)); });
    bool formMissing = true;
    resume([&] { formMissing = Current().Bof(); });
    // Bof on a fresh query means no row was returned: a form not yet listed is added with its own
    // name as the English text.
    if (formMissing) {
        resume([&] {
            auto& rs = Current();
            rs.AddNew();
            rs.SetValue(QStringLiteral("Forms"), form);
            rs.SetValue(QStringLiteral("English"), form);
            rs.Update();
        });
    }
    resume([&] { Current().Close(); });

    resume([&] {
        Open("select * from ItemTable where Forms = " + QuoteText(form) + " and Reference = " + QuoteText(key));
    });
    bool found = true;
    resume([&] { found = !Current().Bof(); });
    if (found) {
        resume([&] { Current().MoveFirst(); });
        // A missing interface-language column keeps the key, which is not empty.
        resume([&] { result = NullToEmpty(Current().Value(column)); });
        // An empty text in the interface language falls back to the alternative language, then to
        // the key itself.
        if (result.isEmpty())
            resume([&] { result = NullToEmpty(Current().Value(g.AlternativeLanguage)); });
        if (result.isEmpty())
            result = key;
        resume([&] { Current().Close(); });
    } else {
        // An unknown key is registered under this form with the key as its English text, and the
        // key is returned.
        result = key;
        resume([&] {
            auto& rs = Open(QStringLiteral("ItemTable"));
            rs.AddNew();
            rs.SetValue(QStringLiteral("Forms"), form);
            rs.SetValue(QStringLiteral("Reference"), key);
            rs.SetValue(QStringLiteral("English"), key);
            rs.Update();
            rs.Close();
        });
    }
    // Released so that no recordset stays open between lookups.
    g.ItemRecordset.reset();
    return result;
}

} // namespace core
