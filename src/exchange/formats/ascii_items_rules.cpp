#include "exchange/formats/ascii_items_rules.h"

#include "exchange/formats/formats_common.h"

namespace exchange::detail {

namespace {

QString TrimEnd(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

bool Begins(const QString& line, const char* marker)
{
    return line.startsWith(QLatin1String(marker));
}

// The lines of the written text as the reader reads them from a file whose lines end in
// CR LF: a line ends at CR LF or at a CR alone; a LF alone belongs to the line.
QStringList SplitAsRead(const QStringList& written)
{
    QStringList lines;
    for (const QString& text : written) {
        QString line;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != u'\r') {
                line += text[i];
                continue;
            }
            lines << line;
            line.clear();
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        }
        lines << line;
    }
    return lines;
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
    return TrimBlanks(lines_[i].text).isEmpty();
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
    if (end - begin == 1 && TrimBlanks(lines_[begin].text) == QStringLiteral("~"))
        return QString();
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
        while (!parts.isEmpty() && TrimBlanks(parts.back()).isEmpty())
            parts.removeLast();
    }
    record.info = parts.join(CrLf);
    if (closed)
        UnplacedFrom(close + 1); // after the info text, say a second ">>>"
    found_(record);
}

bool ReadsBack(const ItemsRecord& record, const QStringList& written)
{
    std::vector<ItemsRecord> found;
    RecordReader reader([&](const ItemsRecord& r) { found.push_back(r); });
    long long number = 0;
    for (const QString& line : SplitAsRead(written))
        reader.Line(line, ++number);
    reader.End(nullptr);
    return found.size() == 1 && found.front() == record && reader.Unplaced().empty() && !reader.EndsInsideARecord();
}

} // namespace exchange::detail
