/*
 * Tests the printer interface in two forms. The first is a recording printer that stands in for
 * the current printer while it exists, keeps each printed line with its X position and document
 * number, and can be made to fail. The second is the Qt-backed printer, checked for its error when
 * the system has no default printer, and otherwise pointed at PDF files in a temporary directory.
 * Positions are in twips, and the PDF files are examined by counting their page objects.
 */
#include "platform/error.h"
#include "platform/printer/printer.h"
#include "platform/printer/qt_printer.h"
#include "support/recording_printer.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using platform::printer::CurrentPrinter;
using platform::printer::Printer;
using platform::printer::QtPrinter;
using testsupport::RecordingPrinter;

TEST(RecordingPrinter, RecordsLinesWithTheirPositionAndDocument)
{
    // Constructing the recording printer makes it the one CurrentPrinter returns until it is
    // destroyed.
    RecordingPrinter printer(12000);
    Printer& p = CurrentPrinter();
    ASSERT_EQ(&p, &printer);
    EXPECT_EQ(p.Width(), 12000);
    // 12000 × 0.06 = 720 twips, which is the X recorded with the first and third lines.
    const double margin = static_cast<int>(p.Width()) * 0.06;
    p.SetCurrentX(margin);
    p.Print("001 first");
    p.Print("no position set"); // printing moves to the start of the next line
    // EndDoc closes document 0, so lines printed after it belong to document 1.
    p.EndDoc();
    p.SetCurrentX(margin);
    p.Print("header\r\n");

    EXPECT_EQ(printer.Lines(), (std::vector<RecordingPrinter::Line>{
                                   {720, "001 first", 0}, {0, "no position set", 0}, {720, "header\r\n", 1}}));
    EXPECT_EQ(printer.Texts(), QStringList({"001 first", "no position set", "header\r\n"}));
    EXPECT_EQ(printer.EndDocs(), 1);
}

TEST(RecordingPrinter, InstallsItselfAndRestoresThePrinterBefore)
{
    Printer* system = &CurrentPrinter();
    {
        RecordingPrinter outer;
        {
            RecordingPrinter inner;
            // The printers nest: each destructor puts back the printer that was current before its
            // constructor ran.
            EXPECT_EQ(&CurrentPrinter(), &inner);
        }
        EXPECT_EQ(&CurrentPrinter(), &outer);
    }
    EXPECT_EQ(&CurrentPrinter(), system);
}

TEST(RecordingPrinter, AFailingPrinterThrowsOnEveryOperation)
{
    RecordingPrinter printer;
    printer.SetFailing(true);
    EXPECT_THROW(printer.Width(), platform::Error);
    EXPECT_THROW(printer.SetCurrentX(10), platform::Error);
    EXPECT_THROW(printer.Print("x"), platform::Error);
    EXPECT_THROW(printer.EndDoc(), platform::Error);
    // Failed prints leave no trace in the recording.
    EXPECT_TRUE(printer.Lines().empty());
}

TEST(QtPrinter, WithoutASystemPrinterEveryOperationSaysSo)
{
    // The test can only check the no-printer error where there is no default printer, so it skips
    // otherwise.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this system has a default printer";
    QtPrinter printer;
    const std::function<void()> operations[] = {
        [&] { printer.Width(); },
        [&] { printer.CurrentX(); },
        [&] { printer.SetCurrentX(100); },
        [&] { printer.Print("line"); },
        [&] { printer.EndDoc(); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            // Reached only when the operation returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.Description(), "There is no default printer, or the print service is not running.");
        }
    }
}

class PdfPrinter : public ::testing::Test {
protected:
    // A printer that writes a PDF file in place of a system printer.
    std::unique_ptr<QtPrinter> make(const QString& name)
    {
        // The printer takes ownership of the QPrinter, which writes to a PDF file in the temporary
        // directory.
        auto qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        qprinter->setOutputFormat(QPrinter::PdfFormat);
        qprinter->setOutputFileName(dir.filePath(name));
        qprinter->setPageSize(QPageSize(QPageSize::A4));
        return std::make_unique<QtPrinter>(std::move(qprinter));
    }

    int pages(const QString& name)
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        // Matches "/Type /Page" but not "/Type /Pages", so only page objects are counted and not
        // the page tree node.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
        return static_cast<int>(QString::fromLatin1(f.readAll()).count(page));
    }

    QTemporaryDir dir;
};

TEST_F(PdfPrinter, WidthIsThePrintableWidthInTwips)
{
    auto printer = make("width.pdf");
    QPrinter reference(QPrinter::HighResolution);
    reference.setOutputFormat(QPrinter::PdfFormat);
    reference.setPageSize(QPageSize(QPageSize::A4));
    // A point is 20 twips. A4 is about 595 points wide, or about 11906 twips, so the printable
    // width must fall below that once the margins are removed.
    const double expected = reference.pageLayout().paintRect(QPageLayout::Point).width() * 20;
    EXPECT_DOUBLE_EQ(printer->Width(), expected);
    EXPECT_GT(printer->Width(), 9000); // A4 less its margins
    EXPECT_LT(printer->Width(), 11906);
}

TEST_F(PdfPrinter, LinesContinueOnTheNextPageAndEndDocSendsTheDocument)
{
    auto printer = make("long.pdf");
    for (int i = 1; i <= 300; ++i) {
        printer->SetCurrentX(600);
        printer->Print(QStringLiteral("%1 line").arg(i, 3, 10, QChar('0')));
        // Each Print ends its line and returns CurrentX to 0, whatever position was set before.
        EXPECT_EQ(printer->CurrentX(), 0);
    }
    // Nothing is written out before EndDoc, even after 300 lines.
    EXPECT_FALSE(QFile::exists(dir.filePath("long.pdf")) && pages("long.pdf") > 0);
    printer->EndDoc();
    EXPECT_GT(pages("long.pdf"), 1);
}

TEST_F(PdfPrinter, ALineBreakInsideTheTextTakesALineOfItsOwn)
{
    auto pairs = make("pairs.pdf");
    auto singles = make("singles.pdf");
    for (int i = 0; i < 150; ++i) {
        pairs->Print("text\r\n");
        singles->Print("text");
        singles->Print("");
    }
    pairs->EndDoc();
    singles->EndDoc();
    EXPECT_GT(pages("singles.pdf"), 1);
    // A trailing "\r\n" takes the same room as a separate empty Print, so each pair of singles
    // fills as many pages as one line of pairs.
    EXPECT_EQ(pages("pairs.pdf"), pages("singles.pdf"));
}

TEST_F(PdfPrinter, EndDocWithNothingPrintedSendsNothing)
{
    auto printer = make("nothing.pdf");
    printer->EndDoc();
    // An EndDoc with nothing printed creates no file at all.
    EXPECT_FALSE(QFile::exists(dir.filePath("nothing.pdf")));
    printer->Print("after");
    printer->EndDoc();
    // The earlier empty EndDoc does not prevent a later document, which comes out as a single
    // page.
    EXPECT_EQ(pages("nothing.pdf"), 1);
}

} // namespace
