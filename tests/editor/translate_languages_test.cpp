// New, renamed and deleted languages through the Options menu: the questions, the refusals,
// the schema afterwards (plain SQLite) and the transaction the editor works in afterwards.

#include "language_search_fixture.h"

#include "support/scripted_prompter.h"

#include <QCoreApplication>
#include <QProcess>

#include <cmath>
#include <functional>

namespace {

namespace gui = platform::gui;
using languagetest::WindowTest;
using testsupport::ChooseMenu;

TEST(DAOFieldName, KeepsLettersUnderscoresAndDigitsAfterTheFirstKeptCharacter)
{
    const struct {
        const char* typed;
        const char* cleaned;
    } cases[] = {
        {"Swiss German", "SwissGerman"}, {"3D-Text 2", "DText2"}, {"Espa\u00f1ol", "Espaol"}, {"123", ""},
        {"_1", "_1"},                    {"", ""},                 {"a.b!c[d]", "abcd"},      {"\u00c4\u00d6\u00dc", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor::Translate::DAOFieldName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.cleaned)) << c.typed;
}

class LanguageCommands : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        work.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}, {"French", "Fenetre"}});
        work.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Auf"}, {"French", "Ouvrir"}});
        work.AddItem("Main", "R2", {{"English", "Close"}, {"German", "Zu"}, {"French", "Fermer"}});
        work.AddInfo("I1", {{"English", "Saving"}, {"German", "Sichern"}, {"GermanInfo", "Schreibt alles."}});
    }

    QStringList ColumnsEverywhere() const
    {
        return work.Columns("ItemTable") + work.Columns("FormTable") + work.Columns("InfoTable");
    }
    // The state that a refused or cancelled command leaves: nothing changed on disk, and the
    // editor working inside a transaction.
    void ExpectSchemaUnchanged(const QStringList& columns)
    {
        EXPECT_EQ(Languages(), QStringList({"English", "French", "German"}));
        EXPECT_EQ(ColumnsEverywhere(), columns);
        EXPECT_TRUE(TransactionOpen());
    }
    // An edit that only the open transaction holds, with no unsaved change in the window.
    void WriteInsideTransaction()
    {
        auto rs = core::g.WorkItemDb->OpenRecordset("select * from ItemTable where Reference = \"R2\"");
        rs->MoveFirst();
        rs->Edit();
        rs->SetValue("French", "Clore");
        rs->Update();
        rs->Close();
        core::g.DataChanged = false;
    }
    QVariant FrenchOfR2OnDisk() const { return work.Value("select French from ItemTable where Reference = 'R2'"); }
};

TEST_F(LanguageCommands, NewLanguageAsksAtATenthOfTheWindowConfirmsAndAddsTheColumns)
{
    auto& w = Open();
    prompter.AnswerInputBox("Swiss German!").AnswerMsgBox(gui::vbOK).AnswerMsgBox(gui::vbOK);
    ChooseMenu(*w.mNew);

    ASSERT_EQ(prompter.Inputs().size(), 1u);
    const auto& input = prompter.Inputs()[0];
    EXPECT_EQ(input.Prompt, "Please enter name of new language:");
    EXPECT_EQ(input.Title, "Select new Language");
    EXPECT_EQ(input.DefaultText, "");
    EXPECT_EQ(input.X, std::round(w.Left() + w.Width() / 10));
    EXPECT_EQ(input.Y, std::round(w.Top() + w.Height() / 10));

    ASSERT_EQ(prompter.Messages().size(), 2u);
    EXPECT_EQ(prompter.Messages()[0].Prompt, "SwissGerman");
    EXPECT_EQ(prompter.Messages()[0].Title, "New language");
    EXPECT_EQ(prompter.Messages()[0].Buttons, gui::vbOKCancel);
    EXPECT_EQ(prompter.Messages()[0].Icon, 0);
    EXPECT_EQ(prompter.Messages()[1].Prompt, "SwissGerman succesfully created.");
    EXPECT_EQ(prompter.Messages()[1].Buttons, gui::vbOKOnly);
    EXPECT_EQ(prompter.Messages()[1].Icon, 0);

    EXPECT_EQ(Languages(), QStringList({"English", "French", "German", "SwissGerman"}));
    EXPECT_TRUE(work.Columns("ItemTable").contains("SwissGerman"));
    EXPECT_TRUE(work.Columns("FormTable").contains("SwissGerman"));
    EXPECT_TRUE(work.Columns("InfoTable").contains("SwissGerman"));
    EXPECT_TRUE(work.Columns("InfoTable").contains("SwissGermanInfo"));
    EXPECT_TRUE(TransactionOpen());
    EXPECT_EQ(w.cmbLanguage[1]->ListCount(), 4) << "the selectors are read again";
    EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);
}

TEST_F(LanguageCommands, NewLanguageEndsWithoutAddingWhenTheNameCannotBeOne)
{
    const QString tooLong = QString(61, QLatin1Char('x')); // its info column would pass the engine's limit
    const struct {
        QString typed;
        std::vector<int> answers; // to the message boxes, in order
        QStringList messages;
    } cases[] = {
        {"123", {}, {}},
        {"", {}, {}},
        {"Latin", {gui::vbCancel}, {"Latin"}},
        {"german", {gui::vbOK, gui::vbOK}, {"german", "german exits already in the database!"}},
        {tooLong, {gui::vbOK, gui::vbOK}, {tooLong, "The name " + tooLong + " cannot be given to a language in this database."}},
    };
    auto& w = Open();
    const QStringList columns = ColumnsEverywhere();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        testsupport::ScriptedPrompter asked;
        asked.AnswerInputBox(c.typed);
        for (int answer : c.answers)
            asked.AnswerMsgBox(answer);
        ChooseMenu(*w.mNew);
        QStringList messages;
        for (const auto& m : asked.Messages())
            messages << m.Prompt;
        EXPECT_EQ(messages, c.messages);
        ExpectSchemaUnchanged(columns);
        EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);
    }
}

TEST_F(LanguageCommands, NewLanguageSavesFirstWhenThereAreChanges)
{
    auto& w = Open();
    Edit(0, "Schliessen"); // R2 "Close" is first by source
    ASSERT_TRUE(core::g.DataChanged);

    // Cancel at the save question: nothing at all.
    prompter.AnswerMsgBox(gui::vbCancel);
    ChooseMenu(*w.mNew);
    EXPECT_EQ(prompter.Messages().back().Prompt, "Do you want to save your changes?");
    EXPECT_EQ(prompter.Messages().back().Title, "Data was modified");
    EXPECT_EQ(prompter.Messages().back().Buttons, gui::vbOKCancel);
    EXPECT_EQ(prompter.Messages().back().Icon, gui::vbExclamation);
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_EQ(w.lstDestination->List(0), "Schliessen");
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'R2'"), "Zu");

    // OK: written, committed, and the input box comes.
    prompter.AnswerMsgBox(gui::vbOK).AnswerInputBox("");
    ChooseMenu(*w.mNew);
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'R2'"), "Schliessen");
    EXPECT_FALSE(core::g.DataChanged);
    EXPECT_TRUE(TransactionOpen());
    EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);
}

TEST_F(LanguageCommands, RenameMovesTheRowAndEveryColumnAndTheWindowFollows)
{
    auto& w = Open();
    // The menu item is off while the command asks.
    struct Watching : testsupport::ScriptedPrompter {
        gui::MenuItem* item = nullptr;
        std::vector<bool> enabled;
        QString InputBox(const QString& p, const QString& t, const QString& d, double x, double y) override
        {
            enabled.push_back(item->Enabled());
            return ScriptedPrompter::InputBox(p, t, d, x, y);
        }
    } asked;
    asked.item = w.mNewLanguage;
    asked.AnswerInputBox("german").AnswerInputBox("Deutsch 2");
    ChooseMenu(*w.mNewLanguage);

    ASSERT_EQ(asked.Inputs().size(), 2u);
    EXPECT_EQ(asked.Inputs()[0].Prompt, "Enter an existing language:");
    EXPECT_EQ(asked.Inputs()[0].Title, "Change language name");
    EXPECT_EQ(asked.Inputs()[1].Prompt, "Enter a new language name:");
    EXPECT_EQ(asked.Inputs()[1].Title, "Change language name");
    EXPECT_TRUE(asked.Messages().empty());
    EXPECT_EQ(asked.enabled, std::vector<bool>({false, false}));
    EXPECT_TRUE(w.mNewLanguage->Enabled());

    EXPECT_EQ(Languages(), QStringList({"Deutsch2", "English", "French"}));
    for (const char* table : {"ItemTable", "FormTable", "InfoTable"}) {
        EXPECT_TRUE(work.Columns(table).contains("Deutsch2")) << table;
        EXPECT_FALSE(work.Columns(table).contains("German", Qt::CaseInsensitive)) << table;
    }
    EXPECT_TRUE(work.Columns("InfoTable").contains("Deutsch2Info"));
    EXPECT_EQ(work.Value("select Deutsch2 from ItemTable where Reference = 'R1'"), "Auf");
    EXPECT_EQ(work.Value("select Deutsch2Info from InfoTable where Reference = 'I1'"), "Schreibt alles.");

    EXPECT_TRUE(TransactionOpen());
    EXPECT_EQ(core::g.ActualDestinationLanguage, "Deutsch2");
    EXPECT_EQ(w.cmbLanguage[1]->Text(), "Deutsch2");
    EXPECT_EQ(Column(*w.lstDestination), QStringList({"Zu", "Auf"}));
    EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);

    // The edits of the renamed destination are written under the new name.
    Edit(1, "Offen");
    ChooseMenu(*w.mSave);
    EXPECT_EQ(work.Value("select Deutsch2 from ItemTable where Reference = 'R1'"), "Offen");
}

TEST_F(LanguageCommands, RenameCommitsFirstAndCancelAtTheQuestionChangesNothing)
{
    auto& w = Open();
    const QStringList columns = ColumnsEverywhere();

    // With unsaved changes, Cancel at the save question leaves them and the transaction.
    WriteInsideTransaction();
    core::g.DataChanged = true;
    prompter.AnswerMsgBox(gui::vbCancel);
    ChooseMenu(*w.mNewLanguage);
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_EQ(FrenchOfR2OnDisk(), "Fermer");
    EXPECT_EQ(InTransaction("select French from ItemTable where Reference = \"R2\"", "French"), "Clore");
    EXPECT_TRUE(w.mNewLanguage->Enabled());

    // Without a question, the open transaction is committed before the first input box;
    // Cancel there leaves a new, empty one open.
    core::g.DataChanged = false;
    prompter.AnswerInputBox("");
    ChooseMenu(*w.mNewLanguage);
    EXPECT_EQ(prompter.Messages().size(), 1u) << "no second save question";
    EXPECT_EQ(FrenchOfR2OnDisk(), "Clore");
    EXPECT_FALSE(core::g.DataChanged);
    ExpectSchemaUnchanged(columns);
    EXPECT_TRUE(w.mNewLanguage->Enabled());
}

TEST_F(LanguageCommands, RenameRefusesSystemLanguagesMissingLanguagesAndTakenNames)
{
    core::g.Language = "French"; // the interface language
    const QString tooLong = QString(61, QLatin1Char('y'));
    const struct {
        QString oldName, newName; // newName empty: not asked
        QString message, title;
    } cases[] = {
        {"English", "", "Changing English is not allowed!", "Attempt to change system language"},
        {"english", "", "Changing english is not allowed!", "Attempt to change system language"},
        {"REFERENCE", "", "Changing REFERENCE is not allowed!", "Attempt to change system language"},
        {"fRENCH", "", "Changing fRENCH is not allowed!", "Attempt to change system language"},
        {"Klingon", "", "Language Klingon does not exists!", "Language not found"},
        {"German", "french", "Language french exists!", "Language found"},
        {"German", "EnglishInfo", "The name EnglishInfo cannot be given to a language in this database.",
         "Change language name"},
        {"German", "Forms", "The name Forms cannot be given to a language in this database.", "Change language name"},
        {"German", tooLong, "The name " + tooLong + " cannot be given to a language in this database.",
         "Change language name"},
    };
    auto& w = Open();
    core::g.Language = "French";
    const QStringList columns = ColumnsEverywhere();
    for (const auto& c : cases) {
        SCOPED_TRACE((c.oldName + " -> " + c.newName).toStdString());
        testsupport::ScriptedPrompter asked;
        asked.AnswerInputBox(c.oldName);
        if (!c.newName.isEmpty())
            asked.AnswerInputBox(c.newName);
        asked.AnswerMsgBox(gui::vbOK);
        ChooseMenu(*w.mNewLanguage);
        ASSERT_EQ(asked.Messages().size(), 1u);
        EXPECT_EQ(asked.Messages()[0].Prompt, c.message);
        EXPECT_EQ(asked.Messages()[0].Title, c.title);
        EXPECT_EQ(asked.Messages()[0].Icon, gui::vbCritical);
        ExpectSchemaUnchanged(columns);
        EXPECT_TRUE(w.mNewLanguage->Enabled());
        EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);
    }

    // A new name that cleans to nothing ends the command without a message.
    testsupport::ScriptedPrompter asked;
    asked.AnswerInputBox("German").AnswerInputBox("42 \u00e9");
    ChooseMenu(*w.mNewLanguage);
    EXPECT_TRUE(asked.Messages().empty());
    ExpectSchemaUnchanged(columns);
}

TEST_F(LanguageCommands, DeleteDropsTheRowAndTheColumns)
{
    auto& w = Open();
    prompter.AnswerInputBox("french").AnswerMsgBox(gui::vbYes);
    ChooseMenu(*w.mDeleteLanguage);

    ASSERT_EQ(prompter.Inputs().size(), 1u);
    EXPECT_EQ(prompter.Inputs()[0].Prompt, "Enter an existing language:");
    EXPECT_EQ(prompter.Inputs()[0].Title, "Delete language from database");
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].Prompt, "Do you really want to delete french?");
    EXPECT_EQ(prompter.Messages()[0].Title, "Please confirm:");
    EXPECT_EQ(prompter.Messages()[0].Buttons, gui::vbYesNo);
    EXPECT_EQ(prompter.Messages()[0].Icon, gui::vbQuestion);

    EXPECT_EQ(Languages(), QStringList({"English", "German"}));
    for (const char* table : {"ItemTable", "FormTable", "InfoTable"})
        EXPECT_FALSE(work.Columns(table).contains("French")) << table;
    EXPECT_FALSE(work.Columns("InfoTable").contains("FrenchInfo"));
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'R1'"), "Auf");
    EXPECT_TRUE(TransactionOpen());
    EXPECT_EQ(w.cmbLanguage[2]->ListCount(), 2);
    EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);
}

TEST_F(LanguageCommands, DeleteRefusesSystemLanguagesInAnyCaseAndNoKeepsEverything)
{
    auto& w = Open();
    core::g.Language = "German";
    const QStringList columns = ColumnsEverywhere();
    for (const QString name : {"English", "english", "Reference", "rEFERENCE", "GERMAN"}) {
        SCOPED_TRACE(name.toStdString());
        testsupport::ScriptedPrompter asked;
        asked.AnswerInputBox(name).AnswerMsgBox(gui::vbOK);
        ChooseMenu(*w.mDeleteLanguage);
        ASSERT_EQ(asked.Messages().size(), 1u);
        EXPECT_EQ(asked.Messages()[0].Prompt, "Deleting " + name + " is not allowed!");
        EXPECT_EQ(asked.Messages()[0].Title, "Attempt to delete system language");
        EXPECT_EQ(asked.Messages()[0].Icon, gui::vbCritical);
        ExpectSchemaUnchanged(columns);
    }
    prompter.AnswerInputBox("French").AnswerMsgBox(gui::vbNo);
    ChooseMenu(*w.mDeleteLanguage);
    ExpectSchemaUnchanged(columns);
}

TEST_F(LanguageCommands, DeletingAMissingLanguageReportsItAfterTheCommit)
{
    auto& w = Open();
    const QStringList columns = ColumnsEverywhere();
    WriteInsideTransaction();
    prompter.AnswerInputBox("Klingon").AnswerMsgBox(gui::vbYes).AnswerMsgBox(gui::vbOK);
    ChooseMenu(*w.mDeleteLanguage);
    ASSERT_EQ(prompter.Messages().size(), 2u);
    EXPECT_EQ(prompter.Messages()[1].Prompt, "Language Klingon does not exist.");
    EXPECT_EQ(prompter.Messages()[1].Icon, 0);
    EXPECT_EQ(FrenchOfR2OnDisk(), "Clore");
    ExpectSchemaUnchanged(columns);
}

TEST_F(LanguageCommands, CancelAtTheDeleteQuestionKeepsTheWrittenBackEditsInTheTransaction)
{
    auto& w = Open();
    const QStringList columns = ColumnsEverywhere();
    Edit(0, "Schliessen");
    prompter.AnswerInputBox("French").AnswerMsgBox(gui::vbYes).AnswerMsgBox(gui::vbCancel);
    ChooseMenu(*w.mDeleteLanguage);
    ASSERT_EQ(prompter.Messages().size(), 2u);
    EXPECT_EQ(prompter.Messages()[1].Prompt, "Do you want to save your changes?");
    EXPECT_EQ(prompter.Messages()[1].Buttons, gui::vbOKCancel);

    EXPECT_EQ(InTransaction("select German from ItemTable where Reference = \"R2\"", "German"), "Schliessen");
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'R2'"), "Zu") << "not committed";
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_EQ(Column(*w.lstDestination), QStringList({"Schliessen", "Auf"})) << "read again";
    ExpectSchemaUnchanged(columns);
    EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);
}

TEST_F(LanguageCommands, TheImportsCallBackDeletesAfterSaving)
{
    auto& w = Open();
    Edit(0, "Schliessen");
    ASSERT_EQ(core::mainWindowHost(), &w);
    prompter.AnswerMsgBox(gui::vbOK);
    core::mainWindowHost()->DeleteLanguage("French");
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'R2'"), "Schliessen");
    EXPECT_EQ(Languages(), QStringList({"English", "German"}));
    EXPECT_FALSE(work.Columns("InfoTable").contains("FrenchInfo"));
    EXPECT_FALSE(core::g.DataChanged);
    EXPECT_TRUE(TransactionOpen());
}

// Another copy of the program reading the database: a commit cannot end until it lets go.
class Reader {
public:
    explicit Reader(const QString& path)
    {
        process_.start(QCoreApplication::applicationDirPath() + "/kill_test", {"hold-shared", path});
        EXPECT_TRUE(process_.waitForStarted(10000)) << process_.errorString().toStdString();
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        EXPECT_EQ(process_.readLine().trimmed(), "READY");
    }
    ~Reader()
    {
        process_.closeWriteChannel();
        EXPECT_TRUE(process_.waitForFinished(10000));
    }

private:
    QProcess process_;
};

// Another copy holding the write lock (it has written an info text and moved on): each
// language command is refused whole at its first write, with one message that the database
// is in use, and leaves the file as it was.
TEST_F(LanguageCommands, UnderAnotherCopysWriteLockEveryLanguageCommandIsRefusedWhole)
{
    auto& workspace = platform::dao::Workspace::Default();
    workspace.SetBusyTimeout(200); // for the databases the window opens
    auto& w = Open();
    const QStringList columns = ColumnsEverywhere();
    const QString inUse = "Item database " + work.Path() + " is in use by another program. Please try again later.";
    QProcess other;
    other.start(QCoreApplication::applicationDirPath() + "/kill_test", {"hold-reserved", work.Path()});
    ASSERT_TRUE(other.waitForStarted(10000));
    while (!other.canReadLine() && other.waitForReadyRead(10000)) {
    }
    ASSERT_EQ(other.readLine().trimmed(), "READY") << other.readAllStandardError().toStdString();

    const struct {
        const char* name;
        size_t messages; // the questions it asks, and the one refusal
        std::function<void()> command;
    } cases[] = {
        {"rename", 1,
         [&] {
             prompter.AnswerInputBox("French").AnswerInputBox("Francais").AnswerMsgBox(gui::vbOK);
             ChooseMenu(*w.mNewLanguage);
         }},
        {"delete", 2,
         [&] {
             prompter.AnswerInputBox("French").AnswerMsgBox(gui::vbYes).AnswerMsgBox(gui::vbOK);
             ChooseMenu(*w.mDeleteLanguage);
         }},
        {"new language", 2,
         [&] {
             prompter.AnswerInputBox("Spanish").AnswerMsgBox(gui::vbOK).AnswerMsgBox(gui::vbOK);
             ChooseMenu(*w.mNew);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t asked = prompter.Messages().size();
        c.command();
        ASSERT_EQ(prompter.Messages().size(), asked + c.messages);
        EXPECT_EQ(prompter.Messages().back().Prompt, inUse);
        ExpectSchemaUnchanged(columns);
        EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);
        EXPECT_TRUE(w.mNewLanguage->Enabled());
    }
    other.closeWriteChannel();
    EXPECT_TRUE(other.waitForFinished(10000));
    // Let go, the same rename goes through: nothing was left half done to stop it.
    prompter.AnswerInputBox("French").AnswerInputBox("Francais");
    ChooseMenu(*w.mNewLanguage);
    EXPECT_EQ(Languages(), QStringList({"English", "Francais", "German"}));
    EXPECT_EQ(work.Value("select Francais from ItemTable where Reference = 'R1'"), "Ouvrir");
    EXPECT_TRUE(work.Columns("InfoTable").contains("FrancaisInfo"));
    workspace.SetBusyTimeout(5000);
}

// Another copy renames or deletes the destination language while this one holds unsaved
// edits in it. The save meets the column gone: the languages are read again, the edits of a
// renamed language are written under its new name (its LanguageTable row is the same row),
// a deleted language is named to the user, and the selectors show what the file now has,
// a language the other copy added included.
struct GoneLanguageCase {
    QStringList otherCopy; // what the other copy does, committed at once
    QString told;          // the one message of the save, if any
    QStringList languages; // in the selectors afterwards
    QString destination;
};

class LanguageOfAnotherCopy : public LanguageCommands {
protected:
    void Run(const GoneLanguageCase& c)
    {
        auto& w = Open();
        Edit(0, "Schliessen");
        Edit(1, "Offen");
        for (const QString& sql : c.otherCopy + QStringList{"insert into LanguageTable (Languages) values ('Spanish')",
                                                            "alter table ItemTable add column Spanish VARCHAR(255)",
                                                            "alter table FormTable add column Spanish VARCHAR(255)",
                                                            "alter table InfoTable add column Spanish VARCHAR(255)",
                                                            "alter table InfoTable add column SpanishInfo TEXT"})
            work.Exec(sql);
        if (!c.told.isEmpty())
            prompter.AnswerMsgBox(gui::vbOK);
        ChooseMenu(*w.mSave);

        ASSERT_EQ(prompter.Messages().size(), c.told.isEmpty() ? 0u : 1u)
            << prompter.Messages().back().Prompt.toStdString();
        if (!c.told.isEmpty()) {
            EXPECT_EQ(prompter.Messages()[0].Prompt, c.told);
        }
        EXPECT_EQ(Entries(*w.cmbLanguage[1]), c.languages);
        EXPECT_EQ(w.cmbLanguage[1]->Text(), c.destination);
        EXPECT_EQ(core::g.ActualDestinationLanguage, c.destination);
        EXPECT_FALSE(core::g.DataChanged);
        EXPECT_TRUE(TransactionOpen());
    }
};

// Another copy renames or deletes the destination language while this one holds unsaved
// edits in it. The save meets the column gone: the languages are read again, the edits of a
// renamed language are written under its new name (its LanguageTable row is the same row),
// a deleted language is named to the user, and the selectors show what the file now has,
// a language the other copy added included.
TEST_F(LanguageOfAnotherCopy, RenamedTheEditsFollowItAndAreSaved)
{
    Run({{"alter table ItemTable rename column German to Deutsch", "alter table FormTable rename column German to Deutsch",
          "alter table InfoTable rename column German to Deutsch",
          "alter table InfoTable rename column GermanInfo to DeutschInfo",
          "update LanguageTable set Languages = 'Deutsch' where Languages = 'German'"},
         QString(),
         {"Deutsch", "English", "French", "Spanish"},
         "Deutsch"});
    EXPECT_EQ(work.Value("select Deutsch from ItemTable where Reference = 'R2'").toString(), "Schliessen");
    EXPECT_EQ(work.Value("select Deutsch from ItemTable where Reference = 'R1'").toString(), "Offen");
}

TEST_F(LanguageOfAnotherCopy, DeletedTheUserIsToldWhichLanguageIsGone)
{
    Run({{"delete from LanguageTable where Languages = 'German'", "alter table ItemTable drop column German",
          "alter table FormTable drop column German", "alter table InfoTable drop column German",
          "alter table InfoTable drop column GermanInfo"},
         "The language German was deleted from the database by another program; its edits that were not saved are "
         "lost: 2",
         {"English", "French", "Spanish"},
         "English"});
}

TEST_F(LanguageCommands, ARefusedCommitChangesNoSchemaAndKeepsTheWork)
{
    auto& workspace = platform::dao::Workspace::Default();
    workspace.SetBusyTimeout(200); // for the databases the window opens
    auto& w = Open();
    const QStringList columns = ColumnsEverywhere();
    Edit(0, "Schliessen");
    {
        Reader other(work.Path());
        // Rename: OK at the save question, then the commit fails; no input box follows.
        prompter.AnswerMsgBox(gui::vbOK).AnswerMsgBox(gui::vbOK);
        ChooseMenu(*w.mNewLanguage);
        ASSERT_EQ(prompter.Messages().size(), 2u);
        EXPECT_TRUE(prompter.Messages()[1].Prompt.startsWith("The changes could not be saved:"))
            << prompter.Messages()[1].Prompt.toStdString();
        EXPECT_TRUE(prompter.Inputs().empty());
        EXPECT_TRUE(w.mNewLanguage->Enabled());

        // Delete: the same.
        prompter.AnswerInputBox("French").AnswerMsgBox(gui::vbYes).AnswerMsgBox(gui::vbOK).AnswerMsgBox(gui::vbOK);
        ChooseMenu(*w.mDeleteLanguage);
        ASSERT_EQ(prompter.Messages().size(), 5u);
        EXPECT_TRUE(prompter.Messages()[4].Prompt.startsWith("The changes could not be saved:"));
    }
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_TRUE(TransactionOpen());
    // The work is still in the transaction, and it holds no schema change: committed now,
    // the edit arrives and the languages are as they were.
    workspace.CommitTrans();
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'R2'"), "Schliessen");
    EXPECT_EQ(Languages(), QStringList({"English", "French", "German"}));
    EXPECT_EQ(ColumnsEverywhere(), columns);
    EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);
    workspace.SetBusyTimeout(5000);
}

} // namespace
