// The result viewer: its grid for each list kind, its captions, its layout and measuring, and
// its buttons and close box, driven with real events.

#include "core/globals.h"
#include "core/itemdb.h"
#include "exchange/show_items.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "support/gui_driver.h"
#include "support/itemdb_fixture.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

#include <algorithm>
#include <ostream>
#include <string>

// Tests the result viewer by preparing it the way the dialog does (SetItems, then LoadForm) over a
// program item database that SetUp opens. They then read back the grid's texts, sizes and
// captions. Globals and the remembered form key are reset before and after each test, so every
// test starts with English as both languages and a fresh database. The layout and heading tests
// show the window and pump events so the resize handling runs. The close-box tests click buttons
// from the scripted prompter's modal hook while ShowModal runs. PrintTo makes gtest print QString
// values as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using namespace platform::gui;
using exchange::ImportTable;
using exchange::ShowItems;

// Builds an ImportTable addressed 1-based as table(field, row). Redim runs only when there are
// rows, so Table(n, {}) stays as ImportTable(n) made it. A row shorter than fields leaves its
// missing cells empty through QStringList::value. For example, Table(2, {{"Main", "Hauptmaske"}})
// sets (1,1) to "Main" and (2,1) to "Hauptmaske".
ImportTable Table(int fields, const std::vector<QStringList>& rows)
{
    ImportTable table(fields);
    if (!rows.empty())
        table.Redim(fields, int(rows.size()));
    for (int r = 1; r <= int(rows.size()); ++r) {
        for (int f = 1; f <= fields; ++f)
            table(f, r) = rows[size_t(r - 1)].value(f - 1);
    }
    return table;
}

class ShowItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::ResetGlobals();
        core::ResetRememberedFormKey();
        auto& g = core::g;
        g.DefaultWorkspace = &platform::dao::Workspace::Default();
        g.Language = g.AlternativeLanguage = QStringLiteral("English");
        g.CrLf = QStringLiteral("\r\n");
        // An ASSERT in SetUp ends the test here if the program database cannot be opened.
        ASSERT_TRUE(core::OpenItemDatabase(program.Path(), g.ProgramItemDb));
    }
    void TearDown() override
    {
        // The viewer is destroyed first, before the database is closed and the globals are reset.
        viewer.reset();
        if (core::g.ProgramItemDb)
            platform::resume([] { core::g.ProgramItemDb->Close(); });
        core::ResetGlobals();
        core::ResetRememberedFormKey();
    }

    // As the dialog prepares it: SetItems, then LoadForm.
    ShowItems& Open(const QString& kind, const ImportTable& rows)
    {
        // Each call replaces the previous viewer, so a reference returned by an earlier Open must
        // not be used after the next one.
        viewer = std::make_unique<ShowItems>();
        viewer->SetItems(kind, rows);
        viewer->LoadForm();
        return *viewer;
    }

    // The grid's row as text, column 0 first.
    QStringList Row(int row) const
    {
        QStringList cells;
        // Reads the current viewer, which is the one from the most recent Open.
        for (int c = 0; c < viewer->flxGrid.Cols(); ++c)
            cells << viewer->flxGrid.TextMatrix(row, c);
        return cells;
    }

    // The program database has English and German columns; tests add ShowItems captions to it with
    // AddItem.
    testsupport::ItemDb program{{QStringLiteral("English"), QStringLiteral("German")},
                                QStringLiteral("TranslateItems.mdb")};
    // Its OnModal hook runs while CurrentPrompter().ShowModal shows a window, so the test can act
    // inside the modal showing.
    testsupport::ScriptedPrompter prompter;
    std::unique_ptr<ShowItems> viewer;
};

// Each case gives two data rows, so Rows() is 3: one heading row plus two. An ITEM row is stored
// as reference, form, translated, but the grid puts the form first, prefixed with the row number:
// {"cmdOK","Main","OK"} shows as "1 Main", "cmdOK", "OK".
TEST_F(ShowItemsTest, EachKindHasItsHeadingsAndColumns)
{
    const struct {
        QString kind;
        ImportTable rows;
        QString label;
        QStringList header;
        QStringList first;
    } cases[] = {
        {"FORM", Table(2, {{"Main", "Hauptmaske"}, {"Find", "Suchen"}}), "Available form names",
         {"Reference", "Translated"}, {"Main", "Hauptmaske"}},
        {"ITEM", Table(3, {{"cmdOK", "Main", "OK"}, {"cmdCancel", "Find", "Abbrechen"}}), "Available items",
         {"Form", "Reference", "Translated"}, {"1 Main", "cmdOK", "OK"}},
        {"INFO", Table(3, {{"cmdOK", "OK", "Schließt."}, {"cmdCancel", "Abbrechen", ""}}), "Available info texts",
         {"Reference", "Translated", "Translated info"}, {"cmdOK", "OK", "Schließt."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        ShowItems& w = Open(c.kind, c.rows);
        EXPECT_EQ(w.Caption(), "Show items");
        EXPECT_EQ(w.lblShow.Caption(), c.label);
        EXPECT_EQ(w.flxGrid.Rows(), 3);
        EXPECT_EQ(w.flxGrid.Cols(), c.rows.Fields());
        EXPECT_EQ(w.flxGrid.FixedRows(), 1);
        EXPECT_EQ(w.flxGrid.FixedCols(), 1);
        EXPECT_EQ(Row(0), c.header);
        EXPECT_EQ(Row(1), c.first);
        EXPECT_EQ(w.Command(0).Caption(), "O.K.");
        EXPECT_EQ(w.Command(1).Caption(), "Cancel");
        EXPECT_FALSE(w.CloseAllowed);
    }
    // After the loop the viewer holds the INFO case, so this checks its second row, whose info
    // text is empty.
    EXPECT_EQ(Row(2), (QStringList{"cmdCancel", "Abbrechen", ""}));
}

TEST_F(ShowItemsTest, TheGridWrapsAlignsAndLetsTheUserResize)
{
    ShowItems& w = Open("ITEM", Table(3, {{"a", "Main", "A"}}));
    EXPECT_TRUE(w.flxGrid.WordWrap());
    EXPECT_EQ(w.flxGrid.AllowUserResizing(), 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(w.flxGrid.ColAlignment(c), flexAlignLeftTop);
    // The viewer has only buttons 0 and 1; asking for a third throws.
    EXPECT_THROW(w.Command(2), platform::Error);
}

TEST_F(ShowItemsTest, ThePlaceholderRowShowsOneEmptyRow)
{
    // ImportTable(3) has no rows, yet the grid still shows one placeholder row. In ITEM mode the
    // row-number prefix turns its empty form into "1 ".
    ShowItems& w = Open("ITEM", ImportTable(3));
    EXPECT_EQ(w.flxGrid.Rows(), 2);
    EXPECT_EQ(Row(1), (QStringList{"1 ", "", ""}));
    // FORM adds no prefix, so its placeholder row is entirely empty.
    Open("FORM", ImportTable(2));
    EXPECT_EQ(Row(1), (QStringList{"", ""}));
}

TEST_F(ShowItemsTest, TheViewerKeepsItsOwnCopyOfTheRows)
{
    ImportTable rows = Table(2, {{"Main", "Haupt"}});
    ShowItems& w = Open("FORM", rows);
    // Changing the caller's table after Open does not reach ListData, since SetItems kept a copy
    // of its own.
    rows(2, 1) = "changed";
    EXPECT_EQ(w.ListData(2, 1), "Haupt");
}

TEST_F(ShowItemsTest, AnUnknownKindKeepsTheDesignCaptions)
{
    // "TEXT" is none of FORM, ITEM or INFO. The label keeps its design caption and the headings
    // stay empty, while the rows are still filled in field order.
    ShowItems& w = Open("TEXT", Table(2, {{"x", "y"}}));
    EXPECT_EQ(w.lblShow.Caption(), "Available items");
    EXPECT_EQ(Row(0), (QStringList{"", ""}));
    EXPECT_EQ(Row(1), (QStringList{"x", "y"}));
}

TEST_F(ShowItemsTest, CaptionsFollowTheInterfaceLanguage)
{
    program.AddItem("ShowItems", "Show items", {{"German", "Einträge zeigen"}});
    program.AddItem("ShowItems", "Available info texts", {{"German", "Verfügbare Infotexte"}});
    program.AddItem("ShowItems", "Translated info", {{"German", "Übersetzte Info"}});
    ShowItems& w = Open("INFO", Table(3, {{"a", "b", "c"}}));
    // The language changes after LoadForm; Items() applies the captions again in the new language.
    core::g.Language = QStringLiteral("German");
    w.Items();
    EXPECT_EQ(w.Caption(), "Einträge zeigen");
    EXPECT_EQ(w.lblShow.Caption(), "Verfügbare Infotexte");
    EXPECT_EQ(w.flxGrid.TextMatrix(0, 2), "Übersetzte Info");
    // "Reference" has no German entry, so its heading stays in English.
    EXPECT_EQ(w.flxGrid.TextMatrix(0, 0), "Reference");
}

TEST_F(ShowItemsTest, ResizingLaysOutTheControlsAndFitsTheGridToItsTexts)
{
    const QString multi = QStringLiteral("First line of the info text\r\nsecond\r\nthird");
    ShowItems& w = Open("INFO", Table(3, {{"cmdOK", "OK", "Short"}, {"cmdCancel", "", multi}, {"x", "", ""}}));
    w.Show();
    // Client size is in twips; processEvents delivers the resize so the layout runs before the
    // checks.
    w.SetClientSize(12000, 9000);
    QApplication::processEvents();
    const double W = w.ScaleWidth(), H = w.ScaleHeight();
    EXPECT_EQ(w.Command(0).Left(), 50);
    // Buttons are 285 high and sit 40 above the bottom edge, so at height H their top is H - 325.
    EXPECT_EQ(w.Command(0).Top(), H - 285 - 40);
    // The second button follows the first one's width of 1095 plus a gap of 100: 50 + 1095 + 100 =
    // 1245.
    EXPECT_EQ(w.Command(1).Left(), 50 + 1095 + 100);
    EXPECT_EQ(w.Command(1).Top(), w.Command(0).Top());
    EXPECT_EQ(w.lblShow.Left(), 50);
    EXPECT_EQ(w.lblShow.Top(), 40);
    EXPECT_EQ(w.flxGrid.Left(), 50);
    EXPECT_EQ(w.flxGrid.Top(), 40 + w.lblShow.Height());
    // The grid is 50 in from each side, so it is 100 narrower than the scale width.
    EXPECT_EQ(w.flxGrid.Width(), W - 100);
    // The grid ends 100 above the buttons.
    EXPECT_EQ(w.flxGrid.Height(), w.Command(0).Top() - w.flxGrid.Top() - 100);

    // Widths and heights in the window's font, with 100 twips to spare; a column is as wide
    // as its heading at least.
    const auto fitted = [&](const QString& widest, const QString& heading) {
        return std::max(w.TextWidth(widest), w.TextWidth(heading)) + 100;
    };
    // Column 0's widest text "cmdCancel" is compared with its heading "Reference"; the wider of
    // the two plus 100 gives the width.
    EXPECT_EQ(w.flxGrid.ColWidth(0), fitted("cmdCancel", "Reference"));
    EXPECT_EQ(w.flxGrid.ColWidth(1), fitted("OK", "Translated"));
    // Only the longest line of the three-line text counts, and it is wider than the heading, so no
    // max is taken here.
    EXPECT_EQ(w.flxGrid.ColWidth(2), w.TextWidth("First line of the info text") + 100);
    EXPECT_EQ(w.flxGrid.RowHeight(1), w.TextHeight("OK") + 100);
    // The info text splits on CrLf into three lines, so its row is three single-line heights plus
    // 100; the next line checks the same height measured on the whole text.
    EXPECT_EQ(w.flxGrid.RowHeight(2), 3 * w.TextHeight("OK") + 100);
    EXPECT_EQ(w.flxGrid.RowHeight(2), w.TextHeight(multi) + 100);
    // A row with no text in any cell still gets the height of one empty line plus 100.
    EXPECT_EQ(w.flxGrid.RowHeight(3), w.TextHeight("") + 100);
    // Measuring leaves the mouse pointer back at the default.
    EXPECT_EQ(Screen::MousePointer(), vbDefault);

    // A window too small for the grid skips the steps that would be negative.
    w.SetClientSize(600, 300);
    QApplication::processEvents();
    // At 600 by 300 the buttons are still placed from the bottom edge even though the grid has no
    // room left.
    EXPECT_EQ(w.Command(0).Top(), w.ScaleHeight() - 285 - 40);
}

TEST_F(ShowItemsTest, AnItemsFormColumnIsMeasuredWithItsRowNumber)
{
    ShowItems& w = Open("ITEM", Table(3, {{"ref", "Main", ""}, {"longer reference", "MainForm", ""}}));
    w.Show();
    QApplication::processEvents();
    // The cell reads "2 MainForm": the whole of it fits on the row's one line.
    EXPECT_EQ(w.flxGrid.TextMatrix(2, 0), "2 MainForm");
    // Column 0 is measured on the whole cell "2 MainForm", row number included, and not on the
    // form name alone.
    EXPECT_EQ(w.flxGrid.ColWidth(0), w.TextWidth("2 MainForm") + 100);
    EXPECT_EQ(w.flxGrid.ColWidth(1), w.TextWidth("longer reference") + 100);
    // A field that is empty in every row keeps the grid's standard width.
    ShowItems other;
    // A fresh viewer that was never loaded supplies the grid's standard column width to compare
    // with.
    EXPECT_EQ(w.flxGrid.ColWidth(2), other.flxGrid.ColWidth(1));
}

// Short references and forms under the headings "Reference" and "Form": every heading reads
// whole over its column, in English and in German.
TEST_F(ShowItemsTest, EveryHeadingReadsWholeOverItsColumn)
{
    program.AddItem("ShowItems", "Form", {{"German", "Formular"}});
    program.AddItem("ShowItems", "Reference", {{"German", "Referenz"}});
    program.AddItem("ShowItems", "Translated", {{"German", "Übersetzung"}});
    program.AddItem("ShowItems", "Translated info", {{"German", "Übersetzter Infotext"}});
    const struct {
        const char* kind;
        ImportTable rows;
    } cases[] = {
        {"ITEM", Table(3, {{"a", "M", "x"}})},
        {"FORM", Table(2, {{"M", "x"}})},
        {"INFO", Table(3, {{"a", "x", "y"}})},
        {"INFO", Table(3, {{"a", "", ""}})}, // headings over empty columns too
    };
    // The language is set before each Open, so LoadForm writes the headings in that language.
    for (const char* language : {"English", "German"}) {
        core::g.Language = QString::fromLatin1(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.kind);
            ShowItems& w = Open(QString::fromLatin1(c.kind), c.rows);
            w.Show();
            QApplication::processEvents();
            // Beneath the flex grid is a QTableView, which the checks below measure in pixels.
            auto* table = qobject_cast<QTableView*>(w.flxGrid.Widget());
            ASSERT_TRUE(table);
            // Headings are measured in the header font, which may differ from the window font that
            // TextWidth uses.
            const QFontMetrics metrics(table->horizontalHeader()->font());
            for (int col = 0; col < w.flxGrid.Cols(); ++col) {
                const QString heading = w.flxGrid.TextMatrix(0, col);
                SCOPED_TRACE(heading.toStdString());
                ASSERT_FALSE(heading.isEmpty());
                EXPECT_GE(w.flxGrid.ColWidth(col), w.TextWidth(heading) + 100);
                // As drawn: the header column for column 0, the header row's sections after it.
                const int shown = col == 0 ? table->verticalHeader()->width()
                                           : table->horizontalHeader()->sectionSize(col - 1);
                EXPECT_GE(shown, metrics.horizontalAdvance(heading) + 2);
            }
        }
    }
}

TEST_F(ShowItemsTest, TheCloseBoxDoesNothingUntilAButtonIsPressed)
{
    for (int button : {0, 1}) {
        SCOPED_TRACE(button);
        ShowItems& w = Open("FORM", Table(2, {{"Main", "Haupt"}}));
        // Starts true so that, if the hook never runs, the check below fails.
        bool closedByBox = true;
        prompter.OnModal([&](Form& form) {
            ASSERT_EQ(&form, &w);
            // With CloseAllowed still false the close box is refused; after processEvents the
            // window must still be visible and loaded.
            form.Window()->close(); // the close box
            QApplication::processEvents();
            closedByBox = !form.Visible() || !form.IsLoaded();
            // Either button sets CloseAllowed and hides the window, which ends the modal showing.
            testsupport::Click(w.Command(button));
        });
        CurrentPrompter().ShowModal(w);
        EXPECT_FALSE(closedByBox);
        EXPECT_FALSE(w.Visible());
        EXPECT_TRUE(w.CloseAllowed);
        EXPECT_TRUE(w.IsLoaded());
        // The dialog's unload after the modal showing goes through.
        EXPECT_TRUE(w.Unload());
    }
}

TEST_F(ShowItemsTest, EnterPressesOK)
{
    ShowItems& w = Open("ITEM", Table(3, {{"a", "Main", "A"}}));
    // Return on the grid acts as O.K. and sets CloseAllowed.
    prompter.OnModal([&](Form&) { testsupport::PressKey(w.flxGrid, Qt::Key_Return); });
    CurrentPrompter().ShowModal(w);
    EXPECT_TRUE(w.CloseAllowed);
}

TEST_F(ShowItemsTest, EveryViewingStartsWithTheCloseBoxRefused)
{
    ShowItems& w = Open("FORM", Table(2, {{"Main", "Haupt"}}));
    w.Show();
    testsupport::Click(w.Command(0));
    ASSERT_TRUE(w.CloseAllowed);
    w.SetItems("FORM", Table(2, {{"Find", "Suchen"}}));
    // LoadForm clears CloseAllowed again, so the close box is refused anew for the second viewing.
    w.LoadForm();
    EXPECT_FALSE(w.CloseAllowed);
    w.Show();
    // Unload fails while CloseAllowed is false.
    EXPECT_FALSE(w.Unload());
    EXPECT_EQ(w.flxGrid.TextMatrix(1, 0), "Find");
    w.CloseAllowed = true;
}

} // namespace
