// The main window's import and export commands around a fake dialog (the opener), and
// the help and about commands: the modes, what is written back before an import, the reload
// unless the dialog was cancelled, the flag cleared, the help file handed to the viewer.

#include "support/editor_fixture.h"
#include "support/gui_driver.h"

#include "core/globals.h"
#include "core/startup.h"
#include "editor/exchange_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

namespace gui = platform::gui;
using testsupport::ChooseMenu;

// A value as the open transaction sees it ("<no row>", "<null>").
QString Seen(const QString& sql, const QString& column)
{
    auto rs = core::g.WorkItemDb->OpenRecordset(sql);
    if (rs->Bof())
        return QStringLiteral("<no row>");
    rs->MoveFirst();
    const QVariant value = rs->Value(column);
    return value.isNull() ? QStringLiteral("<null>") : value.toString();
}

class ExchangeCommands : public testsupport::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        core::g.ActualSourceLanguage = QStringLiteral("English");
        core::g.ActualDestinationLanguage = QStringLiteral("German");
        work.AddForm("Main", {{"English", "Main window"}});
        work.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Auf"}});
        work.AddItem("Main", "R2", {{"English", "Close"}, {"German", "Zu"}});
        previous = editor::SetExchangeDialogOpener([this](const QString& mode) {
            modes << mode;
            if (dialog)
                dialog(mode);
        });
    }
    void TearDown() override
    {
        editor::SetExchangeDialogOpener(previous);
        EditorFixture::TearDown();
    }

    // Types `text` into the destination row of `row` and commits it with Enter.
    void Edit(editor::Translate& w, int row, const QString& text)
    {
        testsupport::ClickListRow(*w.lstDestination, row);
        w.txtTranslate->SetFocus();
        w.txtTranslate->SetText(text);
        testsupport::PressKey(*w.txtTranslate, Qt::Key_Return);
    }
    int RowOf(editor::Translate& w, const QString& reference)
    {
        for (int i = 1; i <= w.References.Count(); ++i)
            if (w.References.Item(i) == reference)
                return i - 1;
        return -1;
    }

    editor::ExchangeDialogOpener previous;
    QStringList modes;
    std::function<void(const QString&)> dialog; // what the fake dialog does
};

TEST_F(ExchangeCommands, ExportKeepsTheListsAndTheirEdits)
{
    editor::Translate& w = OpenWindow();
    Edit(w, RowOf(w, "R1"), "Offen");
    const int selected = w.lstDestination->ListIndex();
    core::g.Cancelled = true;
    ChooseMenu(*w.mExport);
    EXPECT_EQ(modes, QStringList{"EXPORT"});
    EXPECT_EQ(w.lstDestination->List(RowOf(w, "R1")), "Offen");
    EXPECT_EQ(w.ChangeMarks.Item(RowOf(w, "R1") + 1), "+");
    EXPECT_EQ(w.lstDestination->ListIndex(), selected);
    EXPECT_EQ(Seen("select * from ItemTable where Reference = \"R1\"", "German"), "Auf");
    EXPECT_TRUE(core::g.Cancelled); // the export does not touch it
}

TEST_F(ExchangeCommands, ImportsWriteBackFirstThenReload)
{
    for (auto item : {&editor::Translate::mImport, &editor::Translate::mImportDb}) {
        OpenWindow();
        editor::Translate& w = *window;
        modes.clear();
        Edit(w, RowOf(w, "R1"), "Offen");
        QString seenByTheDialog;
        dialog = [&](const QString&) {
            seenByTheDialog = Seen("select * from ItemTable where Reference = \"R1\"", "German");
            // The import adds a row to the open transaction.
            auto rs = core::g.WorkItemDb->OpenRecordset(QStringLiteral("ItemTable"));
            rs->AddNew();
            rs->SetValue("Forms", "Main");
            rs->SetValue("Reference", "R3");
            rs->SetValue("English", "New");
            rs->SetValue("German", "Neu");
            rs->Update();
            core::g.DataChanged = true;
        };
        ChooseMenu(*(w.*item));
        EXPECT_EQ(modes, QStringList{item == &editor::Translate::mImport ? "IMPORT" : "DBIMPORT"});
        EXPECT_EQ(seenByTheDialog, "Offen");
        // Reloaded: the imported row is listed, the edit comes back from the database.
        ASSERT_GE(RowOf(w, "R3"), 0);
        EXPECT_EQ(w.lstDestination->List(RowOf(w, "R3")), "Neu");
        EXPECT_EQ(w.lstDestination->List(RowOf(w, "R1")), "Offen");
        EXPECT_EQ(w.ChangeMarks.Item(RowOf(w, "R1") + 1), " ");
        EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);
        platform::dao::Workspace::Default().Rollback();
        platform::dao::Workspace::Default().BeginTrans();
    }
}

TEST_F(ExchangeCommands, CancelledImportLeavesTheListsAndClearsTheFlag)
{
    editor::Translate& w = OpenWindow();
    dialog = [](const QString&) { core::g.Cancelled = true; };
    const int rows = w.lstDestination->ListCount();
    ChooseMenu(*w.mImport);
    EXPECT_FALSE(core::g.Cancelled);
    EXPECT_EQ(w.lstDestination->ListCount(), rows);

    // A flag left set by an export makes the next import skip its reload once.
    dialog = nullptr;
    core::g.Cancelled = true;
    ChooseMenu(*w.mImportDb);
    EXPECT_FALSE(core::g.Cancelled);
}

TEST_F(ExchangeCommands, HelpShowsTheHelpFileOfTheProgramFolder)
{
    editor::Translate& w = OpenWindow();
    const QString help = QDir(program.Folder()).filePath("Help/Movra.chm");
    // Missing: the fake says so.
    prompter.AnswerMsgBox(gui::vbOK);
    ChooseMenu(*w.mHelp);
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_TRUE(prompter.Messages()[0].Prompt.contains("Movra.chm"));
    EXPECT_TRUE(prompter.HelpFiles().isEmpty());

    ASSERT_TRUE(QDir(program.Folder()).mkpath("Help"));
    {
        QFile file(help);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ITSF");
    }
    prompter.AnswerHelp(true);
    ChooseMenu(*w.mHelp);
    ASSERT_EQ(prompter.HelpFiles().size(), 1);
    EXPECT_EQ(QFileInfo(prompter.HelpFiles()[0]).canonicalFilePath(), QFileInfo(help).canonicalFilePath());
}

TEST_F(ExchangeCommands, AboutShowsTheStartScreen)
{
    editor::Translate& w = OpenWindow();
    ChooseMenu(*w.mAbout);
    bool shown = false;
    for (gui::Form* form : gui::Form::Forms())
        shown = shown || (form->Name() == "StartForm" && form->Visible());
    EXPECT_TRUE(shown);
    core::UnloadStartForm();
}

} // namespace
