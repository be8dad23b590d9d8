#pragma once

// The import/export dialog on a work database (English, German, French) opened with its
// transaction begun, as the main window leaves it; a scripted prompter; a folder for files;
// a fake main window that names the source language.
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
#include "support/program_fixture.h"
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

class OptionsTest : public testsupport::WorkDbFixture {
protected:
    void SetUp() override
    {
        WorkDbFixture::SetUp();
        exchange::TranslateOptions::ResetFields();
    }

    void TearDown() override
    {
        dialog.reset();
        WorkDbFixture::TearDown();
        exchange::TranslateOptions::ResetFields();
    }

    // A new dialog in a mode, prepared by LoadForm and shown modeless, so that it is driven.
    exchange::TranslateOptions& Open(const QString& mode)
    {
        dialog = std::make_unique<exchange::TranslateOptions>();
        dialog->Tag = mode;
        dialog->LoadForm();
        dialog->Show();
        return *dialog;
    }

    std::unique_ptr<exchange::TranslateOptions> dialog;
};

} // namespace optionstest
