// The imports of the import/export dialog in a process of their own, for the data-safety
// tests that kill it: the work database is opened as the main window opens it, the import
// writes into its transaction, and the save commits it.
//
//   kill_import ascii <work db> <items file> <option>
//       Reads the ASCII items file into the work database with every kind ticked and the
//       option given, answering OK to the question about its language. Prints "STORE" when
//       the storing begins, "COMMIT <µs> <items> <forms> <infos>" with the time the storing
//       took and what it stored when the save begins, then "DONE <µs>" with the save's
//       duration.
//   kill_import database <work db> <source db> <language> <option>
//       The database import of <language> with every kind ticked and the option given: the
//       preview, then the write step and the save. Prints "WRITE <items> <forms> <infos>"
//       with the preview's counts when the write step begins, "COMMIT <µs>" with the time
//       the write step took when the save begins, then "DONE <µs>".
//   kill_import add-language <work db> <language>
//       Adds the language to the work database as both imports do when it is new. Prints
//       "ADD" when it begins, then "DONE <µs>" with the time the adding took.
//
// Exit code 0 on success; 2 for bad arguments; 3 when the database engine failed; 4 when
// the import failed or told the user anything but the expected question.

#include "core/globals.h"
#include "exchange/formats/dbimport.h"
#include "exchange/formats/formats.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "support/work_file_host.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void Say(const std::string& line)
{
    std::cout << line << std::endl; // endl flushes: the test reads it at once
}

long long MicrosSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

// The program's side of the formats without a window, on the work database it opens: answers
// OK to every question; anything told, and any question but the expected one, is a failure of
// the run.
class Host : public testsupport::WorkFileHost {
public:
    explicit Host(QString expected) : expected_(std::move(expected)) {}
    void Tell(const QString& text, exchange::Notice) override { Unexpected(text); }
    bool Ask(const QString& question, const QString&) override
    {
        if (expected_.isEmpty() || !question.contains(expected_))
            Unexpected(question);
        return true;
    }
    bool Unexpected() const { return unexpected_; }

private:
    void Unexpected(const QString& text)
    {
        std::cerr << "kill_import: unexpected message: " << text.toStdString() << std::endl;
        unexpected_ = true;
    }

    QString expected_;
    bool unexpected_ = false;
};

// Prints `marker` when bar 0 is first shown: the import then begins to store.
class MarkingProgress : public exchange::NoProgress {
public:
    explicit MarkingProgress(std::string marker) : marker_(std::move(marker)) {}
    void ShowProgress(int index) override
    {
        if (index == 0 && !marker_.empty()) {
            Say(marker_);
            marker_.clear();
            shown_ = std::chrono::steady_clock::now();
        }
    }
    std::chrono::steady_clock::time_point Shown() const { return shown_; }

private:
    std::chrono::steady_clock::time_point shown_ = std::chrono::steady_clock::now();
    std::string marker_;
};

// The work database as the main window holds it: opened, its transaction begun.
void OpenWork(Host& host, const QString& path)
{
    auto& g = core::g;
    core::ResetGlobals();
    g.DefaultWorkspace = &platform::dao::Workspace::Default();
    g.Language = g.AlternativeLanguage = QStringLiteral("English");
    g.CrLf = QStringLiteral("\r\n");
    if (!host.OpenWork(QFileInfo(path).absoluteFilePath()))
        throw platform::Error(QStringLiteral("cannot open ") + path);
    g.DefaultWorkspace->BeginTrans();
}

// The main window's save.
long long Save()
{
    const auto start = std::chrono::steady_clock::now();
    core::g.DefaultWorkspace->CommitTrans();
    return MicrosSince(start);
}

int Ascii(const QString& work, const QString& file, int option)
{
    Host host(QStringLiteral("exists. Dow you want to overwrite?"));
    OpenWork(host, work);
    exchange::ExchangeChoice choice;
    choice.FilePath = file;
    choice.Option = option;
    exchange::Counts counts;
    MarkingProgress progress("STORE");
    const exchange::Outcome outcome = exchange::Import(counts, choice, progress, host);
    const long long micros = MicrosSince(progress.Shown());
    if (!outcome.Ok() || outcome.Unstored > 0 || host.Unexpected())
        return 4;
    Say("COMMIT " + std::to_string(micros) + " " + std::to_string(counts.Items) + " " + std::to_string(counts.Forms) +
        " " + std::to_string(counts.Infos));
    Say("DONE " + std::to_string(Save()));
    return 0;
}

int Database(const QString& work, const QString& source, const QString& language, int option)
{
    Host host{QString()};
    OpenWork(host, work);
    exchange::ExchangeChoice choice;
    choice.Kinds = {true, true, true};
    choice.Option = option;
    choice.Language = language;
    choice.FilePath = source;
    exchange::ImportTable items{3}, forms{2}, infos{3};
    exchange::NoProgress progress;
    struct : exchange::ImportResults {
        void ShowResults(int, int, int) override {}
        void EnableImport(bool) override {}
    } results;
    exchange::ImportDb(false, items, forms, infos, choice, progress, results, host);
    if (host.Unexpected())
        return 4;
    Say("WRITE " + std::to_string(items.Count()) + " " + std::to_string(forms.Count()) + " " +
        std::to_string(infos.Count()));
    const auto start = std::chrono::steady_clock::now();
    exchange::ImportDb(true, items, forms, infos, choice, progress, results, host);
    const long long micros = MicrosSince(start);
    if (host.Unexpected())
        return 4;
    Say("COMMIT " + std::to_string(micros));
    Say("DONE " + std::to_string(Save()));
    return 0;
}

int AddLanguage(const QString& work, const QString& language)
{
    Host host{QString()};
    OpenWork(host, work);
    Say("ADD");
    const auto start = std::chrono::steady_clock::now();
    const bool added = host.AddLanguage(language);
    const long long micros = MicrosSince(start);
    if (!added || host.Unexpected())
        return 4;
    Say("DONE " + std::to_string(micros));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    int rc = -1;
    try {
        if (mode == "ascii" && argc == 5)
            rc = Ascii(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::stoi(argv[4]));
        else if (mode == "database" && argc == 6)
            rc = Database(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          QString::fromLocal8Bit(argv[4]), std::stoi(argv[5]));
        else if (mode == "add-language" && argc == 4)
            rc = AddLanguage(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    } catch (const platform::Error& e) {
        std::cerr << "kill_import: " << e.what() << std::endl;
        rc = 3;
    } catch (const std::exception& e) {
        std::cerr << "kill_import: " << e.what() << std::endl;
        rc = 2;
    }
    if (rc >= 0) {
        core::g.ItemRecordset.reset();
        core::ResetGlobals();
        return rc;
    }
    std::cerr << "usage: kill_import ascii <work db> <items file> <option>"
                 " | database <work db> <source db> <language> <option>"
                 " | add-language <work db> <language>"
              << std::endl;
    return 2;
}
