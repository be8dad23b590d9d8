// The readers of the database import's preview: each walks one table of the source database
// once and compares every row that has a key and a text with the work database at once.

#include "core/errors.h"
#include "exchange/formats/dbimport.h"
#include "exchange/formats/formats_common.h"

#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "platform/error.h"

#include <QStringBuilder>

#include <functional>

namespace exchange {

namespace {

using core::QuoteText;
const QString& FormKey = OptionsFormKey;

// The texts of one row: the key fields and the text or texts in the language.
struct SourceRow {
    QString reference, form, text, info;
};

struct Kind {
    int fields;
    QString table;
    QString sourceQuery;
    bool twoTexts; // info texts: a title and an info text
    // Reads a source row; false when it is skipped.
    std::function<bool(platform::dao::Recordset&, const QString& language, SourceRow&)> read;
    // The work query of a row; `withLanguage` false when the work table lacks the language.
    std::function<QString(const SourceRow&, const QString& language, bool withLanguage)> workQuery;
    // Stores a selected row as row `c` of the table.
    std::function<void(ImportTable&, int c, const SourceRow&)> store;
};

bool HasColumn(ExchangeHost& host, const QString& table, const QString& column)
{
    return detail::WorkDatabase(host).TableDefs(table).Fields().Names().contains(column, Qt::CaseInsensitive);
}

// A failure while reading ends the reader; the kind then counts 0, and the user is told why
// rather than shown a count of 0 as if nothing were to be imported.
void ReportReadFailure(ExchangeHost& host, const QString& description)
{
    host.Tell(core::GetText(QStringLiteral("The rows could not be read:"), FormKey) + detail::CrLf + description,
              Notice::Failure);
}

void Read(const Kind& kind, const QString& language, ImportTable& table, const ExchangeChoice& choice,
          Progress& progress, ExchangeHost& host)
{
    table.Reset(kind.fields);
    const QString readText = core::GetText(QStringLiteral("Read:"), FormKey) + " ";
    const QString foundText = core::GetText(QStringLiteral("Found:"), FormKey) + " ";
    const QString ofText = " " + core::GetText(QStringLiteral("of"), FormKey) + " ";

    core::DatabasePtr source;
    if (!host.OpenItemDatabase(choice.FilePath, source))
        return;

    const int option = choice.Option;
    int c = 0;
    bool shown = false;
    std::unique_ptr<platform::dao::Recordset> rs;
    bool readingWork = false; // a failure then is the work database's, not the source's
    try {
        // The preview writes nothing, so each file is read in one read transaction from the
        // first read to the last: every row's look-up still queries the work database, as it
        // stands at the preview's start, without locking and checking the file once a row.
        platform::dao::ReadTransaction sourceRead(*source);
        platform::dao::ReadTransaction workRead(detail::WorkDatabase(host));
        // A language the work database lacks: its texts there count as empty, so every source
        // row is absent or has an empty destination text.
        const bool workHas = HasColumn(host, kind.table, language) &&
                             (!kind.twoTexts || HasColumn(host, kind.table, language + QStringLiteral("Info")));
        rs = source->OpenRecordset(kind.sourceQuery);
        if (!rs->Bof()) {
            rs->MoveLast();
            rs->MoveFirst();
            const int n = rs->RecordCount();
            table.Redim(kind.fields, n);
            progress.SetMax(0, n);
            progress.SetMax(1, n);
            progress.ShowProgress(-1);
            shown = true;
            const QString ofTotal = ofText + QString::number(n);
            int read = 0;
            SourceRow row;
            while (!rs->Eof()) {
                if (kind.read(*rs, language, row)) {
                    readingWork = true;
                    auto work = detail::Open(host, kind.workQuery(row, language, workHas));
                    bool add = false;
                    if (work->Bof()) {
                        add = option == 2 || option == 3;
                    } else if (option == 0 || option == 1 || option == 3) {
                        QString text, info;
                        if (workHas) {
                            work->MoveFirst();
                            text = work->Text(language);
                            if (kind.twoTexts)
                                info = work->Text(language + QStringLiteral("Info"));
                        }
                        if (option == 0)
                            add = text.isEmpty() || (kind.twoTexts && info.isEmpty());
                        else
                            add = row.text != text || (kind.twoTexts && row.info != info);
                    }
                    work->Close();
                    readingWork = false;
                    if (add) {
                        ++c;
                        kind.store(table, c, row);
                        progress.SetValue(1, c);
                        progress.SetLabel(1, detail::ProgressText(foundText, c, ofTotal));
                    }
                }
                rs->MoveNext();
                ++read;
                progress.SetValue(0, read);
                progress.SetLabel(0, detail::ProgressText(readText, read, ofTotal));
            }
        }
        rs->Close();
    } catch (const platform::Error& e) {
        c = 0;
        if (rs)
            platform::resume([&] { rs->Close(); });
        if (shown)
            progress.HideProgress();
        shown = false;
        // A file another program holds locked is in use, and named as such.
        if (e.Number() == platform::dao::errLocked)
            host.Tell(core::InUseText(readingWork ? detail::WorkDatabase(host).Name() : choice.FilePath), Notice::Warning);
        else
            ReportReadFailure(host, e.Description());
    }
    platform::resume([&] { source->Close(); });
    if (c > 0)
        table.Cut(c);
    else
        table.Reset(kind.fields);
    progress.HideProgress();
}

const Kind& ItemKind()
{
    static const Kind kind{
        3,
        QStringLiteral("ItemTable"),
        QStringLiteral("select * from ItemTable order by Reference"),
        false,
        [](platform::dao::Recordset& rs, const QString& language, SourceRow& row) {
            row.reference = rs.Text(QStringLiteral("Reference"));
            if (row.reference.isEmpty())
                return false;
            row.form = rs.Text(QStringLiteral("Forms"));
            row.text = rs.Text(language);
            return !row.text.isEmpty();
        },
        [](const SourceRow& row, const QString& language, bool withLanguage) {
            // A query a row, 100,000 of them in a large preview: the builder makes it in one piece.
            const QStringView comma = withLanguage ? QStringView(u",") : QStringView();
            const QStringView column = withLanguage ? QStringView(language) : QStringView();
            return QString(u"select Forms,Reference,English" % comma % column % u" from ItemTable where Forms = " %
                           QuoteText(row.form) % u" and Reference = " % QuoteText(row.reference) % u" order by Reference");
        },
        [](ImportTable& table, int c, const SourceRow& row) {
            table(1, c) = row.reference;
            table(2, c) = row.form;
            table(3, c) = row.text;
        },
    };
    return kind;
}

const Kind& FormKind()
{
    static const Kind kind{
        2,
        QStringLiteral("FormTable"),
        QStringLiteral("Select * from FormTable order by Forms"),
        false,
        [](platform::dao::Recordset& rs, const QString& language, SourceRow& row) {
            row.form = rs.Text(QStringLiteral("Forms"));
            row.text = rs.Text(language);
            return !row.text.isEmpty();
        },
        [](const SourceRow& row, const QString&, bool) {
            return QString(u"select * from FormTable where Forms = " % QuoteText(row.form) % u" order by Forms");
        },
        [](ImportTable& table, int c, const SourceRow& row) {
            table(1, c) = row.form;
            table(2, c) = row.text;
        },
    };
    return kind;
}

const Kind& InfoKind()
{
    static const Kind kind{
        3,
        QStringLiteral("InfoTable"),
        QStringLiteral("Select * from InfoTable order by Reference"),
        true,
        [](platform::dao::Recordset& rs, const QString& language, SourceRow& row) {
            row.reference = rs.Text(QStringLiteral("Reference"));
            row.text = rs.Text(language);
            row.info = rs.Text(language + QStringLiteral("Info"));
            return !row.text.isEmpty();
        },
        [](const SourceRow& row, const QString&, bool) {
            return QString(u"select * from InfoTable where Reference = " % QuoteText(row.reference) % u" order by Reference");
        },
        [](ImportTable& table, int c, const SourceRow& row) {
            table(1, c) = row.reference;
            table(2, c) = row.text;
            table(3, c) = row.info;
        },
    };
    return kind;
}

} // namespace

void ReadItems(const QString& language, ImportTable& importItems, const ExchangeChoice& choice, Progress& progress,
               ExchangeHost& host)
{
    Read(ItemKind(), language, importItems, choice, progress, host);
}

void ReadForms(const QString& language, ImportTable& importForms, const ExchangeChoice& choice, Progress& progress,
               ExchangeHost& host)
{
    Read(FormKind(), language, importForms, choice, progress, host);
}

void ReadInfos(const QString& language, ImportTable& importInfos, const ExchangeChoice& choice, Progress& progress,
               ExchangeHost& host)
{
    Read(InfoKind(), language, importInfos, choice, progress, host);
}

} // namespace exchange
