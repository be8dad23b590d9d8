// The ASCII items file reader (the line rules: ascii_items_rules.cpp; the store that writes its
// rows: ascii_import_store.cpp). The first reading counts the lines for the progress bar; the
// second stores each record once all its lines are read. A file cut inside a record, or in the
// middle of a line, says so, and lines that belong to no record are named in one message.

#include "exchange/formats/ascii_import_store.h"
#include "exchange/formats/ascii_items_rules.h"
#include "exchange/formats/formats.h"
#include "exchange/formats/formats_common.h"

#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "platform/sys/textfile.h"

#include <functional>
#include <memory>
#include <optional>

namespace exchange {

using platform::textfile::TextFile;
using namespace detail;

namespace {

// The lines of a file one by one; `consumed` runs for every line taken.
class Lines {
public:
    Lines(TextFile& file, std::function<void(const QString&)> consumed) : file_(file), consumed_(std::move(consumed)) {}

    // The next line without its line end; false at the end of the file. Every line the writer
    // writes ends with CR LF: a last line without a line end is the rest of a file that was cut
    // short, and is not handed out (CutLine() holds it).
    bool Next(QString& line)
    {
        if (cut_ || file_.Eof())
            return false;
        line = file_.ReadLine();
        if (file_.LineEnd().isEmpty() && file_.Eof()) {
            cut_ = true;
            cutLine_ = line;
            return false;
        }
        ++number_;
        if (consumed_)
            consumed_(line);
        return true;
    }

    // The number of the line Next() gave last, counted from the file's first line.
    long long Number() const { return number_; }
    // The file ended in the middle of a line: that line, else nullptr.
    const QString* CutLine() const { return cut_ ? &cutLine_ : nullptr; }

private:
    TextFile& file_;
    std::function<void(const QString&)> consumed_;
    long long number_ = 0;
    bool cut_ = false;
    QString cutLine_;
};

void StoreRecord(Store& store, const ItemsRecord& record)
{
    switch (record.kind) {
    case ItemsRecord::FormName:
        if (store.Ticked(FormNames) && !record.text.isEmpty())
            store.FormName(record.form, record.text);
        break;
    case ItemsRecord::ScreenText:
        if (store.Ticked(ScreenTexts) && !record.text.isEmpty())
            store.ScreenText(record.form, record.reference, record.text);
        break;
    case ItemsRecord::Info:
        if (store.Ticked(InfoTexts) && (!record.text.isEmpty() || !record.info.isEmpty()))
            store.Info(record.reference, record.text, record.info);
        break;
    }
}

// The line numbers as ranges ("12, 15-17"), the first few only.
QString LineNumbers(const std::vector<long long>& numbers)
{
    constexpr int shown = 20;
    QStringList ranges;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        if (ranges.size() == shown) {
            ranges << QStringLiteral("...");
            break;
        }
        ranges << (j == i ? QString::number(numbers[i]) : QString::number(numbers[i]) + u'-' + QString::number(numbers[j]));
        i = j + 1;
    }
    return ranges.join(QStringLiteral(", "));
}

// Moves past the header line and the language line; false when either is missing.
bool FindLanguage(Lines& lines, QString& language)
{
    QString line;
    for (;;) {
        if (!lines.Next(line))
            return false;
        if (line.contains(QStringLiteral("MOVRA")) && line.contains(QStringLiteral("ITEMS ASCII")))
            break;
    }
    for (;;) {
        if (!lines.Next(line))
            return false;
        const qsizetype at = line.indexOf(QStringLiteral("LANGUAGE="));
        if (at >= 0) {
            // The character after "=" (a blank in every file written here) is skipped.
            language = line.mid(at + 10);
            return true;
        }
    }
}

struct Survey {
    long long nonEmptyLines = 0;
    bool foreignCodePage = false; // bytes the code page does not know: another code page's file
};

// The first reading: the lines that are not empty, and whether the file is in the code page.
Survey SurveyFile(const QString& path)
{
    Survey survey;
    TextFile in(path, TextFile::Input);
    Lines lines(in, [&](const QString& line) {
        if (!line.isEmpty())
            ++survey.nonEmptyLines;
    });
    QString rest;
    if (FindLanguage(lines, rest)) {
        while (lines.Next(rest)) {
        }
    }
    survey.foreignCodePage = in.Undecodable() > 0;
    in.Close();
    return survey;
}

void TellCutLine(ExchangeHost& host, const QString& path)
{
    host.Tell(Text(QStringLiteral("The file ends in the middle of a line; the record it belongs to was not imported:")) + CrLf +
                  path,
              Notice::Warning);
}

bool Ask(ExchangeHost& host, const QString& question)
{
    return host.Ask(question, Text(QStringLiteral("Language exists in the database.")));
}

} // namespace

Outcome Import(Counts& counts, ExchangeChoice& choice, Progress& progress, ExchangeHost& host)
{
    counts = Counts();
    Outcome outcome;
    const QString path = choice.FilePath;
    HostBusy busy(host);
    bool started = false;
    std::unique_ptr<Store> store;
    std::optional<platform::Error> failure;
    bool cutShort = false;
    bool cutInsideRecord = false;
    std::vector<long long> unplaced;
    try {
        const Survey survey = SurveyFile(path);

        TextFile in(path, TextFile::Input);
        long long read = 0;
        Lines lines(in, [&](const QString&) {
            if (started)
                progress.SetValue(0, BarValue(++read, survey.nonEmptyLines));
        });
        QString language;
        // Nothing can be read from it: no success is shown for it.
        if (!FindLanguage(lines, language)) {
            if (lines.CutLine())
                TellCutLine(host, path);
            else
                host.Tell(Text(QStringLiteral("The file has no ASCII items file head with a \"LANGUAGE=\" line, and nothing was imported:")) +
                              CrLf + path,
                          Notice::Warning);
            outcome.Failed = true;
            return outcome;
        }
        choice.Language = language;
        // Its texts would be stored with replacement characters in place of the letters they
        // hold, over the texts in the database.
        if (survey.foreignCodePage) {
            host.Tell(Text(QStringLiteral("The file is not in the code page")) + u' ' +
                          platform::textfile::SystemCodePage() + u' ' + Text(QStringLiteral("and was not imported:")) +
                          CrLf + path,
                      Notice::Warning);
            outcome.Failed = true;
            return outcome;
        }
        if (TrimBlanks(language).isEmpty()) {
            host.Tell(Text(QStringLiteral("The file names no language after \"LANGUAGE=\".")) + CrLf + path,
                      Notice::Warning);
            outcome.Failed = true;
            return outcome;
        }
        // Its columns would be other data's columns: the texts would overwrite keys or another
        // language. Refused before anything is asked or written.
        if (!LanguageAccepted(host, path, language)) {
            outcome.Failed = true;
            return outcome;
        }

        if (!host.AddLanguage(language)) {
            if (!Ask(host, language + u' ' + Text(QStringLiteral("exists. Dow you want to overwrite?"))))
                return outcome;
            host.ShowBusy(true);
        } else {
            const bool add =
                Ask(host, language + u' ' + Text(QStringLiteral("does not exist. Dow you want to add it to the database?")));
            host.ShowBusy(true);
            if (!add) {
                in.Close();
                host.DeleteLanguage(language);
                return outcome;
            }
        }

        progress.SetMax(0, survey.nonEmptyLines);
        progress.SetMax(1, survey.nonEmptyLines);
        progress.ShowProgress(0);
        started = true;
        store = std::make_unique<Store>(language, choice, counts, host);
        RecordReader reader([&](const ItemsRecord& record) { StoreRecord(*store, record); });
        QString line;
        while (lines.Next(line))
            reader.Line(line, lines.Number());
        reader.End(lines.CutLine());
        cutInsideRecord = reader.EndsInsideARecord();
        unplaced = reader.Unplaced();
        cutShort = lines.CutLine() != nullptr;
        in.Close();
    } catch (const platform::Error& e) {
        // What was stored before the file failed stays in the open transaction.
        outcome.Failed = true;
        failure = e;
    }
    if (started)
        progress.HideProgress();
    // A line cut short is inside a record too.
    if (cutShort)
        TellCutLine(host, path);
    else if (cutInsideRecord)
        host.Tell(Text(QStringLiteral("The file ends inside a record, which was not imported:")) + CrLf + path,
                  Notice::Warning);
    if (!unplaced.empty())
        host.Tell(Text(QStringLiteral("Lines that belong to no record were not imported:")) + u' ' + LineNumbers(unplaced) +
                      CrLf + path,
                  Notice::Warning);
    if (failure)
        TellReadFailure(host, path, *failure);
    if (store && store->Unstored() > 0) {
        outcome.Unstored = store->Unstored();
        QString text = Text(QStringLiteral("Rows that could not be written to the database:")) + NumberText(outcome.Unstored);
        if (!store->LastFailure().isEmpty())
            text += CrLf + store->LastFailure();
        host.Tell(text, Notice::Failure);
    }
    return outcome;
}

} // namespace exchange
