#pragma once

// The printer on Qt: a QPrinter for the system's default printer (looked up when first used),
// or one handed in (tests print to a PDF file this way). Lines are drawn in the printer's
// default font one below the other; a line that no longer fits starts a new page.

#include "platform/printer/printer.h"

#include <memory>

class QPainter;
class QPrinter;

namespace platform::printer {

class QtPrinter : public Printer {
public:
    explicit QtPrinter(std::unique_ptr<QPrinter> printer = nullptr);
    ~QtPrinter() override;

    double Width() const override;
    double CurrentX() const override;
    void SetCurrentX(double x) override;
    // Line breaks inside the text (CR LF, CR or LF) start further lines at the left edge.
    void Print(const QString& line) override;
    // Sends the document to the printer; with nothing printed since the last one, nothing is sent.
    void EndDoc() override;

private:
    QPrinter& printer() const; // throws when the system has no printer
    void beginDocument();

    mutable std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    double currentX_ = 0; // twips
    double y_ = 0;        // device pixels from the top of the printable area
};

} // namespace platform::printer
