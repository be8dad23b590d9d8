// The two steps of the database import and the row tables they fill.

#include "exchange/formats/dbimport.h"
#include "exchange/formats/formats_common.h"

#include "core/errors.h"
#include "core/itemdb.h"
#include "platform/error.h"

namespace exchange {

// --- ImportTable -----------------------------------------------------------------------------

void ImportTable::Reset(int fields)
{
    // The placeholder row: Redim with a single row leaves every field empty, so Count reports 0
    // for it.
    Redim(fields, 1);
}

void ImportTable::Redim(int fields, int rows)
{
    // Both sizes are clamped to at least 1, so Redim(3, 0) still gives 3 fields, 1 row and 3 empty
    // cells; assign drops every earlier text.
    fields_ = std::max(1, fields);
    rows_ = std::max(1, rows);
    cells_.assign(static_cast<size_t>(fields_) * static_cast<size_t>(rows_), QString());
}

void ImportTable::Cut(int rows)
{
    // Cut can only shrink the table: rows must lie in 1..rows_. Because cells are stored row by
    // row, resizing keeps exactly the first rows with their texts.
    if (rows < 1 || rows > rows_)
        throw platform::Error(core::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    rows_ = rows;
    cells_.resize(static_cast<size_t>(fields_) * static_cast<size_t>(rows_));
    cells_.shrink_to_fit();
}

size_t ImportTable::Position(int field, int row) const
{
    if (field < 1 || field > fields_ || row < 1 || row > rows_)
        throw platform::Error(core::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    // Row-major index: with 3 fields, field 2 of row 3 is (3 - 1) * 3 + (2 - 1) = 7.
    return static_cast<size_t>(row - 1) * static_cast<size_t>(fields_) + static_cast<size_t>(field - 1);
}

const QString& ImportTable::operator()(int field, int row) const
{
    return cells_[Position(field, row)];
}

QString& ImportTable::operator()(int field, int row)
{
    return cells_[Position(field, row)];
}

int ImportTable::Count() const
{
    // cells_[1] is field 2 of row 1. A lone row with that field empty, or a lone row in a
    // one-field table, is taken as the placeholder and counts 0.
    if (rows_ == 1 && (fields_ < 2 || cells_[1].isEmpty()))
        return 0;
    return rows_;
}

// --- ImportDb --------------------------------------------------------------------------------

namespace {

// After the writing: how many rows could not be written, and why (the last failure).
void ReportUnwritten(ExchangeHost& host, const Unwritten& unwritten)
{
    // Nothing is told when every row was written.
    if (unwritten.rows <= 0)
        return;
    QString text = core::GetText(QStringLiteral("Rows that could not be written to the database:"), OptionsFormKey) +
                   " " + QString::number(unwritten.rows);
    if (!unwritten.message.isEmpty())
        text += detail::CrLf + unwritten.message;
    host.Tell(text, Notice::Failure);
}

} // namespace

void ImportDb(bool step, ImportTable& importItems, ImportTable& importForms, ImportTable& importInfos,
              const ExchangeChoice& choice, Progress& progress, ImportResults& results, ExchangeHost& host)
{
    const QString& language = choice.Language;
    const bool items = choice.Kinds[ScreenTexts];
    const bool forms = choice.Kinds[FormNames];
    const bool infos = choice.Kinds[InfoTexts];

    // A language whose columns would be other data's columns is neither previewed nor written.
    if (!detail::LanguageAccepted(host, choice.FilePath, language)) {
        // On a rejected language the preview clears all three tables and disables the write step;
        // the write step itself just returns and writes nothing.
        if (!step) {
            importItems.Reset(3);
            importForms.Reset(2);
            importInfos.Reset(3);
            results.ShowResults(0, 0, 0);
            results.EnableImport(false);
        }
        return;
    }

    if (!step) {
        // Every table is reset first, so a kind left unticked counts 0 rather than keeping rows
        // from an earlier preview.
        importItems.Reset(3);
        importForms.Reset(2);
        importInfos.Reset(3);
        if (items)
            ReadItems(language, importItems, choice, progress, host);
        if (forms)
            ReadForms(language, importForms, choice, progress, host);
        if (infos)
            ReadInfos(language, importInfos, choice, progress, host);
        const int itemCount = importItems.Count();
        const int formCount = importForms.Count();
        const int infoCount = importInfos.Count();
        results.ShowResults(itemCount, formCount, infoCount);
        // The write step is enabled only when a ticked kind has at least one selected row.
        results.EnableImport((items && itemCount > 0) || (forms && formCount > 0) || (infos && infoCount > 0));
        return;
    }

    // Commits what is pending, reopens the work database and begins the transaction the rows
    // are written into; they are written whether the language was new or there already.
    host.AddLanguage(language);
    Unwritten unwritten;
    // Each writer adds its failed rows to the same Unwritten, so the single message after all
    // three gives their total and the last reason.
    if (items && importItems.Count() > 0)
        WriteItems(language, importItems, progress, unwritten, host);
    if (forms && importForms.Count() > 0)
        WriteForms(language, importForms, progress, unwritten, host);
    if (infos && importInfos.Count() > 0)
        WriteInfos(language, importInfos, progress, unwritten, host);
    ReportUnwritten(host, unwritten);
}

} // namespace exchange
