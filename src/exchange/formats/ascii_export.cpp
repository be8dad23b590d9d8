// The ASCII items file writer: a fixed head, then form names, screen texts by form and info
// texts, each record behind a marker line that names its key. A record is written only when
// the reader's rules read it back as it is (ascii_items_rules.h) and the code page holds it;
// the others are left out of the file and counted, and the user is told which.

#include "exchange/formats/ascii_items_rules.h"
#include "exchange/formats/formats.h"
#include "exchange/formats/formats_common.h"

#include "core/itemdb.h"
#include "platform/sys/app.h"

#include <array>

namespace exchange {

using core::QuoteText;
using namespace detail;

namespace {

// The program's version: the major number with its sign position, ".", the minor number,
// a blank and the revision in at least four digits.
QString VersionText()
{
    // The revision's sign is written before the zero padding, not inside it: 37 gives "0037" and
    // -37 gives "-0037". Negating as long long keeps the smallest int from overflowing.
    const int major = platform::app::Major();
    const int revision = platform::app::Revision();
    QString text = NumberText(major) + u'.' + QString::number(platform::app::Minor()) + u' ';
    if (revision < 0)
        text += u'-';
    text += QStringLiteral("%1").arg(revision < 0 ? -static_cast<long long>(revision) : revision, 4, 10, QLatin1Char('0'));
    return text;
}

QStringList Head(const QString& language)
{
    // The reader looks for a line holding both "MOVRA" and "ITEMS ASCII", then for "LANGUAGE=". It
    // takes the language from the character after the blank, so the blank written after "=" must
    // stay.
    return {
        QStringLiteral("ZAV MOVRA 2000 ITEMS ASCII File Version ") + VersionText(),
        QString(),
        QStringLiteral("Please use the following rules:"),
        QString(),
        QStringLiteral("1. The file starts with the first line after this information section."),
        QString(),
        QStringLiteral("2. To change the language name choose a new name in the line after"),
        QStringLiteral("   the code LANGUAGE followed by the \"=\" character."),
        QString(),
        QStringLiteral("3. The lines starting with 3 special characters are MOVRA reference lines."),
        QStringLiteral("   Do not modify any of these lines!!!"),
        QString(),
        QStringLiteral("~~(   The following text are all form names"),
        QStringLiteral("~~[   The following text is the text name for each form"),
        QStringLiteral("~~{   The following text is the infotext name"),
        QStringLiteral("~~>   The following text is the infotext in English  <~~"),
        QStringLiteral("~~~   The following text is the reference text"),
        QString(),
        QStringLiteral("4. Text lines which may be modified:"),
        QString(),
        QStringLiteral("All lines without special characters can be modified - single lines only"),
        QStringLiteral("All lines with a single '~' can be modified - single lines only"),
        QStringLiteral(">>>  <<<  Text between these characters can be modified with multiple lines"),
        QString(),
        QStringLiteral("5. All special 3-character-groups ~~~, >>> etc. must remain!!"),
        QString(),
        QString(74, u'='),
        QStringLiteral("End of information area."),
        QString(),
        QString(),
        QString(),
        QStringLiteral("LANGUAGE= ") + language,
        QString(),
        QString(),
    };
}

// An empty value is written as "~".
QString Value(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("~") : text;
}


// One export run. Run counts rows for the bar, writes the head, then writes each ticked kind in a
// fixed order: form names, screen texts, info texts. Records left out are gathered in leftOut_ and
// leftOutKeys_, which Export reads once Run has returned.
class Writer {
public:
    Writer(const QString& language, const ExchangeChoice& choice, Progress& progress, ExchangeHost& host)
        : language_(language), choice_(choice), progress_(progress), host_(host)
    {
    }

    long long Run()
    {
        const bool forms = choice_.Kinds[FormNames];
        const bool items = choice_.Kinds[ScreenTexts];
        const bool infos = choice_.Kinds[InfoTexts];

        // The counts of the ticked kinds give the bar's maximum; the screen texts are counted
        // form by form, as they are walked.
        const QString formQuery = QStringLiteral("select * from FormTable order by Forms");
        const int formCount = CountRows(host_, formQuery);
        int itemCount = 0;
        {
            // The screen text total can only be found by walking the forms, one count query per
            // form, before anything is written.
            auto rs = Open(host_, formQuery);
            if (!rs->Bof()) {
                rs->MoveFirst();
                while (!rs->Eof()) {
                    itemCount += CountRows(host_, ItemQuery(rs->Text(QStringLiteral("Forms"))));
                    rs->MoveNext();
                }
            }
            rs->Close();
        }
        const QString infoQuery = QStringLiteral("select * from InfoTable order by Reference");
        const int infoCount = CountRows(host_, infoQuery);
        // Only ticked kinds add to the maximum. With 10 forms, 200 screen texts and 30 info texts
        // and only screen texts ticked, max_ is 200.
        max_ = (items ? itemCount : 0) + (forms ? formCount : 0) + (infos ? infoCount : 0);
        // Both bars get the same maximum, but Step advances only bar 0.
        progress_.SetMax(0, max_);
        progress_.SetMax(1, max_);
        counter_ = 0;
        progress_.ShowProgress(0);

        // The file is opened only after all counting. Close's result becomes outcome.Unmappable in
        // Export.
        OutputFile out(choice_.FilePath);
        for (const QString& line : Head(language_))
            out.Write(line);
        if (forms)
            WriteForms(out, formQuery);
        if (items)
            WriteItems(out, formQuery);
        if (infos)
            WriteInfos(out, infoQuery);
        return out.Close();
    }

private:
    // The form key goes through QuoteText before it is put into the where clause.
    static QString ItemQuery(const QString& form)
    {
        return QStringLiteral("select * from ItemTable where Forms = ") + QuoteText(form) + QStringLiteral(" order by Reference");
    }

    void Step()
    {
        ++counter_;
        progress_.SetValue(0, BarValue(counter_, max_));
    }

    void MessageLoop() { ExportMessageLoop(progress_); }

    // Whether the record's lines read back as `record` and the code page holds them; otherwise
    // the record is counted as left out. `keysKnown`: no key is Null (the import would look for
    // an empty one, and add a row), and a screen text's group head reads back.
    bool Fits(OutputFile& out, const ItemsRecord& record, const QStringList& lines, bool keysKnown)
    {
        // The code page check runs line by line only while the record still passes, and stops at
        // the first line the file cannot hold.
        bool fits = keysKnown && ReadsBack(record, lines);
        for (qsizetype i = 0; fits && i < lines.size(); ++i)
            fits = out.Holds(lines[i]);
        if (!fits) {
            ++leftOut_;
            // Only the first kKeysNamed (5) keys are kept, while leftOut_ counts every record; the
            // seventh record left out adds to the count but not to the list. Each key is named by
            // its marker: "~~(" form, "~~[" form " ~~~" reference, or "~~{" reference.
            if (leftOutKeys_.size() < kKeysNamed)
                leftOutKeys_ << (record.kind == ItemsRecord::FormName     ? QStringLiteral("~~(") + record.form
                                 : record.kind == ItemsRecord::ScreenText ? QStringLiteral("~~[") + record.form +
                                                                                QStringLiteral(" ~~~") + record.reference
                                                                          : QStringLiteral("~~{") + record.reference);
        }
        return fits;
    }

    static void WriteLines(OutputFile& out, const QStringList& lines)
    {
        for (const QString& line : lines)
            out.Write(line);
    }

    void WriteForms(OutputFile& out, const QString& query)
    {
        auto rs = Open(host_, query);
        if (!rs->Bof()) {
            rs->MoveFirst();
            while (!rs->Eof()) {
                const QString key = rs->Text(QStringLiteral("Forms"));
                const QString name = rs->Text(language_);
                Step();
                // Step runs before this test, so rows that Admits rejects for the chosen option
                // still advance the bar.
                if (Admits(choice_.Option, name.isEmpty())) {
                    ItemsRecord record;
                    record.kind = ItemsRecord::FormName;
                    record.form = key;
                    record.text = name;
                    const QStringList lines{QStringLiteral("~~(") + key, Value(name), QString()};
                    // isNull tells a Null field from an empty string. Only a Null key leaves the
                    // record out here.
                    if (Fits(out, record, lines, !key.isNull()))
                        WriteLines(out, lines);
                }
                rs->MoveNext();
                MessageLoop();
            }
        }
        rs->Close();
    }

    void WriteItems(OutputFile& out, const QString& query)
    {
        auto forms = Open(host_, query);
        if (!forms->Bof()) {
            forms->MoveFirst();
            while (!forms->Eof()) {
                const QString form = forms->Text(QStringLiteral("Forms"));
                Step();
                // The form's group head is written once, just before the first of its screen texts
                // that is written. A form whose texts are all rejected or left out leaves no head
                // in the file.
                const QStringList head{QString(), QStringLiteral("~~[") + form, QString()};
                // The blank lines of the head need no check; only the marker line is tested
                // against the code page.
                const bool headFits = !form.isNull() && GroupHeadReadsBack(form, head) && out.Holds(head[1]);
                bool headWritten = false;
                auto rs = Open(host_, ItemQuery(form));
                if (!rs->Bof()) {
                    rs->MoveFirst();
                    while (!rs->Eof()) {
                        const QString reference = rs->Text(QStringLiteral("Reference"));
                        const QString text = rs->Text(language_);
                        Step();
                        if (Admits(choice_.Option, text.isEmpty())) {
                            ItemsRecord record;
                            record.kind = ItemsRecord::ScreenText;
                            record.form = form;
                            record.reference = reference;
                            record.text = text;
                            const QStringList lines{QStringLiteral("~~~") + reference, Value(text), QString()};
                            // When the head cannot be written, keysKnown is false for every text
                            // of the form, so each of them is left out and counted.
                            if (Fits(out, record, lines, headFits && !reference.isNull())) {
                                if (!headWritten)
                                    WriteLines(out, head);
                                headWritten = true;
                                WriteLines(out, lines);
                            }
                        }
                        rs->MoveNext();
                        MessageLoop();
                    }
                }
                rs->Close();
                forms->MoveNext();
                MessageLoop();
            }
        }
        forms->Close();
    }

    void WriteInfos(OutputFile& out, const QString& query)
    {
        auto rs = Open(host_, query);
        if (!rs->Bof()) {
            rs->MoveFirst();
            while (!rs->Eof()) {
                Step();
                const QString reference = rs->Text(QStringLiteral("Reference"));
                const QString english = rs->Text(QStringLiteral("EnglishInfo"));
                const QString title = rs->Text(language_);
                const QString info = rs->Text(language_ + QStringLiteral("Info"));
                // Judged on both values: "empty" when either is empty, "existing" when either is not.
                const bool admitted = choice_.Option == 0   ? title.isEmpty() || info.isEmpty()
                                      : choice_.Option == 1 ? !title.isEmpty() || !info.isEmpty()
                                                            : choice_.Option == 2;
                if (admitted) {
                    ItemsRecord record;
                    record.kind = ItemsRecord::Info;
                    record.reference = reference;
                    record.text = title;
                    record.info = info;
                    // The info text gets no "~" substitution, so an empty one is written as
                    // ">>><<<". Every part is followed by a blank line.
                    const QStringList lines{QStringLiteral("~~{") + reference, QString(),
                                            QStringLiteral("~~>") + english + QStringLiteral("<~~"), QString(),
                                            Value(title), QString(),
                                            QStringLiteral(">>>") + info + QStringLiteral("<<<"), QString()};
                    if (Fits(out, record, lines, !reference.isNull()))
                        WriteLines(out, lines);
                }
                rs->MoveNext();
                MessageLoop();
            }
        }
        rs->Close();
    }

public:
    // The records left out, and the keys of the first few.
    static constexpr int kKeysNamed = 5;
    long long LeftOut() const { return leftOut_; }
    const QStringList& LeftOutKeys() const { return leftOutKeys_; }

private:
    const QString& language_;
    const ExchangeChoice& choice_;
    Progress& progress_;
    ExchangeHost& host_;
    std::int64_t max_ = 0;
    std::int64_t counter_ = 0;
    long long leftOut_ = 0;
    QStringList leftOutKeys_;
};

} // namespace

Outcome Export(const QString& language, const ExchangeChoice& choice, Progress& progress, ExchangeHost& host)
{
    Outcome outcome;
    long long leftOut = 0;
    QStringList leftOutKeys;
    {
        // The busy scope closes before the unmappable and left-out messages below are shown.
        HostBusy busy(host);
        try {
            Writer writer(language, choice, progress, host);
            outcome.Unmappable = writer.Run();
            leftOut = writer.LeftOut();
            leftOutKeys = writer.LeftOutKeys();
        } catch (const Abandon&) {
            // The window is gone: nothing more is shown, and the unfinished file is dropped.
            outcome.Abandoned = true;
            // An abandoned run returns without hiding the bar and without any message.
            return outcome;
        } catch (const platform::Error& e) {
            // After a write failure the bar is hidden and only the failure is told. Unmappable and
            // left-out counts are not reported.
            outcome.Failed = true;
            progress.HideProgress();
            TellWriteFailure(host, choice.FilePath, e);
            return outcome;
        }
        progress.HideProgress();
    }
    if (outcome.Unmappable > 0)
        TellUnmappable(host, choice.FilePath, outcome.Unmappable);
    if (leftOut > 0) {
        outcome.LeftOut = leftOut;
        // The message gives the count, then each kept key on its own line. "..." is added when
        // more records were left out than named: 8 left out lists 5 keys, then "...".
        QString text = Text(QStringLiteral("Records left out of the file, because the import would not read them back as they are:")) +
                       NumberText(leftOut) + CrLf + leftOutKeys.join(CrLf);
        if (leftOut > leftOutKeys.size())
            text += CrLf + QStringLiteral("...");
        host.Tell(text + CrLf + choice.FilePath, Notice::Warning);
    }
    return outcome;
}

} // namespace exchange
