// An import that meets a full disk while it writes into the open transaction: the engine rolls
// the transaction back, once or many times, and the row whose own write failed is kept with
// the rows it rolled back. After the dialog the main window marks them all again, and once
// there is room the next Save writes every row of the file: read back through plain SQLite.
// The ASCII items file import and the database import alike, the disk full at several points.

#include "core/globals.h"
#include "exchange/translate_options.h"
#include "exchange_dialog_fixture.h"
#include "support/full_disk.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

namespace gui = platform::gui;
namespace drive = testsupport;

class ImportFullDisk : public ExchangeDialogFixture {
protected:
    static constexpr int kOld = 120; // rows the import replaces, a page each
    static constexpr int kNew = 30;  // rows it adds

    static QString Key(const char* prefix, int i) { return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 3, 10, QLatin1Char('0')); }
    static QString Imported(const QString& key) { return "neu " + key; }

    // A fresh start on a work database of kOld rows.
    void Fill()
    {
        EditorFixture::TearDown();
        exchange::TranslateOptions::ResetFields();
        StartUp();
        work.Exec("delete from ItemTable");
        work.Exec("delete from FormTable");
        core::g.ActualSourceLanguage = QStringLiteral("English");
        core::g.ActualDestinationLanguage = QStringLiteral("German");
        work.AddForm("Main", {{"English", "Main window"}});
        // A text of its own page for each row (in a column the lists do not show): every row
        // the import writes needs a journal page of its own.
        for (int i = 0; i < kOld; ++i)
            work.AddItem("Main", Key("R", i), {{"English", Key("R", i)}, {"German", "alt"}, {"French", QString(3900, u'.')}});
    }

    // Every screen text of the file, as plain SQLite reads the saved database.
    void ExpectEveryRowSaved()
    {
        const auto rows = work.Rows("select Reference, German from ItemTable order by Reference");
        ASSERT_EQ(int(rows.size()), kOld + kNew) << "each row once";
        for (const QVariantList& row : rows)
            EXPECT_EQ(row[1].toString(), Imported(row[0].toString())) << row[0].toString().toStdString();
    }

    // Imports through the dialog, the disk full beyond `limit` bytes while the rows are
    // written; then Save with room again. Every box is answered OK.
    void ImportAndSave(bool database, rlim_t limit, const QString& file)
    {
        const int losses = platform::dao::Workspace::Default().Losses();
        editor::Translate& w = OpenWindow();
        testsupport::ScriptedPrompter boxes;
        boxes.AllowUnusedAnswers();
        ask = &boxes;
        WithDialog(database ? *w.mImportDb : *w.mImport, file, [&](exchange::TranslateOptions& d) {
            for (int i = 0; i < 10; ++i)
                boxes.AnswerMsgBox(gui::vbOK);
            if (database) {
                drive::ChooseComboEntry(*d.cmbTO, drive::EntryOf(*d.cmbTO, "German"));
                drive::Click(d.Command(3)); // the preview only reads
                testsupport::FullDisk full(limit);
                drive::Click(d.Command(4));
            } else {
                testsupport::FullDisk full(limit);
                drive::Click(d.Command(3));
            }
            if (!database && d.fraTO(2).Visible())
                drive::Click(d.Command(4));
            drive::Click(d.Command(0));
        });
        ask = &prompter;
        EXPECT_GT(platform::dao::Workspace::Default().Losses(), losses) << "the disk was full";
        bool told = false;
        for (const auto& m : boxes.Messages())
            told = told || m.Prompt.contains("Nothing is lost");
        EXPECT_TRUE(told);
        EXPECT_TRUE(core::g.DataChanged);
        drive::ChooseMenu(*w.mSave);
        EXPECT_FALSE(core::g.DataChanged) << "saved";
        ExpectEveryRowSaved();
    }

    testsupport::TempDir files;
};

TEST_F(ImportFullDisk, EveryRowOfAnAsciiFileIsSavedByTheNextSave)
{
    for (const rlim_t pages : {4, 9, 40}) {
        SCOPED_TRACE(pages);
        Fill();
        QString text = "ZAV MOVRA 2000 ITEMS ASCII File Version  3.6 0201\r\n\r\nLANGUAGE= German\r\n\r\n\r\n\r\n~~[Main\r\n\r\n";
        for (int i = 0; i < kOld; ++i)
            text += "~~~" + Key("R", i) + "\r\n" + Imported(Key("R", i)) + "\r\n\r\n";
        for (int i = 0; i < kNew; ++i)
            text += "~~~" + Key("N", i) + "\r\n" + Imported(Key("N", i)) + "\r\n\r\n";
        const QString file = files.WriteFile("items.txt", text.toUtf8());
        ImportAndSave(false, pages * 4096, file);
    }
}

TEST_F(ImportFullDisk, EveryRowOfADatabaseImportIsSavedByTheNextSave)
{
    for (const rlim_t pages : {4, 9, 40}) {
        SCOPED_TRACE(pages);
        Fill();
        testsupport::ItemDb source{{QStringLiteral("English"), QStringLiteral("German")}, QStringLiteral("Source.mdb")};
        for (int i = 0; i < kOld; ++i)
            source.AddItem("Main", Key("R", i), {{"English", Key("R", i)}, {"German", Imported(Key("R", i))}});
        for (int i = 0; i < kNew; ++i)
            source.AddItem("Main", Key("N", i), {{"English", Key("N", i)}, {"German", Imported(Key("N", i))}});
        ImportAndSave(true, pages * 4096, source.Path());
    }
}

} // namespace
