// Status bar panels, progress bars and the grid.

#include "platform/gui/gui.h"
#include "gui_test_support.h"
#include "support/gui_driver.h"
#include "support/widget_truth.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using namespace platform::gui;

// Each test gets a new Form that parents its bars.
class Bars : public ::testing::Test {
protected:
    Form form{QStringLiteral("Translate")};
};

TEST_F(Bars, StatusPanelsByKeyInOrderWithTextsAndToolTips)
{
    StatusBar bar(&form, "barStatus");
    for (const char* key : {"ldb", "ref", "Index", "Empty", "Total"})
        bar.AddPanel(key, QString(), QString(key) == "ref");
    // Keys come back in the order they were added.
    EXPECT_EQ(bar.PanelKeys(), (QStringList{"ldb", "ref", "Index", "Empty", "Total"}));
    EXPECT_EQ(bar.PanelCount(), 5);
    bar.SetPanelText("ldb", "work.mdb");
    bar.SetPanelToolTip("ldb", "/data/work.mdb");
    bar.SetPanelText("Empty", "Empty: 3");
    EXPECT_EQ(bar.PanelText("ldb"), "work.mdb");
    EXPECT_EQ(bar.PanelToolTip("ldb"), "/data/work.mdb");
    EXPECT_EQ(bar.PanelText("Empty"), "Empty: 3");
    // A panel added with an empty text reads back as empty.
    EXPECT_EQ(bar.PanelText("ref"), "");
    // An unknown key throws on both read and write, and adding a key that exists already also
    // throws.
    EXPECT_THROW(bar.PanelText("nothing"), platform::Error);
    EXPECT_THROW(bar.SetPanelText("nothing", "x"), platform::Error);
    EXPECT_THROW(bar.AddPanel("ldb"), platform::Error);

    // The text and tooltip are looked up on the Qt labels, to show that they reach the widget and
    // are not only kept as properties.
    const QList<QLabel*> labels = bar.Widget()->findChildren<QLabel*>();
    bool shown = false;
    for (const QLabel* label : labels)
        shown = shown || (label->text() == "work.mdb" && label->toolTip() == "/data/work.mdb");
    EXPECT_TRUE(shown);
}

// The simple-text mode shows one text in place of the panels, which keep their texts; back in
// the normal mode the bar looks as it did before.
TEST_F(Bars, SimpleTextModeHidesThePanels)
{
    StatusBar bar(&form, "barStatus");
    bar.AddPanel("ldb", "work.mdb");
    form.Show();
    DoEvents();
    // This normal-mode snapshot is compared pixel for pixel after the bar switches back.
    const QImage before = bar.Widget()->grab().toImage();
    bar.SetStyle(StatusBar::Simple);
    bar.SetSimpleText("Loading screen texts ...");
    EXPECT_EQ(bar.Style(), StatusBar::Simple);
    EXPECT_EQ(bar.SimpleText(), "Loading screen texts ...");
    // Only labels that are visible and not covered by another widget count, so panels hidden under
    // the simple text are left out.
    auto shownTexts = [&] {
        QStringList texts;
        for (const QLabel* label : bar.Widget()->findChildren<QLabel*>()) {
            if (label->isVisible() && !testsupport::Covered(*label, *bar.Widget()))
                texts << label->text();
        }
        return texts;
    };
    DoEvents();
    EXPECT_EQ(shownTexts(), QStringList{"Loading screen texts ..."});
    EXPECT_NE(bar.Widget()->grab().toImage(), before);
    bar.SetStyle(StatusBar::Normal);
    DoEvents();
    EXPECT_EQ(shownTexts(), QStringList{"work.mdb"});
    EXPECT_EQ(bar.Widget()->grab().toImage(), before);
    EXPECT_EQ(bar.PanelText("ldb"), "work.mdb");
    // Any style other than Normal or Simple, for example 2, throws.
    EXPECT_THROW(bar.SetStyle(2), platform::Error);
}

// A long operation switches to the simple text and back. When no paint came in between, the bar
// is not painted again; a paint of the form outside the message loop shows the simple text.
TEST_F(Bars, ASwitchToTheSimpleTextShowsAtTheNextPaintAndASwitchBackBeforeItPaintsNothing)
{
    StatusBar bar(&form, "barStatus");
    bar.AddPanel("ldb", "work.mdb");
    bar.SetSimpleText("Reading ...");
    form.Show();
    DoEvents();
    const QImage panels = bar.Widget()->grab().toImage();

    // Paints are counted on the bar and on every child widget, because any of them could repaint.
    testsupport::EventCounter paints(QEvent::Paint);
    QList<QWidget*> parts = bar.Widget()->findChildren<QWidget*>();
    parts << bar.Widget();
    for (QWidget* part : parts)
        part->installEventFilter(&paints);
    // A switch and a switch back with no event loop in between must cause no paint at all.
    bar.SetStyle(StatusBar::Simple);
    bar.SetStyle(StatusBar::Normal);
    DoEvents();
    EXPECT_EQ(paints.count, 0);
    EXPECT_EQ(bar.Widget()->grab().toImage(), panels);

    bar.SetStyle(StatusBar::Simple);
    // Refresh paints at once, so the count rises without DoEvents.
    form.Refresh(); // as a long operation paints before it goes on, without the message loop
    EXPECT_GT(paints.count, 0);
    QImage simple = bar.Widget()->grab().toImage();
    EXPECT_NE(simple, panels);
    DoEvents();
    // Running the loop afterwards leaves the image unchanged, so the direct paint already showed
    // the final state.
    EXPECT_EQ(bar.Widget()->grab().toImage(), simple);
    bar.SetStyle(StatusBar::Normal);
    DoEvents();
    EXPECT_EQ(bar.Widget()->grab().toImage(), panels);
    for (QWidget* part : parts)
        part->removeEventFilter(&paints);
}

TEST_F(Bars, ProgressBarRangeAndValue)
{
    ProgressBar bar(&form, "proTbar");
    auto* widget = qobject_cast<QProgressBar*>(bar.Widget());
    // A new bar has the range 0 to 100.
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    bar.SetMax(40000);
    bar.SetValue(39999);
    EXPECT_EQ(bar.Value(), 39999);
    EXPECT_EQ(widget->value(), 39999);
    EXPECT_EQ(widget->maximum(), 40000);
    // A value outside Min..Max throws, and so does a Min above the current Max; Value keeps 39999
    // after each failure.
    EXPECT_THROW(bar.SetValue(40001), platform::Error);
    EXPECT_THROW(bar.SetValue(-1), platform::Error);
    EXPECT_THROW(bar.SetMin(50000), platform::Error);
    EXPECT_EQ(bar.Value(), 39999);
    // An operation over no rows: Max 0 is an empty bar, not a busy indicator.
    bar.SetMax(0);
    // Lowering Max to 0 pulls Value down from 39999 to 0.
    EXPECT_EQ(bar.Max(), 0);
    EXPECT_EQ(bar.Value(), 0);
    // The Qt widget keeps a range that is not empty, because a QProgressBar whose minimum equals
    // its maximum shows a busy indicator.
    EXPECT_GT(widget->maximum(), widget->minimum());
    EXPECT_THROW(bar.SetMax(-1), platform::Error);
}

TEST_F(Bars, ProgressBarWidgetFollowsInVisibleStepsAndEndsExact)
{
    ProgressBar bar(&form, "proTbar");
    auto* widget = qobject_cast<QProgressBar*>(bar.Widget());
    bar.SetMax(100000);
    // The property is exact at every step, while the widget may trail by up to 100, which is a
    // thousandth of 100000.
    for (int v = 1; v <= 100000; ++v) {
        bar.SetValue(v);
        ASSERT_EQ(bar.Value(), v);
        ASSERT_LE(v - widget->value(), 100) << "the widget lags at most a thousandth";
    }
    // The last value reaches the widget exactly, and a drop back to 0 shows at once.
    EXPECT_EQ(widget->value(), 100000);
    bar.SetValue(0);
    EXPECT_EQ(widget->value(), 0);
}

TEST_F(Bars, ProgressBarRepaintsAtMostEveryFiftyMillisecondsAndEndsExact)
{
    testsupport::PaintCounter counter;
    ProgressBar bar(&form, "proTbar");
    bar.Move(0, 0, 3000, 300);
    auto* widget = qobject_cast<QProgressBar*>(bar.Widget());
    form.Show();
    QApplication::processEvents();
    bar.SetMax(100000);
    // The filter is installed after the first event loop, so the paints from showing the form are
    // not counted.
    widget->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    for (int v = 1; v < 100000; ++v)
        bar.SetValue(v);
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(bar.Value(), 99999) << "the property is exact at every step";
    // The budget is one paint per 50 ms plus one; a loop of 1000 ms, for example, allows at most
    // 21.
    EXPECT_LE(counter.paints, elapsed / 50 + 1) << "in " << elapsed << " ms";
    bar.SetValue(100000);
    EXPECT_EQ(widget->value(), 100000);
    // What was taken without a repaint is painted when the event loop runs.
    counter.paints = 0;
    QApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
    counter.paints = 0;
    // A step of 200 is larger than the allowed lag of 100, so the widget takes 50200 exactly, and
    // the paint waits for the loop.
    bar.SetValue(50000);
    bar.SetValue(50200);
    EXPECT_EQ(widget->value(), 50200);
    QApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
    widget->removeEventFilter(&counter);
}

class Grids : public ::testing::Test {
protected:
    // Three columns and four rows, with the default one fixed row and one fixed column, leave a
    // model of 3 by 2.
    Grids()
    {
        grid.Move(135, 450, 9465, 7080);
        grid.SetCols(3);
        grid.SetRows(4);
    }
    // These helpers read through the Qt model, whose indices start after the fixed row and column.
    QTableView* Table() { return qobject_cast<QTableView*>(grid.Widget()); }
    QString Header(int section, Qt::Orientation orientation)
    {
        return Table()->model()->headerData(section, orientation).toString();
    }
    QVariant Cell(int row, int col, int role = Qt::DisplayRole)
    {
        return Table()->model()->index(row, col).data(role);
    }
    Form form{QStringLiteral("ShowItems")};
    Grid grid{&form, QStringLiteral("flxGrid")};
};

// Row 0 and column 0 are the fixed header row and column; the cells read back as written.
TEST_F(Grids, CellsReadBackAndTheFixedRowAndColumnAreTheHeaders)
{
    // A new grid has one fixed row and one fixed column.
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);
    grid.SetTextMatrix(0, 0, "Form");
    grid.SetTextMatrix(0, 1, "Reference");
    grid.SetTextMatrix(0, 2, "Translated");
    grid.SetTextMatrix(1, 0, "1 Main");
    grid.SetTextMatrix(1, 1, "cmdOK");
    // Line breaks are stored as written and read back unchanged.
    grid.SetTextMatrix(3, 2, "line one\r\nline two");
    EXPECT_EQ(grid.TextMatrix(0, 0), "Form");
    EXPECT_EQ(grid.TextMatrix(1, 1), "cmdOK");
    EXPECT_EQ(grid.TextMatrix(3, 2), "line one\r\nline two");
    EXPECT_EQ(grid.TextMatrix(2, 2), "");
    // Row 4 is out of range for four rows (0 to 3), and column 3 is out of range for three
    // columns.
    EXPECT_THROW(grid.TextMatrix(4, 0), platform::Error);
    EXPECT_THROW(grid.SetTextMatrix(0, 3, "x"), platform::Error);

    QTableView* table = Table();
    // Grid cell (0,1) becomes horizontal header 0, (1,0) becomes vertical header 0, and (1,1)
    // becomes model cell (0,0).
    EXPECT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(table->model()->columnCount(), 2);
    EXPECT_EQ(Header(0, Qt::Horizontal), "Reference");
    EXPECT_EQ(Header(0, Qt::Vertical), "1 Main");
    EXPECT_EQ(Cell(0, 0).toString(), "cmdOK");

    // Growing keeps the cells.
    grid.SetRows(6);
    grid.SetCols(4);
    EXPECT_EQ(grid.TextMatrix(1, 1), "cmdOK");
    EXPECT_EQ(grid.TextMatrix(3, 2), "line one\r\nline two");
    EXPECT_EQ(Header(0, Qt::Horizontal), "Reference");
}

TEST_F(Grids, ColumnWidthsAndRowHeightsInTwips)
{
    // Sizes are in twips and the numbers here show 15 per pixel: 4321.5 gives model column 1 a
    // width of 288 px, 1095 gives model row 2 a height of 73 px, and 1500 on the fixed column
    // gives the vertical header a width of 100 px. The getters return the twips as set, fractions
    // included.
    grid.SetColWidth(0, 1500);
    grid.SetColWidth(2, 4321.5);
    grid.SetRowHeight(0, 300);
    grid.SetRowHeight(3, 1095);
    EXPECT_EQ(grid.ColWidth(0), 1500);
    EXPECT_EQ(grid.ColWidth(2), 4321.5);
    EXPECT_EQ(grid.RowHeight(0), 300);
    EXPECT_EQ(grid.RowHeight(3), 1095);
    EXPECT_EQ(Table()->horizontalHeader()->sectionSize(1), 288);
    EXPECT_EQ(Table()->verticalHeader()->sectionSize(2), 73);
    EXPECT_EQ(Table()->verticalHeader()->width(), 100);
    // Column 3 is out of range, and a negative height throws.
    EXPECT_THROW(grid.SetColWidth(3, 100), platform::Error);
    EXPECT_THROW(grid.SetRowHeight(1, -5), platform::Error);
    // A user's resize reads back in the pixels it left.
    grid.SetAllowUserResizing(3);
    Table()->horizontalHeader()->resizeSection(1, 200);
    EXPECT_EQ(grid.ColWidth(2), 3000);
}

TEST_F(Grids, WordWrapResizingAndAlignment)
{
    grid.SetWordWrap(true);
    grid.SetAllowUserResizing(3);
    // The loop includes the fixed column 0.
    for (int c = 0; c < grid.Cols(); ++c)
        grid.SetColAlignment(c, flexAlignLeftTop);
    grid.SetTextMatrix(1, 2, "text");
    EXPECT_TRUE(grid.WordWrap());
    EXPECT_TRUE(Table()->wordWrap());
    EXPECT_EQ(grid.AllowUserResizing(), 3);
    EXPECT_EQ(Table()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(Table()->verticalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(grid.ColAlignment(2), flexAlignLeftTop);
    // Model cell (0,1) is grid cell (1,2); flexAlignLeftTop turns into Qt's AlignLeft | AlignTop.
    EXPECT_EQ(Cell(0, 1, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignTop));
    // Alignment 10 and resizing mode 4 are outside the accepted values and throw.
    EXPECT_THROW(grid.SetColAlignment(0, 10), platform::Error);
    EXPECT_THROW(grid.SetAllowUserResizing(4), platform::Error);
}

// The fixed corner cell is a heading like the others: its text is drawn in the same colour as
// the heading beside it, not greyed like a disabled control's.
TEST_F(Grids, TheCornerHeadingIsDrawnLikeTheOtherHeadings)
{
    // The corner and the first heading get the same text and width, so their darkest pixels
    // compare like with like.
    form.SetClientSize(9705, 8000);
    grid.SetTextMatrix(0, 0, "Form");
    grid.SetTextMatrix(0, 1, "Form");
    grid.SetColWidth(0, 1500);
    grid.SetColWidth(1, 1500);
    form.Show();
    QApplication::processEvents();
    const QImage shown = Table()->grab().toImage();
    // The darkest pixel of a rectangle: the colour its text is drawn in.
    const auto ink = [&](const QRect& r) {
        QRgb darkest = qRgb(255, 255, 255);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(shown.pixel(x, y)) < qGray(darkest))
                    darkest = shown.pixel(x, y);
        return QColor(darkest);
    };
    // The corner cell is the table's corner button, the QAbstractButton found among its children.
    const auto* corner = Table()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    const QHeaderView* header = Table()->horizontalHeader();
    // The header's own position plus the section's viewport offset places the first heading in the
    // table's coordinates, the same frame as the corner's geometry.
    const QRect heading(header->x() + header->sectionViewportPosition(0), header->y(), header->sectionSize(0),
                        header->height());
    // Both rectangles are shrunk by 2 px so that borders and frame lines are not taken for text.
    const QRect inner = corner->geometry().adjusted(2, 2, -2, -2);
    EXPECT_EQ(ink(inner).name(), ink(heading.adjusted(2, 2, -2, -2)).name());
}

// Without fixed rows and columns every cell is a table cell.
TEST_F(Grids, NoFixedRowOrColumn)
{
    // The text is written while (0,0) is still the fixed corner, and it must show as model cell
    // (0,0) once no row or column is fixed.
    grid.SetTextMatrix(0, 0, "corner");
    grid.SetFixedRows(0);
    grid.SetFixedCols(0);
    EXPECT_EQ(Table()->model()->rowCount(), 4);
    EXPECT_EQ(Table()->model()->columnCount(), 3);
    EXPECT_EQ(Cell(0, 0).toString(), "corner");
    EXPECT_TRUE(Table()->horizontalHeader()->isHidden());
    // A fixed-row count of 2 throws.
    EXPECT_THROW(grid.SetFixedRows(2), platform::Error);
}

} // namespace
