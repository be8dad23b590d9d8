// The compiled help file in the program folder (the build's, where the test programs are): listed with chmls, it holds the contents page
// and a page for each window.

#include "platform/sys/app.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace {

TEST(HelpFile, HoldsTheContentsAndAPagePerWindow)
{
    // The test programs are built into the program folder.
    const QString folder = platform::app::Path();
    const QString file = folder + "/Help/Movra.chm";
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();

    QProcess chmls;
    chmls.start(QStringLiteral("chmls"), {QStringLiteral("list"), file});
    ASSERT_TRUE(chmls.waitForFinished(60000)) << "chmls (Debian's fp-utils) did not run";
    ASSERT_EQ(chmls.exitCode(), 0);
    const QString listing = QString::fromLocal8Bit(chmls.readAllStandardOutput());
    for (const char* page : {"/contents.hhc", "/index.html", "/main_window.html", "/find_dialog.html",
                             "/import_export.html", "/result_viewer.html", "/start_screen.html"}) {
        EXPECT_TRUE(listing.contains(QLatin1String(page))) << page;
    }
}

} // namespace
