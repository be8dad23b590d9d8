// The grid with many rows, its line breaks, and resizing by the user with the mouse: the
// columns and rows between the headers' sections, and the fixed column and row at the far
// edge of their header.

#include "platform/gui/gui.h"
#include "gui_test_support.h"
#include "support/gui_driver.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using namespace platform::gui;
constexpr double kTwips = TwipsPerPixel;

class GridModel : public ::testing::Test {
protected:
    GridModel()
    {
        form.SetClientSize(9720, 8055);
        grid.Move(135, 450, 9465, 7080);
        grid.SetCols(3);
        grid.SetRows(4);
    }
    QTableView* Table() { return qobject_cast<QTableView*>(grid.Widget()); }
    // A point of a header in twips relative to the grid, from a point in the header's pixels.
    QPointF InGrid(QHeaderView* header, QPoint at)
    {
        const QPoint p = header->viewport()->mapTo(Table(), at);
        return QPointF(p.x() * kTwips, p.y() * kTwips);
    }
    void Drag(QPointF from, QPointF by)
    {
        testsupport::MousePress(grid, from.x(), from.y());
        testsupport::MouseMove(grid, from.x() + by.x() / 2, from.y() + by.y() / 2);
        testsupport::MouseMove(grid, from.x() + by.x(), from.y() + by.y());
        testsupport::MouseRelease(grid, from.x() + by.x(), from.y() + by.y());
        QApplication::processEvents();
    }
    Form form{QStringLiteral("ShowItems")};
    Grid grid{&form, QStringLiteral("flxGrid")};
};

TEST_F(GridModel, AHundredThousandRowsWithTheirOwnHeights)
{
    const int rows = 100000;
    grid.SetRows(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        grid.SetTextMatrix(r, 0, QString::number(r) + " Main");
        grid.SetTextMatrix(r, 1, QStringLiteral("Reference %1").arg(r));
        grid.SetRowHeight(r, 300 + (r % 3) * 15);
    }
    form.Show();
    QApplication::processEvents();
    EXPECT_EQ(Table()->model()->rowCount(), rows);
    EXPECT_EQ(Table()->model()->headerData(rows - 1, Qt::Vertical).toString(), "100000 Main");
    EXPECT_EQ(Table()->model()->index(rows - 1, 0).data().toString(), "Reference 100000");
    EXPECT_EQ(grid.RowHeight(rows), 300 + (rows % 3) * 15);
    EXPECT_EQ(Table()->verticalHeader()->sectionSize(rows - 1), (300 + (rows % 3) * 15) / 15);
    EXPECT_EQ(Table()->verticalHeader()->sectionSize(0), 21);
    // Every row's height counts in the scrolled length.
    long long expected = 0;
    for (int r = 1; r <= rows; ++r)
        expected += (300 + (r % 3) * 15) / 15;
    EXPECT_EQ(Table()->verticalHeader()->length(), expected);
}

TEST_F(GridModel, LineBreaksShowAsLinesAndReadBackAsWritten)
{
    grid.SetTextMatrix(1, 1, "one\r\ntwo\rthree");
    grid.SetTextMatrix(2, 0, "row\r\nheader");
    EXPECT_EQ(grid.TextMatrix(1, 1), "one\r\ntwo\rthree");
    EXPECT_EQ(Table()->model()->index(0, 0).data().toString(), "one\ntwo\nthree");
    EXPECT_EQ(Table()->model()->headerData(1, Qt::Vertical).toString(), "row\nheader");
}

TEST_F(GridModel, CellsWrittenAfterShowingAreShown)
{
    form.Show();
    QApplication::processEvents();
    grid.SetTextMatrix(0, 1, "Reference");
    grid.SetTextMatrix(0, 0, "Form");
    grid.SetColAlignment(2, flexAlignRightBottom);
    QApplication::processEvents();
    EXPECT_EQ(Table()->model()->headerData(0, Qt::Horizontal).toString(), "Reference");
    EXPECT_EQ(Table()->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignBottom));
    // The fixed column's cells follow column 0's alignment, wrapped when the grid wraps.
    grid.SetColAlignment(0, flexAlignLeftTop);
    grid.SetWordWrap(true);
    EXPECT_EQ(Table()->model()->headerData(0, Qt::Vertical, Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap));
}

TEST_F(GridModel, TheUserResizesColumnsAndRowsWithTheMouse)
{
    grid.SetColWidth(0, 1500);
    grid.SetColWidth(1, 1500);
    grid.SetRowHeight(0, 300);
    grid.SetRowHeight(1, 300);
    grid.SetAllowUserResizing(3);
    form.Show();
    QApplication::processEvents();
    QHeaderView* across = Table()->horizontalHeader();
    QHeaderView* down = Table()->verticalHeader();

    // Column 1: the border between the first two sections of the header row.
    Drag(InGrid(across, QPoint(across->sectionSize(0) - 1, across->height() / 2)), QPointF(40 * kTwips, 0));
    EXPECT_EQ(grid.ColWidth(1), 1500 + 40 * kTwips);
    // Row 1: the border below the first section of the header column.
    Drag(InGrid(down, QPoint(down->width() / 2, down->sectionSize(0) - 1)), QPointF(0, 20 * kTwips));
    EXPECT_EQ(grid.RowHeight(1), 300 + 20 * kTwips);
    // The fixed column: the right edge of the header column.
    Drag(InGrid(down, QPoint(down->viewport()->width() - 2, down->sectionSize(0) / 2)), QPointF(30 * kTwips, 0));
    EXPECT_EQ(grid.ColWidth(0), 1500 + 30 * kTwips);
    // The fixed row: the lower edge of the header row.
    Drag(InGrid(across, QPoint(across->sectionSize(0) / 2, across->viewport()->height() - 2)),
         QPointF(0, 10 * kTwips));
    EXPECT_EQ(grid.RowHeight(0), 300 + 10 * kTwips);
}

TEST_F(GridModel, NoResizingByTheUserUnlessAllowed)
{
    grid.SetColWidth(0, 1500);
    grid.SetColWidth(1, 1500);
    grid.SetRowHeight(0, 300);
    form.Show();
    QApplication::processEvents();
    QHeaderView* across = Table()->horizontalHeader();
    QHeaderView* down = Table()->verticalHeader();
    Drag(InGrid(across, QPoint(across->sectionSize(0) - 1, across->height() / 2)), QPointF(40 * kTwips, 0));
    Drag(InGrid(down, QPoint(down->viewport()->width() - 2, 5)), QPointF(30 * kTwips, 0));
    grid.SetAllowUserResizing(2); // rows only: the fixed column keeps its width
    Drag(InGrid(down, QPoint(down->viewport()->width() - 2, 5)), QPointF(30 * kTwips, 0));
    EXPECT_EQ(grid.ColWidth(1), 1500);
    EXPECT_EQ(grid.ColWidth(0), 1500);
    Drag(InGrid(across, QPoint(across->sectionSize(0) / 2, across->viewport()->height() - 2)),
         QPointF(0, 10 * kTwips));
    EXPECT_EQ(grid.RowHeight(0), 300 + 10 * kTwips);
}

} // namespace
