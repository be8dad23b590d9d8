#pragma once

// A printer that records what is printed, installed for the guard's lifetime (the printer
// installed before comes back on destruction).

#include "platform/printer/printer.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

class RecordingPrinter : public platform::printer::Printer {
public:
    struct Line {
        double x;     // CurrentX when the line was printed, twips
        QString text; // as handed to Print, line breaks included
        int document; // the number of EndDoc calls before it
        bool operator==(const Line&) const = default;
    };

    // An A4 page's width by default.
    explicit RecordingPrinter(double width = 11906);
    ~RecordingPrinter() override;
    RecordingPrinter(const RecordingPrinter&) = delete;
    RecordingPrinter& operator=(const RecordingPrinter&) = delete;

    double Width() const override;
    double CurrentX() const override;
    void SetCurrentX(double x) override;
    void Print(const QString& line) override;
    void EndDoc() override;

    // Behave like a system without a printer: every operation throws.
    void SetFailing(bool failing) { failing_ = failing; }

    const std::vector<Line>& Lines() const { return lines_; }
    QStringList Texts() const;
    int EndDocs() const { return endDocs_; }

private:
    void check() const;

    double width_;
    double currentX_ = 0;
    std::vector<Line> lines_;
    int endDocs_ = 0;
    bool failing_ = false;
    platform::printer::Printer* previous_;
};

} // namespace testsupport
