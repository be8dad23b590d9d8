// The real-dialog step of the test support: a step whose assertion fires must not leave the
// dialog waiting for an answer that never comes.

#include "platform/gui/gui.h"
#include "platform/gui/qt_prompter.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace platform::gui;

// Pairs a case name with a call that makes the prompter open one kind of real dialog; the name
// labels the case in output and in test names.
struct DialogCase {
    const char* name;
    std::function<void(QtPrompter&)> ask;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class DialogStepFailing : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogStepFailing, ClosesTheDialogAndFailsAtOnce)
{
    QtPrompter prompter;
    ::testing::TestPartResultArray failures;
    // Set only if the step's body runs past its assertion; a fatal ASSERT in the lambda returns
    // from it, so this stays false.
    bool reachedTheEndOfTheStep = false;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        testsupport::OnNextDialog([&](QWidget* dialog) {
            // The dialog passed in is not null, so this fails fatally on purpose.
            ASSERT_EQ(dialog, nullptr) << "the step's own check";
            reachedTheEndOfTheStep = true;
        });
        GetParam().ask(prompter); // returns instead of waiting for the test's timeout
    }
    EXPECT_FALSE(reachedTheEndOfTheStep);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Exactly two results: the step's own fatal check first, then the failure that reports the
    // dialog left open.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
    EXPECT_THAT(failures.GetTestPartResult(0).message(), ::testing::HasSubstr("the step's own check"));
    EXPECT_THAT(failures.GetTestPartResult(1).message(), ::testing::HasSubstr("left the dialog open"));
}

// Each case's name becomes the test's name through the generator lambda at the end.
INSTANTIATE_TEST_SUITE_P(
    Gui, DialogStepFailing,
    ::testing::Values(
        DialogCase{"OkOnly", [](QtPrompter& p) { p.MsgBox("Saved.", vbOKOnly, "ZAV ITEMS"); }},
        DialogCase{"YesNo", [](QtPrompter& p) { p.MsgBox("Delete?", vbYesNo | vbQuestion, "ZAV ITEMS"); }},
        DialogCase{"YesNoCancel", [](QtPrompter& p) { p.MsgBox("Save?", vbYesNoCancel, "ZAV ITEMS"); }},
        DialogCase{"InputBox", [](QtPrompter& p) { p.InputBox("Language?", "New language", "", -1, -1); }},
        DialogCase{"FileDialog", [](QtPrompter& p) {
                       FileDialogRequest request;
                       request.DialogTitle = "Open";
                       p.OpenFile(request);
                   }}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

TEST(DialogStep, AStepThatAnswersLeavesNoFailure)
{
    QtPrompter prompter;
    // Closing the dialog answers it, so MsgBox returns with no failure and no modal widget is
    // left.
    testsupport::OnNextDialog([](QWidget* dialog) { dialog->close(); });
    prompter.MsgBox("Saved.", vbOKOnly, "ZAV ITEMS");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
