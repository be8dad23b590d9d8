#pragma once

// The shared fixture of the core's tests: a fresh shared state, no remembered form key, a
// settings store of the test's own, and no transaction or form left over from a test before.

#include "core/globals.h"
#include "core/itemdb.h"
#include "core/startup.h"
#include "platform/dao/dao.h"
#include "platform/error.h"
#include "platform/gui/gui.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace coretest {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::ResetGlobals();
        core::ResetRememberedFormKey();
        core::g.DefaultWorkspace = &platform::dao::Workspace::Default();
        core::g.Language = core::g.AlternativeLanguage = QStringLiteral("English");
    }

    void TearDown() override
    {
        for (platform::gui::Form* form : platform::gui::Form::Forms())
            platform::resume([&] { form->Unload(); });
        core::UnloadStartForm();
        auto& workspace = platform::dao::Workspace::Default();
        if (workspace.InTransaction())
            platform::resume([&] { workspace.Rollback(); });
        core::ResetGlobals();
        core::ResetRememberedFormKey();
    }

    // Opens a file through the engine, as the program's own database does.
    static core::DatabasePtr Open(const QString& path, bool readOnly = false)
    {
        return platform::dao::Workspace::Default().OpenDatabase(path, false, readOnly);
    }

    testsupport::TempSettings settings;
};

} // namespace coretest
