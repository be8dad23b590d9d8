// The gates of what a long operation asks for after every row: the message loop, a label's
// and a bar's repaint. The tick counter is a fake one: it stands still or moves as the test says.

#include "platform/gui/desktop.h"
#include "platform/gui/gui.h"
#include "gui_test_support.h"
#include "support/fake_app.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace platform::gui;

// Counts the paints of a widget and keeps what a label showed at its first and last one.
struct PaintRecorder : QObject {
    int paints = 0;
    QString firstPaintedText, lastPaintedText;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (auto* label = qobject_cast<QLabel*>(watched)) {
                if (paints == 1)
                    firstPaintedText = label->text();
                lastPaintedText = label->text();
            }
        }
        return false;
    }
};

// A posted event that counts its deliveries: each delivery is one pass of the message loop.
struct LoopPasses : QObject {
    int passes = 0;
    static QEvent::Type Type()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    void Post() { QCoreApplication::postEvent(this, new QEvent(Type())); }
    bool event(QEvent* e) override
    {
        if (e->type() != Type())
            return QObject::event(e);
        ++passes;
        return true;
    }
};

TEST(Pacer, OpensFirstThenOnceTheIntervalHasPassedAcrossTheWrap)
{
    struct Case {
        std::int32_t start;
        const char* what;
    };
    for (const Case& c : {Case{1000, "mid-range"}, Case{std::numeric_limits<std::int32_t>::max() - 10, "across the wrap"},
                          Case{-5, "across zero"}}) {
        SCOPED_TRACE(c.what);
        testsupport::FakeTickCounter clock(c.start);
        Pacer gate(50);
        EXPECT_TRUE(gate.Due()) << "the first ask opens the gate";
        for (int i = 0; i < 1000; ++i)
            ASSERT_FALSE(gate.Due()) << "the clock stands still";
        clock.Advance(49);
        EXPECT_FALSE(gate.Due());
        clock.Advance(1);
        EXPECT_TRUE(gate.Due());
        EXPECT_FALSE(gate.Due()) << "the interval counts from the last opening";
        clock.Advance(-10);
        EXPECT_TRUE(gate.Due()) << "a clock set back does not shut the gate for weeks";
        gate.Reset();
        EXPECT_TRUE(gate.Due());
    }
}

TEST(PacedDoEvents, RunsTheLoopOnceWhileTheClockStandsStillAndAgainPastTheGate)
{
    testsupport::FakeTickCounter clock(500);
    ResetPacedDoEvents();
    LoopPasses loop;
    loop.Post();
    EXPECT_TRUE(PacedDoEvents());
    EXPECT_EQ(loop.passes, 1);

    // Ten thousand rows, the clock standing still: a clock check each, no pass of the loop.
    loop.Post();
    for (int row = 0; row < 10000; ++row)
        ASSERT_FALSE(PacedDoEvents());
    EXPECT_EQ(loop.passes, 1) << "the posted event waits for the gate";

    clock.Advance(kMessageLoopInterval - 1);
    EXPECT_FALSE(PacedDoEvents());
    clock.Advance(1);
    EXPECT_TRUE(PacedDoEvents());
    EXPECT_EQ(loop.passes, 2) << "past the gate the loop runs and delivers what waited";
    EXPECT_LE(kMessageLoopInterval, 50) << "the close box must stop an operation within 50 ms";
    EXPECT_GE(kMessageLoopInterval, 20);
}

class PacedRepaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        label.Move(0, 0, 3000, 300);
        bar.Move(0, 600, 3000, 300);
        form.Show();
        QApplication::processEvents();
        labelPaints.lastPaintedText.clear();
        label.Widget()->installEventFilter(&labelPaints);
        bar.Widget()->installEventFilter(&barPaints);
    }
    void TearDown() override
    {
        label.Widget()->removeEventFilter(&labelPaints);
        bar.Widget()->removeEventFilter(&barPaints);
    }
    testsupport::FakeTickCounter clock{7000};
    Form form{QStringLiteral("Progress")};
    Label label{&form, QStringLiteral("lblTbar")};
    ProgressBar bar{&form, QStringLiteral("proTbar")};
    PaintRecorder labelPaints, barPaints;
};

TEST_F(PacedRepaint, ALabelRepaintsOnceWhileTheClockStandsStillAndEndsExact)
{
    for (int row = 1; row <= 5000; ++row) {
        label.SetCaption(QStringLiteral("Read: %1 of 5000").arg(row));
        label.PacedRefresh();
        ASSERT_EQ(label.Caption(), QStringLiteral("Read: %1 of 5000").arg(row)) << "the property is exact at once";
    }
    EXPECT_EQ(labelPaints.paints, 1) << "only the first row repainted at once";
    EXPECT_EQ(labelPaints.lastPaintedText, QStringLiteral("Read: 1 of 5000"));

    // The next pass of the message loop shows and paints the last value.
    QApplication::processEvents();
    EXPECT_EQ(qobject_cast<QLabel*>(label.Widget())->text(), QStringLiteral("Read: 5000 of 5000"));
    EXPECT_GE(labelPaints.paints, 2);
    EXPECT_EQ(labelPaints.lastPaintedText, QStringLiteral("Read: 5000 of 5000"));

    // Past the gate a row repaints at once, without the loop.
    const int before = labelPaints.paints;
    label.SetCaption(QStringLiteral("Read: 1 of 2"));
    label.PacedRefresh();
    EXPECT_EQ(labelPaints.paints, before) << "the gate is still shut";
    clock.Advance(kRepaintInterval);
    label.SetCaption(QStringLiteral("Read: 2 of 2"));
    label.PacedRefresh();
    EXPECT_EQ(labelPaints.paints, before + 1);
    EXPECT_EQ(labelPaints.lastPaintedText, QStringLiteral("Read: 2 of 2"));
}

TEST_F(PacedRepaint, PaintingAWindowNowPaintsTheCaptionsSetBeforeIt)
{
    label.SetCaption(QStringLiteral("Loading the database ..."));
    labelPaints.paints = 0;
    PaintNow(form);
    ASSERT_GE(labelPaints.paints, 1);
    EXPECT_EQ(labelPaints.firstPaintedText, QStringLiteral("Loading the database ...")) << "no paint of the old caption first";
}

TEST_F(PacedRepaint, ABarRepaintsOnceWhileTheClockStandsStillAndEndsExact)
{
    auto* widget = qobject_cast<QProgressBar*>(bar.Widget());
    bar.SetMax(100000);
    barPaints.paints = 0;
    for (int v = 1; v < 100000; ++v)
        bar.SetValue(v);
    EXPECT_EQ(bar.Value(), 99999) << "the property is exact at every step";
    EXPECT_LE(barPaints.paints, 1) << "at most the first visible step repainted at once";
    bar.SetValue(100000);
    EXPECT_EQ(widget->value(), 100000) << "the widget ends exact";
    EXPECT_LE(barPaints.paints, 1);
    QApplication::processEvents();
    EXPECT_GE(barPaints.paints, 1) << "the message loop paints the last value";

    // Past the gate a visible step repaints at once.
    const int before = barPaints.paints;
    clock.Advance(kRepaintInterval);
    bar.SetValue(50000);
    EXPECT_EQ(barPaints.paints, before + 1);
}

} // namespace
