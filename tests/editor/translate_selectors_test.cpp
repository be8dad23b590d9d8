// The language and form selectors: what LoadLanguages resets and preselects, the form list,
// and what a change of a selector reloads, driven by real clicks on the drop-down lists.

#include "core/globals.h"
#include "platform/dao/dao.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"
#include "support/gui_driver.h"

#include <cstdint>
#include <functional>

namespace {

using testsupport::Column;
using testsupport::Entries;
using testsupport::Items;
using testsupport::Panel;
using testsupport::ValueInTransaction;

using testsupport::Choice;
namespace gui = platform::gui;

// Fixture whose MakeStandardDb builds the shared database; each test opens the window on it with
// OpenWindowWith.
class Selectors : public testsupport::EditorFixture {
protected:
    // Three languages, two forms and a few screen texts named after their language.
    void MakeStandardDb()
    {
        auto& d = MakeDb();
        // The German form names Zeta (A) and Eta (B) sort the other way round from the English
        // ones, and B has no French name. This lets the form-list tests tell the source language
        // apart by order.
        d.AddForm("A", {{"English", "Alpha"}, {"German", "Zeta"}, {"French", "Alpha fr"}});
        d.AddForm("B", {{"English", "Beta"}, {"German", "Eta"}, {"French", ""}});
        d.AddItem("A", "a1", {{"English", "one"}, {"German", "eins"}, {"French", "un"}});
        d.AddItem("B", "b1", {{"English", "two"}, {"German", "zwei"}, {"French", "deux"}});
    }
};

TEST_F(Selectors, LoadLanguagesResetsTheDisplayForTheDatabase)
{
    struct Case {
        std::int16_t lastText;
        bool sortBySource;
        bool screen, info, form; // check marks afterwards
        const char* tag;
    };
    // LastText 0, 1 and 2 each leave only their own menu item checked. Value 7 leaves the marks as
    // they were preset at the top of the loop. The "VIS" tag appears only in the info-text case,
    // and case 7 shows it does not follow sortBySource.
    const Case cases[] = {
        {0, false, true, false, false, ""},
        {1, true, false, true, false, "VIS"},
        {2, false, false, false, true, ""},
        {7, true, false, true, true, ""}, // another value leaves the marks as they were
    };
    MakeStandardDb();
    OpenWindowWith();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastText);
        // The marks are preset before each case so that case 7 can show that LoadLanguages did not
        // touch them.
        w->mScreenText->SetChecked(false);
        w->mInfoText->SetChecked(true);
        w->mFormText->SetChecked(true);
        auto& g = core::g;
        g.LastText = c.lastText;
        g.SortBySource = c.sortBySource;
        // These values are all set to something non-default so the checks below show that
        // LoadLanguages resets them.
        g.CurrentFind.ReplaceMode = true;
        w->txtInfo[0]->SetText("dest info");
        w->txtInfo[1]->SetText("source info");
        w->lblAlternative[1]->SetCaption("alt");
        w->lblLen->SetCaption("[12]");

        w->LoadLanguages();

        // The "ldb" panel shows the file name of the work database, and its tooltip shows the full
        // path.
        EXPECT_EQ(Panel(*w, "ldb"), "Items.mdb");
        EXPECT_EQ(w->barStatus->PanelToolTip("ldb"), db->Path());
        EXPECT_EQ(w->mScreenText->Checked(), c.screen);
        EXPECT_EQ(w->mInfoText->Checked(), c.info);
        EXPECT_EQ(w->mFormText->Checked(), c.form);
        EXPECT_EQ(w->mSortbySource->Checked(), c.sortBySource);
        EXPECT_EQ(w->mSortByDestination->Checked(), !c.sortBySource);
        EXPECT_EQ(w->txtInfo[0]->Tag(), c.tag);
        EXPECT_EQ(w->txtInfo[0]->Text(), "");
        EXPECT_EQ(w->txtInfo[1]->Text(), "");
        EXPECT_EQ(w->txtTranslate->Text(), "");
        EXPECT_EQ(w->lblAlternative[1]->Caption(), "");
        // The length label is reset to zero characters.
        EXPECT_EQ(w->lblLen->Caption(), "[0]");
        EXPECT_FALSE(g.CurrentFind.ReplaceMode);
        EXPECT_FALSE(g.UpdatingControls);
    }
}

TEST_F(Selectors, RememberedLanguagesArePreselectedExactly)
{
    struct Case {
        const char* name;
        Choice remembered;
        QStringList selected; // source, destination, alternative, interface
    };
    // The lambda builds a Choice holding the remembered source, destination, alternative and
    // interface languages.
    auto choice = [](const char* s, const char* d, const char* a, const char* i) {
        Choice c;
        c.source = s;
        c.destination = d;
        c.alternative = a;
        c.interface = i;
        return c;
    };
    // A remembered name is selected only on an exact, case-sensitive match. Otherwise the selector
    // falls back to its first entry, English, as with "Dutch", "english" and "french".
    const Case cases[] = {
        {"all there", choice("German", "French", "English", "German"), {"German", "French", "English", "German"}},
        {"missing falls back to the first", choice("English", "Dutch", "French", "English"),
         {"English", "English", "French", "English"}},
        {"case must match", choice("english", "German", "french", "English"), {"English", "German", "English", "English"}},
        {"quote in the name", choice("English", "German", "French", "Old \"Norse\""),
         {"English", "German", "French", "Old \"Norse\""}},
        {"interface missing", choice("English", "German", "French", "Dutch"), {"English", "German", "French", "English"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the database, because TearDown at the end of the loop removes it.
        MakeStandardDb();
        // A LanguageTable row alone: the interface selector lists it like any language.
        db->Exec("insert into LanguageTable (Languages) values (?1)", {"Old \"Norse\""});
        // No query can name it: the user is told so when the selectors are filled.
        const size_t told = prompter.Messages().size();
        // The one expected message box is answered with OK in advance.
        prompter.AnswerMsgBox(platform::gui::vbOK);
        OpenWindowWith(c.remembered);
        // Filling the selectors produces exactly one new message, about the quoted language name.
        ASSERT_EQ(prompter.Messages().size(), told + 1);
        EXPECT_TRUE(prompter.Messages().back().Prompt.contains("Old \"Norse\""));

        // Every selector lists the same four names in sorted order, the quoted one last.
        const QStringList all{"English", "French", "German", "Old \"Norse\""};
        QStringList selected;
        for (auto& selector : w->cmbLanguage) {
            EXPECT_EQ(Entries(*selector), all);
            selected << selector->Text();
        }
        EXPECT_EQ(selected, c.selected);
        const auto& g = core::g;
        // The four globals mirror the selectors in order: source, destination, alternative and
        // interface.
        EXPECT_EQ(QStringList({g.ActualSourceLanguage, g.ActualDestinationLanguage, g.AlternativeLanguage, g.Language}),
                  c.selected);
        TearDown();
    }
}

TEST_F(Selectors, FailingLanguageQueryLeavesSelectorsEmptyAndStateAlone)
{
    MakeStandardDb();
    OpenWindowWith();
    const QStringList forms = Entries(*w->cmbForms);
    // With the recordset and work database reset, the language query in LoadLanguages fails.
    core::g.ItemRecordset.reset();
    core::g.WorkItemDb.reset();
    core::g.Language = "German";

    w->LoadLanguages();

    // All four language selectors are emptied. The form list, Language and ActualSourceLanguage
    // keep their values from before the call.
    for (auto& selector : w->cmbLanguage)
        EXPECT_EQ(selector->ListCount(), 0);
    EXPECT_EQ(Entries(*w->cmbForms), forms);
    EXPECT_EQ(core::g.Language, "German");
    EXPECT_EQ(core::g.ActualSourceLanguage, "English");
    EXPECT_FALSE(core::g.UpdatingControls);
}

TEST_F(Selectors, FormListNamesTheFormsInTheSourceLanguage)
{
    struct Case {
        const char* source;
        const char* actualForm;
        QStringList entries;
        QStringList keys;
        int selected;
    };
    // Entries follow "ALL FORMS" in the order of the source-language names, with FormKeys holding
    // the keys in parallel. In German, Eta (B) sorts before Zeta (A), so A is entry 2. B's empty
    // French name comes ahead of "Alpha fr" and is shown as "~". An ActualForm without an exact
    // key match, such as "b" or "Gone", selects entry 0.
    const Case cases[] = {
        {"English", "All Forms", {"ALL FORMS", "Alpha", "Beta"}, {"All Forms", "A", "B"}, 0},
        {"English", "B", {"ALL FORMS", "Alpha", "Beta"}, {"All Forms", "A", "B"}, 2},
        {"English", "b", {"ALL FORMS", "Alpha", "Beta"}, {"All Forms", "A", "B"}, 0}, // keys match exactly
        {"English", "Gone", {"ALL FORMS", "Alpha", "Beta"}, {"All Forms", "A", "B"}, 0},
        {"German", "A", {"ALL FORMS", "Eta", "Zeta"}, {"All Forms", "B", "A"}, 2},
        {"French", "A", {"ALL FORMS", "~", "Alpha fr"}, {"All Forms", "B", "A"}, 2}, // empty name: "~"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " " << c.actualForm);
        MakeStandardDb();
        Choice choice;
        choice.source = c.source;
        choice.form = c.actualForm;
        OpenWindowWith(choice);

        EXPECT_EQ(Entries(*w->cmbForms), c.entries);
        EXPECT_EQ(Items(w->FormKeys), c.keys);
        EXPECT_EQ(w->cmbForms->ListIndex(), c.selected);
        // Filling the form list leaves the status bar in its normal style.
        EXPECT_EQ(w->barStatus->Style(), gui::StatusBar::Normal);
        TearDown();
    }
}

TEST_F(Selectors, FormListWithoutFormsOrWithAFailingQueryHoldsOnlyItsFirstEntry)
{
    // The same result is checked with no forms at all and with a form query that fails.
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing);
        auto& d = MakeDb();
        // e1 has the empty form key; a1 belongs to form A, which exists only in the failing case.
        d.AddItem("", "e1", {{"English", "orphan"}, {"German", "Waise"}});
        d.AddItem("A", "a1", {{"English", "one"}, {"German", "eins"}});
        if (failing) {
            d.AddForm("A", {{"English", "Alpha"}});
            // Klingon is a language in LanguageTable but has no column in FormTable, so naming it
            // as the source makes the form query fail.
            d.Exec("insert into LanguageTable (Languages) values ('Klingon')");
        }
        Choice choice;
        if (failing) // no such column in FormTable
            choice.source = "Klingon";
        OpenWindowWith(choice);

        EXPECT_EQ(Entries(*w->cmbForms), QStringList{"ALL FORMS"});
        // The only entry, "ALL FORMS", is listed but not selected.
        EXPECT_EQ(w->cmbForms->ListIndex(), -1);
        EXPECT_EQ(w->barStatus->Style(), gui::StatusBar::Normal);
        if (!failing) { // the screen-text loader uses the empty form key
            EXPECT_EQ(Items(w->References), QStringList{"e1"});
        }
        TearDown();
    }
}

TEST_F(Selectors, ChoosingAFormShowsItFromItsFirstRow)
{
    MakeStandardDb();
    // b2 gives form B two rows, listed in reference order b1, b2.
    db->AddItem("B", "b2", {{"English", "three"}, {"German", "zzz drei"}});
    OpenWindowWith();
    // Selecting row 2 first shows that choosing a form resets the remembered row to 0.
    testsupport::ClickListRow(*w->lstDestination, 2);
    ASSERT_EQ(core::g.LastListIndex, 2);

    // Entry 2 is "Beta" because the entries are ALL FORMS, Alpha and Beta.
    testsupport::ChooseComboEntry(*w->cmbForms, 2); // "Beta"

    EXPECT_EQ(core::g.ActualForm, "B");
    EXPECT_EQ(Items(w->References), QStringList({"b1", "b2"}));
    EXPECT_EQ(core::g.LastListIndex, 0);
    EXPECT_EQ(w->lstDestination->ListIndex(), 0);
    // The mouse pointer is back to the default once the reload is done.
    EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);

    // Code that selects while it fills controls runs no reload.
    core::g.UpdatingControls = true;
    w->cmbForms->SetListIndex(1);
    core::g.UpdatingControls = false;
    // The form stays B, and References is not reloaded, although index 1 is now selected.
    EXPECT_EQ(core::g.ActualForm, "B");
    EXPECT_EQ(Items(w->References), QStringList({"b1", "b2"}));
}

TEST_F(Selectors, ChangingALanguageSelectorReloadsInTheNewLanguage)
{
    MakeStandardDb();
    OpenWindowWith();
    auto& g = core::g;

    // The entries are sorted as English, French and German, so index 2 is German. The form names
    // and source column switch to German.
    testsupport::ChooseComboEntry(*w->cmbLanguage[0], 2); // source German
    EXPECT_EQ(g.ActualSourceLanguage, "German");
    EXPECT_EQ(Entries(*w->cmbForms), QStringList({"ALL FORMS", "Eta", "Zeta"}));
    EXPECT_EQ(Column(*w->lstSource), QStringList({"eins", "zwei"}));

    testsupport::ChooseComboEntry(*w->cmbLanguage[1], 1); // destination French
    EXPECT_EQ(g.ActualDestinationLanguage, "French");
    // The destination list sorts by French text, so deux (b1) comes before un (a1).
    EXPECT_EQ(Column(*w->lstDestination), QStringList({"deux", "un"}));
    EXPECT_TRUE(w->Caption().contains("French"));

    testsupport::ChooseComboEntry(*w->cmbLanguage[2], 0); // alternative English
    EXPECT_EQ(g.AlternativeLanguage, "English");
    // AltTexts follow the destination row order b1, a1, giving "two" then "one".
    EXPECT_EQ(Items(w->AltTexts), QStringList({"two", "one"}));

    testsupport::ChooseComboEntry(*w->cmbLanguage[3], 2); // interface German
    EXPECT_EQ(g.Language, "German");
    EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);

    // While code fills the selectors, a change reloads nothing.
    g.UpdatingControls = true;
    w->cmbLanguage[1]->SetListIndex(2);
    g.UpdatingControls = false;
    EXPECT_EQ(g.ActualDestinationLanguage, "French");
}

// Every selector change writes the pending edits into the languages and the form that the
// lists were loaded with, before the reload reads the new ones.
TEST_F(Selectors, SelectorChangeWritesEditsBackWhereTheyWereLoaded)
{
    // Each case names a selector through an accessor on the window and gives the entry to choose
    // in it.
    struct Case {
        const char* name;
        std::function<platform::gui::ComboBox&(editor::Translate&)> selector;
        int entry;
    };
    const Case cases[] = {
        {"form filter", [](editor::Translate& t) -> gui::ComboBox& { return *t.cmbForms; }, 2},
        {"source", [](editor::Translate& t) -> gui::ComboBox& { return *t.cmbLanguage[0]; }, 1},
        {"destination", [](editor::Translate& t) -> gui::ComboBox& { return *t.cmbLanguage[1]; }, 1},
        {"alternative", [](editor::Translate& t) -> gui::ComboBox& { return *t.cmbLanguage[2]; }, 0},
        {"interface", [](editor::Translate& t) -> gui::ComboBox& { return *t.cmbLanguage[3]; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeStandardDb();
        Choice choice;
        choice.form = "A";
        OpenWindowWith(choice);
        // With form A chosen, only a1 is listed, and its German text is "eins".
        ASSERT_EQ(w->lstDestination->Text(), "eins");
        w->txtTranslate->SetFocus();
        w->txtTranslate->SetText("");
        // The old text is cleared first so that typing yields exactly "EINS!". Return puts the
        // edit into list row 0, and the database is read only after the selector change.
        testsupport::TypeText(*w->txtTranslate, "EINS!");
        testsupport::PressKey(*w->txtTranslate, Qt::Key_Return);
        ASSERT_EQ(w->lstDestination->List(0), "EINS!");

        testsupport::ChooseComboEntry(c.selector(*w), c.entry);

        // ValueInTransaction reads inside the open transaction. The edit lands in a1's German
        // column even when the destination changes to French, whose value stays "un". This shows
        // the write-back used the languages the lists were loaded with.
        EXPECT_EQ(ValueInTransaction("select * from ItemTable where Forms = \"A\" and Reference = \"a1\"", "German"),
                  "EINS!");
        EXPECT_EQ(ValueInTransaction("select * from ItemTable where Forms = \"A\" and Reference = \"a1\"", "French"),
                  "un");
        // ListsChanged is cleared once the pending edits are written.
        EXPECT_FALSE(core::g.ListsChanged);
        TearDown();
    }
}

// A form that counts how often its Items method is called, to see which windows get relabelled.
class ProbeForm : public gui::Form {
public:
    ProbeForm() : gui::Form("Probe") {}
    void Items() override { ++calls; }
    int calls = 0;
};

TEST_F(Selectors, InterfaceLanguageChangeRelabelsOnlyVisibleWindows)
{
    MakeStandardDb();
    // A program database whose German texts relabel the Translate window's caption and search
    // button.
    testsupport::ItemDb program({"English", "German"}, "TranslateItems.mdb");
    program.AddForm("Translate", {{"English", "Translate"}});
    program.AddItem("Translate", "Translate", {{"English", "Translate"}, {"German", "Übersetzen"}});
    program.AddItem("Translate", "Search", {{"English", "Search"}, {"German", "Suchen"}});
    OpenWindowWith();
    // ProgramItemDb must point at this database for the relabelling to read its German texts.
    core::g.ProgramItemDb = platform::dao::Workspace::Default().OpenDatabase(program.Path());
    ProbeForm shown;
    ProbeForm hidden;
    shown.Show();

    testsupport::ChooseComboEntry(*w->cmbLanguage[3], 2); // German

    // Only the shown probe had Items called; the hidden one was skipped.
    EXPECT_EQ(shown.calls, 1);
    EXPECT_EQ(hidden.calls, 0);
    // The main window's caption is the one Items sets, until the next reload.
    EXPECT_EQ(w->Caption(), "Übersetzen");
    EXPECT_EQ(w->cmdSearch->Caption(), "Suchen");
    shown.Hide();
    core::g.ProgramItemDb.reset(); // before its file goes
}

} // namespace
