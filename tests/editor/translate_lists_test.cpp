// The three list loaders: which records become rows, the form filter, the order, the
// deletion of keyless records inside the transaction, the counts and the failure rule.

#include "core/globals.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"
#include "support/gui_driver.h"
#include "support/widget_truth.h"

#include "platform/sys/app.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <map>

namespace {

using testsupport::Column;
using testsupport::CountInTransaction;
using testsupport::ExpectInStep;
using testsupport::Items;
using testsupport::Panel;
using testsupport::Rows;

using testsupport::Choice;
using testsupport::Row;
using testsupport::ItemDb;

// A null QVariant, distinct from an empty string, written into the fixture database as a NULL
// cell.
const QVariant Null;

// These are two names for the same fixture, used to group the tests.
class ScreenTextList : public testsupport::EditorFixture {};
class TitleList : public testsupport::EditorFixture {};

// Rows are keyed by Reference so each case can be found whatever the list order; a repeated
// reference keeps the last row.
std::map<QString, Row> ByReference(const std::vector<Row>& rows)
{
    std::map<QString, Row> map;
    for (const Row& row : rows)
        map[row.reference] = row;
    return map;
}

TEST_F(ScreenTextList, TableOfWhichRecordsBecomeRows)
{
    struct Case {
        const char* reference;
        QVariant source, destination, alternative;
        bool listed;
        const char* shownSource;
        const char* shownDestination;
        const char* shownAlternative;
    };
    // A record is skipped when both source and destination are empty, NULL or exactly ".". An
    // empty or NULL text shows as "~", and an empty alternative shows "." when the source is ".".
    // Nine records are listed (R06..R14); three of them show "~" as destination (R09, R10, R14),
    // and those three are the Empty count.
    const Case cases[] = {
        {"R01", "", "", "a", false, "", "", ""},
        {"R02", ".", "", "a", false, "", "", ""},
        {"R03", "", ".", "a", false, "", "", ""},
        {"R04", ".", ".", "a", false, "", "", ""},
        {"R05", Null, Null, "a", false, "", "", ""},
        {"R06", "", "Text", "Alt", true, "~", "Text", "Alt"},
        {"R07", ".", "Punkt", "", true, ".", "Punkt", "."},
        {"R08", ".", "Kein", Null, true, ".", "Kein", "."},
        {"R09", "Open", "", "Ouvrir", true, "Open", "~", "Ouvrir"},
        {"R10", "Close", Null, "", true, "Close", "~", "~"},
        {"R11", "Print", ".", "x", true, "Print", ".", "x"},
        {"R12", "Save", "Sichern", "Enregistrer", true, "Save", "Sichern", "Enregistrer"},
        {"R13", "Same", "Same", Null, true, "Same", "Same", "~"},
        {"R14", "..", "", "", true, "..", "~", "~"}, // only an exact "." needs no translation
    };
    auto& d = MakeDb();
    d.AddForm("Main", {{"English", "Main window"}});
    for (const Case& c : cases)
        d.AddItem("Main", c.reference, {{"English", c.source}, {"German", c.destination}, {"French", c.alternative}});
    // The default choice gives English as the source, German as the destination and French as the
    // alternative, as the checks below confirm.
    OpenWindowWith();

    const auto rows = ByReference(Rows(*w));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        const auto found = rows.find(c.reference);
        ASSERT_EQ(found != rows.end(), c.listed);
        if (!c.listed)
            continue;
        const Row& row = found->second;
        EXPECT_EQ(row.source, c.shownSource);
        EXPECT_EQ(row.destination, c.shownDestination);
        EXPECT_EQ(row.alternative, c.shownAlternative);
        EXPECT_EQ(row.form, "Main");
        // The delete and change marks of a fresh row are a single space.
        EXPECT_EQ(row.deleteMark, " ");
        EXPECT_EQ(row.changeMark, " ");
    }
    ExpectInStep(*w, true);
    EXPECT_EQ(Panel(*w, "Empty"), "Empty: 3");
    EXPECT_EQ(Panel(*w, "Total"), "Total: 9");
    // One progress step per record visited, listed or not.
    EXPECT_EQ(w->proTbar->Max(), 14);
    EXPECT_EQ(w->proTbar->Value(), 14);
    EXPECT_FALSE(w->proTbar->Visible());
    EXPECT_TRUE(w->lblLanguage[2]->Visible());
    EXPECT_EQ(w->barStatus->Style(), platform::gui::StatusBar::Normal);
    // With no form chosen, the load runs on the "All Forms" entry.
    EXPECT_EQ(core::g.ActualForm, "All Forms");
    EXPECT_EQ(core::g.ActualSourceLanguage, "English");
    EXPECT_EQ(core::g.ActualDestinationLanguage, "German");
}

TEST_F(ScreenTextList, KeylessRecordsAreDeletedInsideTheTransaction)
{
    auto& d = MakeDb();
    d.AddForm("Main", {{"English", "Main"}});
    d.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Öffnen"}});
    // Two keyless records: one with an empty reference, and one written as a NULL Reference by a
    // direct insert.
    d.AddItem("Main", "", {{"English", "No key"}, {"German", "Kein Schlüssel"}});
    d.Exec("insert into ItemTable (Forms, Reference, English) values (?1, NULL, ?2)", {"Main", "Null key"});
    const QString all = "select * from ItemTable where Forms = \"Main\"";
    OpenWindowWith();

    EXPECT_EQ(Column(*w->lstSource), QStringList{"Open"});
    // Both keyless records are gone inside the open transaction, while the committed table still
    // holds all three.
    EXPECT_EQ(CountInTransaction(all), 1);
    EXPECT_EQ(d.Value("select count(*) from ItemTable").toInt(), 3) << "nothing committed yet";
    // Deleting keyless records marks neither the data nor the lists as changed.
    EXPECT_FALSE(core::g.DataChanged);
    EXPECT_FALSE(core::g.ListsChanged);

    auto& ws = *core::g.DefaultWorkspace;
    ws.Rollback();
    EXPECT_EQ(CountInTransaction(all), 3) << "a roll-back brings them back";
    // A new transaction and a reload delete them again, and only the commit makes the deletion
    // last.
    ws.BeginTrans();
    w->RefreshLists();
    EXPECT_EQ(CountInTransaction(all), 1) << "the next load deletes them again";
    ws.CommitTrans();
    EXPECT_EQ(d.Value("select count(*) from ItemTable").toInt(), 1);
}

TEST_F(ScreenTextList, FormFilterListsOneFormOrAllWithTheirOwnForms)
{
    struct Case {
        const char* actualForm;
        QStringList references;
        const char* loadedForm; // ActualForm after the load
    };
    const Case cases[] = {
        {"All Forms", {"a1", "a2", "b1", "q1"}, "All Forms"},
        {"B", {"b1"}, "B"},
        {"Q\"uote", {"q1"}, "Q\"uote"}, // the quote is doubled in the query
        {"Gone", {"a1", "a2", "b1", "q1"}, "All Forms"}, // a form no longer there: entry 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actualForm);
        auto& d = MakeDb();
        d.AddForm("A", {{"English", "Alpha"}});
        d.AddForm("B", {{"English", "Beta"}});
        d.AddForm("Q\"uote", {{"English", "Quoted"}});
        // The destination texts give the order a1, a2, b1, q1.
        d.AddItem("A", "a1", {{"English", "one"}, {"German", "1 eins"}});
        d.AddItem("A", "a2", {{"English", "two"}, {"German", "2 zwei"}});
        d.AddItem("B", "b1", {{"English", "three"}, {"German", "3 drei"}});
        d.AddItem("Q\"uote", "q1", {{"English", "four"}, {"German", "4 vier"}});
        Choice choice;
        choice.form = c.actualForm;
        OpenWindowWith(choice);

        EXPECT_EQ(Items(w->References), c.references);
        EXPECT_EQ(core::g.ActualForm, c.loadedForm);
        for (const Row& row : Rows(*w))
            EXPECT_EQ(row.form, row.reference.startsWith('a') ? "A" : row.reference.startsWith('b') ? "B" : "Q\"uote");
        ExpectInStep(*w, true);
        // TearDown is called by hand so that the next row builds a fresh database and window.
        TearDown();
    }
}

TEST_F(ScreenTextList, NoSelectedFormUsesTheOneFormQueryWithAnEmptyKey)
{
    auto& d = MakeDb();
    d.AddForm("A", {{"English", "Alpha"}});
    d.AddItem("A", "a1", {{"English", "one"}, {"German", "eins"}});
    // This record's Forms column is empty, so only the empty-key query finds it.
    d.AddItem("", "e1", {{"English", "orphan"}, {"German", "Waise"}});
    OpenWindowWith();
    core::g.UpdatingControls = true;
    // The form selection is cleared with UpdatingControls set, and the flag is reset afterwards.
    w->cmbForms->SetListIndex(-1);
    core::g.UpdatingControls = false;

    w->RefreshLists();

    EXPECT_EQ(core::g.ActualForm, "");
    EXPECT_EQ(Items(w->References), QStringList{"e1"});
}

// The loaders of all three kinds follow the source column or the destination column,
// compared without regard to case.
TEST_F(TitleList, OrderFollowsTheSourceOrTheDestinationColumn)
{
    struct Case {
        std::int16_t lastText;
        bool sortBySource;
        QStringList references;
    };
    // Sorted by source a, b, C the order is r2, r1, r3; sorted by destination x, Y, Z it is r3,
    // r1, r2. A case-sensitive order would put C before a, and Y and Z before x.
    const Case cases[] = {
        {0, true, {"r2", "r1", "r3"}},  {0, false, {"r3", "r1", "r2"}}, {1, true, {"r2", "r1", "r3"}},
        {1, false, {"r3", "r1", "r2"}}, {2, true, {"r2", "r1", "r3"}},  {2, false, {"r3", "r1", "r2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.lastText << " by source " << c.sortBySource);
        auto& d = MakeDb();
        // Only screen texts need a form to belong to.
        if (c.lastText == 0)
            d.AddForm("F", {{"English", "Form"}});
        const struct {
            const char* key;
            const char* source;
            const char* destination;
        } texts[] = {{"r1", "b", "Y"}, {"r2", "a", "Z"}, {"r3", "C", "x"}};
        for (const auto& t : texts) {
            const QVariantMap values{{"English", t.source}, {"German", t.destination}};
            // Kind 0 stores the texts as screen-text items, kind 1 as info records, and kind 2 as
            // form records.
            if (c.lastText == 0)
                d.AddItem("F", t.key, values);
            else if (c.lastText == 1)
                d.AddInfo(t.key, values);
            else
                d.AddForm(t.key, values);
        }
        Choice choice;
        choice.lastText = c.lastText;
        choice.sortBySource = c.sortBySource;
        OpenWindowWith(choice);

        EXPECT_EQ(Items(w->References), c.references);
        // RowForms is filled only for screen texts (kind 0).
        ExpectInStep(*w, c.lastText == 0);
        TearDown();
    }
}

// The progress display comes for a load that lasts: one that ends within a repaint interval
// never shows it (it would only flicker), one that lasts shows it while it reads the rows. Both
// end with the display hidden and the bar at the number of records visited.
// The status text and the progress display come and go within a moment for a short load: the
// window is not painted at all while it runs. A load that lasts paints the status text first.
TEST_F(ScreenTextList, TheStatusTextAndTheProgressDisplayShowOnlyForALoadThatLasts)
{
    auto& d = MakeDb();
    d.AddForm("Main", {{"English", "Main"}});
    for (int i = 0; i < 30; ++i)
        d.AddItem("Main", QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')), {{"English", "text"}, {"German", "Text"}});
    OpenWindowWith();
    for (const bool lasting : {false, true}) {
        SCOPED_TRACE(lasting ? "a load that lasts" : "a short load");
        // The clock restarts at 0 on each pass; in the short load it never moves.
        std::int32_t clock = 0;
        // A lasting load: every look at the clock finds 20 ms more gone.
        platform::app::SetTickCounter([&] { return lasting ? (clock += 20) : clock; });
        // Paints already pending are flushed before the counters are installed, so only paints
        // during the load are counted.
        QApplication::processEvents(); // what is pending is painted before the load
        testsupport::EventCounter shown(QEvent::Show);
        testsupport::EventCounter painted(QEvent::Paint);
        const QList<QWidget*> widgets = w->Window()->findChildren<QWidget*>();
        w->proTbar->Widget()->installEventFilter(&shown);
        // The paint counter watches every child widget of the window; the show counter watches
        // only the progress bar.
        for (QWidget* widget : widgets)
            widget->installEventFilter(&painted);
        w->RefreshLists();
        for (QWidget* widget : widgets)
            widget->removeEventFilter(&painted);
        w->proTbar->Widget()->removeEventFilter(&shown);
        // The test clock is removed before the checks.
        platform::app::SetTickCounter(nullptr);
        EXPECT_EQ(shown.count > 0, lasting);
        QStringList paintedTexts;
        // Of the widgets that received a paint, the labels give the texts they showed.
        for (QObject* widget : painted.reached) {
            if (auto* label = qobject_cast<QLabel*>(widget))
                paintedTexts << label->text();
        }
        if (lasting)
            EXPECT_TRUE(paintedTexts.contains("Reading screen text from database ...")) << paintedTexts.join(" | ").toStdString();
        else
            EXPECT_EQ(painted.count, 0) << paintedTexts.join(" | ").toStdString();
        EXPECT_EQ(w->lstDestination->ListCount(), 30);
        EXPECT_FALSE(w->proTbar->Visible());
        EXPECT_FALSE(w->lblTbar->Visible());
        EXPECT_TRUE(w->lblLanguage[2]->Visible());
        // Both the maximum and the value equal the 30 records visited.
        EXPECT_EQ(w->proTbar->Max(), 30);
        EXPECT_EQ(w->proTbar->Value(), 30);
    }
}

TEST_F(ScreenTextList, EmptyResultShowsZeroCountsAndNoProgress)
{
    auto& d = MakeDb();
    d.AddForm("A", {{"English", "Alpha"}});
    d.AddForm("B", {{"English", "Beta"}});
    d.AddItem("B", "b1", {{"English", "one"}, {"German", "eins"}});
    Choice choice;
    choice.form = "A"; // a form without screen texts
    OpenWindowWith(choice);
    // A maximum of 777 that survives the load shows that an empty load never set it.
    w->proTbar->SetMax(777); // a load that shows the progress sets its maximum

    w->RefreshLists();

    EXPECT_EQ(w->lstDestination->ListCount(), 0);
    ExpectInStep(*w, true);
    EXPECT_EQ(Panel(*w, "Empty"), "Empty: 0");
    EXPECT_EQ(Panel(*w, "Total"), "Total: 0");
    EXPECT_EQ(w->proTbar->Max(), 777);
    EXPECT_FALSE(w->proTbar->Visible());
    // With no rows, the edit box is locked.
    EXPECT_TRUE(w->txtTranslate->Locked());
}

// Bad input: each cause makes the load fail; the lists stay empty and in step, the status
// bar returns to its panels with counts of 0, the progress display is hidden.
TEST_F(TitleList, FailingLoadKeepsTheWindowUsable)
{
    enum Cause { SourceShowsNothing, SourceShowsNothingSortedBySource, OrderColumnMissing, AlternativeColumnMissing,
                 DatabaseNotOpen };
    struct Case {
        std::int16_t lastText;
        Cause cause;
    };
    std::vector<Case> cases;
    // Three kinds times five causes gives 15 cases.
    for (std::int16_t kind : {0, 1, 2})
        for (Cause cause : {SourceShowsNothing, SourceShowsNothingSortedBySource, OrderColumnMissing,
                            AlternativeColumnMissing, DatabaseNotOpen})
            cases.push_back({kind, cause});

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.lastText << " cause " << c.cause);
        auto& d = MakeDb();
        // A language listed in LanguageTable whose columns do not exist.
        d.Exec("insert into LanguageTable (Languages) values ('Klingon')");
        d.AddForm("F", {{"English", "Form"}, {"German", "Formular"}});
        d.AddItem("F", "r1", {{"English", "one"}, {"German", "eins"}});
        d.AddInfo("r1", {{"English", "one"}, {"German", "eins"}});
        Choice choice;
        choice.lastText = c.lastText;
        choice.sortBySource = c.cause == SourceShowsNothingSortedBySource;
        if (c.cause == OrderColumnMissing)
            choice.destination = "Klingon";
        if (c.cause == AlternativeColumnMissing)
            choice.alternative = "Klingon";
        OpenWindowWith(choice);
        // Clearing the source selection leaves the load without a source language.
        if (c.cause == SourceShowsNothing || c.cause == SourceShowsNothingSortedBySource) {
            core::g.UpdatingControls = true;
            w->cmbLanguage[0]->SetListIndex(-1);
            core::g.UpdatingControls = false;
            w->RefreshLists();
        }
        if (c.cause == DatabaseNotOpen) {
            // Dropping the recordset and the work database makes the reload fail.
            core::g.ItemRecordset.reset();
            core::g.WorkItemDb.reset();
            w->RefreshLists();
        }

        EXPECT_EQ(w->lstDestination->ListCount(), 0);
        ExpectInStep(*w, c.lastText == 0);
        EXPECT_EQ(w->barStatus->Style(), platform::gui::StatusBar::Normal);
        EXPECT_EQ(Panel(*w, "Empty"), "Empty: 0");
        EXPECT_EQ(Panel(*w, "Total"), "Total: 0");
        if (c.lastText == 0) { // the title loaders leave the progress display alone
            EXPECT_FALSE(w->proTbar->Visible());
            EXPECT_TRUE(w->lblLanguage[2]->Visible());
        }
        // UpdatingControls is back to false even after a failed load.
        EXPECT_FALSE(core::g.UpdatingControls);
        TearDown();
    }
}

TEST_F(TitleList, EveryRecordIsListedWithPlaceholdersForEmptyTexts)
{
    for (std::int16_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        auto& d = MakeDb();
        const struct {
            const char* key;
            QVariant destination, source, alternative;
        } records[] = {
            {"k1", "", "Src", ""},
            {"k2", ".", ".", "."},
            {"k3", "", "", Null}, // both empty: listed, unlike a screen text
            {"k4", "Text", Null, "Alt"},
        };
        for (const auto& r : records) {
            const QVariantMap values{{"English", r.source}, {"German", r.destination}, {"French", r.alternative}};
            if (kind == 1)
                d.AddInfo(r.key, values);
            else
                d.AddForm(r.key, values);
        }
        Choice choice;
        choice.lastText = kind;
        // The title loaders leave ActualForm at the chosen "Kept".
        choice.form = "Kept";
        OpenWindowWith(choice);
        // The form filter controls are made visible so the load must hide them.
        for (auto* control : std::initializer_list<platform::gui::Control*>{w->cmbForms.get(), w->lblShowForms.get(),
                                                                             w->lblForms.get()})
            control->SetVisible(true);

        w->RefreshLists();

        const auto rows = ByReference(Rows(*w));
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows.at("k1").destination, "~");
        EXPECT_EQ(rows.at("k1").source, "Src");
        EXPECT_EQ(rows.at("k1").alternative, "~");
        EXPECT_EQ(rows.at("k2").destination, ".");
        EXPECT_EQ(rows.at("k2").source, ".");
        EXPECT_EQ(rows.at("k2").alternative, ".");
        EXPECT_EQ(rows.at("k3").destination, "~");
        EXPECT_EQ(rows.at("k3").source, "~");
        EXPECT_EQ(rows.at("k3").alternative, "~");
        EXPECT_EQ(rows.at("k4").source, "~");
        for (const auto& [key, row] : rows) {
            EXPECT_EQ(row.deleteMark, " ");
            EXPECT_EQ(row.changeMark, " ");
        }
        ExpectInStep(*w, false);
        // Empty 2 counts k1 and k3, whose destinations show "~"; k2's "." is not counted.
        EXPECT_EQ(Panel(*w, "Empty"), "Empty: 2");
        EXPECT_EQ(Panel(*w, "Total"), "Total: 4");
        EXPECT_FALSE(w->cmbForms->Visible());
        EXPECT_FALSE(w->lblShowForms->Visible());
        EXPECT_FALSE(w->lblForms->Visible());
        EXPECT_EQ(core::g.ActualForm, "Kept");
        EXPECT_EQ(core::g.ActualDestinationLanguage, "German");
        TearDown();
    }
}

TEST_F(TitleList, InfoLoaderReselectsTheRememberedRowItself)
{
    struct Case {
        std::int16_t kind;
        int selected; // after the loader alone, before RefreshLists reselects
    };
    for (const Case c : {Case{1, 2}, Case{2, -1}}) {
        SCOPED_TRACE(c.kind);
        auto& d = MakeDb();
        for (const char* key : {"a", "b", "c"}) {
            const QVariantMap values{{"English", key}, {"German", key}};
            if (c.kind == 1)
                d.AddInfo(key, values);
            else
                d.AddForm(key, values);
        }
        Choice choice;
        choice.lastText = c.kind;
        OpenWindowWith(choice);
        // Both remembered indexes are set to 2, so each loader's own reselection can be seen.
        core::g.LastInfoListIndex = 2;
        core::g.LastFormsListIndex = 2;

        // The loaders are called directly rather than through RefreshLists.
        if (c.kind == 1)
            w->InitInfoText();
        else
            w->InitFormText();

        EXPECT_EQ(w->lstSource->ListIndex(), c.selected);
        EXPECT_EQ(w->lstDestination->ListIndex(), c.selected);
        EXPECT_FALSE(core::g.UpdatingControls);
        TearDown();
    }
}

} // namespace
