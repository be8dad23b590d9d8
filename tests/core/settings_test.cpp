/*
 * Checks how settings move between the application's settings store and the globals in g. Store
 * writes text under a section and key. LoadSettings or InitGlobals then fills the globals, and
 * Stored reads back what SaveSettings wrote. SetSettingWriter swaps the function SaveSettings
 * calls for each key, so tests can record or fail writes. TearDown clears that writer before
 * resetting the globals.
 */
#include "core_test.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/startup.h"
#include "platform/sys/settings.h"
#include "support/fake_app.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using core::g;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { core::ResetGlobals(); }
    void TearDown() override
    {
        // The writers installed in these tests capture locals of the test by reference, and those
        // locals are gone once the test returns.
        core::SetSettingWriter(nullptr);
        core::ResetGlobals();
    }

    static void Store(const char* section, const char* key, const QString& text)
    {
        platform::settings::SaveSetting("ZAV ITEMS", section, key, text);
    }
    static QString Stored(const char* section, const char* key)
    {
        // "<missing>" tells a key never written apart from one written as empty text.
        return platform::settings::GetSetting("ZAV ITEMS", section, key, "<missing>");
    }

    testsupport::TempSettings settings;
    testsupport::FakeProgramFolder folder;
};

TEST_F(SettingsTest, FirstRunWithAnEmptyStoreKeepsTheStartUpValues)
{
    // With nothing stored, the work and program databases both name TranslateItems.mdb in the
    // program folder. All four languages are "English", the numbers are 0, the flags are false,
    // and the help file sits in the Help subfolder.
    core::InitGlobals();

    EXPECT_EQ(g.WorkItemFile.Path, folder.Path());
    EXPECT_EQ(g.WorkItemFile.Title, "TranslateItems.mdb");
    EXPECT_EQ(g.WorkItemFileName, folder.File("TranslateItems.mdb"));
    EXPECT_EQ(g.ProgramItemFileName, folder.File("TranslateItems.mdb"));
    for (const QString* language :
         {&g.Language, &g.AlternativeLanguage, &g.ActualSourceLanguage, &g.ActualDestinationLanguage})
        EXPECT_EQ(*language, "English");
    EXPECT_EQ(g.LastText, 0);
    EXPECT_EQ(g.LastListIndex, 0);
    EXPECT_EQ(g.LastInfoListIndex, 0);
    EXPECT_EQ(g.LastFormsListIndex, 0);
    EXPECT_FALSE(g.SortBySource);
    EXPECT_FALSE(g.SearchInSource);
    EXPECT_EQ(g.MainFormWindow.Left, 0);
    EXPECT_EQ(g.MainFormWindow.Height, 0);
    EXPECT_EQ(g.FindFormWindow.Top, 0);
    EXPECT_EQ(g.FrameHeight, 0);
    EXPECT_EQ(g.FrameWidth, 0);
    EXPECT_TRUE(g.ItemMdbFile.Path.isEmpty());
    EXPECT_TRUE(g.ItemAsciiFile.Title.isEmpty());
    EXPECT_EQ(g.CrLf, "\r\n");
    EXPECT_EQ(g.HelpFile.Path, folder.Path() + "/Help");
    EXPECT_EQ(g.HelpFile.Title, "Movra.chm");
}

// One row of the table: text stored under section and key, then the variable read back as text and
// compared with expected.
struct StoredValueCase {
    const char* name;
    const char* section;
    const char* key;
    QString stored;
    std::function<QString()> read; // the variable, as text
    QString expected;
};

// Every variable starts from a known value that is not its default, so that "keeps the value it
// had" is told apart from "reads 0".
void Prime()
{
    g.LastText = 2;
    g.LastListIndex = 7;
    g.MainFormWindow.Left = 99;
    g.MainFormWindow.WindowState = 1;
    g.FrameWidth = 5000;
    g.SortBySource = true;
    // SortBySource starts true and SearchInSource false, so the "False" row and the "True" row
    // each show a change.
    g.SearchInSource = false;
    g.Language = "English";
}

TEST_F(SettingsTest, StoredTextsThatDoNotConvertLeaveTheValue)
{
    // A text that does not convert leaves the primed value. Examples: "40000" keeps LastListIndex
    // at 7, "2147483648" keeps Left at 99, "12.5" keeps 5000, and empty text keeps WindowState at
    // 1. Only "True" and "False" set a flag, so "Yes" leaves SortBySource true. Language text is
    // taken with its blanks.
    const std::vector<StoredValueCase> cases = {
        {"letters for a number", "LastSettings", "LastText", "abc", [] { return QString::number(g.LastText); }, "2"},
        {"digits", "LastSettings", "LastListIndex", "12", [] { return QString::number(g.LastListIndex); }, "12"},
        {"above the 16-bit range", "LastSettings", "LastListIndex", "40000",
         [] { return QString::number(g.LastListIndex); }, "7"},
        {"16-bit minimum", "LastSettings", "LastListIndex", "-32768",
         [] { return QString::number(g.LastListIndex); }, "-32768"},
        {"negative 32-bit", "LastSettings", "MainFormWindowLeft", "-1500",
         [] { return QString::number(g.MainFormWindow.Left); }, "-1500"},
        {"above the 32-bit range", "LastSettings", "MainFormWindowLeft", "2147483648",
         [] { return QString::number(g.MainFormWindow.Left); }, "99"},
        {"decimals", "LastSettings", "FrameWidth", "12.5", [] { return QString::number(g.FrameWidth); }, "5000"},
        {"empty number", "LastSettings", "MainFormWindowState", "",
         [] { return QString::number(g.MainFormWindow.WindowState); }, "1"},
        {"flag False", "LastSettings", "SortBySource", "False", [] { return QString::number(g.SortBySource); },
         "0"},
        {"flag True", "LastSettings", "SearchInSource", "True", [] { return QString::number(g.SearchInSource); },
         "1"},
        {"no flag", "LastSettings", "SortBySource", "Yes", [] { return QString::number(g.SortBySource); }, "1"},
        {"text as it is", "Languages", "Language", " Deutsch ", [] { return g.Language; }, " Deutsch "},
    };
    for (const StoredValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row's load changes a variable that a later row may read, so all are primed again
        // first.
        Prime();
        Store(c.section, c.key, c.stored);
        core::LoadSettings();
        EXPECT_EQ(c.read(), c.expected);
    }
}

TEST_F(SettingsTest, GarbageInEverySettingKeepsEveryDefault)
{
    // Only some keys get garbage. Language is not stored at all, and still reads "English"
    // afterwards.
    for (const char* key : {"LastText", "LastListIndex", "SortBySource", "MainFormWindowLeft", "FrameHeight",
                            "FindFormWindowTop"})
        Store("LastSettings", key, "#garbage#");
    core::InitGlobals();
    EXPECT_EQ(g.LastText, 0);
    EXPECT_EQ(g.LastListIndex, 0);
    EXPECT_FALSE(g.SortBySource);
    EXPECT_EQ(g.MainFormWindow.Left, 0);
    EXPECT_EQ(g.FrameHeight, 0);
    EXPECT_EQ(g.FindFormWindow.Top, 0);
    EXPECT_EQ(g.Language, "English");
}

TEST_F(SettingsTest, StoredWorkDatabaseAndLanguagesReplaceTheDefaults)
{
    Store("DataBase", "WorkItemFilePath", "/data/sub");
    Store("DataBase", "WorkItemFileTitle", "items.mdb");
    Store("Languages", "AlternativeLanguage", "German");
    core::InitGlobals();
    // The full name joins path and title with "/": "/data/sub" and "items.mdb" give
    // "/data/sub/items.mdb".
    EXPECT_EQ(g.WorkItemFileName, "/data/sub/items.mdb");
    EXPECT_EQ(g.AlternativeLanguage, "German");
    // The program's own database has no setting.
    EXPECT_EQ(g.ProgramItemFileName, folder.File("TranslateItems.mdb"));
}

TEST_F(SettingsTest, SaveWritesTextFormsThatLoadReadsBack)
{
    g.WorkItemFile = {"/data", "w.mdb"};
    g.ItemMdbFile = {"/m", "m.mdb"};
    g.ItemAsciiFile = {"/a", "a.txt"};
    g.Language = "German";
    g.ActualForm = "Translate";
    g.LastText = 2;
    g.LastListIndex = -5;
    g.SortBySource = true;
    g.SearchInSource = false;
    // The brace order puts WindowState first, Left second and Height last, as the stored "2" and
    // "-120" and the loaded 7000 show.
    g.MainFormWindow = {2, -120, 9000, 300, 7000};
    g.FindFormWindow.Left = 15;
    g.FrameHeight = 6000;
    g.FrameWidth = 2500;
    core::SaveSettings();

    // Flags are written as the words "True" and "False", numbers as decimal text with their sign.
    EXPECT_EQ(Stored("LastSettings", "SortBySource"), "True");
    EXPECT_EQ(Stored("LastSettings", "SearchInSource"), "False");
    EXPECT_EQ(Stored("LastSettings", "LastListIndex"), "-5");
    EXPECT_EQ(Stored("LastSettings", "MainFormWindowLeft"), "-120");
    EXPECT_EQ(Stored("LastSettings", "MainFormWindowState"), "2");
    EXPECT_EQ(Stored("LastSettings", "FrameWidth"), "2500");
    // The title keys of these two files say "Items" where their path keys say "Item".
    EXPECT_EQ(Stored("DataBase", "ItemsMdbFileTitle"), "m.mdb");
    EXPECT_EQ(Stored("DataBase", "ItemsAsciiFileTitle"), "a.txt");

    // The globals are cleared between save and load, so every value checked below must come from
    // the store.
    core::ResetGlobals();
    core::LoadSettings();
    EXPECT_EQ(g.WorkItemFile.Path, "/data");
    EXPECT_EQ(g.WorkItemFile.Title, "w.mdb");
    EXPECT_EQ(g.MainFormWindow.Left, -120);
    EXPECT_EQ(g.MainFormWindow.Height, 7000);
    EXPECT_EQ(g.LastListIndex, -5);
    EXPECT_EQ(g.FrameWidth, 2500);
    EXPECT_TRUE(g.SortBySource);
    EXPECT_EQ(g.Language, "German");
    EXPECT_EQ(g.ActualForm, "Translate");
}

TEST_F(SettingsTest, SaveWritesTheTwentySixInOrderWithFrameWidthBeforeFrameHeight)
{
    QStringList written;
    // This writer records section/key instead of writing. It also checks that every write goes
    // under the same application name.
    core::SetSettingWriter([&](const QString& app, const QString& section, const QString& key, const QString&) {
        EXPECT_EQ(app, "ZAV ITEMS");
        written << section + "/" + key;
    });
    core::SaveSettings();
    // Exact call order, 26 in all: six DataBase keys, five Languages keys and fifteen LastSettings
    // keys, with FrameWidth before FrameHeight.
    const QStringList expected = {
        "DataBase/WorkItemFilePath",          "DataBase/WorkItemFileTitle",       "DataBase/ItemMdbFilePath",
        "DataBase/ItemsMdbFileTitle",         "DataBase/ItemAsciiFilePath",       "DataBase/ItemsAsciiFileTitle",
        "Languages/Language",                 "Languages/AlternativeLanguage",    "Languages/ActualForm",
        "Languages/ActualSourceLanguage",     "Languages/ActualDestinationLanguage",
        "LastSettings/LastText",              "LastSettings/LastListIndex",       "LastSettings/LastInfoListIndex",
        "LastSettings/LastFormsListIndex",    "LastSettings/SortBySource",        "LastSettings/SearchInSource",
        "LastSettings/MainFormWindowState",   "LastSettings/MainFormWindowLeft",  "LastSettings/MainFormWindowTop",
        "LastSettings/MainFormWindowWidth",   "LastSettings/MainFormWindowHeight", "LastSettings/FindFormWindowLeft",
        "LastSettings/FindFormWindowTop",     "LastSettings/FrameWidth",          "LastSettings/FrameHeight",
    };
    EXPECT_EQ(written, expected);
}

TEST_F(SettingsTest, AFailingWriteIsSkippedAndTheOthersAreStillWritten)
{
    int calls = 0;
    core::SetSettingWriter([&](const QString&, const QString&, const QString& key, const QString&) {
        ++calls;
        // Language is the seventh write. SaveSettings must absorb the platform::Error and go on,
        // so the count still reaches 26.
        if (key == "Language")
            throw platform::Error(75, "cannot write");
    });
    EXPECT_NO_THROW(core::SaveSettings());
    EXPECT_EQ(calls, 26);
}

} // namespace
