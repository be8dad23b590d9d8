// The Print command against the recording printer: the question, the numbered form names, the
// screen texts form by form with their header lines, the rows left out, the progress count,
// the saved texts rather than the edits, and a printer that fails, the system's own included.

#include "support/editor_fixture.h"
#include "support/gui_driver.h"
#include "support/recording_printer.h"

#include "core/globals.h"

#include <QPrinterInfo>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

namespace gui = platform::gui;
using testsupport::ChooseMenu;

const QString Question = QStringLiteral("Do you want to print the content of the database?");
const QString Header1 = QStringLiteral("*******************[");
const QString Header2 = QStringLiteral("]*****************************\r\n");

class Printing : public testsupport::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        core::g.ActualSourceLanguage = QStringLiteral("English");
        core::g.ActualDestinationLanguage = QStringLiteral("German");
    }
    testsupport::RecordingPrinter printer; // an A4 page: the margin is 6 % of 11906 twips
};

TEST_F(Printing, InfoTextsPrintNothingAndAskNothing)
{
    work.AddInfo("I1", {{"English", "Saving"}});
    editor::Translate& w = OpenWindow();
    ChooseMenu(*w.mInfoText);
    ChooseMenu(*w.mPrint);
    EXPECT_TRUE(printer.Lines().empty());
    EXPECT_EQ(printer.EndDocs(), 0);
    EXPECT_TRUE(prompter.Messages().empty());
}

TEST_F(Printing, CancelPrintsNothing)
{
    work.AddItem("Main", "R1", {{"English", "Open"}});
    editor::Translate& w = OpenWindow();
    prompter.AnswerMsgBox(gui::vbCancel);
    ChooseMenu(*w.mPrint);
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].Prompt, Question);
    EXPECT_EQ(prompter.Messages()[0].Title, "Print database");
    EXPECT_EQ(prompter.Messages()[0].Buttons, gui::vbOKCancel);
    EXPECT_EQ(prompter.Messages()[0].Icon, 0);
    EXPECT_TRUE(printer.Lines().empty());
    EXPECT_EQ(printer.EndDocs(), 0);
}

TEST_F(Printing, FormNamesAreNumbered)
{
    // 1000 forms: the last number has four digits; an empty source name prints as "~".
    work.Exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
              "insert into FormTable (Forms, English, German) "
              "select printf('F%04d', i), printf('Form F%04d', i), 'Formular' from n where i <> 2");
    work.AddForm("F0002", {{"German", "nur deutsch"}});
    editor::Translate& w = OpenWindow();
    ChooseMenu(*w.mFormText);
    ChooseMenu(*w.mSortbySource);
    prompter.AnswerMsgBox(gui::vbOK);
    ChooseMenu(*w.mPrint);
    const QStringList texts = printer.Texts();
    ASSERT_EQ(texts.size(), 1000);
    // Ordered by the source names, "~" where there is none (an empty text sorts first).
    EXPECT_EQ(texts[0], "001 ~");
    EXPECT_EQ(texts[1], "002 Form F0001");
    EXPECT_EQ(texts[999], "1000 Form F1000");
    EXPECT_EQ(printer.EndDocs(), 1);
    for (const auto& line : printer.Lines())
        EXPECT_DOUBLE_EQ(line.x, 11906 * 0.06);
}

TEST_F(Printing, ScreenTextsOfAllFormsUnderTheirHeaders)
{
    work.AddForm("Main", {{"English", "Main window"}});
    work.AddForm("Find", {{"English", "Find dialog"}});
    work.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Auf"}});
    work.AddItem("Main", "R2", {{"English", "."}, {"German", "x"}});       // needs no translation
    work.AddItem("Main", "R3", {{"German", "nur deutsch"}});               // no source text
    work.Exec("insert into ItemTable (Forms, Reference, English) values ('Main', '', 'no reference')");
    work.AddItem("Main", "R4", {{"English", "Close"}, {"German", "Zu"}});
    work.AddItem("Find", "R5", {{"English", "Find next"}});
    work.AddItem("Gone", "R6", {{"English", "Orphan"}}); // its form is not in FormTable
    editor::Translate& w = OpenWindow();
    ASSERT_EQ(w.cmbForms->ListIndex(), 0);
    ChooseMenu(*w.mSortbySource);

    prompter.AnswerMsgBox(gui::vbOK);
    ChooseMenu(*w.mPrint);

    QStringList expected;
    for (int entry = 1; entry < w.cmbForms->ListCount(); ++entry) {
        const QString key = w.FormKeys.Item(entry + 1);
        expected << Header1 + key + Header2;
        if (key == "Main")
            expected << "Close" << "Open";
        else if (key == "Find")
            expected << "Find next";
        expected << "\r\n";
    }
    ASSERT_EQ(expected.size(), 2 * 2 + 3);
    EXPECT_EQ(printer.Texts(), expected);
    EXPECT_EQ(printer.EndDocs(), 1);
    // Every row counted, printed or not: 5 rows of the two forms, of 6 in all (the list's
    // load dropped the row without a reference inside the transaction).
    EXPECT_EQ(w.proTbar->Max(), 6);
    EXPECT_EQ(w.proTbar->Value(), 5);
    EXPECT_FALSE(w.proTbar->Visible());
}

TEST_F(Printing, UnsavedEditsPrintTheirSavedText)
{
    work.AddForm("Main", {{"English", "Main window"}});
    work.AddItem("Main", "R1", {{"English", "Open"}});
    core::g.ActualDestinationLanguage = QStringLiteral("English");
    editor::Translate& w = OpenWindow();
    ASSERT_EQ(w.cmbLanguage[1]->Text(), "English");
    testsupport::ClickListRow(*w.lstDestination, 0);
    w.txtTranslate->SetFocus();
    w.txtTranslate->SetText("Opened");
    testsupport::PressKey(*w.txtTranslate, Qt::Key_Return);
    ASSERT_EQ(w.lstDestination->List(0), "Opened");
    prompter.AnswerMsgBox(gui::vbOK);
    ChooseMenu(*w.mPrint);
    EXPECT_EQ(printer.Texts(), (QStringList{Header1 + "Main" + Header2, "Open", "\r\n"}));
}

TEST_F(Printing, ScreenTextsOfOneForm)
{
    work.AddForm("Main", {{"English", "Main window"}});
    work.AddForm("Find", {{"English", "Find dialog"}});
    work.AddItem("Main", "R1", {{"English", "Open"}});
    work.AddItem("Find", "R5", {{"English", "Find next"}});
    editor::Translate& w = OpenWindow();
    int find = -1;
    for (int entry = 1; entry < w.cmbForms->ListCount(); ++entry) {
        if (w.FormKeys.Item(entry + 1) == "Find")
            find = entry;
    }
    ASSERT_GT(find, 0);
    testsupport::ChooseComboEntry(*w.cmbForms, find);
    prompter.AnswerMsgBox(gui::vbOK);
    ChooseMenu(*w.mPrint);
    EXPECT_EQ(printer.Texts(), (QStringList{Header1 + "Find" + Header2, "Find next"}));
    EXPECT_EQ(printer.EndDocs(), 1);
}

// A printer that cannot print (no print queue, the print service stopped) ends the printing
// with a message that says the list was not printed and why, for both printed kinds.
TEST_F(Printing, AFailingPrinterSaysTheListCouldNotBePrinted)
{
    work.AddForm("Main", {{"English", "Main window"}});
    work.AddItem("Main", "R1", {{"English", "Open"}});
    editor::Translate& w = OpenWindow();
    printer.SetFailing(true);
    gui::MenuItem* kinds[] = {w.mScreenText, w.mFormText};
    for (gui::MenuItem* kind : kinds) {
        SCOPED_TRACE(kind->Name().toStdString());
        ChooseMenu(*kind);
        testsupport::ScriptedPrompter asked;
        asked.AnswerMsgBox(gui::vbOK).AnswerMsgBox(gui::vbOK);
        ChooseMenu(*w.mPrint);
        ASSERT_EQ(asked.Messages().size(), 2u);
        EXPECT_EQ(asked.Messages()[1].Prompt, "The list could not be printed:\r\nNo printer is installed.");
        EXPECT_EQ(asked.Messages()[1].Buttons, gui::vbOKOnly);
        EXPECT_EQ(asked.Messages()[1].Icon, gui::vbCritical);
        EXPECT_TRUE(printer.Lines().empty());
        EXPECT_EQ(printer.EndDocs(), 0);
        EXPECT_FALSE(w.proTbar->Visible());
    }
}

// The system's own printer where the system has none, as on a machine without a print queue.
class PrintingWithoutASystemPrinter : public testsupport::EditorFixture {
protected:
    void SetUp() override
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            GTEST_SKIP() << "this system has a default printer";
        EditorFixture::SetUp();
        core::g.ActualSourceLanguage = QStringLiteral("English");
        core::g.ActualDestinationLanguage = QStringLiteral("German");
    }
};

TEST_F(PrintingWithoutASystemPrinter, OkAtTheQuestionSaysWhy)
{
    work.AddForm("Main", {{"English", "Main window"}});
    work.AddItem("Main", "R1", {{"English", "Open"}});
    editor::Translate& w = OpenWindow();
    prompter.AnswerMsgBox(gui::vbOK).AnswerMsgBox(gui::vbOK);
    ChooseMenu(*w.mPrint);
    ASSERT_EQ(prompter.Messages().size(), 2u);
    EXPECT_EQ(prompter.Messages()[0].Prompt, Question);
    EXPECT_EQ(prompter.Messages()[1].Prompt,
              "The list could not be printed:\r\nThere is no default printer, or the print service is not running.");
    EXPECT_EQ(prompter.Messages()[1].Icon, gui::vbCritical);
    EXPECT_FALSE(w.proTbar->Visible());
}

} // namespace
