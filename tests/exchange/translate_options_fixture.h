#pragma once

// The import/export dialog on a work database (English, German, French) opened with its
// transaction begun, as the main window leaves it; a scripted prompter; a folder for files;
// a main window stand-in that names the source language.
//
//   class MyTest : public optionstest::OptionsTest {};
//   TEST_F(MyTest, Something) {
//       core::g.ItemAsciiFile = File("items.txt");
//       auto& dialog = Open("EXPORT");           // Tag, LoadForm, shown modeless
//       testsupport::Click(dialog.Command(3));
//   }

#include "core/globals.h"
#include "core/itemdb.h"
#include "core/main_window_host.h"
#include "exchange/translate_options.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "platform/sys/textfile.h"
#include "support/gui_driver.h"
#include "support/itemdb_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace optionstest {

class FakeHost : public core::MainWindowHost {
public:
    QString SourceLanguage() const override { return QStringLiteral("English"); }
    void DeleteLanguage(const QString& language) override { deleted << language; }
    QStringList deleted;
};

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::ResetGlobals();
        core::ResetRememberedFormKey();
        exchange::TranslateOptions::ResetFields();
        platform::textfile::SetCodePage(QStringLiteral("UTF-8"));
        auto& g = core::g;
        g.DefaultWorkspace = &platform::dao::Workspace::Default();
        g.Language = g.AlternativeLanguage = QStringLiteral("English");
        g.CrLf = QStringLiteral("\r\n");
        core::setMainWindowHost(&host);
    }

    void TearDown() override
    {
        dialog.reset();
        auto& workspace = platform::dao::Workspace::Default();
        if (workspace.InTransaction())
            platform::resume([&] { workspace.Rollback(); });
        core::g.ItemRecordset.reset();
        if (core::g.WorkItemDb)
            platform::resume([&] { core::g.WorkItemDb->Close(); });
        core::setMainWindowHost(nullptr);
        core::ResetGlobals();
        core::ResetRememberedFormKey();
        exchange::TranslateOptions::ResetFields();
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

    // A file record in the test's folder.
    core::FileSpec File(const QString& name) const { return {files.Path(), name}; }
    QString FilePath(const QString& name) const { return files.FilePath(name); }

    // A new dialog in a mode, prepared by LoadForm and shown modeless, so that it is driven.
    exchange::TranslateOptions& Open(const QString& mode)
    {
        dialog = std::make_unique<exchange::TranslateOptions>();
        dialog->Tag = mode;
        dialog->LoadForm();
        dialog->Show();
        return *dialog;
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The first value of a query on the work database as the open transaction sees it.
    static QString Seen(const QString& source, const QString& column)
    {
        auto rs = core::g.WorkItemDb->OpenRecordset(source);
        if (rs->Bof())
            return QStringLiteral("<no row>");
        rs->MoveFirst();
        const QVariant value = rs->Value(column);
        return value.isNull() ? QStringLiteral("<null>") : value.toString();
    }

    testsupport::ItemDb work{{QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French")}};
    testsupport::TempDir files;
    testsupport::ScriptedPrompter prompter; // any unexpected question fails the test
    FakeHost host;
    std::unique_ptr<exchange::TranslateOptions> dialog;
};

} // namespace optionstest
