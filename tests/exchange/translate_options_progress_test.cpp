// The dialog's progress during an export: labels exact at every row but repainted through the
// gate, the message loop after every row run when its gate opens, and the close box seen at the
// next opening. The tick counter is a fake one, so nothing here depends on the machine's speed.

#include "translate_options_fixture.h"

#include "exchange/translate_options.h"
#include "support/fake_app.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace {

using namespace platform::gui;
using exchange::TranslateOptions;

constexpr int kRows = 300;

// Counts the passes of the message loop: it keeps one event posted and counts its deliveries.
struct LoopPasses : QObject {
    int passes = 0;
    bool pending = false;
    static QEvent::Type Type()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    void Post()
    {
        if (pending)
            return;
        pending = true;
        QCoreApplication::postEvent(this, new QEvent(Type()));
    }
    bool event(QEvent* e) override
    {
        if (e->type() != Type())
            return QObject::event(e);
        pending = false;
        ++passes;
        return true;
    }
};

class OptionsProgress : public optionstest::OptionsTest {
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        work.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
        for (int i = 0; i < kRows; ++i)
            work.AddItem("Main", QStringLiteral("row%1").arg(i, 3, 10, QLatin1Char('0')), {{"English", "text"}, {"German", "Text"}});
        OpenWork();
        core::g.Language = QStringLiteral("German");
        ResetPacedDoEvents();
    }
};

TEST_F(OptionsProgress, WithTheClockStandingStillTheLoopRunsOnceAndTheLabelsEndExact)
{
    testsupport::FakeTickCounter clock(100);
    core::g.ItemAsciiFile = File("items.csv");
    TranslateOptions& d = Open("EXPORT");
    QApplication::processEvents();

    LoopPasses loop;
    testsupport::PaintCounter paints;
    QStringList captions;
    bool exporting = false;
    d.lblTbar(0).Change = [&] {
        if (!exporting)
            return;
        captions << d.lblTbar(0).Caption();
        loop.Post();
    };
    d.lblTbar(0).Widget()->installEventFilter(&paints);
    exporting = true;
    d.Command(3).Press();
    exporting = false;
    d.lblTbar(0).Widget()->removeEventFilter(&paints);

    ASSERT_TRUE(d.fraTO(2).Visible()) << "the export ran to its end";
    EXPECT_EQ(d.lblTO(6).Caption(), QString::number(kRows));
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_TRUE(captions.back().endsWith(QStringLiteral("%1 of %1").arg(kRows))) << captions.back().toStdString();
    EXPECT_GE(captions.size(), kRows) << "every row sets its exact caption";
    EXPECT_EQ(loop.passes, 1) << "one pass of the loop, at the first row, while the clock stands still";
    EXPECT_LE(paints.paints, 3) << "the repaints of the start and of the first row, and the one pass of the loop";
}

TEST_F(OptionsProgress, TheCloseBoxDuringAnExportIsSeenAtTheNextOpeningOfTheGate)
{
    // Every read of the clock moves it 1 ms on: the loop's gate opens after a number of rows.
    testsupport::FakeTickCounter clock(100);
    core::g.ItemAsciiFile = File("items.csv");
    Write(FilePath("items.csv"), "the file before");
    prompter.AnswerMsgBox(vbOK); // overwrite

    TranslateOptions& d = Open("EXPORT");
    QApplication::processEvents();
    int rowsBeforeClose = 0;
    int rowsAfterClose = 0;
    bool closePosted = false;
    d.lblTbar(0).Change = [&] {
        if (closePosted) {
            ++rowsAfterClose;
            return;
        }
        // After the first row's pass of the loop, the user clicks the close box.
        if (++rowsBeforeClose == 2) {
            closePosted = true;
            clock.SetStep(1);
            QTimer::singleShot(0, d.Window(), [&d] { d.Window()->close(); });
        }
    };
    d.Command(3).Press();
    EXPECT_TRUE(d.Abandoned());
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(d.fraTO(2).Visible());
    EXPECT_EQ(Bytes(FilePath("items.csv")), "the file before") << "the abandoned export leaves the file as it was";
    EXPECT_GT(rowsAfterClose, 0) << "rows went on until the gate opened";
    EXPECT_LT(rowsAfterClose, kRows) << "the export stopped at the opening, not at its end";
}

} // namespace
