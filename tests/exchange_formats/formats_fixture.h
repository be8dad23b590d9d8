#pragma once

// The shared fixture of the file-format tests, without a window: a work database (English,
// German, French) opened as the program opens it, with its transaction begun, as the host's
// own; a host that records what the formats tell and ask (and answers the questions queued),
// names the source language and records the languages it was asked to delete; a folder for
// the files; and a progress display that records what it was shown.
//
//   class MyTest : public formatstest::FormatsTest {};
//   TEST_F(MyTest, Something) {
//       work.AddItem("Main", "Save", {{"English", "Save"}, {"German", "Speichern"}});
//       OpenWork();                               // after the rows are in
//       auto choice = Choice("items.txt", "German");
//       exchange::Export("German", choice, progress, exchangeHost);
//       EXPECT_EQ(Lines(choice.FilePath)[31], "LANGUAGE= German");
//   }

#include "exchange/formats/formats.h"

#include "core/globals.h"
#include "core/itemdb.h"
#include "exchange_formats/recording_host.h"
#include "exchange_formats/work_fixture.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "platform/sys/textfile.h"
#include "support/itemdb_fixture.h"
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

class FormatsTest : public WorkFixture {
protected:
    // A choice of a file in the test's folder: all kinds ticked, the given option.
    exchange::ExchangeChoice Choice(const QString& fileName, const QString& language, int option = 2) const
    {
        exchange::ExchangeChoice choice;
        choice.FilePath = files.FilePath(fileName);
        choice.Language = language;
        choice.Option = option;
        return choice;
    }

    RecordingProgress progress;
};

} // namespace formatstest
