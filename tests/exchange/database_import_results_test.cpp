// The database import between its preview and its write step, driven by keys as a user drives
// it: the results frame keeps the keyboard away from the options it covers, the write step
// writes the language and kinds of the preview whatever the options show by then, and the
// preview waits for a selected language. What was written is read back with plain SQLite.

#include "translate_options_fixture.h"

#include "exchange/translate_options.h"

#include <set>

namespace {

using namespace platform::gui;
using exchange::TranslateOptions;
using testsupport::Click;
using testsupport::PressKey;

class DatabaseImportResults : public optionstest::OptionsTest {
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        work.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
        work.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Auf"}});
        work.AddInfo("I1", {{"English", "Saving"}, {"EnglishInfo", "Writes."}, {"German", "Sichern"}});
        OpenWork();
        source.AddForm("Main", {{"English", "Main"}, {"German", "Haupt"}});
        source.AddItem("Main", "R1", {{"English", "Open now"}, {"German", "Jetzt auf"}});
        source.AddInfo("I1", {{"English", "Saving all"}, {"EnglishInfo", "Writes all."}, {"German", "Alles sichern"}});
        core::g.ItemMdbFile = {source.Folder(), QStringLiteral("Source.mdb")};
        core::g.Language = QStringLiteral("English");
    }

    // A key to whatever has the focus, as the keyboard sends it.
    static void Key(TranslateOptions& d, Qt::Key key)
    {
        if (Control* focused = d.ActiveControl())
            PressKey(*focused, key);
        else
            PressKey(d, key);
    }

    // Makes the import permanent and reads the work database through a connection of its own.
    QString Saved(const char* sql)
    {
        core::g.DefaultWorkspace->CommitTrans();
        core::g.DefaultWorkspace->BeginTrans();
        return work.Value(QString::fromLatin1(sql)).toString();
    }

    testsupport::ItemDb source{{QStringLiteral("English"), QStringLiteral("German")}, QStringLiteral("Source.mdb")};
};

TEST_F(DatabaseImportResults, TabAfterThePreviewStaysInTheResultsAndTheWriteKeepsItsLanguage)
{
    TranslateOptions& d = Open("DBIMPORT");
    ASSERT_EQ(d.cmbTO->Text(), "English");
    d.Command(3).SetFocus();
    Key(d, Qt::Key_Space);
    ASSERT_TRUE(d.fraTO(2).Visible());
    EXPECT_EQ(d.lblTO(1).Caption(), "Imported language: English");
    // The focus went with the results: to their O.K.
    EXPECT_EQ(d.ActiveControl(), &d.Command(4));

    // Round the Tab order twice; whatever option it reaches is changed as a user would.
    const std::set<const Control*> results{&d.Command(4), &d.Command(5), &d.Command(6), &d.Command(7),
                                           &d.Command(8)};
    bool unticked = false;
    for (int i = 0; i < 40; ++i) {
        Key(d, Qt::Key_Tab);
        const Control* focused = d.ActiveControl();
        EXPECT_TRUE(results.count(focused))
            << "Tab reached " << (focused ? focused->Name().toStdString() : "nothing") << "("
            << (focused ? focused->Index() : -1) << "), outside the results";
        if (focused == d.cmbTO.get())
            Key(d, Qt::Key_Down); // English to German
        if (focused == &d.chkTO(0) && !unticked) {
            Key(d, Qt::Key_Space); // no screen texts
            unticked = true;
        }
    }
    for (int i = 0; i < 10 && d.ActiveControl() != &d.Command(4); ++i)
        Key(d, Qt::Key_Tab);
    ASSERT_EQ(d.ActiveControl(), &d.Command(4));
    Key(d, Qt::Key_Return);
    ASSERT_FALSE(d.fraTO(2).Visible());

    // The English preview went into the English column, all three kinds of it.
    EXPECT_EQ(Saved("select English from ItemTable where Reference = 'R1'"), "Open now");
    EXPECT_EQ(Saved("select German from ItemTable where Reference = 'R1'"), "Auf");
    EXPECT_EQ(Saved("select English from FormTable where Forms = 'Main'"), "Main");
    EXPECT_EQ(Saved("select German from FormTable where Forms = 'Main'"), "Hauptfenster");
    EXPECT_EQ(Saved("select English from InfoTable where Reference = 'I1'"), "Saving all");
    EXPECT_EQ(Saved("select German from InfoTable where Reference = 'I1'"), "Sichern");

    // The options come back with the options frame.
    d.cmbTO->SetFocus();
    EXPECT_EQ(d.ActiveControl(), d.cmbTO.get());
}

TEST_F(DatabaseImportResults, TheWriteStepWritesWhatThePreviewRead)
{
    TranslateOptions& d = Open("DBIMPORT");
    testsupport::ChooseComboEntry(*d.cmbTO, testsupport::EntryOf(*d.cmbTO, "German"));
    Click(d.Command(3));
    ASSERT_TRUE(d.fraTO(2).Visible());
    EXPECT_EQ(d.lblTO(6).Caption(), "1");

    // Whatever sets the options meanwhile, the preview's choice is written.
    d.cmbTO->SetListIndex(testsupport::EntryOf(*d.cmbTO, "English"));
    d.chkTO(0).SetValue(0);
    d.chkTO(2).SetValue(0);
    Click(d.optTO(2));
    Click(d.Command(4));

    EXPECT_EQ(Saved("select German from ItemTable where Reference = 'R1'"), "Jetzt auf");
    EXPECT_EQ(Saved("select English from ItemTable where Reference = 'R1'"), "Open");
    EXPECT_EQ(Saved("select German from FormTable where Forms = 'Main'"), "Haupt");
    EXPECT_EQ(Saved("select German from InfoTable where Reference = 'I1'"), "Alles sichern");
    EXPECT_EQ(Saved("select English from InfoTable where Reference = 'I1'"), "Saving");
}

TEST_F(DatabaseImportResults, ANewSourceWithoutTheLanguageWaitsForOneToBePicked)
{
    core::g.Language = QStringLiteral("German");
    testsupport::ItemDb spanish({QStringLiteral("English"), QStringLiteral("Spanish")}, QStringLiteral("Other.mdb"));
    spanish.AddItem("Main", "R1", {{"English", "Open"}, {"Spanish", "Abrir"}});
    TranslateOptions& d = Open("DBIMPORT");
    ASSERT_EQ(d.SelectedLanguage, "German");
    ASSERT_TRUE(d.Command(3).Enabled());

    prompter.AnswerFile(spanish.Path());
    Click(*d.Browse);
    EXPECT_EQ(d.cmbTO->ListCount(), 2);
    EXPECT_EQ(d.cmbTO->ListIndex(), -1);
    EXPECT_FALSE(d.Command(3).Enabled());
    // Ticking a kind does not enable it either.
    Click(d.chkTO(1));
    Click(d.chkTO(1));
    EXPECT_FALSE(d.Command(3).Enabled());

    testsupport::ChooseComboEntry(*d.cmbTO, testsupport::EntryOf(*d.cmbTO, "Spanish"));
    ASSERT_TRUE(d.Command(3).Enabled());
    Click(d.Command(3));
    ASSERT_TRUE(d.fraTO(2).Visible());
    EXPECT_EQ(d.lblTO(1).Caption(), "Imported language: Spanish");
    EXPECT_EQ(d.lblTO(6).Caption(), "1");
    Click(d.Command(4));
    EXPECT_EQ(Saved("select Spanish from ItemTable where Reference = 'R1'"), "Abrir");
    EXPECT_EQ(Saved("select German from ItemTable where Reference = 'R1'"), "Auf");
}

} // namespace
