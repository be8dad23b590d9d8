#pragma once

// The main window on a small work database for the language, search and find dialog tests:
// English source, German destination, French alternative; shown and active, so that real
// keys and clicks reach it. Helpers read the lists and what the open transaction holds.

#include "core/globals.h"
#include "core/itemdb.h"
#include "editor/translate.h"
#include "platform/dao/dao.h"
#include "support/editor_fixture.h"
#include "support/gui_driver.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace languagetest {

namespace gui = platform::gui;

constexpr gui::OleColor LightYellow = 0x00C0FFFFu;

class WindowTest : public testsupport::EditorFixture {
protected:
    // kind: 0 screen texts, 1 info texts, 2 form names.
    editor::Translate& Open(std::int16_t kind = 0, bool sortBySource = true)
    {
        auto& g = core::g;
        g.ActualSourceLanguage = QStringLiteral("English");
        g.ActualDestinationLanguage = QStringLiteral("German");
        g.AlternativeLanguage = QStringLiteral("French");
        g.LastText = kind;
        g.SortBySource = sortBySource;
        editor::Translate& w = OpenWindow();
        w.Window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.Window()));
        return w;
    }

    static QStringList Column(const gui::ListBox& list)
    {
        QStringList entries;
        for (int r = 0; r < list.ListCount(); ++r)
            entries << list.List(r);
        return entries;
    }
    static QStringList Entries(const gui::ComboBox& box)
    {
        QStringList entries;
        for (int r = 0; r < box.ListCount(); ++r)
            entries << box.List(r);
        return entries;
    }

    // A value as the open transaction sees it (invalid when no row).
    static QVariant InTransaction(const QString& sql, const QString& column)
    {
        auto rs = core::g.WorkItemDb->OpenRecordset(sql);
        QVariant value;
        if (!rs->Bof()) {
            rs->MoveFirst();
            value = rs->Value(column);
        }
        rs->Close();
        return value;
    }
    static bool TransactionOpen() { return platform::dao::Workspace::Default().InTransaction(); }

    // Selects a row of the destination list, types a new text into the edit box and commits it
    // with Enter, as a user does.
    void Edit(int row, const QString& text)
    {
        testsupport::ClickListRow(*window->lstDestination, row);
        testsupport::Click(*window->txtTranslate);
        window->txtTranslate->SetFocus();
        window->txtTranslate->SetSelStart(0);
        window->txtTranslate->SetSelLength(static_cast<int>(window->txtTranslate->Text().size()));
        testsupport::TypeText(*window->txtTranslate, text);
        testsupport::PressKey(*window->txtTranslate, Qt::Key_Return);
    }

    QStringList Languages() const
    {
        QStringList names;
        for (const auto& row : work.Rows(QStringLiteral("select Languages from LanguageTable order by Languages")))
            names << row.at(0).toString();
        return names;
    }
};

} // namespace languagetest
