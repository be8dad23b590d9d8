// A start on a work database that cannot be read leaves the selectors empty; the remembered
// languages and form are kept, so that the settings store them again for the next start.

#include "core/globals.h"
#include "core/settings.h"
#include "platform/sys/settings.h"
#include "support/editor_fixture.h"

#include <QFile>

#include <cstdint>

namespace {

namespace gui = platform::gui;
using testsupport::Choice;

class RememberedSetup : public testsupport::EditorFixture {};

TEST_F(RememberedSetup, AnUnreadableWorkDatabaseKeepsTheRememberedLanguagesAndForm)
{
    for (std::int16_t kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        auto& d = MakeDb();
        {
            QFile file(d.Path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("this is no item database");
        }
        Choice choice;
        choice.source = "French";
        choice.destination = "German";
        choice.alternative = "English";
        choice.interface = "German";
        choice.form = "Main";
        choice.lastText = kind;
        const size_t asked = prompter.Messages().size();
        prompter.AnswerMsgBox(gui::vbOK);
        OpenWindowWith(choice);
        ASSERT_EQ(prompter.Messages().size() - asked, 1u);
        EXPECT_TRUE(prompter.Messages().back().Prompt.endsWith(" is not a valid ZAV item database file."));
        EXPECT_EQ(w->cmbLanguage[0]->ListCount(), 0);

        auto& g = core::g;
        EXPECT_EQ(g.ActualSourceLanguage, "French");
        EXPECT_EQ(g.ActualDestinationLanguage, "German");
        EXPECT_EQ(g.AlternativeLanguage, "English");
        EXPECT_EQ(g.Language, "German");
        EXPECT_EQ(g.ActualForm, "Main");

        core::SaveSettings();
        auto stored = [](const char* key) {
            return platform::settings::GetSetting("ZAV ITEMS", "Languages", key, "<missing>");
        };
        EXPECT_EQ(stored("ActualSourceLanguage"), "French");
        EXPECT_EQ(stored("ActualDestinationLanguage"), "German");
        EXPECT_EQ(stored("AlternativeLanguage"), "English");
        EXPECT_EQ(stored("Language"), "German");
        EXPECT_EQ(stored("ActualForm"), "Main");
    }
}

// A readable database takes the selectors' choices, as before.
TEST_F(RememberedSetup, AReadableDatabaseTakesTheSelectorsChoices)
{
    auto& d = MakeDb({"English", "German"});
    d.AddForm("Main", {{"English", "Main"}});
    Choice choice;
    choice.source = "Klingon"; // not in the database: the first language is taken
    choice.destination = "German";
    choice.form = "Gone";      // no such form: all forms
    OpenWindowWith(choice);
    EXPECT_EQ(core::g.ActualSourceLanguage, "English");
    EXPECT_EQ(core::g.ActualDestinationLanguage, "German");
    EXPECT_EQ(core::g.ActualForm, "All Forms");
}

} // namespace
