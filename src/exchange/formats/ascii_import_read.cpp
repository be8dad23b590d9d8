// The ASCII items file reader (the store that writes its rows: ascii_import_store.cpp).
//
// A file whose body has exactly the shape the writer gives it is read by that shape: the
// lines between a record's marker line and the empty line that ends the record are its text,
// so texts with line breaks or with marker strings read back as they were written. Only a
// line that begins with a record's marker ("~~(", "~~[", "~~~", "~~{") always begins a record.
// Any other file (edited beyond its text lines, cut short, or from elsewhere) is read line by
// line by the markers it holds. The first reading, which counts the lines for the progress
// bar, also finds out which of the two the file is.

#include "exchange/formats/ascii_import_store.h"
#include "exchange/formats/formats.h"
#include "exchange/formats/formats_common.h"

#include "core/itemdb.h"
#include "core/main_window_host.h"
#include "platform/dao/dao.h"
#include "platform/gui/gui.h"
#include "platform/sys/textfile.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace exchange {

using platform::textfile::TextFile;
using namespace detail;
namespace gui = platform::gui;

namespace {

const QString CrLf = QStringLiteral("\r\n");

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
QString Join(const std::vector<Line>& lines)
{
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += lines[i - 1].end;
        text += lines[i].text;
    }
    return text;
}

// A text of one line that is "~" (blanks aside) stands for an empty text.
QString TextOf(const std::vector<Line>& lines)
{
    if (lines.size() == 1 && TrimBlanks(lines.front().text) == QStringLiteral("~"))
        return QString();
    return Join(lines);
}

// A line that begins a record: it always does, in a text too, as the markers reader sees it.
bool IsRecordLine(const QString& text)
{
    return text.startsWith(QLatin1String("~~(")) || text.startsWith(QLatin1String("~~[")) ||
           text.startsWith(QLatin1String("~~~")) || text.startsWith(QLatin1String("~~{"));
}

// Reads the body by the shape the writer gives it; stores through `store` unless it is null.
// False as soon as a line does not fit that shape, or when the file ends inside a record: such
// a file is read by its markers instead.
class ShapeReader {
public:
    ShapeReader(Lines& lines, Store* store) : lines_(lines), store_(store) {}

    bool Read()
    {
        // The two empty lines that end the head.
        for (int i = 0; i < 2; ++i) {
            if (!lines_.Next(line_))
                return true;
            if (!line_.text.isEmpty())
                return false;
        }
        bool inGroup = false;
        QString form;
        std::vector<Line> value;
        while (lines_.Next(line_)) {
            const QString text = line_.text;
            if (text.startsWith(QLatin1String("~~("))) {
                if (!Value(value))
                    return false;
                const QString key = text.mid(3);
                if (store_ && store_->Ticked(FormNames) && !key.isEmpty() && !value.empty()) {
                    const QString name = TextOf(value);
                    if (!name.isEmpty())
                        store_->FormName(key, name);
                }
            } else if (text.isEmpty()) {
                if (OnlyEmptyFollow(lines_, 0))
                    return true;
                // The head of a form's group of screen texts: "", "~~[" and the key, "".
                if (!lines_.Next(line_) || !line_.text.startsWith(QLatin1String("~~[")))
                    return false;
                form = line_.text.mid(3);
                inGroup = true;
                if (!lines_.Next(line_) || !line_.text.isEmpty())
                    return false;
            } else if (text.startsWith(QLatin1String("~~~"))) {
                if (!inGroup || !Value(value))
                    return false;
                const QString reference = text.mid(3);
                if (store_ && store_->Ticked(ScreenTexts) && !form.isEmpty() && !value.empty()) {
                    const QString screenText = TextOf(value);
                    if (!screenText.isEmpty())
                        store_->ScreenText(form, reference, screenText);
                }
            } else if (text.startsWith(QLatin1String("~~{"))) {
                if (!Info(text.mid(3)))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    }

private:
    // Takes the next line into `into` when it exists and begins no record.
    bool Take(std::vector<Line>* into)
    {
        const Line* next = lines_.Peek();
        if (!next || IsRecordLine(next->text))
            return false;
        if (into) {
            into->emplace_back();
            lines_.Next(into->back());
        } else {
            lines_.Next(line_);
        }
        return true;
    }

    // The lines of a text, up to the empty line that ends the record (taken too).
    bool Value(std::vector<Line>& value)
    {
        value.clear();
        for (;;) {
            const Line* next = lines_.Peek();
            if (next && next->text.isEmpty() && RecordFollows(lines_, 1)) {
                lines_.Next(line_);
                return true;
            }
            if (!Take(&value))
                return false;
        }
    }

    // An info record after its "~~{" line: "", "~~>" English "<~~", "", title, "",
    // ">>>" info text "<<<", "".
    bool Info(const QString& reference)
    {
        if (!lines_.Next(line_) || !line_.text.isEmpty())
            return false;
        if (!lines_.Next(line_) || !line_.text.startsWith(QLatin1String("~~>")))
            return false;
        // The English text, never stored: up to its "<~~" and the empty line after it.
        for (QString rest = line_.text.mid(3);; rest = line_.text) {
            const Line* next = lines_.Peek();
            if (TrimEnd(rest).endsWith(QLatin1String("<~~")) && next && next->text.isEmpty())
                break;
            if (!Take(nullptr))
                return false;
        }
        lines_.Next(line_);
        // The title: up to the empty line before the info text.
        std::vector<Line> title;
        for (;;) {
            const Line* next = lines_.Peek();
            if (next && next->text.isEmpty() && Begins(lines_.Peek(1), ">>>")) {
                lines_.Next(line_);
                break;
            }
            if (!Take(&title))
                return false;
        }
        // The info text: from its ">>>" to the "<<<" that ends the record.
        std::vector<Line> info;
        lines_.Next(line_);
        line_.text = line_.text.mid(3);
        for (;;) {
            if (TrimEnd(line_.text).endsWith(QLatin1String("<<<"))) {
                const Line* next = lines_.Peek();
                if (!next || (next->text.isEmpty() && (RecordFollows(lines_, 1) || OnlyEmptyFollow(lines_, 1))))
                    break;
            }
            info.push_back(line_);
            if (!Take(nullptr))
                return false;
        }
        // The closing line without its trailing blanks and its "<<<".
        line_.text = TrimEnd(line_.text);
        line_.text.chop(3);
        info.push_back(line_);
        lines_.Next(line_); // the record's empty line, when there is one
        if (store_ && store_->Ticked(InfoTexts)) {
            const QString titleText = title.empty() ? QString() : TextOf(title);
            const QString infoText = Join(info);
            if (!titleText.isEmpty() || !infoText.isEmpty())
                store_->Info(reference, titleText, infoText);
        }
        return true;
    }

    Lines& lines_;
    Store* store_;
    Line line_;
};

// Reads the body line by line, applying every marker a line holds.
void ReadByMarkers(Lines& lines, Store& store)
{
    QString form;
    bool formName = false;
    QString reference;
    QString title;
    QString info;
    bool infoOpen = false;
    bool englishOpen = false;

    auto after = [](const QString& text, qsizetype at) { return text.mid(at + 3); };
    Line line;
    while (lines.Next(line)) {
        const QString& text = line.text;
        if (text.isEmpty() || TrimBlanks(text) == QStringLiteral("~")) {
            if (infoOpen)
                info += CrLf;
            continue;
        }
        bool marker = false;
        bool openedHere = false;
        qsizetype at;
        if ((at = text.indexOf(QLatin1String("~~("))) >= 0) {
            marker = true;
            form = after(text, at);
            formName = true;
        }
        if ((at = text.indexOf(QLatin1String("~~["))) >= 0) {
            marker = true;
            form = after(text, at);
            formName = false;
        }
        if ((at = text.indexOf(QLatin1String("~~~"))) >= 0) {
            marker = true;
            reference = after(text, at);
        }
        if ((at = text.indexOf(QLatin1String("~~{"))) >= 0) {
            marker = true;
            form.clear();
            title.clear();
            reference = after(text, at);
        }
        if ((at = text.indexOf(QLatin1String(">>>"))) >= 0) {
            marker = true;
            infoOpen = true;
            openedHere = true;
            info = after(text, at);
            const qsizetype end = info.indexOf(QLatin1String("<<<"));
            if (end >= 0)
                info.truncate(end);
        }
        if (text.contains(QLatin1String("~~>"))) {
            marker = true;
            englishOpen = true;
            title.clear();
        }
        if (text.contains(QLatin1String("<~~"))) {
            marker = true;
            englishOpen = false;
            title.clear();
        }
        if ((at = text.indexOf(QLatin1String("<<<"))) >= 0) {
            marker = true;
            if (infoOpen && !openedHere && !info.isEmpty())
                info += CrLf + text.left(at);
            infoOpen = false;
            if (store.Ticked(InfoTexts) && (!title.isEmpty() || !info.isEmpty()))
                store.Info(reference, title, info);
        }
        if (marker || englishOpen)
            continue;
        if (infoOpen) {
            info += CrLf + text;
            continue;
        }
        title = text;
        if (form.isEmpty())
            continue;
        if (formName) {
            if (store.Ticked(FormNames))
                store.FormName(form, title);
            formName = false;
        } else if (store.Ticked(ScreenTexts)) {
            store.ScreenText(form, reference, title);
        }
    }
}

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
    bool shaped = false;
    bool foreignCodePage = false; // bytes the code page does not know: another code page's file
};

// The first reading: the lines that are not empty, and whether the body has the writer's shape.
Survey SurveyFile(const QString& path)
{
    Survey survey;
    TextFile in(path, TextFile::Input);
    Lines lines(in, [&](const Line& line) {
        if (!line.text.isEmpty())
            ++survey.nonEmptyLines;
    });
    QString language;
    if (FindLanguage(lines, language))
        survey.shaped = ShapeReader(lines, nullptr).Read();
    Line rest;
    while (lines.Next(rest)) {
    }
    survey.foreignCodePage = in.Undecodable() > 0;
    in.Close();
    return survey;
}

int Ask(const QString& question)
{
    gui::Screen::SetMousePointer(gui::vbDefault);
    const int answer = gui::MsgBox(question, gui::vbOKCancel, Text(QStringLiteral("Language exists in the database.")));
    return answer;
}

} // namespace

Outcome Import(Counts& counts, ExchangeChoice& choice, Progress& progress)
{
    counts = Counts();
    Outcome outcome;
    const QString path = choice.FilePath;
    Hourglass hourglass;
    bool started = false;
    std::unique_ptr<Store> store;
    std::optional<platform::Error> failure;
    bool cutShort = false;
    try {
        const Survey survey = SurveyFile(path);

        TextFile in(path, TextFile::Input);
        long long read = 0;
        Lines lines(in, [&](const Line&) {
            if (started)
                progress.SetValue(0, BarValue(++read, survey.nonEmptyLines));
        });
        QString language;
        if (!FindLanguage(lines, language))
            return outcome;
        choice.Language = language;
        // Its texts would be stored with replacement characters in place of the letters they
        // hold, over the texts in the database.
        if (survey.foreignCodePage) {
            Tell(Text(QStringLiteral("The file is not in the code page")) + u' ' +
                     platform::textfile::SystemCodePage() + u' ' + Text(QStringLiteral("and was not imported:")) +
                     core::g.CrLf + path,
                 gui::vbExclamation);
            outcome.Failed = true;
            return outcome;
        }
        if (TrimBlanks(language).isEmpty()) {
            Tell(Text(QStringLiteral("The file names no language after \"LANGUAGE=\".")) + core::g.CrLf + path,
                 gui::vbExclamation);
            outcome.Failed = true;
            return outcome;
        }
        // Its columns would be other data's columns: the texts would overwrite keys or another
        // language. Refused before anything is asked or written.
        if (!LanguageAccepted(path, language)) {
            outcome.Failed = true;
            return outcome;
        }

        if (!core::AddLanguage(language)) {
            const int answer = Ask(language + u' ' + Text(QStringLiteral("exists. Dow you want to overwrite?")));
            if (answer != gui::vbOK)
                return outcome;
            gui::Screen::SetMousePointer(gui::vbHourglass);
        } else {
            const int answer =
                Ask(language + u' ' + Text(QStringLiteral("does not exist. Dow you want to add it to the database?")));
            gui::Screen::SetMousePointer(gui::vbHourglass);
            if (answer != gui::vbOK) {
                in.Close();
                if (core::MainWindowHost* host = core::mainWindowHost())
                    host->DeleteLanguage(language);
                return outcome;
            }
        }

        progress.SetMax(0, survey.nonEmptyLines);
        progress.SetMax(1, survey.nonEmptyLines);
        progress.ShowProgress(0);
        started = true;
        store = std::make_unique<Store>(language, choice, counts);
        if (survey.shaped)
            ShapeReader(lines, store.get()).Read();
        else
            ReadByMarkers(lines, *store);
        cutShort = lines.Cut();
        in.Close();
    } catch (const platform::Error& e) {
        // What was stored before the file failed stays in the open transaction.
        outcome.Failed = true;
        failure = e;
    }
    if (started)
        progress.HideProgress();
    if (cutShort)
        Tell(Text(QStringLiteral("The file ends in the middle of a line, which was not imported:")) + core::g.CrLf + path,
             gui::vbExclamation);
    if (failure)
        TellReadFailure(path, *failure);
    if (store && store->Unstored() > 0) {
        outcome.Unstored = store->Unstored();
        QString text = Text(QStringLiteral("Rows that could not be written to the database:")) + NumberText(outcome.Unstored);
        if (!store->LastFailure().isEmpty())
            text += core::g.CrLf + store->LastFailure();
        Tell(text, gui::vbCritical);
    }
    return outcome;
}

} // namespace exchange
