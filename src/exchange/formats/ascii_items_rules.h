#pragma once

// Inside the ASCII items file: the line rules by which the body is read, shared by the reader
// (ascii_import_read.cpp) and the writer (ascii_export.cpp), which writes a record only when
// these rules read it back as it was written.
//
// A line that begins with a record marker ("~~(", "~~[", "~~~", "~~{") starts a record, wherever
// it stands; the record runs to the next such line. Empty lines (or lines of blanks) around a
// record's text separate records and are not text; a text of the one line "~" is empty. A
// screen text belongs to the form of the last "~~[" line. An info record holds, in this order,
// the English guide from "~~>" to the first line that ends in "<~~" (never stored), the title,
// and the info text from the line that begins with ">>>" to the first line that ends in "<<<"
// (blanks after either end marker do not count). Markers anywhere else are text. Lines that
// belong to no record are stored nowhere and are named by their numbers.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace exchange::detail {

// One record as the rules read it.
struct ItemsRecord {
    enum Kind { FormName, ScreenText, Info };
    Kind kind = FormName;
    QString form;      // a form name's key, or the form of a screen text's group
    QString reference; // a screen text's or an info record's key
    QString text;      // the form name or screen text, or the info record's title ("" for none)
    QString info;      // the info text

    bool operator==(const ItemsRecord& other) const
    {
        return kind == other.kind && form == other.form && reference == other.reference && text == other.text &&
               info == other.info;
    }
};

// A line that starts a record.
bool IsRecordLine(const QString& line);

// Reads the body's lines one by one and hands on each record once all of its lines are read.
class RecordReader {
public:
    explicit RecordReader(std::function<void(const ItemsRecord&)> found) : found_(std::move(found)) {}

    // The next line of the body, without its line end, and its number in the file.
    void Line(const QString& text, long long number);
    // The end of the file. `cutLine`: a last line without a line end (the file was cut short),
    // which is left out together with the record it belongs to; nullptr when there is none.
    void End(const QString* cutLine);

    // Back to the state before the first line; `group`: as after a group head of that form.
    void Reset(const QString* group = nullptr);

    // The numbers of the lines that belong to no record, in order.
    const std::vector<long long>& Unplaced() const { return unplaced_; }
    // The file ended inside a record, which was not handed on.
    bool EndsInsideARecord() const { return incomplete_; }

private:
    enum class Segment { Before, Group, FormName, ScreenText, Info };
    struct Held {
        QString text;
        long long number;
    };

    // The record whose lines are all read; `atEnd`: the end of the file follows it.
    void Finish(bool atEnd);
    void FinishInfo(bool atEnd);
    void UnplacedFrom(std::size_t first);
    bool Blank(std::size_t i) const;
    // The text of lines [begin, end): empty lines at either end dropped, "~" for an empty text.
    QString TextOf(std::size_t begin, std::size_t end) const;

    std::function<void(const ItemsRecord&)> found_;
    Segment segment_ = Segment::Before;
    QString key_;
    long long markerLine_ = 0;
    std::vector<Held> lines_;
    bool inGroup_ = false;
    QString group_;
    std::vector<long long> unplaced_;
    bool incomplete_ = false;
};

// Whether `record`, written as the lines `written` (each ends in CR LF in the file; a line may
// hold line breaks of its text), is read back by the rules exactly as it is; a screen text as
// it stands after the group head of its form.
bool ReadsBack(const ItemsRecord& record, const QStringList& written);
// The same answer, always by running the reader over the lines (ReadsBack decides a record of
// one line under its marker at once).
bool ReadsBackByReading(const ItemsRecord& record, const QStringList& written);
// Whether the lines `written` read back as the group head of `form`, and nothing else.
bool GroupHeadReadsBack(const QString& form, const QStringList& written);

} // namespace exchange::detail
