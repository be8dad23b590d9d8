// How the windows look on a desktop: the font's fit to the twip layouts, menu separators, list
// rows, the wheel over a closed selector, the first painting of a window, and disabled controls.

#include "platform/gui/desktop.h"
#include "platform/gui/gui.h"
#include "gui_test_support.h"
#include "support/gui_driver.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPalette>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace platform::gui;

constexpr double kTwipsPerPixel = 15;

// A caption fits its label when its text is no wider and its line no taller than the label.
struct CaptionCase {
    const char* caption;
    double width, height; // twips, as the main window's fixed labels are placed
};

TEST(GuiFont, CaptionsFitTheMainWindowsFixedLabels)
{
    Form form(QStringLiteral("frmFont"));
    Label label(&form, QStringLiteral("lblCaption"));
    const CaptionCase cases[] = {
        {"Alternative:", 870, 180}, {"Alternativ:", 870, 180}, {"Translate:", 870, 240},
        {"Status:", 750, 195},      {"Form:", 870, 195},       {"[255]", 645, 255},
    };
    for (const CaptionCase& c : cases) {
        label.Move(0, 0, c.width, c.height);
        label.SetCaption(QString::fromUtf8(c.caption));
        const QFontMetrics metrics(label.Widget()->font());
        EXPECT_LE(metrics.horizontalAdvance(label.Caption()), c.width / kTwipsPerPixel) << c.caption;
        EXPECT_LE(metrics.height(), c.height / kTwipsPerPixel) << c.caption;
    }
}

TEST(GuiFont, IsTheApplicationsFontAndTheControlsDefault)
{
    Form form(QStringLiteral("frmFont"));
    Label label(&form, QStringLiteral("lblCaption"));
    const QFont application = QApplication::font();
    EXPECT_EQ(QFontInfo(label.Widget()->font()).family(), QFontInfo(application).family());
    EXPECT_EQ(QFontInfo(label.Widget()->font()).pixelSize(), QFontInfo(application).pixelSize());
    // Set twice, it stays the same.
    UseGuiFont();
    EXPECT_EQ(QApplication::font(), application);
}

TEST(MenuSeparators, CarryNoTextAndStaySeparators)
{
    Form form(QStringLiteral("frmMenu"));
    MenuItem* file = form.AddMenu(QStringLiteral("mFile"), QStringLiteral("&File"));
    MenuItem* open = file->AddItem(QStringLiteral("mOpen"), QStringLiteral("&Open"));
    MenuItem* line = file->AddItem(QStringLiteral("mLine"), QStringLiteral("-"));
    ASSERT_TRUE(line->IsSeparator());
    EXPECT_TRUE(line->Action()->isSeparator());
    EXPECT_EQ(line->Action()->text(), QString());
    // The interface-text switch sets every caption again.
    line->SetCaption(QStringLiteral("-"));
    EXPECT_TRUE(line->Action()->isSeparator());
    EXPECT_EQ(line->Action()->text(), QString());
    EXPECT_EQ(line->Caption(), "-");
    // An item whose caption becomes text is an item again, and back.
    line->SetCaption(QStringLiteral("&Close"));
    EXPECT_FALSE(line->Action()->isSeparator());
    EXPECT_EQ(line->Action()->text(), "&Close");
    open->SetCaption(QStringLiteral("-"));
    EXPECT_TRUE(open->Action()->isSeparator());
    EXPECT_EQ(open->Action()->text(), QString());
    // A menu title of "-" stays a title.
    file->SetCaption(QStringLiteral("-"));
    EXPECT_FALSE(file->Menu()->menuAction()->isSeparator());
}

TEST(ListRows, ATextWithLineBreaksShowsOnOneLineAndKeepsEveryRowOneLineTall)
{
    Form form(QStringLiteral("frmRows"));
    form.SetClientSize(6000, 6000);
    ListBox plain(&form, QStringLiteral("lstPlain"));
    ListBox mixed(&form, QStringLiteral("lstMixed"));
    plain.Move(100, 100, 2500, 3000);
    mixed.Move(3000, 100, 2500, 3000);
    for (const char* text : {"first", "second", "third"})
        plain.AddItem(QString::fromLatin1(text));
    // The multi-line text first: the uniform row height comes from the first row.
    for (const char* text : {"two\r\nlines", "a\nb\rc", "third"})
        mixed.AddItem(QString::fromLatin1(text));
    form.Show();
    QApplication::processEvents();
    auto* plainView = qobject_cast<QListView*>(plain.Widget());
    auto* mixedView = qobject_cast<QListView*>(mixed.Widget());
    const QAbstractItemModel* model = mixedView->model();
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), "two lines");
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), "a b c");
    // The stored texts stay as they were.
    EXPECT_EQ(mixed.List(0), "two\r\nlines");
    mixed.SetListIndex(1);
    EXPECT_EQ(mixed.Text(), "a\nb\rc");
    const int oneLine = plainView->visualRect(plainView->model()->index(0, 0)).height();
    ASSERT_GT(oneLine, 0);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(mixedView->visualRect(model->index(row, 0)).height(), oneLine) << row;
}

class WheelOverSelector : public ::testing::Test {
protected:
    WheelOverSelector()
    {
        form.SetClientSize(6000, 3000);
        other.Move(100, 100, 2000, 300);
        combo.Move(100, 1000, 2000, 300);
        for (const char* name : {"English", "German", "French"})
            combo.AddItem(QString::fromLatin1(name));
        combo.SetListIndex(1);
        combo.Click = [this] { ++clicks; };
        form.Show();
        other.SetFocus();
        QApplication::processEvents();
    }

    // One notch, as a mouse wheel sends it, over the middle of the selector.
    void Notch(int direction)
    {
        QWidget* widget = combo.Widget();
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, 120 * direction),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }

    Form form{QStringLiteral("frmWheel")};
    TextBox other{&form, QStringLiteral("txtOther")};
    ComboBox combo{&form, QStringLiteral("cmbLanguage"), 0};
    int clicks = 0;
};

TEST_F(WheelOverSelector, DoesNotChangeASelectorWithoutTheFocus)
{
    Notch(-1);
    Notch(1);
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(form.ActiveControl(), &other);
}

TEST_F(WheelOverSelector, ChangesTheSelectorThatHasTheFocus)
{
    combo.SetFocus();
    QApplication::processEvents();
    Notch(-1);
    EXPECT_EQ(combo.ListIndex(), 2);
    EXPECT_EQ(clicks, 1);
}

TEST(FirstPainting, PaintNowPaintsANewlyShownWindow)
{
    testsupport::PaintCounter counter;
    Form form(QStringLiteral("frmPaint"), false, true);
    form.ClientWidget()->installEventFilter(&counter);
    form.Show();
    PaintNow(form);
    EXPECT_GT(counter.paints, 0);
    // A hidden window is left alone.
    form.Hide();
    const int before = counter.paints;
    PaintNow(form);
    EXPECT_EQ(counter.paints, before);
}

// A disabled control shows the style's disabled look: its text in the palette's disabled
// colour, so that it is painted unlike the same control enabled. The enabled one keeps the
// control's own text colour.
struct DisabledCase {
    const char* kind;
    std::function<std::unique_ptr<Control>(Form&, const QString&)> make;
    QPalette::ColorRole text;
};

class DisabledLook : public ::testing::TestWithParam<DisabledCase> {};

TEST_P(DisabledLook, DiffersFromTheEnabledControl)
{
    const DisabledCase& c = GetParam();
    Form form(QStringLiteral("frmDisabled"));
    form.SetClientSize(4000, 1000);
    std::unique_ptr<Control> enabled = c.make(form, QStringLiteral("enabled"));
    std::unique_ptr<Control> disabled = c.make(form, QStringLiteral("disabled"));
    enabled->Move(100, 100, 1500, 330);
    disabled->Move(2000, 100, 1500, 330);
    disabled->SetEnabled(false);
    // Colours set after the disabling too: the control's colours are applied again.
    disabled->SetForeColor(vbWindowText);
    enabled->SetForeColor(vbWindowText);
    form.Show();
    QApplication::processEvents();

    const QPalette application = QApplication::palette();
    const QPalette shown = disabled->Widget()->palette();
    EXPECT_EQ(shown.color(QPalette::Disabled, c.text), application.color(QPalette::Disabled, c.text));
    EXPECT_EQ(enabled->Widget()->palette().color(QPalette::Active, c.text), ResolveColor(vbWindowText));
    ASSERT_NE(application.color(QPalette::Disabled, c.text), ResolveColor(vbWindowText));

    const QImage window = testsupport::Grab(form);
    const auto pixels = [&](const Control& control) {
        const QRect r = control.Widget()->geometry().translated(form.ClientWidget()->pos());
        return window.copy(r);
    };
    EXPECT_NE(pixels(*enabled), pixels(*disabled));
}

template <class T>
std::unique_ptr<Control> Captioned(Form& form, const QString& name)
{
    auto control = std::make_unique<T>(&form, name);
    control->SetCaption(QStringLiteral("Find next"));
    return control;
}

std::unique_ptr<Control> Typed(Form& form, const QString& name)
{
    auto box = std::make_unique<TextBox>(&form, name);
    box->SetText(QStringLiteral("Find next"));
    return box;
}

void PrintTo(const DisabledCase& c, std::ostream* os)
{
    *os << c.kind;
}

INSTANTIATE_TEST_SUITE_P(Gui, DisabledLook,
                         ::testing::Values(DisabledCase{"button", Captioned<CommandButton>, QPalette::ButtonText},
                                           DisabledCase{"check box", Captioned<CheckBox>, QPalette::WindowText},
                                           DisabledCase{"option", Captioned<OptionButton>, QPalette::WindowText},
                                           DisabledCase{"label", Captioned<Label>, QPalette::WindowText},
                                           DisabledCase{"text box", Typed, QPalette::Text}));

} // namespace
