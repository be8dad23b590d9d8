#pragma once

// The printer: page width, current x position, print a line, end the document.

#include <QString>

namespace platform::printer {

class Printer {
public:
    virtual ~Printer() = default;
    virtual double Width() const = 0;     // printable page width, twips
    virtual double CurrentX() const = 0;  // twips
    virtual void SetCurrentX(double x) = 0;
    virtual void Print(const QString& line) = 0; // prints the line at CurrentX, then moves to the next line
    virtual void EndDoc() = 0;
};

// The printer in use: the system's default printer unless a test installed its own. When the
// system has no printer, its operations throw platform::Error with a clear message.
Printer& CurrentPrinter();
// Installs a printer of the caller's (who keeps ownership) and returns the one installed
// before; nullptr restores the system printer.
Printer* SetPrinter(Printer* printer);

} // namespace platform::printer
