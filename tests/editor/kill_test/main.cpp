// A second process on an item database, for the editor's data-safety tests.
//
//   kill_test commit <db> <form> <rows> <language> <text>
//       Prints "BEGIN", then inside one transaction of the database engine sets <language> of
//       the screen texts R00000 ... of <form> to <text> the way the write-back does (one
//       statement per row, edit and update), prints "COMMIT <µs>" with the time the edits took
//       when it starts to commit, then "DONE <µs>" with the commit's duration. The test kills it
//       at some moment after "BEGIN".
//   kill_test hold-shared <db>
//       Holds a read lock (a reader in the middle of reading); prints "READY" and holds it
//       until its standard input closes.
//   kill_test hold-reserved <db>
//       Begins a transaction and writes a row (the lock of a workbench that has written back).
//   kill_test save <db> <reference> <language> <text>
//       A second workbench that edits one screen text and saves: opens, begins, reads the
//       languages, sets the text, commits; prints "DONE <µs>" with the time from the edit to
//       the end of the commit.
//   kill_test register <program db> <form> <count>
//       A second workbench starting on the shared program database: begins, then registers
//       <count> new interface texts of <form> as the text lookup does (a failed one is
//       skipped), commits; prints "DONE <µs> <registered>" with the time the registrations
//       took and how many were written.
//   kill_test rename <db> <language> <new name>
//   kill_test delete <db> <language>
//       A workbench that renames or deletes a language as the Options menu does, the work
//       database opened and its transaction committed first: prints "CHANGE" when the change
//       begins, then "DONE <µs>" with the time it took.
//
// Exit code 0 on success; 2 for bad arguments; 3 when the database engine failed; 4 when the
// change was not made or the user would have been told anything.

#include "core/globals.h"
#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "platform/gui/gui.h"

#include <QApplication>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

namespace dao = platform::dao;

QString Quote(const QString& value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void Say(const std::string& line)
{
    std::cout << line << std::endl; // endl flushes: the test reads it at once
}

int Commit(const QString& path, const QString& form, int rows, const QString& language, const QString& text)
{
    auto& workspace = dao::Workspace::Default();
    auto db = workspace.OpenDatabase(path);
    Say("BEGIN");
    const auto begin = std::chrono::steady_clock::now();
    workspace.BeginTrans();
    for (int i = 0; i < rows; ++i) {
        const QString reference = QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'));
        auto rs = db->OpenRecordset("select " + language + " from ItemTable where Forms = " + Quote(form) +
                                    " and Reference = " + Quote(reference) + " order by " + language);
        if (!rs->Bof()) {
            rs->MoveFirst();
            rs->Edit();
            rs->SetValue(language, text);
            rs->Update();
        }
        rs->Close();
    }
    const auto edits = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    Say("COMMIT " + std::to_string(edits.count()));
    const auto start = std::chrono::steady_clock::now();
    workspace.CommitTrans();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    Say("DONE " + std::to_string(micros.count()));
    return 0;
}

void WaitForInput()
{
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}

// The engine holds no lock while it only reads: a raw read transaction stands for a reader
// caught in the middle of its read.
int HoldShared(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN; SELECT count(*) FROM LanguageTable;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::cerr << "kill_test: " << sqlite3_errmsg(db) << std::endl;
        sqlite3_close(db);
        return 3;
    }
    Say("READY");
    WaitForInput();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

long long MicrosSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

int Save(const QString& path, const QString& reference, const QString& language, const QString& text)
{
    auto& workspace = dao::Workspace::Default();
    auto db = workspace.OpenDatabase(path);
    workspace.BeginTrans();
    auto languages = db->OpenRecordset(QStringLiteral("select * from LanguageTable"));
    while (!languages->Eof())
        languages->MoveNext();
    languages->Close();
    const auto start = std::chrono::steady_clock::now();
    auto rs = db->OpenRecordset("select " + language + " from ItemTable where Reference = " + Quote(reference));
    if (!rs->Bof()) {
        rs->MoveFirst();
        rs->Edit();
        rs->SetValue(language, text);
        rs->Update();
    }
    rs->Close();
    workspace.CommitTrans();
    Say("DONE " + std::to_string(MicrosSince(start)));
    return 0;
}

int Register(const QString& path, const QString& form, int count)
{
    auto& workspace = dao::Workspace::Default();
    auto db = workspace.OpenDatabase(path);
    db->SetCommittedApart(true);
    workspace.BeginTrans();
    const auto start = std::chrono::steady_clock::now();
    int registered = 0;
    for (int i = 0; i < count; ++i) {
        const bool written = platform::resume([&] {
            auto rs = db->OpenRecordset(QStringLiteral("ItemTable"));
            rs->AddNew();
            rs->SetValue(QStringLiteral("Forms"), form);
            rs->SetValue(QStringLiteral("Reference"), QStringLiteral("Text %1").arg(i));
            rs->SetValue(QStringLiteral("English"), QStringLiteral("Text %1").arg(i));
            rs->Update();
            rs->Close();
        });
        registered += written ? 1 : 0;
    }
    const long long micros = MicrosSince(start);
    workspace.CommitTrans();
    Say("DONE " + std::to_string(micros) + " " + std::to_string(registered));
    return 0;
}

int HoldReserved(const QString& path)
{
    auto& workspace = dao::Workspace::Default();
    auto db = workspace.OpenDatabase(path);
    workspace.BeginTrans();
    {
        auto languages = db->OpenRecordset(QStringLiteral("LanguageTable"));
        languages->AddNew();
        languages->SetValue(QStringLiteral("Languages"), QStringLiteral("HeldByAnotherProcess"));
        languages->Update();
        languages->Close();
    }
    Say("READY");
    WaitForInput();
    workspace.Rollback();
    return 0;
}

// Any message box or question means the change did not go as it should.
class SilentPrompter : public platform::gui::Prompter {
public:
    int MsgBox(const QString& prompt, int, const QString&) override
    {
        std::cerr << "kill_test: unexpected message: " << prompt.toStdString() << std::endl;
        told_ = true;
        return platform::gui::vbOK;
    }
    QString InputBox(const QString&, const QString&, const QString&, double, double) override
    {
        told_ = true;
        return QString();
    }
    bool OpenFile(platform::gui::FileDialogRequest&) override
    {
        told_ = true;
        return false;
    }
    void ShowModal(platform::gui::Form&) override { told_ = true; }
    bool OpenHelp(const QString&) override { return false; }
    bool Told() const { return told_; }

private:
    bool told_ = false;
};

int ChangeLanguage(const QString& path, const QString& language, const QString& newName, bool rename)
{
    auto& g = core::g;
    SilentPrompter prompter;
    platform::gui::SetPrompter(&prompter);
    g.DefaultWorkspace = &dao::Workspace::Default();
    g.Language = g.AlternativeLanguage = QStringLiteral("English");
    g.WorkItemFileName = path;
    int rc = 4;
    if (core::OpenItemDatabase(path, g.WorkItemDb)) {
        Say("CHANGE");
        const auto start = std::chrono::steady_clock::now();
        const core::LanguageChange change =
            rename ? core::RenameLanguageColumns(language, newName) : core::RemoveLanguageColumns(language);
        const long long micros = MicrosSince(start);
        if (change.result == core::LanguageChange::Done && !prompter.Told()) {
            Say("DONE " + std::to_string(micros));
            rc = 0;
        } else {
            std::cerr << "kill_test: not changed: " << change.why.toStdString() << std::endl;
        }
    }
    g.ItemRecordset.reset();
    g.WorkField.reset();
    g.WorkTableDef.reset();
    if (g.WorkItemDb)
        platform::resume([] { core::g.WorkItemDb->Close(); });
    core::ResetGlobals();
    platform::gui::SetPrompter(nullptr);
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if ((mode == "rename" && argc == 5) || (mode == "delete" && argc == 4)) {
            if (!std::getenv("QT_QPA_PLATFORM"))
                setenv("QT_QPA_PLATFORM", "offscreen", 1);
            QApplication app(argc, argv);
            return ChangeLanguage(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                  mode == "rename" ? QString::fromLocal8Bit(argv[4]) : QString(), mode == "rename");
        }
        if (mode == "commit" && argc == 7)
            return Commit(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::stoi(argv[4]),
                          QString::fromLocal8Bit(argv[5]), QString::fromLocal8Bit(argv[6]));
        if (mode == "hold-shared" && argc == 3)
            return HoldShared(QString::fromLocal8Bit(argv[2]));
        if (mode == "hold-reserved" && argc == 3)
            return HoldReserved(QString::fromLocal8Bit(argv[2]));
        if (mode == "save" && argc == 6)
            return Save(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                        QString::fromLocal8Bit(argv[5]));
        if (mode == "register" && argc == 5)
            return Register(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::stoi(argv[4]));
    } catch (const platform::Error& e) {
        std::cerr << "kill_test: " << e.what() << std::endl;
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "kill_test: " << e.what() << std::endl;
        return 2;
    }
    std::cerr << "usage: kill_test commit <db> <form> <rows> <language> <text> | hold-shared <db> | hold-reserved <db>"
                 " | save <db> <reference> <language> <text> | register <program db> <form> <count>"
                 " | rename <db> <language> <new name> | delete <db> <language>"
              << std::endl;
    return 2;
}
