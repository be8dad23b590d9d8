#pragma once

// The program's side of the file formats without a window: a work database of the host's own
// (the file it names, opened into its own pointer, not the shared state's), a language added
// to it and a source database opened by core's window-free item-database rules, whose messages
// go to Tell like every other. The messages and questions themselves, the pointer and the main
// window are the derived host's: the format tests record them, the fuzz targets and the kill
// driver judge them.
//
//   struct Host : testsupport::WorkFileHost { void Tell(...) override; bool Ask(...) override; };
//   Host host;
//   host.OpenWork(path);                   // as the main window opens it
//   exchange::Import(counts, choice, progress, host);

#include "core/globals.h"
#include "core/itemdb.h"
#include "exchange/formats/exchange_host.h"

#include <QString>

namespace testsupport {

class WorkFileHost : public exchange::ExchangeHost {
public:
    WorkFileHost() = default;
    ~WorkFileHost() override { CloseWork(); }
    WorkFileHost(const WorkFileHost&) = delete;
    WorkFileHost& operator=(const WorkFileHost&) = delete;

    // Opens the item database `path` as the work database; false (told) when it cannot.
    bool OpenWork(const QString& path)
    {
        workFile_ = path;
        return core::OpenItemDatabase(path, work_, Teller());
    }
    // Closes the work database; what its transaction held is rolled back with it.
    void CloseWork()
    {
        const core::DatabasePtr closing = std::move(work_);
        work_.reset();
        if (closing)
            platform::resume([&] { closing->Close(); });
    }

    platform::dao::Database* WorkDatabase() override { return work_.get(); }
    bool AddLanguage(const QString& language) override
    {
        const bool added = core::AddLanguage(work_, workFile_, language, Teller());
        if (added)
            DataChanged();
        return added;
    }
    bool OpenItemDatabase(const QString& path, core::DatabasePtr& database) override
    {
        return core::OpenItemDatabase(path, database, Teller());
    }
    void ShowBusy(bool) override {}
    void DataChanged() override {}
    QString SourceLanguage() const override { return QString(); }
    void DeleteLanguage(const QString&) override {}

private:
    // A file that is no item database and a commit refused are failures; a missing file and
    // one in use are warnings, as the windows show them.
    core::ItemDbTell Teller()
    {
        return [this](core::ItemDbNotice notice, const QString& text) {
            const bool failure = notice == core::ItemDbNotice::NotValid || notice == core::ItemDbNotice::PendingNotSaved;
            Tell(text, failure ? exchange::Notice::Failure : exchange::Notice::Warning);
        };
    }

    QString workFile_;
    core::DatabasePtr work_;
};

} // namespace testsupport
