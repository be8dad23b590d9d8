#pragma once

// The database import on a pair of item databases: the work database (English, German,
// French) opened as the main window holds it, inside its transaction, and a source database
// (English, German, Spanish) in a folder of its own. The program's interface-text database
// answers every lookup with its English key. What the import tells the user, the progress and
// the results are recorded, the messages of opening the source database included.

#include "core/globals.h"
#include "core/itemdb.h"
#include "exchange/formats/dbimport.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "exchange_formats/recording_host.h"
#include "exchange_formats/work_fixture.h"
#include "support/itemdb_fixture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include <array>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace dbimporttest {

// Every call, and the state of the two bars and labels as the dialog would show them.
class RecordingProgress : public exchange::Progress {
public:
    struct Bar {
        std::int64_t max = 0;
        std::int64_t value = 0;
        QString label;
        bool visible = false;
        int labelChanges = 0;
    };
    std::array<Bar, 2> bars;
    QStringList calls; // "Show -1", "Show 0", "Hide"

    void ShowProgress(int index) override
    {
        calls << QStringLiteral("Show %1").arg(index);
        for (int b = 0; b < 2; ++b) {
            if (index < 0 || index == b) {
                bars[size_t(b)].value = 0;
                bars[size_t(b)].visible = true;
                bars[size_t(b)].label = QStringLiteral("Status:");
            }
        }
    }
    void HideProgress() override
    {
        calls << QStringLiteral("Hide");
        bars[0].visible = bars[1].visible = false;
    }
    void SetMax(int bar, std::int64_t max) override { bars[size_t(bar)].max = max; }
    void SetValue(int bar, std::int64_t value) override { bars[size_t(bar)].value = value; }
    void SetLabel(int bar, const QString& caption) override
    {
        bars[size_t(bar)].label = caption;
        ++bars[size_t(bar)].labelChanges;
    }
};

class RecordingResults : public exchange::ImportResults {
public:
    int shown = 0;
    std::array<int, 3> counts{-1, -1, -1};
    int enableCalls = 0;
    bool enabled = false;

    void ShowResults(int items, int forms, int infos) override
    {
        ++shown;
        counts = {items, forms, infos};
    }
    void EnableImport(bool value) override
    {
        ++enableCalls;
        enabled = value;
    }
};

class DbImportTest : public formatstest::WorkFixture {
protected:
    DbImportTest() : WorkFixture({QStringLiteral("English")}) {}

    void SetUp() override
    {
        WorkFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenProgramDatabase());
        OpenWork();
    }

    // All three kinds ticked, the option given, German from the source database.
    exchange::ExchangeChoice Choice(int option, const QString& language = QStringLiteral("German")) const
    {
        exchange::ExchangeChoice choice;
        choice.Kinds = {true, true, true};
        choice.Option = option;
        choice.Language = language;
        choice.FilePath = source.Path();
        return choice;
    }

    void Preview(const exchange::ExchangeChoice& choice)
    {
        exchange::ImportDb(false, items, forms, infos, choice, progress, results, exchangeHost);
    }
    void WriteStep(const exchange::ExchangeChoice& choice)
    {
        exchange::ImportDb(true, items, forms, infos, choice, progress, results, exchangeHost);
    }

    // Field `field` of every row of a table.
    static QStringList Column(const exchange::ImportTable& table, int field)
    {
        QStringList values;
        for (int r = 1; r <= table.Rows(); ++r)
            values << table(field, r);
        return values;
    }

    static QByteArray Hash(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    // Commits the open transaction, so that plain SQLite sees the written rows.
    static void Commit() { platform::dao::Workspace::Default().CommitTrans(); }

    testsupport::ItemDb source{{QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("Spanish")},
                               QStringLiteral("Source.mdb")};
    exchange::ImportTable items{3}, forms{2}, infos{3};
    RecordingProgress progress;
    RecordingResults results;
};

} // namespace dbimporttest
