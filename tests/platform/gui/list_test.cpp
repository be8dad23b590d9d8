// List boxes: many rows, selection by code and by the user, and the row operations.

#include "platform/gui/gui.h"
#include "gui_test_support.h"
#include "support/gui_driver.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QStyledItemDelegate>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace platform::gui;

class Lists : public ::testing::Test {
protected:
    Lists()
    {
        form.SetClientSize(6000, 6000);
        list.Move(100, 100, 3000, 3000);
        list.Click = [this] { clicks.push_back(list.ListIndex()); };
    }
    QListView* View() { return qobject_cast<QListView*>(list.Widget()); }
    int ViewRow() { return View()->selectionModel()->selectedRows().value(0).row(); }

    Form form{QStringLiteral("frmLists")};
    ListBox list{&form, QStringLiteral("lstDestination")};
    std::vector<int> clicks;
};

TEST_F(Lists, HoldsAHundredThousandRowsAndSelectsTheLast)
{
    form.Show();
    for (int i = 0; i < 100000; ++i)
        list.AddItem(QStringLiteral("text %1").arg(i));
    EXPECT_EQ(list.ListCount(), 100000);
    EXPECT_EQ(list.List(99999), "text 99999");
    list.SetListIndex(99999);
    EXPECT_EQ(list.ListIndex(), 99999);
    EXPECT_EQ(list.Text(), "text 99999");
    EXPECT_EQ(clicks, std::vector<int>{99999});
    EXPECT_EQ(View()->model()->rowCount(), 100000);
    EXPECT_EQ(ViewRow(), 99999);
    // The selected row is scrolled into view.
    QApplication::processEvents();
    EXPECT_TRUE(View()->viewport()->rect().intersects(View()->visualRect(View()->model()->index(99999, 0))));
}

TEST_F(Lists, UserClicksAndArrowKeysSelectAndRunClickOnce)
{
    for (const char* text : {"one", "two", "three", "four"})
        list.AddItem(text);
    form.Show();
    testsupport::ClickListRow(list, 2);
    EXPECT_EQ(list.ListIndex(), 2);
    testsupport::ClickListRow(list, 2); // the same row again is no change
    testsupport::PressKey(list, Qt::Key_Down);
    testsupport::PressKey(list, Qt::Key_Down); // the last row: no further
    testsupport::PressKey(list, Qt::Key_Home);
    EXPECT_EQ(clicks, (std::vector<int>{2, 3, 0}));
    // A Ctrl+click on the selected row does not leave the list without a selection.
    const QRect row = View()->visualRect(View()->model()->index(0, 0));
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(ViewRow(), 0);
}

TEST_F(Lists, AddRemoveClearAndReplaceKeepTheSelectionOnItsRow)
{
    for (const char* text : {"a", "b", "c"})
        list.AddItem(text);
    list.SetListIndex(1);
    clicks.clear();
    list.AddItem("first", 0);
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(list.Text(), "b");
    list.RemoveItem(0);
    EXPECT_EQ(list.ListIndex(), 1);
    list.SetList(1, ">>> deleted <<<");
    EXPECT_EQ(list.Text(), ">>> deleted <<<");
    EXPECT_EQ(View()->model()->index(1, 0).data().toString(), ">>> deleted <<<");
    list.RemoveItem(1); // the selected row goes
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_TRUE(clicks.empty());

    EXPECT_THROW(list.List(2), platform::Error);
    EXPECT_THROW(list.AddItem("x", 5), platform::Error);
    EXPECT_THROW(list.RemoveItem(-1), platform::Error);

    list.SetListIndex(0);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(clicks, std::vector<int>{0}); // Clear runs no Click
    list.AddItem("again");
    list.Refresh();
    EXPECT_EQ(View()->model()->rowCount(), 1);
}

// Rows replaced, inserted and removed many times over keep every other row's text exactly,
// also after the list has packed away the texts it no longer holds; the view shows the same.
TEST_F(Lists, RowTextsSurviveManyReplacementsInsertsAndRemovals)
{
    std::vector<QString> expected;
    for (int i = 0; i < 300; ++i) {
        expected.push_back(QStringLiteral("row %1 Äé\u00df").arg(i));
        list.AddItem(expected.back());
    }
    list.AddItem(QString()); // an empty row is a row
    expected.push_back(QString());
    for (int round = 0; round < 40; ++round) {
        for (int i = round % 7; i < int(expected.size()); i += 7) {
            expected[size_t(i)] = QString(50 + round, QChar(u'a' + round % 26)) + QString::number(i);
            list.SetList(i, expected[size_t(i)]);
        }
        const int at = (round * 37) % int(expected.size());
        list.AddItem(QStringLiteral("inserted %1").arg(round), at);
        expected.insert(expected.begin() + at, QStringLiteral("inserted %1").arg(round));
        list.RemoveItem(int(expected.size()) - 2);
        expected.erase(expected.end() - 2);
    }
    ASSERT_EQ(list.ListCount(), int(expected.size()));
    list.Refresh();
    for (int i = 0; i < int(expected.size()); ++i) {
        ASSERT_EQ(list.List(i), expected[size_t(i)]) << "row " << i;
        ASSERT_EQ(View()->model()->index(i, 0).data().toString(), expected[size_t(i)]) << "row " << i;
    }
    list.SetListIndex(3);
    EXPECT_EQ(list.Text(), expected[3]);
}

// Texts of every length, the long ones (a whole screenful of characters and more) between short
// ones, across a fill of many rows, a clear and a second fill: each row keeps its own text.
TEST_F(Lists, RowsOfEveryLengthKeepTheirTextsAcrossFillsAndClears)
{
    std::vector<QString> expected;
    const auto fill = [&](int rows, int seed) {
        expected.clear();
        list.Clear();
        for (int i = 0; i < rows; ++i) {
            const int length = i % 97 == 0 ? 20000 + 7919 * (i % 13) : (i * seed) % 300;
            expected.push_back(QString(length, QChar(u'a' + (i + seed) % 26)) + QString::number(i));
            if (i % 50 == 0)
                expected.back().clear();
            list.AddItem(expected.back());
        }
    };
    for (const int seed : {7, 11}) {
        fill(4000, seed);
        ASSERT_EQ(list.ListCount(), int(expected.size()));
        list.Refresh();
        for (int i = 0; i < int(expected.size()); ++i) {
            ASSERT_EQ(list.List(i), expected[size_t(i)]) << "row " << i;
            ASSERT_EQ(View()->model()->index(i, 0).data().toString(), expected[size_t(i)]) << "row " << i;
        }
    }
    // Replacing a short row by a long one and back.
    list.SetList(3, QString(70000, QChar(u'z')));
    list.SetList(4, QStringLiteral("short"));
    EXPECT_EQ(list.List(3), QString(70000, QChar(u'z')));
    EXPECT_EQ(list.List(4), "short");
    EXPECT_EQ(list.List(5), expected[5]);
}

// Records the areas of the list's view that are painted.
class PaintedAreas : public QObject {
public:
    explicit PaintedAreas(QWidget* viewport) { viewport->installEventFilter(this); }
    QRegion area;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            area += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// A list cleared and filled again, as every reload does, paints only the rows whose text
// changed: the same rows paint nothing, one changed row paints that row.
TEST_F(Lists, ARefillPaintsOnlyTheRowsThatChanged)
{
    const auto fill = [this](int changedRow) {
        list.Clear();
        for (int i = 0; i < 200; ++i)
            list.AddItem(i == changedRow ? QStringLiteral("changed") : QStringLiteral("row %1").arg(i));
        list.SetListIndex(0);
    };
    form.Show();
    fill(-1);
    QApplication::processEvents();

    struct Case {
        int changedRow;
        bool paints;
    };
    for (const Case c : {Case{-1, false}, Case{3, true}, Case{3, false}, Case{-1, true}}) {
        PaintedAreas painted(View()->viewport());
        fill(c.changedRow);
        QApplication::processEvents();
        const QRect row = View()->visualRect(View()->model()->index(3, 0));
        EXPECT_EQ(!painted.area.isEmpty(), c.paints) << "changed row " << c.changedRow;
        if (c.paints) {
            EXPECT_EQ(painted.area.boundingRect(), row) << "changed row " << c.changedRow;
        }
        EXPECT_EQ(View()->model()->index(3, 0).data().toString(), c.changedRow == 3 ? "changed" : "row 3");
        EXPECT_EQ(ViewRow(), 0);
    }
    // A row written in place paints that row.
    PaintedAreas painted(View()->viewport());
    list.SetList(5, QStringLiteral("written"));
    QApplication::processEvents();
    EXPECT_EQ(painted.area.boundingRect(), View()->visualRect(View()->model()->index(5, 0)));
    EXPECT_EQ(View()->model()->index(5, 0).data().toString(), "written");
}

// What a refill ends with is what the view shows: fewer rows, more rows, none, a row replaced
// before the view heard of the refill; a cleared list selects nothing.
TEST_F(Lists, ARefillShowsItsRowsAndNoSelection)
{
    const auto texts = [this] {
        QStringList shown;
        for (int i = 0; i < View()->model()->rowCount(); ++i)
            shown << View()->model()->index(i, 0).data().toString();
        return shown;
    };
    form.Show();
    for (int i = 0; i < 10; ++i)
        list.AddItem(QStringLiteral("old %1").arg(i));
    list.SetListIndex(5);
    QApplication::processEvents();

    list.Clear();
    for (const char* text : {"a", "b", "c"})
        list.AddItem(text);
    QApplication::processEvents();
    EXPECT_EQ(texts(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_TRUE(View()->selectionModel()->selectedRows().isEmpty());

    list.Clear();
    for (int i = 0; i < 12; ++i)
        list.AddItem(QString::number(i));
    list.SetList(0, QStringLiteral("first"));
    list.SetListIndex(11);
    QApplication::processEvents();
    QStringList expected{"first"};
    for (int i = 1; i < 12; ++i)
        expected << QString::number(i);
    EXPECT_EQ(texts(), expected);
    EXPECT_EQ(ViewRow(), 11);

    list.Clear();
    QApplication::processEvents();
    EXPECT_EQ(View()->model()->rowCount(), 0);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_TRUE(View()->selectionModel()->selectedRows().isEmpty());
}

TEST_F(Lists, TopIndexScrolls)
{
    for (int i = 0; i < 500; ++i)
        list.AddItem(QString::number(i));
    form.Show();
    EXPECT_EQ(list.TopIndex(), 0);
    list.SetTopIndex(200);
    EXPECT_EQ(list.TopIndex(), 200);
    EXPECT_THROW(list.SetTopIndex(500), platform::Error);
}

TEST_F(Lists, BackColorIsTheListsBackground)
{
    list.SetBackColor(vbButtonFace);
    EXPECT_EQ(list.Widget()->palette().color(QPalette::Base), ResolveColor(vbButtonFace));
}

} // namespace

// Rows drawn as the style draws them: the list's own painting against Qt's standard delegate,
// pixel by pixel, for plain rows, the selected and focused row, rows wider than the list and
// rows the style itself lays out (a tab, right-to-left text). Antialiased edges may differ a
// little in strength; a glyph out of place, a wrong colour or a missing text differs by far more.
TEST_F(Lists, RowsLookAsTheStyleDrawsThem)
{
    const QStringList rows = {QStringLiteral("Formular über"),
                              QStringLiteral("Öffnen drucken Datei"),
                              QString(),
                              QStringLiteral("Save 100 % (2,5)"),
                              QString(300, QLatin1Char('W')),
                              QStringLiteral("Tab\there"),
                              QStringLiteral("\u05e9\u05dc\u05d5\u05dd abc"),
                              QStringLiteral("Cafe\u0301 [x]")};
    for (const QString& row : rows)
        list.AddItem(row);
    form.Show();
    list.SetListIndex(1);
    list.SetFocus();
    DoEvents();
    QListView* view = View();
    ASSERT_TRUE(view->hasFocus());
    const QImage ours = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStyledItemDelegate standard;
    QAbstractItemDelegate* own = view->itemDelegate();
    view->setItemDelegate(&standard);
    const QImage theirs = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    view->setItemDelegate(own);
    ASSERT_EQ(ours.size(), theirs.size());

    const QRgb background = theirs.pixel(theirs.width() - 1, theirs.height() - 1);
    int inked = 0, far = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
            inked += b != background;
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            if (d > 64)
                ++far;
        }
    }
    EXPECT_GT(inked, 1000) << "the rows were drawn";
    EXPECT_EQ(far, 0);
}
