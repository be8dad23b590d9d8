#pragma once

// A main window on a fixture item database, opened the way the start-up opens it (LoadForm
// with the languages, text kind and order that the settings would give), and the row model
// read back row by row.

#include "core/globals.h"
#include "core/itemdb.h"
#include "editor/translate.h"
#include "support/itemdb_fixture.h"
#include "support/scripted_prompter.h"
#include "window_choice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace liststest {

using Choice = editortest::Choice;

// One list row with its row-model items.
struct Row {
    QString source, destination, alternative, reference, form, deleteMark, changeMark;
};

class WindowTest : public ::testing::Test {
protected:
    testsupport::ItemDb& MakeDb(const QStringList& languages = {QStringLiteral("English"), QStringLiteral("German"),
                                                               QStringLiteral("French")})
    {
        db.emplace(languages);
        return *db;
    }

    // The shared state as the settings leave it, then the window's LoadForm; shown, so that
    // real mouse clicks reach the lists.
    void OpenWindow(const Choice& choice = {})
    {
        editortest::ApplyChoice(choice, *db);
        w = std::make_unique<editor::Translate>();
        w->LoadForm();
        w->Show();
    }

    void TearDown() override
    {
        auto& ws = platform::dao::Workspace::Default();
        if (ws.InTransaction())
            ws.Rollback();
        if (w)
            w->Hide();
        w.reset();
        core::ResetGlobals();
        core::ResetRememberedFormKey();
    }

    std::vector<Row> Rows() const
    {
        std::vector<Row> rows;
        EXPECT_EQ(w->lstSource->ListCount(), w->lstDestination->ListCount());
        for (int r = 0; r < w->lstDestination->ListCount(); ++r) {
            Row row;
            row.source = w->lstSource->List(r);
            row.destination = w->lstDestination->List(r);
            platform::resume([&] { row.alternative = w->AltTexts.Item(r + 1); });
            platform::resume([&] { row.reference = w->References.Item(r + 1); });
            platform::resume([&] { row.form = w->RowForms.Item(r + 1); });
            platform::resume([&] { row.deleteMark = w->DeleteMarks.Item(r + 1); });
            platform::resume([&] { row.changeMark = w->ChangeMarks.Item(r + 1); });
            rows.push_back(row);
        }
        return rows;
    }

    // The row lists have one item per list row (RowForms: for screen texts only).
    void ExpectInStep(bool screenTexts) const
    {
        const int n = w->lstDestination->ListCount();
        EXPECT_EQ(w->lstSource->ListCount(), n);
        EXPECT_EQ(w->References.Count(), n);
        EXPECT_EQ(w->AltTexts.Count(), n);
        EXPECT_EQ(w->DeleteMarks.Count(), n);
        EXPECT_EQ(w->ChangeMarks.Count(), n);
        EXPECT_EQ(w->RowForms.Count(), screenTexts ? n : 0);
    }

    QStringList Column(const platform::gui::ListBox& list) const
    {
        QStringList entries;
        for (int r = 0; r < list.ListCount(); ++r)
            entries << list.List(r);
        return entries;
    }

    QStringList Entries(const platform::gui::ComboBox& combo) const
    {
        QStringList entries;
        for (int i = 0; i < combo.ListCount(); ++i)
            entries << combo.List(i);
        return entries;
    }

    QStringList Items(const core::Collection& list) const
    {
        QStringList items;
        for (int i = 1; i <= list.Count(); ++i)
            items << list.Item(i);
        return items;
    }

    QString Panel(const char* key) const { return w->barStatus->PanelText(key); }

    // Rows of the work database as the open transaction sees them.
    int CountInTransaction(const QString& sql) const
    {
        auto rs = core::g.WorkItemDb->OpenRecordset(sql);
        int n = 0;
        while (!rs->Eof()) {
            ++n;
            rs->MoveNext();
        }
        rs->Close();
        return n;
    }

    // The first record's value of a column, as the open transaction sees it.
    QString ValueInTransaction(const QString& sql, const QString& column) const
    {
        auto rs = core::g.WorkItemDb->OpenRecordset(sql);
        const QString value = rs->Bof() ? QStringLiteral("<no record>") : core::NullToEmpty(rs->Value(column));
        rs->Close();
        return value;
    }

    std::optional<testsupport::ItemDb> db;
    testsupport::ScriptedPrompter prompter; // any unexpected message box fails the test
    std::unique_ptr<editor::Translate> w;
};

} // namespace liststest
