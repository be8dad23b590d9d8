// Properties are our controls' truth: what is set reads back exactly, and the widget follows.

#include "platform/gui/gui.h"
#include "gui_test_support.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace platform::gui;

using Factory = std::function<std::unique_ptr<Control>(Container&)>;

// Pairs a readable name with a factory, so that one parameterised test can run against every
// control kind.
struct Kind {
    const char* name;
    Factory make;
};

// Lets gtest print a parameter by its name rather than as raw bytes when a test fails.
void PrintTo(const Kind& kind, std::ostream* os)
{
    *os << kind.name;
}

// Builds a factory that constructs a T inside the given container under the name "ctl", using each
// type's remaining default constructor arguments.
template <class T>
Factory Make()
{
    return [](Container& parent) { return std::make_unique<T>(&parent, QStringLiteral("ctl")); };
}

// One entry per control kind. MultiLineTextBox and ComboBoxEdit use their own lambdas because they
// need extra constructor arguments, which Make cannot pass. The names here also become the
// test-name suffixes through the generator at the instantiation.
const Kind kKinds[] = {
    {"Label", Make<Label>()},
    {"TextBox", Make<TextBox>()},
    {"MultiLineTextBox", [](Container& p) { return std::make_unique<TextBox>(&p, "txt", -1, true); }},
    {"ListBox", Make<ListBox>()},
    {"ComboBoxList", Make<ComboBox>()},
    {"ComboBoxEdit", [](Container& p) { return std::make_unique<ComboBox>(&p, "cmb", -1, ComboBox::DropDownCombo); }},
    {"CommandButton", Make<CommandButton>()},
    {"CheckBox", Make<CheckBox>()},
    {"OptionButton", Make<OptionButton>()},
    {"Frame", Make<Frame>()},
    {"Image", Make<Image>()},
    {"PictureBox", Make<PictureBox>()},
    {"ProgressBar", Make<ProgressBar>()},
    {"Grid", Make<Grid>()},
};

// Gives each test its own fresh form, so controls made by one test never share a parent with those
// of another.
class EveryControl : public ::testing::TestWithParam<Kind> {
protected:
    Form form{QStringLiteral("frmProps")};
};

// Positions that are no whole pixels, negative positions and zero sizes come back unchanged;
// the widget gets the rectangle with rounded edges.
TEST_P(EveryControl, GeometryReadsBackExactlyAndTheWidgetFollows)
{
    // The control is owned by the unique_ptr and is destroyed at the end of the test, before the
    // form member of the fixture.
    auto control = GetParam().make(form);
    control->Move(1234.5, -17, 3210, 0);
    EXPECT_EQ(control->Left(), 1234.5);
    EXPECT_EQ(control->Top(), -17);
    EXPECT_EQ(control->Width(), 3210);
    EXPECT_EQ(control->Height(), 0);

    control->SetLeft(90);
    control->SetTop(450.25);
    control->SetWidth(9510);
    control->SetHeight(4110);
    EXPECT_EQ(control->Left(), 90);
    EXPECT_EQ(control->Top(), 450.25);
    EXPECT_EQ(control->Width(), 9510);
    EXPECT_EQ(control->Height(), 4110);
    // Positions are stored in twips, and the widget gets them at 15 twips per pixel. Left 90/15 =
    // 6 and Top 450.25/15 ≈ 30.02, which rounds to 30. The right edge (90+9510)/15 = 640 gives
    // width 640-6 = 634, and the bottom (450.25+4110)/15 ≈ 304.02 rounds to 304, giving height
    // 304-30 = 274.
    EXPECT_EQ(control->Widget()->geometry(), QRect(6, 30, 634, 274));
}

TEST_P(EveryControl, NegativeSizesThrowAndKeepTheOldValues)
{
    auto control = GetParam().make(form);
    control->Move(10, 20, 300, 400);
    EXPECT_THROW(control->SetWidth(-1), platform::Error);
    EXPECT_THROW(control->SetHeight(-0.5), platform::Error);
    // Move with a negative width throws before applying anything, so left 0 and top 0 are not
    // applied either, as the four checks below confirm.
    EXPECT_THROW(control->Move(0, 0, -15, 15), platform::Error);
    EXPECT_EQ(control->Left(), 10);
    EXPECT_EQ(control->Top(), 20);
    EXPECT_EQ(control->Width(), 300);
    EXPECT_EQ(control->Height(), 400);
    // A failing step skipped, the next one runs.
    EXPECT_FALSE(platform::resume([&] { control->SetWidth(-30); }));
    // resume returns false when the step threw platform::Error and true when it completed, so a
    // failure inside the lambda does not escape the test.
    EXPECT_TRUE(platform::resume([&] { control->SetWidth(30); }));
    EXPECT_EQ(control->Width(), 30);
}

TEST_P(EveryControl, FlagsAndTextsReadBackAsSet)
{
    auto control = GetParam().make(form);
    control->SetTag(QStringLiteral("VIS"));
    control->SetToolTipText(QStringLiteral("C:/items/work.mdb"));
    control->SetTabIndex(7);
    control->SetBackColor(vbButtonFace);
    // The colour is a plain RGB value, while vbButtonFace above is a system colour. Both must read
    // back as the same numbers that were set, not as resolved colours.
    control->SetForeColor(0xFF0000);
    control->SetEnabled(false);
    control->SetVisible(false);
    EXPECT_EQ(control->Tag(), "VIS");
    EXPECT_EQ(control->ToolTipText(), "C:/items/work.mdb");
    EXPECT_EQ(control->Widget()->toolTip(), "C:/items/work.mdb");
    EXPECT_EQ(control->TabIndex(), 7);
    EXPECT_EQ(control->BackColor(), vbButtonFace);
    EXPECT_EQ(control->ForeColor(), 0xFF0000u);
    EXPECT_FALSE(control->Enabled());
    EXPECT_FALSE(control->Widget()->isEnabled());
    EXPECT_FALSE(control->Visible());
    // Visible(false) hides the widget itself, so isHidden is true even though the parent form was
    // never shown.
    EXPECT_TRUE(control->Widget()->isHidden());
    control->SetVisible(true);
    EXPECT_FALSE(control->Widget()->isHidden());
}

// The name generator turns each Kind's name into the test-name suffix, for example
// EveryControl.GeometryReadsBackExactlyAndTheWidgetFollows/Label.
INSTANTIATE_TEST_SUITE_P(Gui, EveryControl, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// Visible is the control's own flag: a control in a hidden frame or on a form that is not
// shown still reads Visible as set.
TEST(Visibility, IsTheControlsOwnFlag)
{
    Form form("frmVisible");
    Frame frame(&form, "fraOuter");
    Label label(&frame, "lblInner");
    // Hiding the frame leaves the label's own flag untouched, even though the label cannot
    // actually appear on screen.
    frame.SetVisible(false);
    EXPECT_TRUE(label.Visible());
    // The form was never shown, so its flag is false.
    EXPECT_FALSE(form.Visible());
    label.SetVisible(false);
    frame.SetVisible(true);
    // After the frame is shown again, the label stays hidden because its own flag was cleared.
    EXPECT_FALSE(label.Visible());
    EXPECT_TRUE(label.Widget()->isHidden());
}

TEST(Containers, PositionsAreRelativeToTheContainer)
{
    Form form("frmNested");
    form.SetClientSize(6000, 4500);
    Frame frame(&form, "fraSelect");
    // Frame coordinates are relative to the form's client area. The list inside is measured from
    // the frame, not from the form.
    frame.Move(90, 4725, 4500, 3000);
    ListBox list(&frame, "lstSource");
    list.Move(135, 585, 3210, 1035);
    EXPECT_EQ(list.Parent(), &frame);
    EXPECT_EQ(list.ParentForm(), &form);
    EXPECT_EQ(list.Widget()->parentWidget(), frame.ClientWidget());
    // 135/15 = 9 and 585/15 = 39 pixels, measured inside the frame's client widget rather than the
    // frame or form origin.
    EXPECT_EQ(list.Widget()->pos(), QPoint(9, 39));
    ASSERT_EQ(frame.Controls().size(), 1u);
    EXPECT_EQ(frame.Controls()[0], &list);
    // The form's list holds only the frame, because the list box is a child of the frame and not a
    // direct child of the form.
    EXPECT_EQ(form.Controls().size(), 1u);
}

TEST(Colors, SystemColorsResolveFromThePalette)
{
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(ResolveColor(vbWindowBackground), palette.color(QPalette::Base));
    EXPECT_EQ(ResolveColor(vbButtonFace), palette.color(QPalette::Button));
    EXPECT_EQ(ResolveColor(vbHighlightText), palette.color(QPalette::HighlightedText));
    EXPECT_EQ(ResolveColor(vbWindowText), palette.color(QPalette::Text));
    // 0x00BBGGRR
    EXPECT_EQ(ResolveColor(0xFF0000), QColor(0, 0, 255));
    // Read as 0x00BBGGRR, 0x0080FF has R = 0xFF, G = 0x80 and B = 0x00, which gives QColor(255,
    // 128, 0).
    EXPECT_EQ(ResolveColor(0x0080FF), QColor(255, 128, 0));
}

TEST(Colors, BackColorPaintsTheRightRole)
{
    Form form("frmColors");
    TextBox text(&form, "txtInfo");
    Label label(&form, "lblLen");
    text.SetBackColor(vbButtonFace);
    label.SetBackColor(0x00FF00);
    // A text box paints its background through the Base role, while a label uses Window. Checking
    // both catches a colour being set on the wrong role.
    EXPECT_EQ(text.Widget()->palette().color(QPalette::Base), ResolveColor(vbButtonFace));
    EXPECT_EQ(label.Widget()->palette().color(QPalette::Window), QColor(0, 255, 0));
}

TEST(Fonts, MapToFamiliesPresentHere)
{
    Form form("frmFonts");
    Label label(&form, "lbl");
    label.SetFont(FontSpec{"Arial", 27.75, true, false});
    const QFontInfo info(label.Widget()->font());
    // Arial is substituted by a family installed on the test system, yet Font().Name below still
    // returns the name that was requested.
    EXPECT_EQ(info.family(), "Liberation Sans");
    EXPECT_TRUE(info.bold());
    EXPECT_DOUBLE_EQ(label.Widget()->font().pointSizeF(), 27.75);
    EXPECT_EQ(label.Font().Name, "Arial");
    Label plain(&form, "lblPlain"); // MS Sans Serif 8.25 unless set
    EXPECT_EQ(QFontInfo(plain.Widget()->font()).family(), "Liberation Sans");
    // With no font set, a label starts at MS Sans Serif 8.25, which also maps to Liberation Sans
    // at that same point size.
    EXPECT_DOUBLE_EQ(plain.Widget()->font().pointSizeF(), 8.25);
}

// A frame's font is its caption's; the controls inside keep their own.
TEST(Fonts, AFramesFontIsItsCaptionsOnly)
{
    Form form("frmFrame");
    Frame frame(&form, "fraTranslate");
    Label inner(&frame, "lblTranslate");
    frame.SetCaption("Translating");
    frame.SetFont(FontSpec{"MS Sans Serif", 8.25, true, false});
    EXPECT_TRUE(frame.Widget()->font().bold());
    // The bold setting stays on the group box's own font and does not spread to the label inside.
    EXPECT_FALSE(inner.Widget()->font().bold());
    auto* box = qobject_cast<QGroupBox*>(frame.Widget());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title(), "Translating");
    // Without a border the frame shows no caption either, and keeps it for later.
    frame.SetBorderStyle(0);
    EXPECT_EQ(box->title(), "");
    EXPECT_EQ(frame.Caption(), "Translating");
    frame.SetBorderStyle(1);
    EXPECT_EQ(box->title(), "Translating");
}

// Text sizes come in twips in the control's font; lines break at "\r\n", "\r" and "\n".
TEST(TextSize, MeasuresInTheControlsFontInTwips)
{
    Form form("frmMeasure");
    Label label(&form, "lbl");
    const QFontMetrics metrics(label.Widget()->font());
    EXPECT_EQ(label.TextWidth("Translate to:"), metrics.horizontalAdvance("Translate to:") * 15.0);
    // Measurements are pixel metrics times 15 twips per pixel, taken in the label's current font.
    EXPECT_EQ(label.TextHeight("x"), metrics.height() * 15.0);
    EXPECT_EQ(label.TextWidth(""), 0);
    // Empty text has no width but still counts as one line of height.
    EXPECT_EQ(label.TextHeight(""), metrics.height() * 15.0);
    // The width is that of the longest line. "\r\n" counts as a single break, so "a", "widest
    // line" and "b" are the three lines.
    EXPECT_EQ(label.TextWidth("a\r\nwidest line\nb"), metrics.horizontalAdvance("widest line") * 15.0);
    // "\r\n", "\r" and "\n" each end a line, which gives four lines in all.
    EXPECT_EQ(label.TextHeight("a\r\nb\rc\nd"), 4 * metrics.height() * 15.0);

    FontSpec big{"Arial", 27.75, true, false};
    label.SetFont(big);
    // After the 27.75-point bold font is set, the same text must measure wider than it would in a
    // small 8-point font, which shows the label's font is really used.
    EXPECT_GT(label.TextWidth("MOVRA"), QFontMetrics(QFont("DejaVu Sans", 8)).horizontalAdvance("MOVRA") * 15.0);
    form.SetFont(big);
    // The form and the label measure in their own fonts, so with the same font set the widths
    // match.
    EXPECT_EQ(form.TextWidth("MOVRA"), label.TextWidth("MOVRA"));
}

TEST(LabelAutoSize, FitsTheCaptionInItsFont)
{
    Form form("frmAuto");
    Label label(&form, "lblLanguage");
    label.Move(7290, 135, 885, 195);
    label.SetAlignment(vbRightJustify);
    label.SetAutoSize(true);
    label.SetCaption("Translate to:");
    // AutoSize resizes to exactly the measured caption, here shrinking from the 885 × 195 set by
    // Move.
    EXPECT_EQ(label.Width(), label.TextWidth("Translate to:"));
    EXPECT_EQ(label.Height(), label.TextHeight("Translate to:"));
    // The left edge stays where it was, even with right justification. Only the width and height
    // change.
    EXPECT_EQ(label.Left(), 7290);
    EXPECT_EQ(label.Top(), 135);
    const double narrow = label.Width();
    label.SetCaption("Default language:");
    // AutoSize reacts to each new caption, not only to the first one.
    EXPECT_GT(label.Width(), narrow);

    // With a border the frame is added; with word wrap the width stays and the height grows.
    label.SetBorderStyle(1);
    // The border's thickness is added on top of the text width.
    EXPECT_GT(label.Width(), label.TextWidth("Default language:"));
    Label wrapped(&form, "lblMovra");
    wrapped.SetWidth(1500);
    wrapped.SetWordWrap(true);
    wrapped.SetAutoSize(true);
    wrapped.SetCaption("A product name that takes several lines in a narrow label");
    EXPECT_EQ(wrapped.Width(), 1500);
    // "A" measures one line, so a height of at least three such lines shows the caption wrapped
    // within the fixed width of 1500.
    EXPECT_GE(wrapped.Height(), 3 * wrapped.TextHeight("A"));
}

TEST(LabelLook, AlignmentBorderTransparencyAndPlainText)
{
    Form form("frmLook");
    Label label(&form, "lblLen");
    auto* widget = qobject_cast<QLabel*>(label.Widget());
    ASSERT_TRUE(widget);
    // The caption contains markup and angle brackets. Caption must return it unchanged.
    label.SetCaption("<b>>>> deleted <<<</b>");
    EXPECT_EQ(label.Caption(), "<b>>>> deleted <<<</b>");
    QCoreApplication::processEvents(); // the widget takes the caption at the next pass of the loop
    EXPECT_EQ(widget->text(), "<b>>>> deleted <<<</b>");
    // Plain-text format means the tags are shown as characters and not rendered as bold.
    EXPECT_EQ(widget->textFormat(), Qt::PlainText);
    label.SetAlignment(vbCenter);
    EXPECT_TRUE(widget->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(label.Alignment(), vbCenter);
    // An alignment value of 5 is rejected with platform::Error rather than stored.
    EXPECT_THROW(label.SetAlignment(5), platform::Error);
    label.SetBorderStyle(1);
    EXPECT_GT(widget->frameWidth(), 0);
    label.SetTransparent(true);
    // Transparency turns off background filling, so the parent shows through the label.
    EXPECT_FALSE(widget->autoFillBackground());
    EXPECT_TRUE(label.Transparent());
}

TEST(TextBoxProperties, LockedMaxLengthScrollBarsAndSelection)
{
    Form form("frmText");
    TextBox box(&form, "txtTranslate");
    auto* edit = qobject_cast<QLineEdit*>(box.Widget());
    ASSERT_TRUE(edit);
    box.SetMaxLength(255);
    EXPECT_EQ(box.MaxLength(), 255);
    // Enforced on typing, in characters; QLineEdit's own limit would count UTF-16 units and
    // cut the texts the program sets as well.
    EXPECT_NE(edit->validator(), nullptr);
    box.SetLocked(true);
    EXPECT_TRUE(box.Locked());
    EXPECT_TRUE(edit->isReadOnly());

    box.SetText("Hello world");
    box.SetSelStart(6);
    EXPECT_EQ(box.SelStart(), 6);
    // Setting the start resets the selection length to zero.
    EXPECT_EQ(box.SelLength(), 0);
    box.SetSelLength(5);
    // Setting the length keeps the start where it was.
    EXPECT_EQ(box.SelStart(), 6);
    EXPECT_EQ(box.SelLength(), 5);
    EXPECT_EQ(box.SelText(), "world");
    box.SetSelStart(0);
    box.SetSelLength(100); // clipped to the text
    // "Hello world" has 11 characters, so a requested length of 100 from position 0 is cut to 11.
    EXPECT_EQ(box.SelLength(), 11);
    EXPECT_THROW(box.SetSelStart(-1), platform::Error);

    // Passing true as the fourth argument makes a multi-line box, which is backed by a
    // QPlainTextEdit instead of a QLineEdit.
    TextBox info(&form, "txtInfo", 0, true);
    info.SetScrollBars(vbBoth);
    auto* plain = qobject_cast<QPlainTextEdit*>(info.Widget());
    ASSERT_TRUE(plain);
    EXPECT_EQ(info.ScrollBars(), vbBoth);
    EXPECT_EQ(plain->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(plain->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // With both scroll bars on, wrapping is turned off so that long lines scroll horizontally.
    EXPECT_EQ(plain->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(info.MultiLine());
}

// A multi-line text keeps its line breaks, and selection positions count them as the
// program's text has them ("\r\n" as two characters).
TEST(TextBoxProperties, MultiLineTextAndPositionsKeepTheLineBreaks)
{
    Form form("frmMemo");
    TextBox info(&form, "txtInfo", 0, true);
    const QString text = "first line\r\nthe cat\r\nlast";
    info.SetText(text);
    EXPECT_EQ(info.Text(), text);
    // "first line" (10) plus "\r\n" (2) plus "the " (4) puts "cat" at 16. The widget must accept
    // this position even if it stores the break differently.
    const int position = static_cast<int>(text.indexOf("cat"));
    info.SetSelStart(position);
    info.SetSelLength(3);
    EXPECT_EQ(info.SelStart(), position);
    EXPECT_EQ(info.SelLength(), 3);
    EXPECT_EQ(info.SelText(), "cat");
    auto* plain = qobject_cast<QPlainTextEdit*>(info.Widget());
    // The widget's own cursor selects the same three characters, so the position was translated
    // correctly and not merely stored.
    EXPECT_EQ(plain->textCursor().selectedText(), "cat");

    // "\n" alone stays "\n".
    info.SetText("a\nb");
    EXPECT_EQ(info.Text(), "a\nb");
}

} // namespace
