// The ASCII items file reader: any file is read into a small work database without a crash,
// through the questions it asks (answered OK). Each input starts from the same database: the
// transaction is rolled back, and the file is put back as it was when adding a language (which
// commits and changes the tables) or a failure touched it.

#include "fuzz_support.h"

#include "core/globals.h"
#include "exchange/formats/formats.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "platform/sys/textfile.h"
#include "support/work_file_host.h"

#include "itemdb_maker.h"

namespace {

// The formats' side of the program without a window: answers OK to every question; notes
// whether anything but the question before overwriting an existing language was told or asked.
class OkHost : public testsupport::WorkFileHost {
public:
    bool unusual = false;

    void Tell(const QString&, exchange::Notice) override { unusual = true; }
    bool Ask(const QString& question, const QString&) override
    {
        if (!question.endsWith(QStringLiteral(" exists. Dow you want to overwrite?")))
            unusual = true;
        return true;
    }
};

using Progress = exchange::NoProgress;

struct Work {
    QString database;
    QByteArray pristine; // the database file as made
    OkHost host;
};

// Throws away the open transaction and begins another; to put the file back as made, closes
// the work database first and opens it again, as the main window does.
void Reopen(Work& work, bool restore)
{
    auto& workspace = platform::dao::Workspace::Default();
    if (workspace.InTransaction())
        platform::resume([&] { workspace.Rollback(); });
    if (!restore && work.host.WorkDatabase()) {
        workspace.BeginTrans();
        return;
    }
    core::g.ItemRecordset.reset();
    work.host.CloseWork();
    if (restore)
        fuzzsupport::WriteScratch(QStringLiteral("Items.mdb"), work.pristine);
    fuzzsupport::Check(work.host.OpenWork(work.database), "the work database does not open");
    workspace.BeginTrans();
}

Work& Setup()
{
    static Work* work = [] {
        fuzzsupport::StartApplication();
        auto* w = new Work;
        w->database = fuzzsupport::ScratchDir().filePath(QStringLiteral("Items.mdb"));
        itemdb::Options options;
        options.languages << QStringLiteral("German") << QStringLiteral("French");
        itemdb::Content rows;
        rows.forms.push_back({QStringLiteral("Main"), {{QStringLiteral("English"), QStringLiteral("Main")},
                                                       {QStringLiteral("German"), QStringLiteral("Haupt")}}});
        rows.forms.push_back({QStringLiteral("Find"), {{QStringLiteral("English"), QStringLiteral("Find")}}});
        rows.items.push_back({QStringLiteral("Main"), QStringLiteral("Save"),
                              {{QStringLiteral("English"), QStringLiteral("Save")}, {QStringLiteral("German"), QStringLiteral("Sichern")}}});
        rows.items.push_back({QStringLiteral("Main"), QStringLiteral("Open"), {{QStringLiteral("English"), QStringLiteral("Open")}}});
        rows.infos.push_back({QStringLiteral("Save"), {{QStringLiteral("English"), QStringLiteral("Saving")},
                                                       {QStringLiteral("EnglishInfo"), QStringLiteral("Writes it all.")},
                                                       {QStringLiteral("German"), QStringLiteral("Sichern")}}});
        itemdb::Make(w->database, options, rows);
        QFile file(w->database);
        fuzzsupport::Check(file.open(QIODevice::ReadOnly), "the made database cannot be read");
        w->pristine = file.readAll();

        core::ResetGlobals();
        core::g.DefaultWorkspace = &platform::dao::Workspace::Default();
        core::g.Language = core::g.AlternativeLanguage = QStringLiteral("English");
        core::g.CrLf = QStringLiteral("\r\n");
        platform::textfile::SetCodePage(QStringLiteral("UTF-8"));
        Reopen(*w, true);
        return w;
    }();
    return *work;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Work& work = Setup();
    const QString file = fuzzsupport::WriteScratch(QStringLiteral("items.txt"), fuzzsupport::Bytes(data, size));
    // Adding and replacing in UTF-8, then filling only empty items in a single-byte code page.
    for (const int option : {3, 0}) {
        platform::textfile::SetCodePage(option == 3 ? QStringLiteral("UTF-8") : QStringLiteral("ISO-8859-1"));
        exchange::ExchangeChoice choice;
        choice.FilePath = file;
        choice.Option = option;
        exchange::Counts counts;
        Progress progress;
        work.host.unusual = false;
        const exchange::Outcome outcome = exchange::Import(counts, choice, progress, work.host);
        fuzzsupport::Check(counts.Items >= 0 && counts.Forms >= 0 && counts.Infos >= 0 && outcome.Unstored >= 0,
                           "a negative count");
        Reopen(work, work.host.unusual || outcome.Failed || outcome.Unstored > 0);
    }
    return 0;
}
