// Bad input met through the real windows (menus, the import/export dialog, the edit boxes),
// one row each: what the user meets, the message the program shows (or the rule it follows),
// and afterwards, through plain SQLite, the work database's rows and schema exactly as before
// (or with exactly the change the row expects), an intact file, and the refused file unchanged
// byte for byte.

#include "core/globals.h"
#include "core/startup.h"
#include "editor/exchange_dialog.h"
#include "exchange/translate_options.h"
#include "exchange/translate_options_open.h"
#include "exchange_dialog_fixture.h"
#include "platform/dao/dao.h"
#include "platform/sys/textfile.h"
#include "support/editor_actions.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"
#include "support/fake_app.h"
#include "support/file_modes.h"
#include "support/full_disk.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QWidget>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gui = platform::gui;
using exchange::TranslateOptions;
using testsupport::ChooseComboEntry;
using testsupport::ChooseMenu;
using testsupport::Click;
using testsupport::EntryOf;
using testsupport::FileModesBind;

// --- plain SQLite -----------------------------------------------------------------------------

struct Sqlite {
    // Without SQLITE_OPEN_CREATE a missing file fails to open instead of being created. A failure
    // is recorded but does not stop the test; the destructor still closes whatever handle
    // sqlite3_open_v2 left.
    explicit Sqlite(const QString& path, int flags = SQLITE_OPEN_READWRITE)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << sqlite3_errmsg(db);
    }
    ~Sqlite() { sqlite3_close(db); }
    // Not copyable, so the handle is closed exactly once.
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    // The result code; binds are texts.
    int Exec(const QString& sql, const QStringList& binds = {}) const
    {
        sqlite3_stmt* st = nullptr;
        // Only the first statement of the text is prepared; the tail is ignored. On failure st
        // stays null, so there is nothing to finalize.
        int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        // Parameters are numbered from 1, so binds[0] fills ?1. SQLITE_TRANSIENT makes SQLite copy
        // the bytes, because text is destroyed at the end of each pass.
        for (int i = 0; i < binds.size(); ++i) {
            const QByteArray text = binds[i].toUtf8();
            sqlite3_bind_text(st, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        // Result rows are stepped over and discarded; only the final code counts.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
        // SQLITE_DONE is folded into SQLITE_OK, so a caller compares one code for both a failed
        // prepare and a failed step.
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // Every value of every row, with its storage class, byte for byte.
    std::string Rows(const std::string& sql) const
    {
        std::string out;
        sqlite3_stmt* st = nullptr;
        // An error becomes "<message>" in the text itself, so a comparison of two results fails
        // and shows the reason.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return "<" + std::string(sqlite3_errmsg(db)) + ">";
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // Each value becomes "<storage class>:<bytes>\x1f". A row holding the integer 5
                // and a NULL gives "1:5\x1f5:\x1f\n": SQLite renders the integer as text, and a
                // NULL has no bytes.
                out += std::to_string(sqlite3_column_type(st, c)) + ':';
                // The blob pointer is fetched before the byte count, which is the order SQLite
                // requires for the count to match the bytes.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
                if (bytes)
                    out.append(bytes, static_cast<size_t>(sqlite3_column_bytes(st, c)));
                out += '\x1f';
            }
            out += '\n';
        }
        // A step that ends in an error is appended after the rows read so far.
        if (rc != SQLITE_DONE)
            out += "<" + std::string(sqlite3_errmsg(db)) + ">";
        sqlite3_finalize(st);
        return out;
    }

    sqlite3* db = nullptr;
};

// The schema and all rows of all tables.
std::string Dump(const QString& path)
{
    Sqlite s(path, SQLITE_OPEN_READONLY);
    // The schema is ordered by name, so the dump does not depend on the order in which objects
    // were created.
    std::string out = s.Rows("select type, name, tbl_name, sql from sqlite_master order by name");
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> tables;
    if (sqlite3_prepare_v2(s.db, "select name from sqlite_master where type = 'table' order by name", -1, &st,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    // Each table gets a "== name" header followed by its rows in rowid order. The name is quoted
    // so that any table name reads as an identifier.
    for (const std::string& table : tables)
        out += "== " + table + "\n" + s.Rows("select * from \"" + table + "\" order by rowid");
    return out;
}

std::string Integrity(const QString& path)
{
    Sqlite s(path, SQLITE_OPEN_READONLY);
    // A healthy database reduces to "ok". Any other report, or an error in angle brackets, keeps
    // its inner text, so it shows in the failure message.
    std::string result = s.Rows("PRAGMA integrity_check");
    // One row, one text value: "3:ok\x1f\n".
    const std::string prefix = std::to_string(SQLITE_TEXT) + ':';
    if (result.starts_with(prefix))
        result = result.substr(prefix.size());
    while (!result.empty() && (result.back() == '\n' || result.back() == '\x1f'))
        result.pop_back();
    return result;
}

// Another program's connection that holds the whole file locked (readers too) until it ends.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString& path)
        : s_(path)
    {
        // BEGIN EXCLUSIVE takes the lock at once rather than at the first write, so it is held
        // from construction until the destructor rolls back.
        EXPECT_EQ(s_.Exec(QStringLiteral("BEGIN EXCLUSIVE")), SQLITE_OK) << sqlite3_errmsg(s_.db);
    }
    ~ExclusiveLock() { s_.Exec(QStringLiteral("ROLLBACK")); }

private:
    Sqlite s_;
};

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    // An unreadable file yields a marker rather than empty bytes, so it cannot pass for an empty
    // file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // On failure the ASSERT returns from this function only; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// A message as shown; a trailing "*" stands for the engine's or the system's own words.
bool Matches(const QString& shown, const QString& expected)
{
    // An expected message "Cannot write:*" matches "Cannot write: disk full", while an expected
    // message without the star must match exactly.
    if (expected.endsWith(u'*'))
        return shown.startsWith(expected.chopped(1));
    return shown == expected;
}

// --- the table --------------------------------------------------------------------------------

class BadInput : public ExchangeDialogFixture {
protected:
    void SetUp() override
    {
        ExchangeDialogFixture::SetUp();
        // The workspace's busy timeout is shared; it is saved here so that TearDown can put it
        // back after Restart has lowered it.
        busyBefore = platform::dao::Workspace::Default().BusyTimeout();
        work.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
        work.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Auf"}});
        // R2 has no German text, which the rows that save then fill.
        work.AddItem("Main", "R2", {{"English", "Close"}});
        work.AddItem("Main", "R3", {{"English", "Cheese"}, {"German", "Kaese"}});
        work.AddInfo("I1", {{"English", "Saving"}, {"EnglishInfo", "Writes it all."}, {"German", "Sichern"}});
    }
    void TearDown() override
    {
        ExchangeDialogFixture::TearDown();
        platform::dao::Workspace::Default().SetBusyTimeout(busyBefore);
    }

    // A fresh start for the next row: the window gone, its transaction rolled back.
    void Restart()
    {
        // Resets the dialog's shared fields as well, so that no choice from one row carries into
        // the next.
        EditorFixture::TearDown();
        TranslateOptions::ResetFields();
        StartUp();
        // A lock met waits this long: long enough to show it is a wait, short for a test.
        platform::dao::Workspace::Default().SetBusyTimeout(100);
        // Set after StartUp, so that StartUp's own values do not replace them.
        core::g.ActualSourceLanguage = QStringLiteral("English");
        core::g.ActualDestinationLanguage = QStringLiteral("German");
    }

    // Imports the file through the dialog; `answers` are queued once the file is chosen.
    void ImportFile(editor::Translate& w, const QString& path, const std::function<void()>& answers)
    {
        WithDialog(*w.mImport, path, [&](TranslateOptions& d) {
            answers();
            Click(d.Command(3));
            // Command(4) is clicked only when frame 2 is visible, so the same steps serve files
            // that show that frame and files that do not.
            if (d.fraTO(2).Visible())
                Click(d.Command(4));
            Click(d.Command(0));
        });
    }

    int busyBefore = 0;
    // Inputs the rows are to leave alone go in files; exports and the expected copy go in scratch.
    // exportFolder holds nothing else, so its listing shows whether a stray file was left.
    testsupport::TempDir files;
    testsupport::TempDir scratch;
    testsupport::TempDir exportFolder;
};

// A change to the work database that a row expects: a statement and its text binds.
using Change = std::pair<QString, QStringList>;

struct Case {
    // The input and rule together label each row in the trace of a failure.
    const char* input;
    const char* rule; // the message or the rule the program follows
    // Makes the input; returns the file the program is to leave alone ("" when none).
    std::function<QString()> prepare;
    // The user's steps, with the answers to the program's questions.
    std::function<void(const QString& file)> act;
    // The messages shown, in order.
    std::function<QStringList(const QString& file)> messages;
    // The committed work database afterwards: the state before the row with these changes.
    std::vector<Change> changes;
    // Only meaningful when prepare returns a file.
    bool refusedIsDatabase = false; // the refused file is also checked for integrity
};

TEST_F(BadInput, NothingIsLostOrHalfWritten)
{
    // The message is the refused file's path followed by this text.
    const QString notValid = " is not a valid ZAV item database file.";
    const QString long300 = QString(300, QLatin1Char('w'));
    // What typing 300 characters into the edit box is expected to leave.
    const QString long255 = long300.left(255);
    // The repeated sentence overshoots, and the text is then cut to exactly 100000 characters.
    const QString info100k = [] {
        QString text;
        while (text.size() < 100000)
            text += QStringLiteral("Line of an info text with some words in it. ");
        return text.left(100000);
    }();
    const QString longName = QString(70, QLatin1Char('L'));

    // A real item database, cut to half its length.
    auto truncated = [this](const QString& name) {
        // 400 items with long English texts give the database file some size. The file is cut at
        // half its length plus 123 bytes: a 40960-byte file keeps 20603 bytes.
        testsupport::ItemDb full({QStringLiteral("English"), QStringLiteral("German")});
        for (int i = 0; i < 400; ++i)
            full.AddItem("Main", QStringLiteral("Ref%1").arg(i),
                         {{"English", QStringLiteral("Text %1 ").arg(i).repeated(8)}, {"German", "Text"}});
        const QByteArray bytes = Bytes(full.Path());
        const QString path = files.FilePath(name);
        WriteBytes(path, bytes.left(bytes.size() / 2 + 123));
        return path;
    };
    // A database beside the work database, made by make-itemdb with `options`.
    std::vector<std::unique_ptr<testsupport::ItemDb>> others;
    auto other = [&](const itemdb::Options& options) {
        // Each holder stays in others so that its file lasts for the rest of the test, including
        // the checks after the row.
        others.push_back(std::make_unique<testsupport::ItemDb>(options, QStringLiteral("Other.mdb")));
        others.back()->AddItem("Main", "R1", {{"English", "Open"}});
        return others.back()->Path();
    };
    auto marked = [&](const QString& value) {
        itemdb::Options options;
        options.markerValue = value;
        return other(options);
    };
    // Opened with File > Open, as a user picks it.
    auto openFile = [&](const QString& file) {
        // The row count is taken before the open, so the check afterwards shows that the refused
        // file left the lists as they were.
        editor::Translate& w = OpenWindow();
        const int rows = w.lstDestination->ListCount();
        // The file name answers the open question; the OK answers the message that refuses it.
        ask->AnswerFile(file).AnswerMsgBox(gui::vbOK);
        ChooseMenu(*w.mOpen);
        // The previous database is open again, its lists still shown.
        EXPECT_EQ(w.lstDestination->ListCount(), rows);
        EXPECT_EQ(core::g.WorkItemFileName, work.Path());
    };
    // ... and the work goes on: an edit saved into the previous database.
    // (Each row that saves gives R2 a text of its own, since the rows run on one database.)
    auto openFileThenSave = [&](const QString& text) {
        // text is captured by copy because the returned act runs after this call has returned. The
        // other names are captured by reference.
        return [&, text](const QString& file) {
            openFile(file);
            testsupport::Edit(*w, "R2", text);
            ChooseMenu(*w->mSave);
        };
    };
    auto savedR2 = [](const QString& text) {
        // R2 gets the saved text as its German value in the expected copy.
        return std::vector<Change>{{"update ItemTable set German = ?1 where Reference = 'R2'", {text}}};
    };
    // The German ASCII items file and CSV text file of the work database as the export writes
    // them (a window of their own, gone again before the row begins).
    auto exportedAs = [&](const QString& name, int csv) {
        // csv -1 leaves the format option as it is, while 0 or more clicks that optT button. The
        // old file is removed first so that a stale export cannot be returned.
        editor::Translate& w = OpenWindow();
        const QString path = scratch.FilePath(name);
        QFile::remove(path);
        WithDialog(*w.mExport, path, [&](TranslateOptions& d) {
            ChooseComboEntry(*d.cmbTO, EntryOf(*d.cmbTO, "German"));
            if (csv >= 0)
                Click(d.optT(csv));
            Click(d.Command(3));
            if (d.fraTO(2).Visible())
                Click(d.Command(4));
            Click(d.Command(0));
        });
        // The export's window is gone before the row starts, and its bytes are returned.
        Restart();
        return Bytes(path);
    };
    auto exported = [&] { return exportedAs("export.txt", -1); };
    // The text line of a screen-text record replaced, whatever it held.
    auto withText = [](QByteArray file, const QByteArray& reference, const QByteArray& text) {
        const QByteArray marker = "~~~" + reference + "\r\n";
        const qsizetype at = file.indexOf(marker);
        EXPECT_GE(at, 0) << reference.toStdString();
        const qsizetype begin = at + marker.size();
        // With reference "R2" and text "Zugabe", "~~~R2\r\nClose\r\n" becomes
        // "~~~R2\r\nZugabe\r\n". The marker ends in CR LF, so "~~~R20" does not match.
        return file.replace(begin, file.indexOf("\r\n", begin) - begin, text);
    };
    auto exportedCsv = [&] { return exportedAs("export.csv", 0); };
    auto refusedMessage = [&](const QString& file) { return QStringList{file + notValid}; };
    // File > Import of the file, the program's questions answered as given, then File > Save.
    auto importThenSave = [&](std::function<void()> answers) {
        // answers is captured by copy for the same reason as text above.
        return [&, answers](const QString& file) {
            editor::Translate& w = OpenWindow();
            ImportFile(w, file, answers);
            ChooseMenu(*w.mSave);
        };
    };
    auto overwriteThenOkTwice = [&] { ask->AnswerMsgBox(gui::vbOK).AnswerMsgBox(gui::vbOK); };
    auto cutLineMessages = [](const QString& file) {
        // The two prompts that overwriteThenOkTwice answers, in the order they are shown.
        return QStringList{"German exists. Dow you want to overwrite?",
                           "The file ends in the middle of a line; the record it belongs to was not imported:\r\n" + file};
    };

    // Every row starts from Restart and is judged against a copy of the work database taken after
    // its prepare.
    const std::vector<Case> cases = {
        {"a file that is no database, by File > Open",
         "refused with the critical message, the previous database opened again and still saved into",
         [&] { return files.WriteFile("notes.mdb", QByteArray("Shopping list\r\nbread, milk\r\n").repeated(50)); },
         openFileThenSave("Zu"), refusedMessage, savedR2("Zu")},
        {"a file that is no database, on the command line", "refused with the critical message; no database open",
         [&] { return files.WriteFile("notes.mdb", QByteArray("Shopping list\r\n").repeated(300)); },
         [&](const QString& file) {
             testsupport::FakeCommandLine tail(file);
             core::ProcessCommandLine();
             ask->AnswerMsgBox(gui::vbOK);
             editor::Translate& w = OpenWindow();
             EXPECT_EQ(w.lstDestination->ListCount(), 0);
             EXPECT_FALSE(core::g.WorkItemDb);
             // processEnd records whether closing the last window ended the program.
             w.Window()->close(); // nothing to save: no question
             EXPECT_TRUE(processEnd.Ended());
         },
         refusedMessage, {}},
        {"a truncated database", "refused with the critical message", [&] { return truncated("cut.mdb"); },
         openFileThenSave("Zumachen"), refusedMessage, savedR2("Zumachen")},
        {"the marker in lower case", "refused with the critical message", [&] { return marked("movra items"); },
         openFile, refusedMessage, {}, true},
        {"a wrong marker", "refused with the critical message", [&] { return marked("MOVRA Texts"); }, openFile,
         refusedMessage, {}, true},
        {"no marker", "refused with the critical message",
         [&] {
             itemdb::Options options;
             options.marker = false;
             return other(options);
         },
         openFile, refusedMessage, {}, true},
        {"a database locked by another program while the user saves",
         "the save names the row it could not write and why, writes nothing, keeps the edit; the next Save writes it",
         nullptr,
         [&](const QString&) {
             // The dump is taken before the window opens, so it shows what the locked save must
             // leave.
             const std::string before = Dump(work.Path());
             editor::Translate& w = OpenWindow();
             testsupport::Edit(w, "R2", "Zuletzt");
             {
                 // The lock lives only in this block, so it is released before the second Save.
                 ExclusiveLock other(work.Path());
                 ask->AnswerMsgBox(gui::vbOK);
                 ChooseMenu(*w.mSave);
             }
             EXPECT_EQ(Dump(work.Path()), before) << "nothing written while it was locked";
             // The failed save leaves the edit pending, and the successful one clears it.
             EXPECT_TRUE(core::g.DataChanged);
             ChooseMenu(*w.mSave); // the lock is gone
             EXPECT_FALSE(core::g.DataChanged);
         },
         [](const QString&) {
             return QStringList{"Rows that could not be written to the database: 1\r\nCannot read \"select German, Forms, "
                                "Reference from ItemTable where Forms = \"Main\" and Reference = \"R2\" order by "
                                "German\": database is locked"};
         },
         savedR2("Zuletzt")},
        {"a read-only database (mode 0444)",
         "opened with a note that changes cannot be saved; a save names the row it could not write and why", nullptr,
         [&](const QString&) {
             // The mode is changed before the window opens, so the program meets a read-only file
             // from the start.
             ASSERT_EQ(chmod(QFile::encodeName(work.Path()).constData(), 0444), 0);
             {
                 FileModesBind modes;
                 ask->AnswerMsgBox(gui::vbOK); // the note at the opening
                 editor::Translate& w = OpenWindow();
                 testsupport::Edit(w, "R2", "Zugang");
                 ask->AnswerMsgBox(gui::vbOK);
                 ChooseMenu(*w.mSave);
                 EXPECT_TRUE(core::g.DataChanged);
             }
             // The window closes before the mode is restored, so the last connection is the
             // read-only one. Restoring 0644 lets later rows and the fixture write again.
             Restart(); // the window and its read-only connection gone
             chmod(QFile::encodeName(work.Path()).constData(), 0644);
         },
         [&](const QString&) {
             return QStringList{"The item database " + work.Path() +
                                    " is read-only for you: you can look at it, but changes cannot be saved to it.",
                                "Rows that could not be written to the database: 1\r\nCannot write to \"ItemTable\" of \"" +
                                    work.Path() + "\": attempt to write a readonly database"};
         }, {}},
        {"an item database in an unreadable folder (mode 000), by File > Open",
         "the folder cannot be searched, so the file counts as not found; the previous database stays open",
         [&] {
             const QString file = other({});
             // The file is made before its folder loses every permission, so the database itself
             // is complete.
             chmod(QFile::encodeName(others.back()->Folder()).constData(), 0);
             return file;
         },
         [&](const QString& file) {
             {
                 FileModesBind modes;
                 openFile(file);
             }
             // 0700 restores access, so the integrity check after the row and the clean-up can
             // reach the file.
             chmod(QFile::encodeName(others.back()->Folder()).constData(), 0700);
         },
         [](const QString& file) { return QStringList{"Item database " + file + " not found."}; }, {}, true},
        {"an ASCII items file cut in the middle of a record (its last line has no line end)",
         "the records before the cut are imported; the cut line and its record are left out and the user told",
         [&] {
             // R2 and R3 get new texts, and the file is cut 4 bytes into "Kaesekuchen", which
             // leaves "Kaes" with no line end. Only R2's change is expected to be stored.
             QByteArray text = withText(withText(exported(), "R2", "Zugabe"), "R3", "Kaesekuchen");
             return files.WriteFile("cut.txt", text.left(text.indexOf("Kaesekuchen") + 4));
         },
         importThenSave(overwriteThenOkTwice), cutLineMessages,
         savedR2("Zugabe")},
        {"an ASCII items file cut inside a multi-line info text",
         "an info text without its closing \"<<<\" is not stored; the cut line and its record are left out and the user told",
         [&] {
             QByteArray text = exported();
             // The export writes an empty info text as ">>><<<". It becomes a two-line text, and
             // the file is then cut 3 bytes into "Zweite".
             const qsizetype at = text.indexOf(">>><<<");
             EXPECT_GE(at, 0);
             text.replace(at, 6, ">>>Erste Zeile\r\nZweite Zeile<<<");
             return files.WriteFile("cutinfo.txt", text.left(text.indexOf("Zweite") + 3));
         },
         importThenSave(overwriteThenOkTwice), cutLineMessages,
         {}},
        {"an ASCII items file in another code page (Latin-1 bytes where UTF-8 is expected)",
         "refused before anything is stored, with the code page named",
         [&] {
             // Byte 0xE4 followed by "s" is not a valid UTF-8 sequence.
             return files.WriteFile("latin1.txt", withText(withText(exported(), "R2", "Zuhause"), "R3", "K\xe4se"));
         },
         importThenSave([&] { ask->AnswerMsgBox(gui::vbOK); }),
         [](const QString& file) {
             return QStringList{"The file is not in the code page UTF-8 and was not imported:\r\n" + file};
         },
         {}},
        {"a CSV text file with a row of another column count",
         "read up to that row; a CSV file is only read, the database stays as it was",
         [&] {
             QByteArray text = exportedCsv();
             // A row of five fields added after the exported rows.
             text += "Main; R4; Extra; Noch eine; Spalte\r\n";
             return files.WriteFile("columns.csv", text);
         },
         importThenSave([] {}),
         nullptr, {}},
        {"a language name the engine refuses (70 characters), by Options > New language",
         "refused before anything is written",
         nullptr,
         [&](const QString&) {
             editor::Translate& w = OpenWindow();
             // One answer for the input box and two for the messages that follow.
             ask->AnswerInputBox(longName).AnswerMsgBox(gui::vbOK).AnswerMsgBox(gui::vbOK);
             ChooseMenu(*w.mNew);
             // -1 means the combo box holds no entry with that name.
             EXPECT_EQ(EntryOf(*w.cmbLanguage[1], longName), -1);
         },
         [&](const QString&) {
             return QStringList{longName, "The name " + longName + " cannot be given to a language in this database."};
         }, {}},
        {"300 characters typed into the edit box; a 300-character text set from the database",
         "typing stops at 255 characters; a longer stored text is shown and kept whole",
         [&] {
             // Written before the expected copy is taken, so the 300-character text is part of the
             // state before the row. Returning an empty name means there is no file to check.
             work.Exec("update ItemTable set German = ?1 where Reference = 'R3'", {long300});
             return QString();
         },
         [&](const QString&) {
             editor::Translate& w = OpenWindow();
             testsupport::Select(w, testsupport::RowOf(w, "R1"));
             testsupport::Type(w, long300);
             EXPECT_EQ(w.txtTranslate->Text(), long255);
             // Return on R3 without typing must keep its 300 characters, so only R1's change is
             // expected.
             testsupport::Key(w, Qt::Key_Return);
             testsupport::Select(w, testsupport::RowOf(w, "R3"));
             EXPECT_EQ(w.txtTranslate->Text(), long300);
             testsupport::Key(w, Qt::Key_Return);
             ChooseMenu(*w.mSave);
         },
         nullptr, {{"update ItemTable set German = ?1 where Reference = 'R1'", {long255}}}},
        {"a 100,000-character info text pasted into the info box", "stored whole",
         nullptr,
         [&](const QString&) {
             editor::Translate& w = OpenWindow();
             ChooseMenu(*w.mInfoText);
             testsupport::ClickListRow(*w.lstDestination, 0);
             auto& box = *w.txtInfo[0];
             Click(box);
             box.SetFocus();
             // Ctrl+A selects whatever the box holds, so the paste replaces it rather than adding
             // to it.
             testsupport::PressKey(box, Qt::Key_A, Qt::ControlModifier);
             QGuiApplication::clipboard()->setText(info100k);
             testsupport::PressKey(box, Qt::Key_V, Qt::ControlModifier);
             EXPECT_EQ(box.Text().size(), info100k.size());
             w.lstDestination->SetFocus(); // leaving the box writes it
             ChooseMenu(*w.mSave);
         },
         nullptr, {{"update InfoTable set GermanInfo = ?1 where Reference = 'I1'", {info100k}}}},
        {"a source database for the database import that another program holds locked",
         "refused with the message that it is in use, naming it; no language offered",
         [&] {
             others.push_back(std::make_unique<testsupport::ItemDb>(
                 QStringList{QStringLiteral("English"), QStringLiteral("Spanish")}, QStringLiteral("Source.mdb")));
             others.back()->AddItem("Main", "R1", {{"English", "Open"}, {"Spanish", "Abrir"}});
             return others.back()->Path();
         },
         [&](const QString& file) {
             editor::Translate& w = OpenWindow();
             // The lock is taken after the window opens and lasts until the end of this act.
             ExclusiveLock other(file);
             // -1 stays if the handler never runs, so 0 shows both that the dialog came up and
             // that it offered nothing.
             int offered = -1;
             ask->OnModal([&](gui::Form& form) {
                 auto& d = dynamic_cast<TranslateOptions&>(form);
                 Click(*d.Browse);
                 offered = d.cmbTO->ListCount();
                 Click(d.Command(1));
             });
             ask->AnswerFile(file).AnswerMsgBox(gui::vbOK);
             ChooseMenu(*w.mImportDb);
             EXPECT_EQ(offered, 0);
         },
         [](const QString& file) {
             return QStringList{"Item database " + file + " is in use by another program. Please try again later."};
         },
         {}, true},
        {"the disk fills while an export overwrites an earlier one",
         "the write failure is reported; the earlier file stays as it was, no partial file is left",
         [&] {
             // 300 rows with 200-character German texts, 60000 characters in all, make the export
             // larger than the 16 * 1024 = 16384 passed to FullDisk. The references are padded to
             // three digits, as in Bulk007.
             for (int i = 0; i < 300; ++i)
                 work.AddItem("Main", QStringLiteral("Bulk%1").arg(i, 3, 10, QLatin1Char('0')),
                              {{"English", "x"}, {"German", QString(200, QLatin1Char('g'))}});
             return exportFolder.WriteFile("full.txt", "An earlier export\r\n");
         },
         [&](const QString& file) {
             editor::Translate& w = OpenWindow();
             WithDialog(*w.mExport, file, [&](TranslateOptions& d) {
                 ChooseComboEntry(*d.cmbTO, EntryOf(*d.cmbTO, "German"));
                 ask->AnswerMsgBox(gui::vbOK).AnswerMsgBox(gui::vbOK);
                 {
                     // The full disk lasts only for the Command(3) click; Command(0) runs after it
                     // has gone.
                     testsupport::FullDisk full(16 * 1024);
                     Click(d.Command(3));
                 }
                 Click(d.Command(0));
             });
             // Hidden files are listed too, so a leftover temporary file would show up here.
             EXPECT_EQ(QDir(exportFolder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"full.txt"});
         },
         [](const QString& file) {
             // The trailing "*" matches the system's own reason for the failure.
             return QStringList{"Overwite full.txt?", "The file could not be written:\r\n" + file + "\r\n\r\n*"};
         }, {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " -> " + c.rule);
        Restart();
        const QString file = c.prepare ? c.prepare() : QString();
        // The bytes are taken after prepare has made the file, so any later change to it is the
        // row's doing.
        const QByteArray fileBefore = file.isEmpty() ? QByteArray() : Bytes(file);
        const QString expected = scratch.FilePath("expected.mdb");
        QFile::remove(expected);
        // The copy is taken after prepare, so changes prepare made to the work database, such as
        // the bulk rows or R3's long text, count as the state before.
        ASSERT_TRUE(QFile::copy(work.Path(), expected));
        QStringList shown;
        {
            // A prompter of the row's own: answers one row leaves over fail that row only.
            testsupport::ScriptedPrompter rowPrompter;
            ask = &rowPrompter;
            c.act(file);
            for (const auto& m : rowPrompter.Messages())
                shown << m.Prompt;
            // The fixture's prompter is put back before the row's prompter goes out of scope.
            ask = &prompter;
        }
        const QStringList messages = c.messages ? c.messages(file) : QStringList();
        // The counts are compared separately, because the loop below looks only at the pairs both
        // lists have.
        EXPECT_EQ(shown.size(), messages.size()) << shown.join(" | ").toStdString();
        for (qsizetype i = 0; i < std::min(shown.size(), messages.size()); ++i)
            EXPECT_TRUE(Matches(shown[i], messages[i])) << shown[i].toStdString() << "\n  expected: "
                                                        << messages[i].toStdString();

        {
            // The connection closes at the end of the block, before Dump reads the copy.
            Sqlite change(expected);
            for (const Change& ch : c.changes)
                EXPECT_EQ(change.Exec(ch.first, ch.second), SQLITE_OK) << ch.first.toStdString();
        }
        EXPECT_EQ(Dump(work.Path()), Dump(expected));
        EXPECT_EQ(Integrity(work.Path()), "ok");
        // Rows with no file, whose prepare returned an empty name or who have no prepare, skip the
        // byte check.
        if (!file.isEmpty()) {
            EXPECT_EQ(Bytes(file), fileBefore) << "the refused file is left as it was";
            if (c.refusedIsDatabase) {
                EXPECT_EQ(Integrity(file), "ok");
            }
        }
    }
}

} // namespace

