#pragma once

// The base of the file-format tests, without a window and without a prompter: the program's
// surroundings (ProgramStateFixture), UTF-8 text files, and a recording host whose own work
// database is `work`, opened as the main window opens it, with its transaction begun.

#include "exchange_formats/recording_host.h"
#include "platform/dao/dao.h"
#include "platform/sys/textfile.h"
#include "support/program_state.h"

#include <gtest/gtest.h>

namespace formatstest {

class WorkFixture : public testsupport::ProgramStateFixture, protected testsupport::WorkReadback {
protected:
    using ProgramStateFixture::ProgramStateFixture;

    void SetUp() override
    {
        ProgramStateFixture::SetUp();
        platform::textfile::SetCodePage(QStringLiteral("UTF-8"));
    }
    void TearDown() override
    {
        ProgramStateFixture::TearDown(); // rolls the open transaction back
        exchangeHost.CloseWork();
        platform::textfile::SetCodePage(QString());
    }

    // Opens `work` as the host's work database and begins the transaction, as the main window
    // does.
    void OpenWork()
    {
        ASSERT_TRUE(exchangeHost.OpenWork(work.Path())) << work.Path().toStdString();
        platform::dao::Workspace::Default().BeginTrans();
    }
    // The host's work database, as the open transaction sees it.
    platform::dao::Database& Work() { return *exchangeHost.WorkDatabase(); }
    QString Seen(const QString& source, const QString& column) { return WorkReadback::Seen(Work(), source, column); }
    int SeenCount(const QString& table) { return WorkReadback::SeenCount(Work(), table); }

    RecordingHost exchangeHost;
};

} // namespace formatstest
