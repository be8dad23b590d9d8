/*
 * Prints lines of text on the system's default printer through a QPainter, or on a printer
 * installed in its place. The QPrinter is made on first need. The first Print opens a document and
 * each Print lays its lines down the page, starting a new page when the next line would not fit,
 * until EndDoc sends the document. currentX_, in twips, places only the first line of each Print
 * call and then returns to zero.
 */
#include "platform/printer/qt_printer.h"

#include "platform/error.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace platform::printer {

namespace {

constexpr double twipsPerInch = 1440.0;
constexpr double twipsPerPoint = 20.0;

// Holds the installed printer, not owned; null selects the system printer.
Printer*& installed()
{
    static Printer* printer = nullptr;
    return printer;
}

} // namespace

QtPrinter::QtPrinter(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

QtPrinter::~QtPrinter()
{
    // A document never ended is abandoned rather than sent.
    if (painter_ && painter_->isActive()) {
        printer_->abort();
        painter_->end();
    }
}

QPrinter& QtPrinter::printer() const
{
    // printer_ stays null after either throw, so each later call tries again.
    if (!printer_) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            throw Error(err::PrinterError, QStringLiteral("No printer can be used before the application has started."));
        // Without a print queue, and when the print service does not answer, the system
        // names no default printer; the two cannot be told apart from here.
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            throw Error(err::PrinterError,
                        QStringLiteral("There is no default printer, or the print service is not running."));
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    return *printer_;
}

double QtPrinter::Width() const
{
    // Points times 20 give twips: a paint rect 540 points wide is 10800 twips.
    return printer().pageLayout().paintRect(QPageLayout::Point).width() * twipsPerPoint;
}

double QtPrinter::CurrentX() const
{
    // Called for its throw alone, so CurrentX fails like printing when no printer can be used.
    printer();
    return currentX_;
}

void QtPrinter::SetCurrentX(double x)
{
    printer();
    currentX_ = x;
}

void QtPrinter::beginDocument()
{
    // An open document is continued, so successive Print calls share one document and its y_.
    if (painter_ && painter_->isActive())
        return;
    QPrinter& p = printer();
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&p)) {
        // The failed painter is dropped, so the next call tries to begin again.
        painter_.reset();
        throw Error(err::PrinterError, QStringLiteral("The printer \"%1\" cannot start a document.").arg(p.printerName()));
    }
    y_ = 0;
}

void QtPrinter::Print(const QString& line)
{
    beginDocument();
    QPrinter& p = printer();
    const QFontMetricsF metrics(painter_->font(), &p);
    // At 1200 dpi a twip is 1200/1440 pixels: x = 1440 twips lands at 1200 pixels.
    const double pixelsPerTwip = p.resolution() / twipsPerInch;
    const double pageHeight = p.pageLayout().paintRectPixels(p.resolution()).height();

    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // "a\r\nb" gives two lines; a trailing break gives an empty piece, which moves down a line
    // without drawing.
    const QStringList pieces = line.split(lineBreak);
    double x = currentX_;
    for (const QString& piece : pieces) {
        // A page break comes only when this page has something on it, so a line taller than the
        // page still prints at its top.
        if (y_ > 0 && y_ + metrics.height() > pageHeight) {
            if (!p.newPage())
                throw Error(err::PrinterError, QStringLiteral("The printer \"%1\" cannot start a new page.").arg(p.printerName()));
            y_ = 0;
        }
        if (!piece.isEmpty())
            painter_->drawText(QPointF(x * pixelsPerTwip, y_ + metrics.ascent()), piece);
        y_ += metrics.lineSpacing();
        // Only the first piece starts at currentX_; the lines after it start at the left edge.
        x = 0;
    }
    currentX_ = 0;
}

void QtPrinter::EndDoc()
{
    printer();
    currentX_ = 0;
    if (!painter_ || !painter_->isActive())
        return;
    const bool sent = painter_->end();
    // The painter is dropped before the throw, so the next Print starts a fresh document.
    painter_.reset();
    if (!sent)
        throw Error(err::PrinterError, QStringLiteral("The document could not be sent to the printer."));
}

Printer& CurrentPrinter()
{
    if (installed())
        return *installed();
    // Never destroyed: the QPrinter must not outlive the application's teardown.
    static QtPrinter* const systemPrinter = new QtPrinter;
    return *systemPrinter;
}

Printer* SetPrinter(Printer* printer)
{
    // The previous printer is returned so a caller can put it back.
    Printer* previous = installed();
    installed() = printer;
    return previous;
}

} // namespace platform::printer
