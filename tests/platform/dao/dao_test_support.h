#pragma once

// Shared by the engine tests: an item database per test and a workspace left clean after it.

#include "platform/dao/dao.h"
#include "support/itemdb_fixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <ostream>

namespace daotest {

using platform::dao::Database;
using platform::dao::Recordset;
using platform::dao::Workspace;

inline Workspace& ws()
{
    return Workspace::Default();
}

// Ends a transaction a failing test left open, so the next test in this process starts clean.
class DaoTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (ws().InTransaction())
            platform::resume([] { ws().Rollback(); });
        ws().SetBusyTimeout(5000);
    }
};

// The texts of one column over a whole walk, Null shown as "<null>".
inline QStringList Walk(Recordset& rs, const QString& column)
{
    QStringList texts;
    while (!rs.Eof()) {
        const QVariant v = rs.Value(column);
        texts << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rs.MoveNext();
    }
    return texts;
}

inline QStringList WalkQuery(Database& db, const QString& sql, const QString& column)
{
    auto rs = db.OpenRecordset(sql);
    return Walk(*rs, column);
}

// Sets the English text of the one row of `reference` through the engine.
inline void SetEnglish(Database& db, const QString& reference, const QString& text)
{
    auto rs = db.OpenRecordset("select English from ItemTable where Reference = \"" + reference + "\"");
    rs->Edit();
    rs->SetValue("English", text);
    rs->Update();
    rs->Close();
}

// Expects `f` to throw platform::Error with that number; returns its message.
template <class F>
QString ExpectError(F&& f, int number)
{
    try {
        f();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.Number(), number) << e.Description().toStdString();
        return e.Description();
    }
    ADD_FAILURE() << "no platform::Error thrown";
    return QString();
}

} // namespace daotest

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
