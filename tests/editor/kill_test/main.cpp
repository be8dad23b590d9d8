// A second process on an item database, for the editor's data-safety tests.
//
//   kill_test commit <db> <form> <rows> <language> <text>
//       Inside one transaction of the database engine, sets <language> of the screen texts
//       R00000 ... of <form> to <text> the way the write-back does (one statement per row,
//       edit and update), prints "COMMIT" when it starts to commit, then "DONE <µs>" with the
//       commit's duration. The test kills it at some moment after "COMMIT".
//   kill_test hold-shared <db>
//       Begins a transaction and reads, as a second workbench does once it has loaded its
//       lists; prints "READY" and holds the lock until its standard input closes.
//   kill_test hold-reserved <db>
//       The same, but also writes a row (the lock of a workbench that has written back).
//
// Exit code 0 on success; 2 for bad arguments; 3 when the database engine failed.

#include "platform/dao/dao.h"

#include <QString>

#include <chrono>
#include <cstdio>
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
    Say("COMMIT");
    const auto start = std::chrono::steady_clock::now();
    workspace.CommitTrans();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    Say("DONE " + std::to_string(micros.count()));
    return 0;
}

int Hold(const QString& path, bool write)
{
    auto& workspace = dao::Workspace::Default();
    auto db = workspace.OpenDatabase(path);
    workspace.BeginTrans();
    auto rs = db->OpenRecordset(QStringLiteral("select * from LanguageTable"));
    if (!rs->Bof())
        rs->MoveFirst();
    rs->Close();
    if (write) {
        auto languages = db->OpenRecordset(QStringLiteral("LanguageTable"));
        languages->AddNew();
        languages->SetValue(QStringLiteral("Languages"), QStringLiteral("HeldByAnotherProcess"));
        languages->Update();
        languages->Close();
    }
    Say("READY");
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    workspace.Rollback();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "commit" && argc == 7)
            return Commit(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::stoi(argv[4]),
                          QString::fromLocal8Bit(argv[5]), QString::fromLocal8Bit(argv[6]));
        if ((mode == "hold-shared" || mode == "hold-reserved") && argc == 3)
            return Hold(QString::fromLocal8Bit(argv[2]), mode == "hold-reserved");
    } catch (const platform::Error& e) {
        std::cerr << "kill_test: " << e.what() << std::endl;
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "kill_test: " << e.what() << std::endl;
        return 2;
    }
    std::cerr << "usage: kill_test commit <db> <form> <rows> <language> <text> | hold-shared <db> | hold-reserved <db>"
              << std::endl;
    return 2;
}
