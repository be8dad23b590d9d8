#include "exchange/formats/ascii_items_rules.h"

#include "exchange/formats/formats_common.h"

#include <optional>

namespace exchange::detail {

namespace {

QString TrimEnd(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// Nothing but blanks (or nothing at all).
bool OnlyBlanks(QStringView text)
{
    for (QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

// The one character "~" between blanks.
bool OnlyTilde(QStringView text)
{
    const qsizetype at = text.indexOf(u'~');
    return at >= 0 && OnlyBlanks(text.left(at)) && OnlyBlanks(text.mid(at + 1));
}

bool Begins(const QString& line, const char* marker)
{
    return line.startsWith(QLatin1String(marker));
}

// Hands the lines of the written text to `line` as the reader reads them from a file whose
// lines end in CR LF: a line ends at CR LF or at a CR alone; a LF alone belongs to the line.
template <class F>
void SplitAsRead(const QStringList& written, F&& line)
{
    for (const QString& text : written) {
        qsizetype from = 0;
        for (qsizetype cr; (cr = text.indexOf(u'\r', from)) >= 0;) {
            line(text.mid(from, cr - from));
            from = cr + 1 < text.size() && text[cr + 1] == u'\n' ? cr + 2 : cr + 1;
        }
        line(from == 0 ? text : text.mid(from));
    }
}

} // namespace

bool IsRecordLine(const QString& line)
{
    return Begins(line, "~~(") || Begins(line, "~~[") || Begins(line, "~~~") || Begins(line, "~~{");
}

void RecordReader::Line(const QString& text, long long number)
{
    if (IsRecordLine(text)) {
        Finish(false);
        segment_ = text.startsWith(QLatin1String("~~(")) ? Segment::FormName
                   : text.startsWith(QLatin1String("~~[")) ? Segment::Group
                   : text.startsWith(QLatin1String("~~~")) ? Segment::ScreenText
                                                           : Segment::Info;
        key_ = text.mid(3);
        markerLine_ = number;
        return;
    }
    lines_.push_back({text, number});
}

void RecordReader::End(const QString* cutLine)
{
    if (!cutLine) {
        Finish(true);
    } else if (IsRecordLine(*cutLine)) {
        // The cut line began a record of its own: the one before it is whole.
        Finish(false);
    }
    // Otherwise the cut line belongs to the record read last, which is left out.
    segment_ = Segment::Before;
    lines_.clear();
}

bool RecordReader::Blank(std::size_t i) const
{
    return OnlyBlanks(lines_[i].text);
}

void RecordReader::UnplacedFrom(std::size_t first)
{
    for (std::size_t i = first; i < lines_.size(); ++i)
        if (!Blank(i))
            unplaced_.push_back(lines_[i].number);
}

QString RecordReader::TextOf(std::size_t begin, std::size_t end) const
{
    while (begin < end && Blank(begin))
        ++begin;
    while (end > begin && Blank(end - 1))
        --end;
    if (end - begin == 1)
        return OnlyTilde(lines_[begin].text) ? QString() : lines_[begin].text;
    QString text;
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin)
            text += CrLf;
        text += lines_[i].text;
    }
    return text;
}

void RecordReader::Finish(bool atEnd)
{
    switch (segment_) {
    case Segment::Before:
        UnplacedFrom(0);
        break;
    case Segment::Group:
        inGroup_ = true;
        group_ = key_;
        UnplacedFrom(0); // text after a group head and before its first screen text
        break;
    case Segment::FormName:
    case Segment::ScreenText:
        if (segment_ == Segment::ScreenText && !inGroup_) {
            unplaced_.push_back(markerLine_); // a screen text of no form
            UnplacedFrom(0);
            break;
        }
        // Every record ends with an empty line: without it at the end, the file was cut there.
        if (atEnd && (lines_.empty() || !Blank(lines_.size() - 1))) {
            incomplete_ = true;
            break;
        }
        {
            ItemsRecord record;
            record.kind = segment_ == Segment::FormName ? ItemsRecord::FormName : ItemsRecord::ScreenText;
            record.form = segment_ == Segment::FormName ? key_ : group_;
            if (segment_ == Segment::ScreenText)
                record.reference = key_;
            record.text = TextOf(0, lines_.size());
            found_(record);
        }
        break;
    case Segment::Info:
        FinishInfo(atEnd);
        break;
    }
    segment_ = Segment::Before;
    lines_.clear();
}

void RecordReader::FinishInfo(bool atEnd)
{
    const std::size_t n = lines_.size();
    std::size_t i = 0;
    while (i < n && Blank(i))
        ++i;
    // The English guide: up to the first line that ends in "<~~", or its first line alone.
    if (i < n && Begins(lines_[i].text, "~~>")) {
        std::size_t last = i;
        for (std::size_t k = i; k < n; ++k) {
            if (TrimEnd(k == i ? lines_[k].text.mid(3) : lines_[k].text).endsWith(QLatin1String("<~~"))) {
                last = k;
                break;
            }
        }
        i = last + 1;
    }
    std::size_t open = i;
    while (open < n && !Begins(lines_[open].text, ">>>"))
        ++open;
    ItemsRecord record;
    record.kind = ItemsRecord::Info;
    record.reference = key_;
    record.text = TextOf(i, open);
    if (open == n) {
        // No info text: at the end of the file it was cut off; elsewhere the title alone.
        if (atEnd) {
            incomplete_ = true;
            return;
        }
        found_(record);
        return;
    }
    QStringList parts;
    std::size_t close = open;
    bool closed = false;
    for (; close < n; ++close) {
        const QString line = close == open ? lines_[close].text.mid(3) : lines_[close].text;
        const QString trimmed = TrimEnd(line);
        if (trimmed.endsWith(QLatin1String("<<<"))) {
            parts << trimmed.chopped(3);
            closed = true;
            break;
        }
        parts << line;
    }
    if (!closed) {
        if (atEnd) {
            incomplete_ = true;
            return;
        }
        // No "<<<": the info text runs to the end of its record.
        while (!parts.isEmpty() && OnlyBlanks(parts.back()))
            parts.removeLast();
    }
    record.info = parts.join(CrLf);
    if (closed)
        UnplacedFrom(close + 1); // after the info text, say a second ">>>"
    found_(record);
}

void RecordReader::Reset(const QString* group)
{
    segment_ = Segment::Before;
    lines_.clear();
    inGroup_ = group != nullptr;
    group_ = group ? *group : QString();
    unplaced_.clear();
    incomplete_ = false;
}

namespace {

// One reader for every check: an export checks each of its records.
struct Check {
    int found = 0;
    bool same = false;
    const ItemsRecord* record = nullptr;
    RecordReader reader{[this](const ItemsRecord& r) { same = ++found == 1 && record && r == *record; }};

    // Reads `written` after a group head of `group` (none: nullptr); true when it held nothing
    // but `record` (nothing at all without one), whole.
    static bool Run(const ItemsRecord* record, const QString* group, const QStringList& written)
    {
        thread_local Check check;
        check.reader.Reset(group);
        check.found = 0;
        check.same = false;
        check.record = record;
        long long number = 0;
        SplitAsRead(written, [&](const QString& text) { check.reader.Line(text, ++number); });
        check.reader.End(nullptr);
        return check.found == (record ? 1 : 0) && (!record || check.same) && check.reader.Unplaced().empty() &&
               !check.reader.EndsInsideARecord();
    }
};

} // namespace

namespace {

// A form name or screen text of one line under its marker, the export's common case, decided
// without running the reader: the lines are its marker, the value and the empty line, so the
// reader would take the marker's key and the value, "~" meaning empty. Nothing when the record
// is of another shape; the reader decides those.
std::optional<bool> OneLineReadsBack(const ItemsRecord& record, const QStringList& written)
{
    if (record.kind == ItemsRecord::Info || written.size() != 3 || !written[2].isEmpty() || !record.info.isEmpty())
        return std::nullopt;
    const QString& marker = written[0];
    const QString& value = written[1];
    const bool formName = record.kind == ItemsRecord::FormName;
    if (!Begins(marker, formName ? "~~(" : "~~~") || marker.contains(u'\r') || value.contains(u'\r') ||
        IsRecordLine(value) || OnlyBlanks(value))
        return std::nullopt;
    const QStringView key = QStringView(marker).mid(3);
    const bool keySame = formName ? key == record.form && record.reference.isEmpty() : key == record.reference;
    return keySame && (OnlyTilde(value) ? record.text.isEmpty() : value == record.text);
}

} // namespace

bool ReadsBackByReading(const ItemsRecord& record, const QStringList& written)
{
    return Check::Run(&record, record.kind == ItemsRecord::ScreenText ? &record.form : nullptr, written);
}

bool ReadsBack(const ItemsRecord& record, const QStringList& written)
{
    if (const std::optional<bool> known = OneLineReadsBack(record, written))
        return *known;
    return ReadsBackByReading(record, written);
}

bool GroupHeadReadsBack(const QString& form, const QStringList& written)
{
    if (!Check::Run(nullptr, nullptr, written))
        return false;
    // The head's lines, and after them a screen text of that form.
    thread_local QStringList probe;
    probe = written;
    probe << QStringLiteral("~~~") << QStringLiteral("x") << QString();
    ItemsRecord text;
    text.kind = ItemsRecord::ScreenText;
    text.form = form;
    text.text = QStringLiteral("x");
    return Check::Run(&text, nullptr, probe);
}

} // namespace exchange::detail
