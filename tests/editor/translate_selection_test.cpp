// Row selection: real clicks and keys on the two lists, the details shown for the selected
// row, and the remembered row of each text kind.

#include "core/globals.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"
#include "support/gui_driver.h"

#include <cstdint>

namespace {

using testsupport::Panel;
using testsupport::Row;
using testsupport::Rows;

using testsupport::Choice;

// Fixture whose OpenOn builds a database with MakeDb, fills it with three rows of one text kind
// and opens the window on that kind.
class Selection : public testsupport::EditorFixture {
protected:
    // Rows in destination order: a1 (form A), b1 (form B, no alternative text), a2 (form A).
    void OpenOn(std::int16_t kind)
    {
        auto& d = MakeDb();
        // Only screen texts (kind 0) belong to forms, so forms A and B exist only then; for kind 2
        // each row becomes a form of its own.
        if (kind == 0) {
            d.AddForm("A", {{"English", "Form A"}});
            d.AddForm("B", {{"English", "Form B"}});
        }
        // The destination texts eins < zwei < zzz sort in the order written, so list row i is
        // rows[i] in both lists.
        const struct {
            const char* form;
            const char* key;
            const char* source;
            const char* destination;
            const char* alternative;
        } rows[] = {
            {"A", "a1", "one", "eins", "un"},
            {"B", "b1", "two", "zwei", ""},
            {"A", "a2", "three", "zzz", "trois"},
        };
        for (const auto& r : rows) {
            const QVariantMap texts{{"English", r.source}, {"German", r.destination}, {"French", r.alternative}};
            // Kind 0 adds screen texts under their form, kind 1 adds info texts keyed by reference
            // alone, and any other kind adds form names.
            if (kind == 0)
                d.AddItem(r.form, r.key, texts);
            else if (kind == 1)
                d.AddInfo(r.key, texts);
            else
                d.AddForm(r.key, texts);
        }
        Choice choice;
        // lastText picks the text kind that the window loads and whose remembered row it uses.
        choice.lastText = kind;
        OpenWindowWith(choice);
    }
};

TEST_F(Selection, ClickingASourceRowShowsItsDetails)
{
    OpenOn(0);

    // Row 1 is b1, whose empty French alternative is shown as "~".
    testsupport::ClickListRow(*w->lstSource, 1);

    EXPECT_EQ(w->lstDestination->ListIndex(), 1);
    EXPECT_EQ(w->lblAlternative[1]->Caption(), "~"); // an empty alternative text shows "~"
    EXPECT_EQ(w->lblAlternative[1]->ToolTipText(), "~");
    EXPECT_EQ(Panel(*w, "ref"), "b1");
    EXPECT_EQ(w->barStatus->PanelToolTip("ref"), "b1");
    EXPECT_EQ(w->lblShowForms->Caption(), "B");
    EXPECT_EQ(w->lblShowForms->ToolTipText(), "B");
    EXPECT_EQ(w->txtTranslate->Text(), "zwei");
    // For screen texts, LastListIndex is the remembered row and follows the click.
    EXPECT_EQ(core::g.LastListIndex, 1);
    EXPECT_FALSE(core::g.UpdatingControls);

    // The keyboard moves the selection the same way.
    testsupport::PressKey(*w->lstSource, Qt::Key_Down);
    EXPECT_EQ(w->lstDestination->ListIndex(), 2);
    EXPECT_EQ(Panel(*w, "ref"), "a2");
    EXPECT_EQ(w->lblAlternative[1]->Caption(), "trois");
    EXPECT_EQ(w->lblShowForms->Caption(), "A");
    EXPECT_EQ(core::g.LastListIndex, 2);
}

TEST_F(Selection, ClickingADestinationRowSelectsTheSameSourceRow)
{
    OpenOn(0);

    // Row 2 is a2 in both lists, so the source list must follow to index 2.
    testsupport::ClickListRow(*w->lstDestination, 2);

    EXPECT_EQ(w->lstSource->ListIndex(), 2);
    EXPECT_EQ(Panel(*w, "ref"), "a2");
    EXPECT_EQ(w->lblAlternative[1]->Caption(), "trois");
    EXPECT_EQ(core::g.LastListIndex, 2);
}

TEST_F(Selection, EachKindRemembersItsOwnRow)
{
    struct Case {
        std::int16_t kind;
        std::int16_t screen, info, forms; // the three remembered rows after the click
        bool formLabelUpdated;
    };
    // Each case expects only its own kind's index to become 2, while the other two keep the values
    // 4, 5 and 6 preset below. Only screen texts have a form, so only kind 0 rewrites the form
    // label.
    const Case cases[] = {
        {0, 2, 5, 6, true},
        {1, 4, 2, 6, false},
        {2, 4, 5, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        OpenOn(c.kind);
        auto& g = core::g;
        // The three distinct preset values show which index the click wrote.
        g.LastListIndex = 4;
        g.LastInfoListIndex = 5;
        g.LastFormsListIndex = 6;
        // "kept" survives unless the click sets the form label.
        w->lblShowForms->SetCaption("kept");

        testsupport::ClickListRow(*w->lstSource, 2);

        EXPECT_EQ(g.LastListIndex, c.screen);
        EXPECT_EQ(g.LastInfoListIndex, c.info);
        EXPECT_EQ(g.LastFormsListIndex, c.forms);
        EXPECT_EQ(w->lblShowForms->Caption(), c.formLabelUpdated ? "A" : "kept");
        EXPECT_EQ(Panel(*w, "ref"), "a2");
        // Tearing down inside the loop lets the next OpenOn start from a fresh database and
        // window.
        TearDown();
    }
}

TEST_F(Selection, DestinationInfoBoxIsEnabledOnlyForARowWithATitle)
{
    auto& d = MakeDb();
    d.AddInfo("k1", {{"English", "No title"}, {"German", ""}});
    d.AddInfo("k2", {{"English", "Title"}, {"German", "Titel"}});
    Choice choice;
    choice.lastText = 1;
    OpenWindowWith(choice); // rows: k1 "~", k2 "Titel"

    // Row 0 is already selected, so clicking it first would change nothing. Clicking row 1 first
    // makes the click on row 0 a real change.
    testsupport::ClickListRow(*w->lstDestination, 1); // row 0 is selected already
    testsupport::ClickListRow(*w->lstDestination, 0);
    // k1 has an empty German title, so the box is disabled.
    EXPECT_FALSE(w->txtInfo[0]->Enabled());
    testsupport::ClickListRow(*w->lstDestination, 1);
    EXPECT_TRUE(w->txtInfo[0]->Enabled());

    // A selection made in the source list leaves the box as it is.
    w->txtInfo[0]->SetEnabled(false);
    // The two source clicks are real changes of row, but the box stays disabled by hand.
    testsupport::ClickListRow(*w->lstSource, 0);
    testsupport::ClickListRow(*w->lstSource, 1);
    EXPECT_FALSE(w->txtInfo[0]->Enabled());
}

TEST_F(Selection, NothingIsShownOrStoredWhileControlsAreUpdated)
{
    OpenOn(0);
    auto& g = core::g;
    testsupport::ClickListRow(*w->lstSource, 0);
    ASSERT_EQ(Panel(*w, "ref"), "a1");

    // While UpdatingControls is set, the selection handlers store and show nothing and do not sync
    // the lists, which is why the two indices end up at 1 and 2.
    g.UpdatingControls = true;
    w->lstSource->SetListIndex(1);
    w->lstDestination->SetListIndex(2);
    g.UpdatingControls = false;

    EXPECT_EQ(g.LastListIndex, 0);
    EXPECT_EQ(Panel(*w, "ref"), "a1");
    EXPECT_EQ(w->lblAlternative[1]->Caption(), "un");
    EXPECT_EQ(w->lstDestination->ListIndex(), 2);
    EXPECT_EQ(w->lstSource->ListIndex(), 1);
}

TEST_F(Selection, WithoutASelectedRowTheDisplaysKeepWhatTheyShowed)
{
    OpenOn(0);
    testsupport::ClickListRow(*w->lstSource, 0);
    core::g.UpdatingControls = true;
    // Clearing the selection under the flag leaves a1's details on display and runs no handler.
    w->lstSource->SetListIndex(-1);
    core::g.UpdatingControls = false;

    // Called directly with no selected row, each display routine keeps what it showed.
    w->ShowAlternativeText();
    w->ShowReference();
    w->ShowItemForm();

    EXPECT_EQ(w->lblAlternative[1]->Caption(), "un");
    EXPECT_EQ(Panel(*w, "ref"), "a1");
    EXPECT_EQ(w->lblShowForms->Caption(), "A");
}

} // namespace

TEST_F(Selection, ARowBeyondThe16BitRangeIsRememberedAndReselected)
{
    auto& d = MakeDb();
    d.AddForm("A", {{"English", "Form A"}});
    // 40000 rows exceed the 16-bit maximum of 32767, so row 39998 checks that the remembered index
    // and the reselection are not cut to 16 bits.
    constexpr int kRows = 40000;
    // The recursive query counts i from 0 to ?1 = 39999 and inserts 40000 screen texts of form A,
    // with references r00000 to r39999.
    d.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                          "INSERT INTO ItemTable (Forms, Reference, English, German) "
                          "SELECT 'A', printf('r%05d', i), printf('s%05d', i), printf('d%05d', i) FROM n"),
           {kRows - 1});
    OpenWindowWith();
    ASSERT_EQ(w->lstDestination->ListCount(), kRows);

    // Setting the index from code with UpdatingControls clear runs the handler like a click.
    w->lstSource->SetListIndex(kRows - 2);
    EXPECT_EQ(core::g.LastListIndex, kRows - 2);

    // RefreshLists reloads both lists and reselects the remembered row in each.
    w->RefreshLists();
    EXPECT_EQ(w->lstSource->ListIndex(), kRows - 2);
    EXPECT_EQ(w->lstDestination->ListIndex(), kRows - 2);
    // The row 39998 reference reads "r39998", zero-padded to five digits as in the insert.
    EXPECT_EQ(Panel(*w, "ref"), QStringLiteral("r%1").arg(kRows - 2, 5, 10, QLatin1Char('0')));
}
