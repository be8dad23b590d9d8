// The three CSV exports: screen texts, form names and info texts of the main window's
// source language beside the chosen one, gathered first into a table and written in one
// pass, so that an export that finds nothing never touches the file.

#include "exchange/formats/formats.h"
#include "exchange/formats/formats_common.h"

#include "core/itemdb.h"

#include <initializer_list>
#include <vector>

namespace exchange {

using core::QuoteText;
using namespace detail;

namespace {

enum class Format { Text, Form, Info };

bool NeedsQuotes(Format format, QStringView cell)
{
    // A line feed forces quotes in the text and info formats only.
    const bool lineFeeds = format != Format::Form;
    for (const QChar c : cell) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u';' || (u == u'\n' && lineFeeds))
            return true;
    }
    return false;
}

// A cell and the separator after it. Inner double quotes stay as they are.
// Appends one cell to its line: written straight into the line, a line a row.
void AppendCell(QString& line, Format format, QStringView cell, bool last)
{
    const bool quoted = NeedsQuotes(format, cell);
    if (quoted)
        line += u'"';
    line += cell;
    if (quoted)
        line += u'"';
    switch (format) {
    case Format::Text:
        line += quoted ? QStringLiteral("; ") : QStringLiteral(";");
        break;
    case Format::Form:
        if (!last)
            line += QStringLiteral(" ;");
        break;
    case Format::Info:
        line += u';';
        break;
    }
}

QString Row(Format format, std::initializer_list<QStringView> cells)
{
    QString line;
    qsizetype size = 0;
    for (const QStringView cell : cells)
        size += cell.size() + 4;
    line.reserve(size);
    qsizetype left = qsizetype(cells.size());
    for (const QStringView cell : cells)
        AppendCell(line, format, cell, --left == 0);
    return line;
}

// What the three writers share: the progress texts, both bars, the table and the file.
class CsvWriter {
public:
    CsvWriter(Format format, const ExchangeChoice& choice, Progress& progress, ExchangeHost& host)
        : format_(format), choice_(choice), progress_(progress), host_(host)
    {
        read_ = Text(QStringLiteral("Read:")) + u' ';
        found_ = Text(QStringLiteral("Found:")) + u' ';
        of_ = u' ' + Text(QStringLiteral("of")) + u' ';
        source_ = host.SourceLanguage();
        destination_ = choice.Language;
    }

    ExchangeHost& Host() const { return host_; }
    const QString& Source() const { return source_; }
    const QString& Destination() const { return destination_; }
    int Option() const { return choice_.Option; }

    // Sizes the table for the rows counted and shows both bars.
    void Start(int total)
    {
        total_ = total;
        ofTotal_ = of_ + QString::number(total_);
        // The walk can find more rows than the count (form keys that differ only in case
        // each match the other's rows): the table then grows beyond this size.
        table_.reserve(static_cast<std::size_t>(total));
        progress_.SetMax(0, total_);
        progress_.SetMax(1, total_);
        progress_.ShowProgress(-1);
    }

    void Read()
    {
        ++readCount_;
        progress_.SetValue(0, BarValue(readCount_, total_));
        progress_.SetLabel(0, ProgressText(read_, readCount_, ofTotal_));
    }

    // The row's line is made at once: the table holds one string a row until it is written.
    void Found(std::initializer_list<QStringView> cells)
    {
        ++foundCount_;
        progress_.SetValue(1, BarValue(foundCount_, total_));
        progress_.SetLabel(1, ProgressText(found_, foundCount_, ofTotal_));
        table_.push_back(Row(format_, cells));
    }

    void MessageLoop() { ExportMessageLoop(progress_); }

    int Count() const { return static_cast<int>(table_.size()); }

    // Writes the head and the table; nothing at all when nothing was found.
    long long WriteFile(const QString& file, const QString& head1, const QString& head5)
    {
        if (table_.empty())
            return 0;
        OutputFile out(file);
        out.Write(head1);
        out.Write(QString());
        out.Write(QStringLiteral("*** DO NOT EDIT THE HEADLINES AND THE COLUMNS FORM AND REFERENCE ***"));
        out.Write(QString());
        out.Write(head5);
        for (const QString& line : table_)
            out.Write(line);
        return out.Close();
    }

private:
    Format format_;
    const ExchangeChoice& choice_;
    Progress& progress_;
    ExchangeHost& host_;
    QString read_, found_, of_, ofTotal_;
    QString source_, destination_;
    int total_ = 0;
    long long readCount_ = 0;
    long long foundCount_ = 0;
    std::vector<QString> table_; // the lines of the rows found
};

// Runs one writer's walk and file, with the failures and the end every writer shares.
template <class Walk>
Outcome Run(Format format, int& count, const QString& file, const ExchangeChoice& choice, Progress& progress,
            ExchangeHost& host, Walk walk)
{
    count = 0;
    Outcome outcome;
    try {
        CsvWriter writer(format, choice, progress, host);
        outcome.Unmappable = walk(writer);
        count = writer.Count();
    } catch (const Abandon&) {
        outcome.Abandoned = true;
        return outcome;
    } catch (const platform::Error& e) {
        count = 0;
        outcome.Failed = true;
        progress.HideProgress();
        TellWriteFailure(host, file, e);
        return outcome;
    }
    progress.HideProgress();
    if (outcome.Unmappable > 0)
        TellUnmappable(host, file, outcome.Unmappable);
    return outcome;
}

} // namespace

Outcome ExportCSV(int& count, const QString& file, const ExchangeChoice& choice, Progress& progress,
                  ExchangeHost& host)
{
    return Run(Format::Text, count, file, choice, progress, host, [&](CsvWriter& w) {
        w.Start(CountRows(w.Host(), QStringLiteral("select Reference from ItemTable")));
        auto forms = Open(w.Host(), QStringLiteral("select * from FormTable order by Forms"));
        if (!forms->Bof()) {
            forms->MoveFirst();
            while (!forms->Eof()) {
                const QString form = forms->Text(QStringLiteral("Forms"));
                auto rs = Open(w.Host(), QStringLiteral("select * from ItemTable where Forms = ") + QuoteText(form) +
                               QStringLiteral(" order by Reference"));
                if (!rs->Bof()) {
                    rs->MoveFirst();
                    while (!rs->Eof()) {
                        const QString reference = rs->Text(QStringLiteral("Reference"));
                        if (!reference.isEmpty()) {
                            w.Read();
                            const QString source = rs->Text(w.Source());
                            if (!source.isEmpty() && source != QStringLiteral(".")) {
                                const QString destination = rs->Text(w.Destination());
                                if (Admits(w.Option(), destination.isEmpty()))
                                    w.Found({form, reference, source, destination});
                            }
                        }
                        rs->MoveNext();
                        w.MessageLoop();
                    }
                }
                rs->Close();
                forms->MoveNext();
                w.MessageLoop();
            }
        }
        forms->Close();
        return w.WriteFile(file, QStringLiteral("ZAV MOVRA ITEMS TEXT Format 3.2"),
                           QStringLiteral("FORM; REFERENCE; ") + w.Source() + QStringLiteral("; ") + w.Destination());
    });
}

Outcome ExportCSVForm(int& count, const QString& file, const ExchangeChoice& choice, Progress& progress,
                      ExchangeHost& host)
{
    return Run(Format::Form, count, file, choice, progress, host, [&](CsvWriter& w) {
        const QString query = QStringLiteral("select * from FormTable order by Forms");
        w.Start(CountRows(w.Host(), query));
        auto rs = Open(w.Host(), query);
        if (!rs->Bof()) {
            rs->MoveFirst();
            while (!rs->Eof()) {
                const QString form = rs->Text(QStringLiteral("Forms"));
                const QString source = rs->Text(w.Source());
                const QString destination = rs->Text(w.Destination());
                w.Read();
                if (Admits(w.Option(), destination.isEmpty()))
                    w.Found({form, source, destination});
                rs->MoveNext();
                w.MessageLoop();
            }
        }
        rs->Close();
        return w.WriteFile(file, QStringLiteral("ZAV MOVRA ITEMS FORM Format 3.2"),
                           QStringLiteral("REFERENCE; ") + w.Source() + QStringLiteral("; ") + w.Destination());
    });
}

Outcome ExportCSVInfo(int& count, const QString& file, const ExchangeChoice& choice, Progress& progress,
                      ExchangeHost& host)
{
    return Run(Format::Info, count, file, choice, progress, host, [&](CsvWriter& w) {
        const QString query = QStringLiteral("select * from InfoTable order by Reference");
        w.Start(CountRows(w.Host(), query));
        auto rs = Open(w.Host(), query);
        if (!rs->Bof()) {
            rs->MoveFirst();
            while (!rs->Eof()) {
                w.Read();
                const QString reference = rs->Text(QStringLiteral("Reference"));
                const QString sourceTitle = rs->Text(w.Source());
                const QString destinationTitle = rs->Text(w.Destination());
                const QString sourceInfo = rs->Text(w.Source() + QStringLiteral("Info"));
                const QString destinationInfo = rs->Text(w.Destination() + QStringLiteral("Info"));
                // Judged on both destination values: "empty" when either is empty, "existing"
                // when either is not.
                const bool selected = w.Option() == 0   ? destinationTitle.isEmpty() || destinationInfo.isEmpty()
                                      : w.Option() == 1 ? !destinationTitle.isEmpty() || !destinationInfo.isEmpty()
                                                        : w.Option() == 2;
                if (selected)
                    w.Found({reference, sourceTitle, destinationTitle, sourceInfo, destinationInfo});
                rs->MoveNext();
                w.MessageLoop();
            }
        }
        rs->Close();
        const QString languages = w.Source() + QStringLiteral("; ") + w.Destination();
        return w.WriteFile(file, QStringLiteral("ZAV MOVRA ITEMS INFO Format 3.2"),
                           QStringLiteral("REFERENCE; ") + languages + QStringLiteral("; ") + languages);
    });
}

} // namespace exchange
