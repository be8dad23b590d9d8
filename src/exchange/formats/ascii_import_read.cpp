// The ASCII items file reader (the store that writes its rows: ascii_import_store.cpp).
//
// The body is read record by record. A record that has the shape the writer gives it is read
// by that shape: the lines between its marker line and the empty line that ends it are its
// text, so texts with line breaks or with marker strings read back as they were written. Lines
// that fit no such record (edited beyond their text lines, or from elsewhere) are read line by
// line by the markers they hold. A file cut inside a record, or in the middle of a line, says
// so. The first reading counts the lines for the progress bar.

#include "exchange/formats/ascii_import_store.h"
#include "exchange/formats/formats.h"
#include "exchange/formats/formats_common.h"

#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "platform/sys/textfile.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace exchange {

using platform::textfile::TextFile;
using namespace detail;

namespace {

struct Line {
    QString text;
    QString end; // "\r\n", "\r", or empty for a last line without a line end
};

// The lines of a file, with a look ahead of a few lines; `consumed` runs for every line taken.
class Lines {
public:
    Lines(TextFile& file, std::function<void(const Line&)> consumed) : file_(file), consumed_(std::move(consumed)) {}

    // The line `i` places ahead, or nullptr past the end of the file.
    const Line* Peek(std::size_t i = 0)
    {
        while (ahead_.size() <= i) {
            if (file_.Eof())
                return nullptr;
            Line line;
            line.text = file_.ReadLine();
            line.end = file_.LineEnd();
            // A file whose lines end in LF alone: its texts' line breaks are CR LF, as written.
            if (line.end == QLatin1String("\n"))
                line.end = CrLf;
            // Every line the writer writes ends with CR LF: a last line without a line end is
            // the rest of a file that was cut short, and its text would be stored cut.
            if (line.end.isEmpty() && file_.Eof()) {
                cut_ = true;
                return nullptr;
            }
            ahead_.push_back(std::move(line));
        }
        return &ahead_[i];
    }

    // The file ended in the middle of a line, which was left out.
    bool Cut() const { return cut_; }

    bool Next(Line& line)
    {
        if (!Peek())
            return false;
        line = std::move(ahead_.front());
        ahead_.pop_front();
        if (consumed_)
            consumed_(line);
        return true;
    }

private:
    TextFile& file_;
    std::function<void(const Line&)> consumed_;
    std::deque<Line> ahead_;
    bool cut_ = false;
};

bool Begins(const Line* line, const char* marker)
{
    return line && line->text.startsWith(QLatin1String(marker));
}

// The lines that may follow a record: the end of the file, a record's marker line, or the
// empty line before a form's group of screen texts.
bool RecordFollows(Lines& lines, std::size_t i)
{
    const Line* next = lines.Peek(i);
    if (!next)
        return true;
    if (Begins(next, "~~(") || Begins(next, "~~~") || Begins(next, "~~{"))
        return true;
    return next->text.isEmpty() && Begins(lines.Peek(i + 1), "~~[");
}

// Only empty lines are left from `i` on: an editor may add one at the end of a file.
bool OnlyEmptyFollow(Lines& lines, std::size_t i)
{
    for (const Line* next = lines.Peek(i); next; next = lines.Peek(++i)) {
        if (!next->text.isEmpty())
            return false;
    }
    return true;
}

QString TrimEnd(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// Lines joined by the line ends they had in the file.
QString Join(const std::vector<const Line*>& lines)
{
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += lines[i - 1]->end;
        text += lines[i]->text;
    }
    return text;
}

// A text of one line that is "~" (blanks aside) stands for an empty text.
QString TextOf(const std::vector<const Line*>& lines)
{
    if (lines.size() == 1 && TrimBlanks(lines.front()->text) == QStringLiteral("~"))
        return QString();
    return Join(lines);
}

// A line that begins a record in the writer's shape.
bool IsRecordLine(const QString& text)
{
    return text.startsWith(QLatin1String("~~(")) || text.startsWith(QLatin1String("~~[")) ||
           text.startsWith(QLatin1String("~~~")) || text.startsWith(QLatin1String("~~{"));
}

// Reads the body record by record. A record that has the writer's shape (its marker line, its
// text lines, the empty line that ends it) is read by that shape: the writer always puts a
// text line after a marker line and ends a record only with an empty line before the next
// record, so a line inside its text that looks like a marker is text. Any other line is read
// by the markers it holds, line by line, with the state the records before left; a record in
// the writer's shape is looked for again after the next empty line.
class BodyReader {
public:
    BodyReader(Lines& lines, Store& store) : lines_(lines), store_(store) {}

    void Read()
    {
        bool boundary = true; // the line follows an empty line (or the head)
        for (const Line* line = lines_.Peek(); line; line = lines_.Peek()) {
            if (!infoOpen_ && !englishOpen_) {
                if (line->text.isEmpty()) {
                    if (OnlyEmptyFollow(lines_, 0))
                        break;
                    // The head of a form's group of screen texts: "", "~~[" and the key, "".
                    const Line* head = lines_.Peek(1);
                    const Line* after = lines_.Peek(2);
                    if (Begins(head, "~~[") && after && after->text.isEmpty()) {
                        form_ = head->text.mid(3);
                        formName_ = false;
                        group_ = true;
                        Skip(3);
                        boundary = true;
                        continue;
                    }
                }
                if (boundary && IsRecordLine(line->text)) {
                    const Fit fit = Record();
                    if (fit == Fit::Yes) {
                        boundary = true;
                        continue;
                    }
                    if (fit == Fit::Cut) {
                        cut_ = true;
                        break;
                    }
                }
            }
            Line taken;
            lines_.Next(taken);
            ByMarkers(taken.text);
            boundary = taken.text.isEmpty();
        }
        // What is left: empty lines, or a record the file ends inside of.
        Line rest;
        while (lines_.Next(rest)) {
        }
    }

    // The file ended inside a record in the writer's shape, which was not stored.
    bool CutInsideARecord() const { return cut_; }

private:
    enum class Fit { Yes, No, Cut };

    void Skip(std::size_t n)
    {
        Line line;
        for (std::size_t i = 0; i < n; ++i)
            lines_.Next(line);
    }

    // The record whose marker line is the next line: read and stored when it has the writer's
    // shape, its lines then taken.
    Fit Record()
    {
        const QString text = lines_.Peek()->text;
        std::size_t end = 1;
        Fit fit = Fit::No;
        std::vector<const Line*> value;
        if (text.startsWith(QLatin1String("~~("))) {
            fit = TextAt(end, value);
            if (fit == Fit::Yes)
                StoreFormName(text.mid(3), value);
        } else if (text.startsWith(QLatin1String("~~~")) && group_) {
            fit = TextAt(end, value);
            if (fit == Fit::Yes)
                StoreScreenText(text.mid(3), value);
        } else if (text.startsWith(QLatin1String("~~{"))) {
            fit = Info(end);
        }
        if (fit == Fit::Cut && MarkerLineInside(end))
            fit = Fit::No; // no record of the writer's: lines written by hand without empty lines
        if (fit == Fit::Yes)
            Skip(end);
        return fit;
    }

    // A line after the marker line, up to `end`, that begins a record.
    bool MarkerLineInside(std::size_t end)
    {
        for (std::size_t i = 1; i < end; ++i) {
            const Line* line = lines_.Peek(i);
            if (line && IsRecordLine(line->text))
                return true;
        }
        return false;
    }

    // The lines of a text from line `i` on, up to the empty line that ends the record; `i`
    // moves past that line.
    Fit TextAt(std::size_t& i, std::vector<const Line*>& value)
    {
        value.clear();
        for (;;) {
            const Line* line = lines_.Peek(i);
            if (!line)
                return Fit::Cut;
            if (line->text.isEmpty() && RecordFollows(lines_, i + 1)) {
                ++i;
                return Fit::Yes;
            }
            value.push_back(line);
            ++i;
        }
    }

    // An empty line at `i` that is followed by a record: a record before it has ended there.
    bool RecordEndsAt(std::size_t i)
    {
        const Line* line = lines_.Peek(i);
        return line && line->text.isEmpty() && lines_.Peek(i + 1) && RecordFollows(lines_, i + 1);
    }

    // An info record after its "~~{" line: "", "~~>" English "<~~", "", title, "",
    // ">>>" info text "<<<", "". `end` gets the number of its lines.
    Fit Info(std::size_t& end)
    {
        const QString reference = lines_.Peek()->text.mid(3);
        const Line* line = lines_.Peek(1);
        if (!line)
            return Fit::Cut;
        if (!line->text.isEmpty())
            return Fit::No;
        line = lines_.Peek(2);
        if (!line)
            return Fit::Cut;
        if (!line->text.startsWith(QLatin1String("~~>")))
            return Fit::No;
        // The English text, never stored: up to its "<~~" and the empty line after it.
        std::size_t i = 2;
        for (QString rest = line->text.mid(3);;) {
            const Line* next = lines_.Peek(i + 1);
            if (TrimEnd(rest).endsWith(QLatin1String("<~~")) && next && next->text.isEmpty())
                break;
            if (RecordEndsAt(i + 1))
                return Fit::No;
            if (!next)
                return Fit::Cut;
            rest = next->text;
            ++i;
        }
        i += 2;
        // The title: up to the empty line before the info text.
        std::vector<const Line*> title;
        for (;;) {
            line = lines_.Peek(i);
            if (!line)
                return Fit::Cut;
            if (line->text.isEmpty() && Begins(lines_.Peek(i + 1), ">>>")) {
                ++i;
                break;
            }
            if (RecordEndsAt(i))
                return Fit::No;
            title.push_back(line);
            ++i;
        }
        // The info text: from its ">>>" to the "<<<" that ends the record.
        std::vector<Line> info;
        Line current = *lines_.Peek(i);
        current.text = current.text.mid(3);
        for (;;) {
            if (TrimEnd(current.text).endsWith(QLatin1String("<<<"))) {
                const Line* next = lines_.Peek(i + 1);
                if (!next || (next->text.isEmpty() && (RecordFollows(lines_, i + 2) || OnlyEmptyFollow(lines_, i + 2))))
                    break;
            }
            if (RecordEndsAt(i + 1))
                return Fit::No;
            info.push_back(current);
            const Line* next = lines_.Peek(i + 1);
            if (!next)
                return Fit::Cut;
            current = *next;
            ++i;
        }
        // The closing line without its trailing blanks and its "<<<".
        current.text = TrimEnd(current.text);
        current.text.chop(3);
        info.push_back(current);
        ++i;
        // The record's empty line, when there is one.
        if (lines_.Peek(i))
            ++i;
        end = i;

        const QString titleText = title.empty() ? QString() : TextOf(title);
        std::vector<const Line*> infoLines;
        for (const Line& l : info)
            infoLines.push_back(&l);
        const QString infoText = Join(infoLines);
        if (store_.Ticked(InfoTexts) && (!titleText.isEmpty() || !infoText.isEmpty()))
            store_.Info(reference, titleText, infoText);
        // As the marker rules leave it after the record.
        form_.clear();
        group_ = false;
        formName_ = false;
        reference_ = reference;
        title_ = titleText;
        info_ = infoText;
        return Fit::Yes;
    }

    void StoreFormName(const QString& key, const std::vector<const Line*>& value)
    {
        const QString name = value.empty() ? QString() : TextOf(value);
        if (store_.Ticked(FormNames) && !key.isEmpty() && !name.isEmpty())
            store_.FormName(key, name);
        form_ = key;
        formName_ = false;
        group_ = false;
        if (!value.empty())
            title_ = name;
    }

    void StoreScreenText(const QString& reference, const std::vector<const Line*>& value)
    {
        const QString text = value.empty() ? QString() : TextOf(value);
        if (store_.Ticked(ScreenTexts) && !form_.isEmpty() && !text.isEmpty())
            store_.ScreenText(form_, reference, text);
        reference_ = reference;
        if (!value.empty())
            title_ = text;
    }

    // One line by the markers it holds, every marker found applied.
    void ByMarkers(const QString& text)
    {
        if (text.isEmpty() || TrimBlanks(text) == QStringLiteral("~")) {
            if (infoOpen_)
                info_ += CrLf;
            return;
        }
        auto after = [&](qsizetype at) { return text.mid(at + 3); };
        bool marker = false;
        bool openedHere = false;
        qsizetype at;
        if ((at = text.indexOf(QLatin1String("~~("))) >= 0) {
            marker = true;
            form_ = after(at);
            formName_ = true;
            group_ = false;
        }
        if ((at = text.indexOf(QLatin1String("~~["))) >= 0) {
            marker = true;
            form_ = after(at);
            formName_ = false;
            group_ = true;
        }
        if ((at = text.indexOf(QLatin1String("~~~"))) >= 0) {
            marker = true;
            reference_ = after(at);
        }
        if ((at = text.indexOf(QLatin1String("~~{"))) >= 0) {
            marker = true;
            form_.clear();
            group_ = false;
            title_.clear();
            reference_ = after(at);
        }
        if ((at = text.indexOf(QLatin1String(">>>"))) >= 0) {
            marker = true;
            infoOpen_ = true;
            openedHere = true;
            info_ = after(at);
            const qsizetype end = info_.indexOf(QLatin1String("<<<"));
            if (end >= 0)
                info_.truncate(end);
        }
        if (text.contains(QLatin1String("~~>"))) {
            marker = true;
            englishOpen_ = true;
            title_.clear();
        }
        if (text.contains(QLatin1String("<~~"))) {
            marker = true;
            englishOpen_ = false;
            title_.clear();
        }
        if ((at = text.indexOf(QLatin1String("<<<"))) >= 0) {
            marker = true;
            if (infoOpen_ && !openedHere && !info_.isEmpty())
                info_ += CrLf + text.left(at);
            infoOpen_ = false;
            if (store_.Ticked(InfoTexts) && (!title_.isEmpty() || !info_.isEmpty()))
                store_.Info(reference_, title_, info_);
        }
        if (marker || englishOpen_)
            return;
        if (infoOpen_) {
            info_ += CrLf + text;
            return;
        }
        title_ = text;
        if (form_.isEmpty())
            return;
        if (formName_) {
            if (store_.Ticked(FormNames))
                store_.FormName(form_, title_);
            formName_ = false;
        } else if (store_.Ticked(ScreenTexts)) {
            store_.ScreenText(form_, reference_, title_);
        }
    }

    Lines& lines_;
    Store& store_;
    bool cut_ = false;
    // The state the marker rules keep from line to line; records read by shape leave it as
    // the marker rules would.
    QString form_;
    bool formName_ = false;
    bool group_ = false; // form_ is the key of a group of screen texts
    QString reference_;
    QString title_;
    QString info_;
    bool infoOpen_ = false;
    bool englishOpen_ = false;
};

// Moves past the header line and the language line; false when either is missing.
bool FindLanguage(Lines& lines, QString& language)
{
    Line line;
    for (;;) {
        if (!lines.Next(line))
            return false;
        if (line.text.contains(QStringLiteral("MOVRA")) && line.text.contains(QStringLiteral("ITEMS ASCII")))
            break;
    }
    for (;;) {
        if (!lines.Next(line))
            return false;
        const qsizetype at = line.text.indexOf(QStringLiteral("LANGUAGE="));
        if (at >= 0) {
            // The character after "=" (a blank in every file written here) is skipped.
            language = line.text.mid(at + 10);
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
    Lines lines(in, [&](const Line& line) {
        if (!line.text.isEmpty())
            ++survey.nonEmptyLines;
    });
    Line rest;
    while (lines.Next(rest)) {
    }
    survey.foreignCodePage = in.Undecodable() > 0;
    in.Close();
    return survey;
}

void TellCutLine(ExchangeHost& host, const QString& path)
{
    host.Tell(Text(QStringLiteral("The file ends in the middle of a line, which was not imported:")) + CrLf + path,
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
    try {
        const Survey survey = SurveyFile(path);

        TextFile in(path, TextFile::Input);
        long long read = 0;
        Lines lines(in, [&](const Line&) {
            if (started)
                progress.SetValue(0, BarValue(++read, survey.nonEmptyLines));
        });
        QString language;
        // Nothing can be read from it: no success is shown for it.
        if (!FindLanguage(lines, language)) {
            if (lines.Cut())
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
        BodyReader reader(lines, *store);
        reader.Read();
        cutInsideRecord = reader.CutInsideARecord();
        cutShort = lines.Cut();
        in.Close();
    } catch (const platform::Error& e) {
        // What was stored before the file failed stays in the open transaction.
        outcome.Failed = true;
        failure = e;
    }
    if (started)
        progress.HideProgress();
    // A line cut short is inside a record too; the line says where.
    if (cutShort)
        TellCutLine(host, path);
    else if (cutInsideRecord)
        host.Tell(Text(QStringLiteral("The file ends inside a record, which was not imported:")) + CrLf + path,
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
