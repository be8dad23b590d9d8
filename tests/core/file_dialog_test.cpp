/*
 * Checks that ShowFileDialog passes the caller's folder, name, title, flags, filter, filter index
 * and default extension to the dialog, then splits the chosen path into folder and name and writes
 * back the chosen filter index. A cancel returns false and leaves both untouched. ScriptedPrompter
 * answers in place of the dialog: AnswerFile or CancelFile scripts the reply before the call, and
 * Files() records each request for checking afterwards. A last test checks that CenterForm centres
 * a form on the screen without changing its size.
 */
#include "core_test.h"

#include "core/routines.h"
#include "support/scripted_prompter.h"

#include <vector>

namespace {

using namespace platform::gui;
using testsupport::ScriptedPrompter;

class FileDialogTest : public coretest::CoreTest {};

TEST_F(FileDialogTest, HandsTheFileSpecToTheDialogAndSplitsTheChoice)
{
    // Each case pairs the path the dialog returns with the folder and name expected: a file in the
    // root gives an empty folder, and blanks and quotes come through without any quoting.
    struct Case {
        QString chosen;
        QString path;
        QString title;
    };
    const std::vector<Case> cases = {
        {"/data/sub/items.mdb", "/data/sub", "items.mdb"},
        {"/items.mdb", "", "items.mdb"},
        {"/data/with blank/it's \"here\".txt", "/data/with blank", "it's \"here\".txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        core::FileSpec file{"/start/folder", "old.mdb"};
        std::int16_t filterIndex = 1;
        ScriptedPrompter prompter;
        // The dialog answers with filter index 2 while 1 is passed in, so a 2 afterwards shows the
        // index was taken from the dialog's reply.
        prompter.AnswerFile(c.chosen, 2);

        EXPECT_TRUE(core::ShowFileDialog(file, "Open database", 4096, "Item databases|*.mdb|All files|*.*",
                                         filterIndex, "mdb"));

        EXPECT_EQ(file.Path, c.path);
        EXPECT_EQ(file.Title, c.title);
        EXPECT_EQ(filterIndex, 2);
        ASSERT_EQ(prompter.Files().size(), 1u);
        const FileDialogRequest& request = prompter.Files()[0].Request;
        EXPECT_EQ(request.DialogTitle, "Open database");
        EXPECT_EQ(request.Flags, 4096);
        EXPECT_EQ(request.InitDir, "/start/folder");
        EXPECT_EQ(request.FileName, "old.mdb");
        EXPECT_EQ(request.Filter, "Item databases|*.mdb|All files|*.*");
        // The request holds the index as it was before the call; the 2 reaches filterIndex only
        // once the dialog has returned.
        EXPECT_EQ(request.FilterIndex, 1);
        EXPECT_EQ(request.DefaultExt, "mdb");
    }
}

TEST_F(FileDialogTest, CancelLeavesTheFileAndTheFilterIndex)
{
    core::FileSpec file{"/start/folder", "old.mdb"};
    std::int16_t filterIndex = 3;
    ScriptedPrompter prompter;
    prompter.CancelFile();
    // On cancel the result is false, and the spec and the index 3 keep their values.
    EXPECT_FALSE(core::ShowFileDialog(file, "Export", 0, "Text|*.txt", filterIndex, "txt"));
    EXPECT_EQ(file.Path, "/start/folder");
    EXPECT_EQ(file.Title, "old.mdb");
    EXPECT_EQ(filterIndex, 3);
}

TEST_F(FileDialogTest, CenterFormKeepsTheSizeAlsoWhenLargerThanTheScreen)
{
    // With factor 2.0 the form is twice the screen size, so centring gives negative offsets: on a
    // screen 1024 wide, a width of 2048 gives Left (1024 - 2048) / 2 = -512.
    for (double factor : {0.5, 2.0}) {
        SCOPED_TRACE(factor);
        Form form("Centred");
        form.Move(0, 0, std::round(Screen::Width() * factor), std::round(Screen::Height() * factor));
        const double width = form.Width();
        const double height = form.Height();
        core::CenterForm(form);
        EXPECT_EQ(form.Width(), width);
        EXPECT_EQ(form.Height(), height);
        EXPECT_DOUBLE_EQ(form.Left(), (Screen::Width() - width) / 2);
        EXPECT_DOUBLE_EQ(form.Top(), (Screen::Height() - height) / 2);
        if (factor > 1) {
            EXPECT_LT(form.Left(), 0);
            EXPECT_LT(form.Top(), 0);
        }
        // Each pass unloads its form before the object goes out of scope.
        form.Unload();
    }
}

} // namespace
