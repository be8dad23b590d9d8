// The import/export dialog opened from the main window's menus, as the program's start wires
// them, and driven through real clicks: the four exports, the edited ASCII file imported back
// into the open transaction, the database import previewed, viewed, written and then saved or
// discarded in the main window, and a cancelled import.

#include "core/globals.h"
#include "editor/exchange_dialog.h"
#include "exchange/show_items.h"
#include "exchange/translate_options.h"
#include "exchange/translate_options_open.h"
#include "exchange_dialog_fixture.h"
#include "platform/sys/textfile.h"
#include "support/editor_fixture.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

namespace gui = platform::gui;
using exchange::TranslateOptions;
using testsupport::ChooseComboEntry;
using testsupport::ChooseMenu;
using testsupport::Click;
using testsupport::EntryOf;

class DialogFromTheMainWindow : public ExchangeDialogFixture {
protected:
    void SetUp() override
    {
        ExchangeDialogFixture::SetUp();
        core::g.ActualSourceLanguage = QStringLiteral("English");
        core::g.ActualDestinationLanguage = QStringLiteral("German");
        work.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
        work.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Auf"}});
        work.AddItem("Main", "R2", {{"English", "Close"}});
        work.AddInfo("I1", {{"English", "Saving"}, {"EnglishInfo", "Writes it all."}, {"German", "Sichern"}});
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    int RowOf(const QString& reference) const
    {
        for (int i = 1; i <= window->References.Count(); ++i)
            if (window->References.Item(i) == reference)
                return i - 1;
        return -1;
    }

    testsupport::TempDir files;
};

TEST_F(DialogFromTheMainWindow, ExportEachFormatAndImportTheEditedFileBack)
{
    editor::Translate& w = OpenWindow();
    struct Export {
        const char* name;
        int csv; // optT, -1 for the ASCII items file
        const char* head;
    };
    const Export exports[] = {
        {"items.txt", -1, "ZAV MOVRA 2000 ITEMS ASCII"},
        {"texts.csv", 0, "ZAV MOVRA ITEMS TEXT"},
        {"forms.csv", 1, "ZAV MOVRA ITEMS FORM"},
        {"infos.csv", 2, "ZAV MOVRA ITEMS INFO"},
    };
    for (const Export& e : exports) {
        SCOPED_TRACE(e.name);
        bool results = false;
        WithDialog(*w.mExport, files.FilePath(e.name), [&](TranslateOptions& d) {
            ChooseComboEntry(*d.cmbTO, EntryOf(*d.cmbTO, "German"));
            if (e.csv >= 0)
                Click(d.optT(e.csv));
            Click(d.Command(3));
            results = d.fraTO(2).Visible();
            if (results)
                Click(d.Command(4));
            Click(d.Command(0));
        });
        EXPECT_EQ(results, e.csv >= 0);
        EXPECT_TRUE(Bytes(files.FilePath(e.name)).startsWith(e.head));
    }

    // In a text editor: a translation for the empty German text of R2.
    QByteArray text = Bytes(files.FilePath("items.txt"));
    ASSERT_TRUE(text.contains("~~~R2\r\n~\r\n"));
    text.replace("~~~R2\r\n~\r\n", "~~~R2\r\nZu\r\n");
    {
        QFile f(files.FilePath("items.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    core::g.DataChanged = false;
    QString format;
    WithDialog(*w.mImport, files.FilePath("items.txt"), [&](TranslateOptions& d) {
        format = d.lblTO(11).Caption();
        prompter.AnswerMsgBox(gui::vbOK); // German is in the database already: import into it
        Click(d.Command(3));
        EXPECT_TRUE(d.fraTO(2).Visible());
        EXPECT_EQ(d.lblTO(1).Caption(), "Imported language: German");
        Click(d.Command(4));
        Click(d.Command(0));
    });
    EXPECT_EQ(format, "MOVRA ITEMS ASCII format");
    EXPECT_TRUE(core::g.DataChanged);

    // Reloaded: the row shows the imported text, which is not yet saved.
    ASSERT_GE(RowOf("R2"), 0);
    EXPECT_EQ(w.lstDestination->List(RowOf("R2")), "Zu");
    EXPECT_EQ(w.lstDestination->List(RowOf("R1")), "Auf");
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'R2'"), QVariant());

    ChooseMenu(*w.mSave);
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'R2'"), "Zu");
    EXPECT_EQ(work.Value("select count(*) from ItemTable"), 2);
}

class DatabaseImportFromTheMainWindow : public DialogFromTheMainWindow {
protected:
    void SetUp() override
    {
        DialogFromTheMainWindow::SetUp();
        source.AddItem("Main", "R1", {{"English", "Open"}, {"Spanish", "Abrir"}});
        source.AddItem("Main", "R9", {{"English", "New"}, {"Spanish", "Nuevo"}});
        source.AddForm("Main", {{"Spanish", "Principal"}});
    }

    // Previews Spanish, looks at the screen texts in the viewer, writes them, closes.
    void Import(editor::Translate& w)
    {
        QStringList shown;
        WithDialog(*w.mImportDb, source.Path(), [&](TranslateOptions& d) {
            ChooseComboEntry(*d.cmbTO, EntryOf(*d.cmbTO, "Spanish"));
            Click(d.Command(3));
            ASSERT_TRUE(d.fraTO(2).Visible());
            EXPECT_EQ(d.lblTO(6).Caption(), "2");
            EXPECT_EQ(d.lblTO(5).Caption(), "1");
            prompter.OnModal([&](gui::Form& form) {
                auto& viewer = dynamic_cast<exchange::ShowItems&>(form);
                for (int r = 1; r < viewer.flxGrid.Rows(); ++r)
                    shown << viewer.flxGrid.TextMatrix(r, 1) + "=" + viewer.flxGrid.TextMatrix(r, 2);
                Click(viewer.Command(0));
            });
            Click(d.Command(7));
            Click(d.Command(4));
            EXPECT_FALSE(d.Command(1).Visible());
            Click(d.Command(0));
        });
        shown.sort();
        EXPECT_EQ(shown, (QStringList{"R1=Abrir", "R9=Nuevo"}));
        // The main window lists the new language; the rows are in the open transaction.
        const int spanish = EntryOf(*w.cmbLanguage[1], "Spanish");
        ASSERT_GE(spanish, 0);
        ChooseComboEntry(*w.cmbLanguage[1], spanish);
        ASSERT_GE(RowOf("R9"), 0);
        EXPECT_EQ(w.lstDestination->List(RowOf("R9")), "Nuevo");
        EXPECT_EQ(w.lstDestination->List(RowOf("R1")), "Abrir");
    }

    testsupport::ItemDb source{{QStringLiteral("English"), QStringLiteral("Spanish")}, QStringLiteral("Source.mdb")};
};

TEST_F(DatabaseImportFromTheMainWindow, SavedInTheMainWindow)
{
    editor::Translate& w = OpenWindow();
    Import(w);
    ChooseMenu(*w.mSave);
    EXPECT_EQ(work.Value("select Spanish from ItemTable where Reference = 'R1'"), "Abrir");
    EXPECT_EQ(work.Value("select Spanish from ItemTable where Reference = 'R9'"), "Nuevo");
    EXPECT_EQ(work.Value("select Spanish from FormTable where Forms = 'Main'"), "Principal");
    // The source was only read.
    EXPECT_EQ(source.Value("select count(*) from ItemTable"), 2);
}

TEST_F(DatabaseImportFromTheMainWindow, DiscardedAtClosing)
{
    editor::Translate& w = OpenWindow();
    Import(w);
    prompter.AnswerMsgBox(gui::vbNo);
    w.Window()->close();
    EXPECT_TRUE(processEnd.Ended());
    EXPECT_EQ(work.Value("select count(*) from ItemTable where Spanish is not null"), 0);
    EXPECT_EQ(work.Value("select count(*) from ItemTable where Reference = 'R9'"), 0);
}

// A file dialog cancelled in the same opening, before the preview or after the write, leaves
// the written rows to be shown: the main window reloads its lists and counts.
class ImportAfterACancelledBrowse : public DatabaseImportFromTheMainWindow {
protected:
    void ImportWithACancelledBrowse(bool cancelFirst)
    {
        editor::Translate& w = OpenWindow();
        ASSERT_EQ(w.lstDestination->ListCount(), 2);
        core::g.ItemMdbFile = {source.Folder(), QStringLiteral("Source.mdb")};
        prompter.OnModal([&](gui::Form& form) {
            auto& d = dynamic_cast<TranslateOptions&>(form);
            if (cancelFirst)
                Click(*d.Browse);
            ChooseComboEntry(*d.cmbTO, EntryOf(*d.cmbTO, "Spanish"));
            Click(d.Command(3));
            Click(d.Command(4));
            if (!cancelFirst)
                Click(*d.Browse);
            Click(d.Command(0));
        });
        prompter.CancelFile();
        ChooseMenu(*w.mImportDb);
        EXPECT_FALSE(core::g.Cancelled);
        // R9 is new in the work database's transaction: listed and counted.
        EXPECT_EQ(w.lstDestination->ListCount(), 3);
        EXPECT_GE(RowOf("R9"), 0);
        EXPECT_EQ(w.barStatus->PanelText("Total"), "Total: 3");
        EXPECT_GE(EntryOf(*w.cmbLanguage[1], "Spanish"), 0);
    }
};

TEST_F(ImportAfterACancelledBrowse, BeforeThePreview)
{
    ImportWithACancelledBrowse(true);
}

TEST_F(ImportAfterACancelledBrowse, AfterTheWrite)
{
    ImportWithACancelledBrowse(false);
}

TEST_F(DialogFromTheMainWindow, CancelledImportLeavesTheListsAlone)
{
    editor::Translate& w = OpenWindow();
    const int rows = w.lstDestination->ListCount();
    prompter.OnModal([](gui::Form& form) { Click(dynamic_cast<TranslateOptions&>(form).Command(1)); });
    ChooseMenu(*w.mImport);
    EXPECT_FALSE(core::g.Cancelled);
    EXPECT_EQ(w.lstDestination->ListCount(), rows);

    // A cancelled file dialog counts as a cancelled import too.
    prompter.OnModal([](gui::Form& form) {
        auto& d = dynamic_cast<TranslateOptions&>(form);
        Click(*d.Browse);
        Click(d.Command(0));
    });
    prompter.CancelFile();
    ChooseMenu(*w.mImport);
    EXPECT_FALSE(core::g.Cancelled);
    EXPECT_EQ(prompter.Files().size(), 1u);
}

} // namespace
