/*
 * Records printing in memory while installed as the platform printer. The constructor swaps itself
 * in and keeps the previous printer, which the destructor restores. Each Print stores the line
 * with its x position and the current document number, then resets x to 0, as EndDoc does.
 */
#include "support/recording_printer.h"

#include "platform/error.h"

namespace testsupport {

RecordingPrinter::RecordingPrinter(double width) : width_(width), previous_(platform::printer::SetPrinter(this)) {}

RecordingPrinter::~RecordingPrinter()
{
    platform::printer::SetPrinter(previous_);
}

void RecordingPrinter::check() const
{
    // Every printer operation calls this first, so a failing printer throws before changing any
    // state; the read-back accessors skip it.
    if (failing_)
        throw platform::Error(482, QStringLiteral("No printer is installed."));
}

double RecordingPrinter::Width() const
{
    check();
    return width_;
}

double RecordingPrinter::CurrentX() const
{
    check();
    return currentX_;
}

void RecordingPrinter::SetCurrentX(double x)
{
    check();
    currentX_ = x;
}

void RecordingPrinter::Print(const QString& line)
{
    check();
    lines_.push_back({currentX_, line, endDocs_});
    currentX_ = 0;
}

void RecordingPrinter::EndDoc()
{
    check();
    ++endDocs_;
    currentX_ = 0;
}

QStringList RecordingPrinter::Texts() const
{
    QStringList texts;
    for (const Line& line : lines_)
        texts << line.text;
    return texts;
}

} // namespace testsupport
