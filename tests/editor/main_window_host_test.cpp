// What the import and export code reaches of the main window without linking the editor: the
// window as core's MainWindowHost while it exists, and the opener of the import/export dialog.

#include "core/main_window_host.h"
#include "editor/exchange_dialog.h"
#include "support/editor_fixture.h"

#include <QStringList>

namespace {

// The fixture's window member owns what OpenWindow returns, so resetting it destroys the window;
// the tests use this to watch the host registration end.
class MainWindowHost : public testsupport::EditorFixture {};

TEST_F(MainWindowHost, TheWindowIsTheHostWhileItExists)
{
    // No host is registered before the first window opens.
    EXPECT_EQ(core::mainWindowHost(), nullptr);
    editor::Translate& w = OpenWindow();
    ASSERT_EQ(core::mainWindowHost(), static_cast<core::MainWindowHost*>(&w));
    EXPECT_EQ(core::mainWindowHost()->SourceLanguage(), "English");

    // Finds the position of "German" in the source-language combo, or -1 when it is not listed,
    // which the assertion below stops on.
    const int german = [&] {
        for (int i = 0; i < w.cmbLanguage[0]->ListCount(); ++i)
            if (w.cmbLanguage[0]->List(i) == "German")
                return i;
        return -1;
    }();
    ASSERT_GE(german, 0);
    // Only the combo's index changes, and SourceLanguage follows it, so the host reads the current
    // selection rather than a value copied when the window opened.
    w.cmbLanguage[0]->SetListIndex(german);
    EXPECT_EQ(core::mainWindowHost()->SourceLanguage(), "German");

    window.reset();
    EXPECT_EQ(core::mainWindowHost(), nullptr);
}

TEST_F(MainWindowHost, AHostRegisteredByOthersIsLeftAlone)
{
    struct Other : core::MainWindowHost {
        QString SourceLanguage() const override { return QStringLiteral("Other"); }
        void DeleteLanguage(const QString&) override {}
    } other;
    OpenWindow();
    // This replaces the window's registration while the window still exists, so the reset below
    // shows that destroying the window clears the host only when the host is that window.
    core::setMainWindowHost(&other);
    window.reset();
    EXPECT_EQ(core::mainWindowHost(), &other);
    // The host is a local object, so it is unregistered before it goes out of scope.
    core::setMainWindowHost(nullptr);
}

TEST(ExchangeDialogOpener, OpensByModeThroughWhatTheStartSet)
{
    editor::OpenExchangeDialog(QStringLiteral("EXPORT")); // none set: nothing happens

    QStringList opened;
    // SetExchangeDialogOpener returns the opener it replaces; none was set, so the result is
    // false.
    const auto before = editor::SetExchangeDialogOpener([&](const QString& mode) { opened << mode; });
    EXPECT_FALSE(before);
    for (const char* mode : {"EXPORT", "IMPORT", "DBIMPORT"})
        editor::OpenExchangeDialog(QString::fromLatin1(mode));
    EXPECT_EQ(opened, (QStringList{"EXPORT", "IMPORT", "DBIMPORT"}));

    // Clearing returns the lambda set above, so the result is true; the IMPORT opened afterwards
    // reaches no opener, and the count stays at 3.
    EXPECT_TRUE(editor::SetExchangeDialogOpener(nullptr));
    editor::OpenExchangeDialog(QStringLiteral("IMPORT"));
    EXPECT_EQ(opened.size(), 3);
}

} // namespace
