// The import/export dialog's commands through real clicks: the enabling rule, Default, the
// file choice by mode, Cancel and the flags, the export to each format, the import of the
// ASCII items file and of the other formats, the database import with its results frame and
// viewer, and closing the window while an export runs.

#include "translate_options_fixture.h"

#include "exchange/show_items.h"
#include "exchange/translate_options.h"
#include "exchange/translate_options_open.h"

#include <QTimer>
#include <QWidget>

namespace {

using namespace platform::gui;
using exchange::TranslateOptions;
using testsupport::Click;

// Adds a work database with the form Main, named in English and German, and two items: cmdOK in
// both languages and cmdNew in English only. It also adds the info Save, which has English info
// only. The interface language is then set to German, so cmdNew is the one German item left empty.
class OptionsCommands : public optionstest::OptionsTest {
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        work.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
        work.AddItem("Main", "cmdOK", {{"English", "OK"}, {"German", "OK"}});
        work.AddItem("Main", "cmdNew", {{"English", "New"}});
        work.AddInfo("Save", {{"English", "Saving"}, {"EnglishInfo", "Writes it all."}});
        OpenWork();
        core::g.Language = QStringLiteral("German");
    }
};

TEST_F(OptionsCommands, EnablingRuleAndDefault)
{
    // DBIMPORT needs a database file, so it is set before Open.
    core::g.ItemMdbFile = {work.Folder(), QStringLiteral("Items.mdb")};
    TranslateOptions& d = Open("DBIMPORT");
    // Command(3) runs the action; at opening every check box is ticked, so it is enabled.
    ASSERT_TRUE(d.Command(3).Enabled());
    // Clicking unticks boxes 0 and 1; one ticked box still enables the action.
    Click(d.chkTO(0));
    Click(d.chkTO(1));
    EXPECT_TRUE(d.Command(3).Enabled());
    Click(d.chkTO(2));
    // With no box ticked the action is disabled; ticking box 1 again enables it.
    EXPECT_FALSE(d.Command(3).Enabled());
    Click(d.chkTO(1));
    EXPECT_TRUE(d.Command(3).Enabled());
    Click(d.optTO(0));

    // Command(2) is Default: it ticks every box and, in DBIMPORT, selects optTO(3), undoing the
    // click on optTO(0).
    Click(d.Command(2));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.chkTO(i).Value(), 1) << i;
    EXPECT_TRUE(d.optTO(3).Value());
    EXPECT_TRUE(d.Command(3).Enabled());

    // Without a file the rule keeps the action disabled.
    core::g.ItemAsciiFile = {};
    // In EXPORT, Default selects optTO(2), but with no ASCII file the action stays disabled.
    TranslateOptions& e = Open("EXPORT");
    Click(e.optTO(0));
    Click(e.chkTO(0));
    Click(e.Command(2));
    EXPECT_TRUE(e.optTO(2).Value());
    EXPECT_FALSE(e.Command(3).Enabled());
}

TEST_F(OptionsCommands, FileChoiceByMode)
{
    struct Case {
        const char* mode;
        const char* title;
        const char* filter;
        int flags;
    };
    const Case cases[] = {
        {"DBIMPORT", "Open a MOVRA Items database file..", "Database Files (.mdb)|*.mdb|All files|*.*", 4096},
        {"IMPORT", "Open a MOVRA Items ASCII file..",
         "EXCEL files (.csv)|*.csv|Text Files (.txt)|*.txt|All files|*.*", 4096},
        {"EXPORT", "Enter a MOVRA Items ASCII file name..",
         "EXCEL files (.csv)|*.csv|Text Files (.txt)|*.txt|All files|*.*", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        core::g.ItemAsciiFile = File("before.txt");
        core::g.ItemMdbFile = {work.Folder(), QStringLiteral("Items.mdb")};
        TranslateOptions& d = Open(c.mode);
        // Cancelling the file dialog sets Cancelled and leaves both file globals as they were.
        prompter.CancelFile();
        Click(*d.Browse);
        EXPECT_TRUE(core::g.Cancelled);
        // The prompter records each file request; the last one belongs to this click.
        const auto& request = prompter.Files().back().Request;
        EXPECT_EQ(request.DialogTitle, c.title);
        EXPECT_EQ(request.Filter, c.filter);
        EXPECT_EQ(request.Flags, c.flags);
        EXPECT_EQ(request.FilterIndex, 1);
        EXPECT_EQ(core::g.ItemAsciiFile.Title, "before.txt");
        EXPECT_EQ(core::g.ItemMdbFile.Title, "Items.mdb");

        const bool database = QString(c.mode) == "DBIMPORT";
        testsupport::ItemDb other({QStringLiteral("English")}, QStringLiteral("Other.mdb"));
        // DBIMPORT is answered with the path of an existing database, the other modes with a plain
        // file name.
        prompter.AnswerFile(database ? other.Path() : FilePath("chosen.txt"));
        Click(*d.Browse);
        EXPECT_FALSE(core::g.Cancelled);
        EXPECT_EQ(database ? core::g.ItemMdbFile.Title : core::g.ItemAsciiFile.Title,
                  database ? "Other.mdb" : "chosen.txt");
    }
}

TEST_F(OptionsCommands, CancelSetsCancelledAndOkDoesNot)
{
    core::g.DataChanged = false;
    // Command(1) is Cancel; the import mode's Cancel sets Cancelled and leaves DataChanged false.
    prompter.OnModal([](Form& form) { Click(static_cast<TranslateOptions&>(form).Command(1)); });
    exchange::OpenTranslateOptions(QStringLiteral("IMPORT"));
    EXPECT_TRUE(core::g.Cancelled);
    EXPECT_FALSE(core::g.DataChanged);

    // Opening does not reset it; O.K. leaves it as it is.
    prompter.OnModal([](Form& form) { Click(static_cast<TranslateOptions&>(form).Command(0)); });
    // Cancelled is still true from the previous opening: neither opening nor O.K. clears it.
    exchange::OpenTranslateOptions(QStringLiteral("EXPORT"));
    EXPECT_TRUE(core::g.Cancelled);
    core::g.Cancelled = false;
    prompter.OnModal([](Form& form) { Click(static_cast<TranslateOptions&>(form).Command(0)); });
    exchange::OpenTranslateOptions(QStringLiteral("EXPORT"));
    EXPECT_FALSE(core::g.Cancelled);
}

TEST_F(OptionsCommands, ExportAsciiReturnsToTheOptions)
{
    core::g.ItemAsciiFile = File("items.txt");
    TranslateOptions& d = Open("EXPORT");
    ASSERT_EQ(d.SelectedLanguage, "German");
    // The file is not there yet, so the export writes without asking. The ASCII export shows no
    // results frame and enables the buttons again.
    Click(d.Command(3));
    EXPECT_FALSE(d.fraTO(2).Visible());
    EXPECT_TRUE(d.Command(0).Enabled());
    EXPECT_TRUE(d.Command(3).Enabled());
    EXPECT_TRUE(d.Browse->Enabled());
    const QString text = QString::fromUtf8(Bytes(FilePath("items.txt")));
    EXPECT_TRUE(text.contains("LANGUAGE= German\r\n"));
    EXPECT_TRUE(text.contains("Hauptfenster"));

    // Onto the file now there: Cancel writes nothing, OK writes it again.
    Write(FilePath("items.txt"), "old");
    // The file now exists, so the export asks first; Cancel leaves "old" in it and the action
    // enabled. The prompt text is checked as the code spells it.
    prompter.AnswerMsgBox(vbCancel);
    Click(d.Command(3));
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].Prompt, "Overwite items.txt?");
    EXPECT_EQ(prompter.Messages()[0].Title, "File exists");
    EXPECT_EQ(prompter.Messages()[0].Buttons, vbOKCancel);
    EXPECT_EQ(prompter.Messages()[0].Icon, 0);
    EXPECT_EQ(Bytes(FilePath("items.txt")), "old");
    EXPECT_TRUE(d.Command(3).Enabled());
    prompter.AnswerMsgBox(vbOK);
    Click(d.Command(3));
    EXPECT_TRUE(QString::fromUtf8(Bytes(FilePath("items.txt"))).contains("Hauptfenster"));
}

// A click on the chosen option of a group keeps it chosen and leaves the other group's choice
// alone, in each group of each mode; the export then writes the rows that option asks for.
TEST_F(OptionsCommands, AChosenOptionStaysChosenWhenClickedAgain)
{
    testsupport::ItemDb source({QStringLiteral("English"), QStringLiteral("German")}, QStringLiteral("Source.mdb"));
    core::g.ItemMdbFile = {source.Folder(), QStringLiteral("Source.mdb")};
    // A minimal ASCII items file: header line, blank line, language line.
    Write(FilePath("import.txt"), "ZAV MOVRA 2000 ITEMS ASCII File Version  3.6\r\n\r\nLANGUAGE= German\r\n");
    struct Case {
        const char* mode;
        const char* file;
        bool csvGroup; // the group of the CSV formats (optT), else the options (optTO)
        int chosen;
    };
    // Each chosen index is the option selected at opening in that mode and group, so the click
    // lands on an option that is already selected.
    const Case cases[] = {
        {"EXPORT", "items.txt", false, 2}, {"EXPORT", "items.txt", true, 0}, {"IMPORT", "import.txt", false, 3},
        {"DBIMPORT", nullptr, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.csvGroup ? " optT" : " optTO"));
        if (c.file)
            core::g.ItemAsciiFile = File(c.file);
        TranslateOptions& d = Open(c.mode);
        const auto option = [&](int i) -> OptionButton& { return c.csvGroup ? d.optT(i) : d.optTO(i); };
        const auto other = [&](int i) -> OptionButton& { return c.csvGroup ? d.optTO(i) : d.optT(i); };
        ASSERT_TRUE(option(c.chosen).Value());
        std::vector<bool> otherBefore;
        for (int i = 0; i < 3; ++i)
            otherBefore.push_back(other(i).Value());
        Click(option(c.chosen));
        EXPECT_TRUE(option(c.chosen).Value());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(other(i).Value(), otherBefore[static_cast<size_t>(i)]) << i;
        // Only the export with the optTO group writes here, with the option that was kept.
        if (QLatin1String(c.mode) == QLatin1String("EXPORT") && !c.csvGroup) {
            Click(d.Command(3));
            EXPECT_TRUE(QString::fromUtf8(Bytes(FilePath("items.txt"))).contains("Hauptfenster"));
        }
        // The window is dropped and the shared fields are reset, so the next case opens with its
        // default choices.
        dialog.reset();
        exchange::TranslateOptions::ResetFields();
    }
}

// The CSV writer is chosen by the name alone ("Items.CSV", "list.csv.txt") and by optT.
TEST_F(OptionsCommands, ExportCsvShowsTheCountOfItsKind)
{
    struct Case {
        const char* name;
        int format;
        const char* head;
        int line; // the visible count line: 2 form names, 3 screen texts, 4 info texts
        const char* count;
    };
    // With optT(0), "Items.CSV" gets the TEXT header and counts the 2 screen texts cmdOK and
    // cmdNew. "list.csv.txt" counts the 1 form Main, and "infos.csv" the 1 info Save.
    const Case cases[] = {
        {"Items.CSV", 0, "ZAV MOVRA ITEMS TEXT", 3, "2"},
        {"list.csv.txt", 1, "ZAV MOVRA ITEMS FORM", 2, "1"},
        {"infos.csv", 2, "ZAV MOVRA ITEMS INFO", 4, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::g.ItemAsciiFile = File(c.name);
        TranslateOptions& d = Open("EXPORT");
        Click(d.optT(c.format));
        Click(d.Command(3));
        EXPECT_TRUE(QString::fromUtf8(Bytes(FilePath(c.name))).startsWith(c.head));
        ASSERT_TRUE(d.fraTO(2).Visible());
        for (int line = 2; line <= 4; ++line)
            EXPECT_EQ(d.lblTO(line).Visible(), line == c.line) << line;
        EXPECT_EQ(d.lblTO(c.line + 3).Caption(), c.count);
        // While the results frame is shown, the action button is disabled.
        EXPECT_FALSE(d.Command(3).Enabled());
        // O.K. of the results: back to the options, the dialog's Cancel gone.
        Click(d.Command(4));
        EXPECT_FALSE(d.fraTO(2).Visible());
        EXPECT_TRUE(d.Command(3).Enabled());
        EXPECT_FALSE(d.Command(1).Visible());
    }
}

TEST_F(OptionsCommands, ImportAsciiFileIntoTheOpenTransaction)
{
    core::g.ItemAsciiFile = File("items.txt");
    {
        // The export writes items.txt in German, giving the import a file it can read.
        TranslateOptions& d = Open("EXPORT");
        Click(d.Command(3));
    }
    ASSERT_TRUE(Bytes(FilePath("items.txt")).contains("LANGUAGE= German"));

    core::g.DataChanged = false;
    // A different language is set first, to show that the import takes the file's language.
    exchange::TranslateOptions::Fields().SelectedLanguage = QStringLiteral("French");
    TranslateOptions& d = Open("IMPORT");
    EXPECT_EQ(d.lblTO(11).Caption(), "MOVRA ITEMS ASCII format");
    prompter.AnswerMsgBox(vbOK); // the language is in the database already: go on
    Click(d.Command(3));
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_EQ(d.SelectedLanguage, "German");
    ASSERT_TRUE(d.fraTO(2).Visible());
    EXPECT_EQ(d.lblTO(1).Caption(), "Imported language: German");
    // Count labels 5 to 7 hold form names, screen texts and infos. German has the form Main and
    // the screen text cmdOK, which is 1 each.
    EXPECT_EQ(d.lblTO(6).Caption(), "1"); // the one German screen text
    EXPECT_EQ(d.lblTO(5).Caption(), "1");
    // View in this mode shows the placeholder row of tables never filled.
    exchange::ShowItems* shown = nullptr;
    int rows = 0;
    prompter.OnModal([&](Form& form) {
        shown = dynamic_cast<exchange::ShowItems*>(&form);
        ASSERT_NE(shown, nullptr);
        rows = shown->flxGrid.Rows();
        Click(shown->Command(0));
    });
    // Command(7) is View; 2 rows means the heading plus the placeholder row.
    Click(d.Command(7));
    EXPECT_EQ(rows, 2);
}

// A file dialog cancelled after an import of the same opening does not hide the imported rows
// from the caller, which reloads unless Cancelled is set; without an import it still counts.
TEST_F(OptionsCommands, AnImportOutweighsALaterCancelledFileDialog)
{
    core::g.ItemAsciiFile = File("items.txt");
    {
        TranslateOptions& d = Open("EXPORT");
        Click(d.Command(3));
    }
    for (const bool import : {false, true}) {
        SCOPED_TRACE(import ? "imported" : "not imported");
        core::g.Cancelled = false;
        TranslateOptions& d = Open("IMPORT");
        if (import) {
            prompter.AnswerMsgBox(vbOK); // the language is in the database already: go on
            Click(d.Command(3));
            ASSERT_TRUE(d.fraTO(2).Visible());
            // The results frame's O.K. returns to the options before the file dialog is tried.
            Click(d.Command(4));
        }
        prompter.CancelFile();
        Click(*d.Browse);
        EXPECT_TRUE(core::g.Cancelled);
        Click(d.Command(0));
        // Cancelled stays set after O.K. only when nothing was imported in this opening.
        EXPECT_EQ(core::g.Cancelled, !import);
    }
}

TEST_F(OptionsCommands, OtherImportFiles)
{
    struct Case {
        const char* name;
        QByteArray content;
        bool results;
    };
    // Files with the TEXT or FORM header show the results frame with all counts at 0. The unknown
    // header shows no results and leaves O.K. enabled.
    const Case cases[] = {
        {"text.csv", "ZAV MOVRA ITEMS TEXT Format 3.2\r\n\r\nFORM; REFERENCE; English; German\r\nMain;x;y;z;\r\n", true},
        {"form.csv", "ZAV MOVRA ITEMS FORM Format 3.2\r\n", true},
        {"unknown.txt", "nothing to see\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(FilePath(c.name), c.content);
        core::g.ItemAsciiFile = File(c.name);
        core::g.DataChanged = false;
        core::g.Cancelled = false;
        TranslateOptions& d = Open("IMPORT");
        // The file may go after it was chosen; recognised again at the click.
        d.Command(3).SetEnabled(true);
        Click(d.Command(3));
        EXPECT_EQ(core::g.DataChanged, c.results);
        EXPECT_FALSE(core::g.Cancelled);
        EXPECT_EQ(d.fraTO(2).Visible(), c.results);
        if (c.results) {
            for (int i = 5; i <= 7; ++i)
                EXPECT_EQ(d.lblTO(i).Caption(), "0") << i;
        } else {
            EXPECT_TRUE(d.Command(0).Enabled());
        }
        // Row x of text.csv is not written for German.
        EXPECT_EQ(Seen("select * from ItemTable where Reference = \"x\"", "German"), "<no row>");
    }
}

TEST_F(OptionsCommands, DatabaseImportPreviewViewAndWrite)
{
    testsupport::ItemDb source({QStringLiteral("English"), QStringLiteral("German")}, QStringLiteral("Source.mdb"));
    // The source has cmdNew as "Neu" and cmdOK as "Okay".
    source.AddItem("Main", "cmdNew", {{"English", "New"}, {"German", "Neu"}});
    source.AddItem("Main", "cmdOK", {{"English", "OK"}, {"German", "Okay"}});
    core::g.ItemMdbFile = {source.Folder(), QStringLiteral("Source.mdb")};
    core::g.DataChanged = false;
    TranslateOptions& d = Open("DBIMPORT");
    ASSERT_EQ(d.SelectedLanguage, "German");
    // Only empty items are replaced: cmdNew has no German in the work database, but cmdOK already
    // has "OK", so the count is 1.
    Click(d.optTO(0)); // replace empty items only: cmdNew
    Click(d.Command(3));
    ASSERT_TRUE(d.fraTO(2).Visible());
    // The first run only previews; nothing is written yet, so DataChanged stays false.
    EXPECT_FALSE(core::g.DataChanged);
    EXPECT_EQ(d.lblTO(6).Caption(), "1");
    EXPECT_TRUE(d.Command(4).Enabled());
    EXPECT_FALSE(d.Command(3).Enabled());
    // During the preview only the results buttons work: the action and O.K. are disabled.
    EXPECT_FALSE(d.Command(0).Enabled());

    QStringList cells;
    prompter.OnModal([&](Form& form) {
        auto& viewer = static_cast<exchange::ShowItems&>(form);
        for (int c = 0; c < viewer.flxGrid.Cols(); ++c)
            cells << viewer.flxGrid.TextMatrix(1, c);
        Click(viewer.Command(1));
    });
    Click(d.Command(7));
    // The viewer shows the ITEM layout: the row-numbered form, the reference and the new text.
    EXPECT_EQ(cells, (QStringList{"1 Main", "cmdNew", "Neu"}));

    // Cancel of the results writes nothing.
    Click(d.Command(5));
    EXPECT_FALSE(d.fraTO(2).Visible());
    EXPECT_TRUE(d.Command(3).Enabled());
    EXPECT_EQ(Seen("select * from ItemTable where Reference = \"cmdNew\"", "German"), "<null>");

    Click(d.Command(3));
    // Previewing again and confirming with the results O.K. writes cmdNew as "Neu" and leaves
    // cmdOK as "OK".
    Click(d.Command(4));
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_FALSE(d.Command(1).Visible());
    EXPECT_TRUE(d.Command(0).Enabled());
    EXPECT_EQ(Seen("select * from ItemTable where Reference = \"cmdNew\"", "German"), "Neu");
    EXPECT_EQ(Seen("select * from ItemTable where Reference = \"cmdOK\"", "German"), "OK");
    // Only in the open transaction.
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'cmdNew'"), QVariant());
}

TEST_F(OptionsCommands, FieldsOutliveTheWindow)
{
    testsupport::ItemDb source({QStringLiteral("English"), QStringLiteral("German")}, QStringLiteral("Source.mdb"));
    source.AddItem("Main", "cmdNew", {{"English", "New"}, {"German", "Neu"}});
    core::g.ItemMdbFile = {source.Folder(), QStringLiteral("Source.mdb")};
    {
        TranslateOptions& d = Open("DBIMPORT");
        Click(d.Command(3));
    }
    // The window is destroyed after the preview, yet the imported rows stay in the shared fields.
    dialog.reset();
    EXPECT_EQ(TranslateOptions::Fields().ImportItems.Count(), 1);
    TranslateOptions& again = Open("DBIMPORT");
    // Field 3 of row 1 holds the German text; a new window starts with ImportStep false.
    EXPECT_EQ(again.ImportItems(3, 1), "Neu");
    EXPECT_FALSE(again.ImportStep);
}

TEST_F(OptionsCommands, ClosingTheWindowStopsARunningExport)
{
    // Two hundred extra rows make the export long enough to let the message loop run while it
    // works.
    for (int i = 0; i < 200; ++i)
        work.AddItem("Main", QStringLiteral("row%1").arg(i), {{"English", "text"}});
    core::g.ItemAsciiFile = File("items.csv");
    Write(FilePath("items.csv"), "the file before");
    // The overwrite question is answered in advance, so the export starts without blocking.
    prompter.AnswerMsgBox(vbOK); // overwrite

    TranslateOptions& d = Open("EXPORT");
    // The close box, as soon as the export lets the message loop run.
    QTimer::singleShot(0, d.Window(), [&d] { d.Window()->close(); });
    d.Command(3).Press();
    // Closing during the export abandons it and unloads the window, and the existing file keeps
    // its old content.
    EXPECT_TRUE(d.Abandoned());
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(d.fraTO(2).Visible());
    EXPECT_EQ(Bytes(FilePath("items.csv")), "the file before");
}

} // namespace
