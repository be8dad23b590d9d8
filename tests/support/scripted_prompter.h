#pragma once

// A prompter for tests: it answers the program's questions (message boxes, input boxes, file
// dialogs, modal forms, help calls) in the order the test queued the answers, and records
// every question. A question that finds no answer of its kind at the front of the queue fails
// the test (ADD_FAILURE) and is answered as if the user had cancelled: the close answer of
// the message box, the empty text, no file, no help viewer.
//
//   testsupport::ScriptedPrompter prompter;              // installed until it goes out of scope
//   prompter.AnswerMsgBox(vbYes).AnswerFile("/tmp/x/items.mdb");
//   ... run the program ...
//   EXPECT_EQ(prompter.Messages()[0].Prompt, "Save changes?");

#include "platform/gui/gui.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace testsupport {

// Runs `step` on the dialog that the next modal exec shows (the real Qt dialogs). A step that
// returns with the dialog still open, as one does when an assertion inside it fires, fails
// the test and closes the dialog, so that the exec returns at once instead of waiting.
void OnNextDialog(std::function<void(QWidget*)> step);

class ScriptedPrompter : public platform::gui::Prompter {
public:
    ScriptedPrompter();  // installs itself as the current prompter
    ~ScriptedPrompter() override; // puts the previous one back; answers left over fail the test
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    // Answers, in the order the questions will come.
    ScriptedPrompter& AnswerMsgBox(int answer); // vbOK, vbCancel, vbYes, vbNo, ...
    ScriptedPrompter& AnswerInputBox(const QString& text); // "" is what Cancel answers
    // The file dialog chooses fullPath; filterIndex 0 keeps the request's filter index.
    ScriptedPrompter& AnswerFile(const QString& fullPath, int filterIndex = 0);
    ScriptedPrompter& CancelFile();
    // The next modal form is shown (modeless, so that the test can drive it) and handed to
    // `drive`; the modal showing ends when drive returns (the form is hidden if still shown).
    // Questions the form asks meanwhile take the answers queued after this step. A modal
    // form without a queued step is only recorded: ShowModal returns at once.
    ScriptedPrompter& OnModal(std::function<void(platform::gui::Form&)> drive);
    ScriptedPrompter& AnswerHelp(bool opened);
    // Answers left over at the end do not fail the test.
    void AllowUnusedAnswers() { allowUnused_ = true; }

    struct Message {
        QString Prompt;
        QString Title;
        int Style = 0;   // as passed: buttons | icon | default button
        int Buttons = 0; // vbOKOnly, vbOKCancel, vbYesNoCancel, vbYesNo, ...
        int Icon = 0;    // 0, vbCritical, vbQuestion, vbExclamation, vbInformation
        int Answer = 0;
    };
    struct Input {
        QString Prompt;
        QString Title;
        QString DefaultText;
        double X = -1, Y = -1;
        QString Answer;
    };
    struct File {
        platform::gui::FileDialogRequest Request; // as asked
        bool Chosen = false;
        QString FileName; // the answer
    };
    struct Modal {
        QString FormName;
        bool Driven = false;
    };

    const std::vector<Message>& Messages() const { return messages_; }
    const std::vector<Input>& Inputs() const { return inputs_; }
    const std::vector<File>& Files() const { return files_; }
    const std::vector<Modal>& Modals() const { return modals_; }
    const QStringList& HelpFiles() const { return helpFiles_; }
    // Every question in the order asked, as "MsgBox: <prompt>", "InputBox: <prompt>",
    // "OpenFile: <title>", "ShowModal: <form name>", "OpenHelp: <path>".
    const QStringList& Log() const { return log_; }
    size_t PendingAnswers() const { return steps_.size(); }

    int MsgBox(const QString& prompt, int buttons, const QString& title) override;
    QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, double x,
                     double y) override;
    bool OpenFile(platform::gui::FileDialogRequest& request) override;
    void ShowModal(platform::gui::Form& form) override;
    bool OpenHelp(const QString& path) override;

private:
    enum class Kind { MsgBox, InputBox, File, Modal, Help };
    struct Step {
        Kind kind;
        int number = 0; // answer, filter index
        bool yes = false;
        QString text;
        std::function<void(platform::gui::Form&)> drive;
    };
    // The front step when it is of `kind`; otherwise fails the test (unless `quiet`).
    bool Take(Kind kind, const QString& question, Step& step, bool quiet = false);
    static QString Describe(const Step& step);

    platform::gui::Prompter* previous_ = nullptr;
    bool allowUnused_ = false;
    std::deque<Step> steps_;
    std::vector<Message> messages_;
    std::vector<Input> inputs_;
    std::vector<File> files_;
    std::vector<Modal> modals_;
    QStringList helpFiles_;
    QStringList log_;
};

} // namespace testsupport
