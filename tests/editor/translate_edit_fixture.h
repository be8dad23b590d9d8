#pragma once

// A main window on a fixture item database for the editing and saving tests: opened as the
// start-up opens it, shown and active, so that real key events and clicks reach its controls;
// with a scripted prompter, a temporary settings folder and a recorded end of the process
// (closing the window ends the program).

#include "core/globals.h"
#include "core/itemdb.h"
#include "editor/translate.h"
#include "platform/dao/dao.h"
#include "window_choice.h"
#include "support/fake_app.h"
#include "support/gui_driver.h"
#include "support/itemdb_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_settings.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace edittest {

namespace gui = platform::gui;

using Choice = editortest::Choice;

class EditorTest : public ::testing::Test {
protected:
    testsupport::ItemDb& MakeDb(const QStringList& languages = {QStringLiteral("English"), QStringLiteral("German"),
                                                               QStringLiteral("French")})
    {
        db.emplace(languages);
        return *db;
    }
    testsupport::ItemDb& MakeDb(const itemdb::Options& options)
    {
        db.emplace(options);
        return *db;
    }
    // The program's own database, where GetText registers the texts it does not hold.
    testsupport::ItemDb& MakeProgramDb()
    {
        programDb.emplace(QStringList{QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French")},
                          QStringLiteral("TranslateItems.mdb"));
        return *programDb;
    }

    // The shared state as the settings leave it, then LoadForm; shown and made active.
    void OpenWindow(const Choice& choice = {})
    {
        editortest::ApplyChoice(choice, *db);
        auto& ws = platform::dao::Workspace::Default();
        ws.SetBusyTimeout(busyTimeout);
        if (programDb)
            core::g.ProgramItemDb = ws.OpenDatabase(programDb->Path());
        w = std::make_unique<editor::Translate>();
        w->LoadForm();
        w->Show();
        w->Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->Window()));
    }

    void TearDown() override
    {
        auto& ws = platform::dao::Workspace::Default();
        if (ws.InTransaction())
            ws.Rollback();
        if (w && w->IsLoaded())
            w->Hide();
        w.reset();
        core::ResetGlobals();
        core::ResetRememberedFormKey();
        ws.SetBusyTimeout(5000);
    }

    // --- the user's side ---------------------------------------------------------------------
    // Clicks a row of the destination list, then into the edit box (which selects its text).
    void Select(int row)
    {
        testsupport::ClickListRow(*w->lstDestination, row);
        testsupport::Click(*w->txtTranslate);
        w->txtTranslate->SetFocus();
    }
    // Replaces the edit box's text by typing (the box selects all when it gains the focus).
    void Type(const QString& text)
    {
        w->txtTranslate->SetSelStart(0);
        w->txtTranslate->SetSelLength(static_cast<int>(w->txtTranslate->Text().size()));
        if (text.isEmpty())
            testsupport::PressKey(*w->txtTranslate, Qt::Key_Delete);
        else
            testsupport::TypeText(*w->txtTranslate, text);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        testsupport::PressKey(*w->txtTranslate, key, modifiers);
    }
    void Choose(gui::MenuItem& item) { testsupport::ChooseMenu(item); }
    // Commits `text` into the row of `reference` with Enter.
    void Edit(const QString& reference, const QString& text)
    {
        const int row = RowOf(reference);
        ASSERT_GE(row, 0) << reference.toStdString();
        Select(row);
        Type(text);
        Key(Qt::Key_Return);
    }

    // --- reading back --------------------------------------------------------------------------
    QStringList Column(const gui::ListBox& list) const
    {
        QStringList entries;
        for (int r = 0; r < list.ListCount(); ++r)
            entries << list.List(r);
        return entries;
    }
    static QStringList Items(const core::Collection& list)
    {
        QStringList items;
        for (int i = 1; i <= list.Count(); ++i)
            items << list.Item(i);
        return items;
    }
    QString Marks(int row) const { return w->DeleteMarks.Item(row + 1) + w->ChangeMarks.Item(row + 1); }
    int RowOf(const QString& reference) const
    {
        for (int i = 1; i <= w->References.Count(); ++i)
            if (w->References.Item(i) == reference)
                return i - 1;
        return -1;
    }
    // A value as the open transaction sees it (invalid when no record).
    QVariant InTransaction(const QString& sql, const QString& column) const
    {
        auto rs = core::g.WorkItemDb->OpenRecordset(sql);
        QVariant value;
        if (!rs->Bof()) {
            rs->MoveFirst();
            value = rs->Value(column);
            if (value.isNull())
                value = QVariant(QStringLiteral("<null>"));
        }
        rs->Close();
        return value;
    }

    int busyTimeout = 5000;
    testsupport::TempSettings settings;
    testsupport::FakeProcessEnd processEnd;
    std::optional<testsupport::ItemDb> db;
    std::optional<testsupport::ItemDb> programDb;
    testsupport::ScriptedPrompter prompter; // an unexpected message box fails the test
    std::unique_ptr<editor::Translate> w;
};

} // namespace edittest
