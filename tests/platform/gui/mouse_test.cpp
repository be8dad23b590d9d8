// Mouse events in twips relative to the control; the pressed control keeps the moves and the
// release wherever the pointer goes.

#include "platform/gui/gui.h"
#include "gui_test_support.h"
#include "support/gui_driver.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform::gui;
using testsupport::MouseMove;
using testsupport::MousePress;
using testsupport::MouseRelease;

struct MouseCall {
    QString what;
    int button;
    int shift;
    double x, y;
    bool operator==(const MouseCall&) const = default;
};

void PrintTo(const MouseCall& c, std::ostream* os)
{
    *os << c.what.toStdString() << "(" << c.button << ", " << c.shift << ", " << c.x << ", " << c.y << ")";
}

class Mouse : public ::testing::Test {
protected:
    Mouse()
    {
        form.SetClientSize(9705, 8820);
        frame.Move(90, 450, 9510, 4110);
        grip.Move(1500, 0, 120, 4110); // a vertical divider grip inside the frame
        bar.Move(630, 7875, 60, 228);
        bar.SetVisible(false);
        for (Image* image : {&grip}) {
            image->MouseDown = [this](int b, int s, double x, double y) { calls.push_back({"down", b, s, x, y}); };
            image->MouseMove = [this](int b, int s, double x, double y) {
                if (b != 0) // the pointer passing over the grip is no part of a drag
                    calls.push_back({"move", b, s, x, y});
            };
            image->MouseUp = [this](int b, int s, double x, double y) { calls.push_back({"up", b, s, x, y}); };
        }
        form.Show();
        QApplication::processEvents();
    }

    Form form{QStringLiteral("frmMouse")};
    Frame frame{&form, QStringLiteral("fraTranslate")};
    Image grip{&frame, QStringLiteral("imgDiv"), 1};
    PictureBox bar{&form, QStringLiteral("picDiv")};
    std::vector<MouseCall> calls;
};

// A drag that leaves the grip (even over another control) goes on reporting to the grip,
// with positions relative to it, in twips.
TEST_F(Mouse, ADragReportsToThePressedGripInTwipsRelativeToIt)
{
    grip.MouseDown = [&](int b, int s, double x, double y) {
        calls.push_back({"down", b, s, x, y});
        // The drag bar appears over the grip, as the divider drag does.
        bar.Move(grip.Left() + frame.Left(), frame.Top(), 120, 4110);
        bar.SetVisible(true);
    };
    MousePress(grip, 60, 300);
    MouseMove(grip, 60 + 150, 300);        // over the bar now
    MouseMove(grip, -1500 + 15, 300 + 45); // far to the left, outside the grip
    MouseRelease(grip, -1500 + 15, 300 + 45);
    const std::vector<MouseCall> expected{{"down", 1, 0, 60, 300},
                                          {"move", 1, 0, 210, 300},
                                          {"move", 1, 0, -1485, 345},
                                          {"up", 1, 0, -1485, 345}};
    EXPECT_EQ(calls, expected);
}

TEST_F(Mouse, ButtonsAndShiftAreReported)
{
    MousePress(grip, 30, 30, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    MouseRelease(grip, 30, 30, Qt::RightButton);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (MouseCall{"down", vbRightButton, vbShiftMask | vbCtrlMask, 30, 30}));
    EXPECT_EQ(calls[1].button, vbRightButton);
}

// A click is MouseDown, MouseUp, Click; a double click adds DblClick and no second Click.
TEST_F(Mouse, ClickAndDoubleClickOnALabel)
{
    Label label(&form, "lblClose");
    label.Move(3000, 3000, 600, 300);
    label.SetCaption("X");
    std::vector<QString> order;
    label.MouseDown = [&](int, int, double, double) { order.push_back("down"); };
    label.MouseUp = [&](int, int, double, double) { order.push_back("up"); };
    label.Click = [&] { order.push_back("click"); };
    label.DblClick = [&] { order.push_back("dblclick"); };
    testsupport::Click(label);
    EXPECT_EQ(order, (std::vector<QString>{"down", "up", "click"}));
    order.clear();
    testsupport::DoubleClick(label);
    EXPECT_EQ(order, (std::vector<QString>{"down", "up", "click", "dblclick", "up"}));
    // A press that is released outside the label is no click.
    order.clear();
    MousePress(label, 100, 100);
    MouseRelease(label, 2000, 100);
    EXPECT_EQ(order, (std::vector<QString>{"down", "up"}));
}

TEST_F(Mouse, GripsShowTheirOwnPointer)
{
    grip.SetMouseIcon(DividerCursor(false));
    grip.SetMousePointer(vbCustom);
    EXPECT_EQ(grip.MousePointer(), vbCustom);
    EXPECT_EQ(grip.Widget()->cursor().hotSpot(), QPoint(15, 15));
    EXPECT_EQ(grip.Widget()->cursor().pixmap().size(), QSize(32, 32));
    EXPECT_THROW(grip.SetMousePointer(42), platform::Error);
    grip.SetMousePointer(vbDefault);
    EXPECT_FALSE(grip.Widget()->testAttribute(Qt::WA_SetCursor));
}

TEST(DividerCursors, AreDoubleArrowsAcrossABar)
{
    for (bool vertical : {true, false}) {
        const QImage image = DividerCursorPixmap(vertical).toImage();
        ASSERT_EQ(image.size(), QSize(32, 32));
        // Opaque along the arrows' axis through the hot spot, transparent in the corners.
        const QPoint tip = vertical ? QPoint(15, 4) : QPoint(4, 15);
        const QPoint beside = vertical ? QPoint(4, 4) : QPoint(27, 27);
        EXPECT_EQ(qAlpha(image.pixel(tip)), 255) << vertical;
        EXPECT_EQ(qAlpha(image.pixel(beside)), 0) << vertical;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
    // The two are mirror images across the diagonal.
    const QImage up = DividerCursorPixmap(true).toImage();
    const QImage left = DividerCursorPixmap(false).toImage();
    EXPECT_EQ(up.pixel(15, 3), left.pixel(3, 15));
    EXPECT_EQ(up.pixel(20, 14), left.pixel(14, 20));
}

TEST_F(Mouse, FormMoveAndClickOnTheClientArea)
{
    int moves = 0, clicks = 0;
    form.MouseMove = [&](int, int, double, double) { ++moves; };
    form.Click = [&] { ++clicks; };
    QWidget* client = form.ClientWidget();
    QWindow* window = form.Window()->windowHandle();
    QTest::mouseMove(window, client->mapTo(form.Window(), QPoint(600, 500)));
    QTest::mouseClick(window, Qt::LeftButton, {}, client->mapTo(form.Window(), QPoint(600, 500)));
    EXPECT_GE(moves, 1);
    EXPECT_EQ(clicks, 1);
}

} // namespace
