#pragma once

// Reading a window back as a test checks it: the entries of its lists and selectors, the main
// window's row model and status bar, and the work database as the window's open transaction
// sees it (plain SQLite on the file sees only what is committed; see itemdb_fixture.h).

#include "core/collection.h"
#include "core/globals.h"
#include "core/itemdb.h"
#include "editor/translate.h"
#include "platform/error.h"
#include "platform/gui/gui.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace testsupport {

inline QStringList Column(const platform::gui::ListBox& list)
{
    QStringList entries;
    for (int r = 0; r < list.ListCount(); ++r)
        entries << list.List(r);
    return entries;
}

inline QStringList Entries(const platform::gui::ComboBox& combo)
{
    QStringList entries;
    for (int i = 0; i < combo.ListCount(); ++i)
        entries << combo.List(i);
    return entries;
}

inline QStringList Items(const core::Collection& list)
{
    QStringList items;
    for (int i = 1; i <= list.Count(); ++i)
        items << list.Item(i);
    return items;
}

// --- the main window ------------------------------------------------------------------------

// One list row with its row-model items.
struct Row {
    QString source, destination, alternative, reference, form, deleteMark, changeMark;
};

inline std::vector<Row> Rows(const editor::Translate& w)
{
    std::vector<Row> rows;
    EXPECT_EQ(w.lstSource->ListCount(), w.lstDestination->ListCount());
    for (int r = 0; r < w.lstDestination->ListCount(); ++r) {
        Row row;
        row.source = w.lstSource->List(r);
        row.destination = w.lstDestination->List(r);
        platform::resume([&] { row.alternative = w.AltTexts.Item(r + 1); });
        platform::resume([&] { row.reference = w.References.Item(r + 1); });
        platform::resume([&] { row.form = w.RowForms.Item(r + 1); });
        platform::resume([&] { row.deleteMark = w.DeleteMarks.Item(r + 1); });
        platform::resume([&] { row.changeMark = w.ChangeMarks.Item(r + 1); });
        rows.push_back(row);
    }
    return rows;
}

// The row lists have one item per list row (RowForms: for screen texts only).
inline void ExpectInStep(const editor::Translate& w, bool screenTexts)
{
    const int n = w.lstDestination->ListCount();
    EXPECT_EQ(w.lstSource->ListCount(), n);
    EXPECT_EQ(w.References.Count(), n);
    EXPECT_EQ(w.AltTexts.Count(), n);
    EXPECT_EQ(w.DeleteMarks.Count(), n);
    EXPECT_EQ(w.ChangeMarks.Count(), n);
    EXPECT_EQ(w.RowForms.Count(), screenTexts ? n : 0);
}

// The delete mark and the change mark of a list row.
inline QString Marks(const editor::Translate& w, int row)
{
    return w.DeleteMarks.Item(row + 1) + w.ChangeMarks.Item(row + 1);
}

// The list row of a reference, -1 when none.
inline int RowOf(const editor::Translate& w, const QString& reference)
{
    for (int i = 1; i <= w.References.Count(); ++i)
        if (w.References.Item(i) == reference)
            return i - 1;
    return -1;
}

inline QString Panel(const editor::Translate& w, const char* key) { return w.barStatus->PanelText(key); }

// --- the work database through the window's connection --------------------------------------

// The first record's value of a column: invalid when no record, "<null>" for Null.
inline QVariant InTransaction(const QString& sql, const QString& column)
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

// The first record's value of a column as text: "<no record>" when none, "" for Null.
inline QString ValueInTransaction(const QString& sql, const QString& column)
{
    auto rs = core::g.WorkItemDb->OpenRecordset(sql);
    const QString value = rs->Bof() ? QStringLiteral("<no record>") : core::NullToEmpty(rs->Value(column));
    rs->Close();
    return value;
}

inline int CountInTransaction(const QString& sql)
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

} // namespace testsupport
