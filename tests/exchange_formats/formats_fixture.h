#pragma once

// The shared fixture of the file-format tests: a work database (English, German, French)
// opened as the program opens it, with its transaction begun; a scripted prompter; a folder
// for the files; a main window stand-in that names the source language and records the
// languages it was asked to delete; and a progress display that records what it was shown.
//
//   class MyTest : public formatstest::FormatsTest {};
//   TEST_F(MyTest, Something) {
//       work.AddItem("Main", "Save", {{"English", "Save"}, {"German", "Speichern"}});
//       OpenWork();                               // after the rows are in
//       auto choice = Choice("items.txt", "German");
//       exchange::Export("German", choice, progress);
//       EXPECT_EQ(Lines(choice.FilePath)[31], "LANGUAGE= German");
//   }

#include "exchange/formats/formats.h"

#include "core/globals.h"
#include "core/itemdb.h"
#include "core/main_window_host.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "platform/gui/gui.h"
#include "platform/sys/textfile.h"
#include "support/itemdb_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace formatstest {

// What the main window offers the formats.
class FakeHost : public core::MainWindowHost {
public:
    QString source = QStringLiteral("English");
    QStringList deleted;
    QString SourceLanguage() const override { return source; }
    void DeleteLanguage(const QString& language) override { deleted << language; }
};

// Records what a format shows on the two bars.
class RecordingProgress : public exchange::Progress {
public:
    void ShowProgress(int index) override
    {
        shown << index;
        for (int bar = 0; bar < 2; ++bar) {
            if (index < 0 || index == bar)
                value[bar] = 0;
        }
    }
    void HideProgress() override { ++hidden; }
    void SetMax(int bar, std::int64_t m) override { max[bar] = m; }
    void SetValue(int bar, std::int64_t v) override
    {
        value[bar] = v;
        ++values[bar];
        aboveMax = aboveMax || v > max[bar];
    }
    void SetLabel(int bar, const QString& caption) override
    {
        label[bar] = caption;
        labels[bar] << caption;
    }
    void DoEvents() override
    {
        ++doEvents;
        if (abandonAt > 0 && doEvents >= abandonAt)
            abandoned = true;
    }
    bool Abandoned() const override { return abandoned; }

    QList<int> shown;
    int hidden = 0;
    std::int64_t max[2] = {-1, -1};
    std::int64_t value[2] = {-1, -1};
    int values[2] = {0, 0};
    bool aboveMax = false;
    QString label[2];
    QStringList labels[2];
    int doEvents = 0;
    int abandonAt = 0; // the window goes away at this pass of the message loop (0: never)
    bool abandoned = false;
};

class FormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::ResetGlobals();
        core::ResetRememberedFormKey();
        platform::textfile::SetCodePage(QStringLiteral("UTF-8"));
        core::g.DefaultWorkspace = &platform::dao::Workspace::Default();
        core::g.Language = core::g.AlternativeLanguage = QStringLiteral("English");
        core::g.CrLf = QStringLiteral("\r\n");
        core::setMainWindowHost(&host);
    }

    void TearDown() override
    {
        auto& workspace = platform::dao::Workspace::Default();
        if (workspace.InTransaction())
            platform::resume([&] { workspace.Rollback(); });
        core::g.ItemRecordset.reset();
        if (core::g.WorkItemDb)
            platform::resume([&] { core::g.WorkItemDb->Close(); });
        core::setMainWindowHost(nullptr);
        core::ResetGlobals();
        core::ResetRememberedFormKey();
        platform::textfile::SetCodePage(QString());
    }

    // Opens `work` as the work database and begins the transaction, as the main window does.
    void OpenWork()
    {
        core::g.WorkItemFile = {work.Folder(), QStringLiteral("Items.mdb")};
        core::g.WorkItemFileName = work.Path();
        ASSERT_TRUE(core::OpenItemDatabase(work.Path(), core::g.WorkItemDb));
        platform::dao::Workspace::Default().BeginTrans();
    }

    // A choice of a file in the test's folder: all kinds ticked, the given option.
    exchange::ExchangeChoice Choice(const QString& fileName, const QString& language, int option = 2) const
    {
        exchange::ExchangeChoice choice;
        choice.FilePath = files.FilePath(fileName);
        choice.Language = language;
        choice.Option = option;
        return choice;
    }

    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The lines of a file written with CR LF (the last line end gives no line).
    static QStringList Lines(const QString& path)
    {
        QStringList lines = QString::fromUtf8(Bytes(path)).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The first value of a query on the work database as the open transaction sees it;
    // "<no row>" when there is none, "<null>" for Null.
    static QString Seen(const QString& source, const QString& column)
    {
        auto rs = core::g.WorkItemDb->OpenRecordset(source);
        if (rs->Bof())
            return QStringLiteral("<no row>");
        rs->MoveFirst();
        const QVariant value = rs->Value(column);
        return value.isNull() ? QStringLiteral("<null>") : value.toString();
    }

    static int SeenCount(const QString& table)
    {
        auto rs = core::g.WorkItemDb->OpenRecordset(table);
        if (rs->Bof())
            return 0;
        rs->MoveLast();
        return rs->RecordCount();
    }

    testsupport::ItemDb work{{QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French")}};
    testsupport::TempDir files;
    testsupport::ScriptedPrompter prompter; // any unexpected question fails the test
    FakeHost host;
    RecordingProgress progress;
};

} // namespace formatstest
