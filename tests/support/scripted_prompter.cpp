/*
 * Answers the program's questions from a queue of scripted steps and records each question. Each
 * override logs the question and asks Take for the front step of its kind. It then fills the
 * recorded entry from that step, or keeps the cancel answer, and returns it. OnNextDialog serves
 * tests of the real Qt dialogs by running a step from the event loop once a modal exec has
 * started.
 */
#include "support/scripted_prompter.h"

#include "platform/gui/qt_prompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace testsupport {

using namespace platform::gui;

void OnNextDialog(std::function<void(QWidget*)> step)
{
    // The zero-delay timer fires from the event loop that the modal exec runs, so by then the
    // active modal widget is the dialog.
    QTimer::singleShot(0, qApp, [step = std::move(step)] {
        // A QPointer turns null if the step destroys the dialog, so the check after the step does
        // not touch a deleted widget.
        QPointer<QWidget> dialog = QApplication::activeModalWidget();
        if (!dialog) {
            ADD_FAILURE() << "No dialog is shown";
            return;
        }
        step(dialog);
        if (!dialog || !dialog->isVisible())
            return;
        ADD_FAILURE() << "The dialog step left the dialog open; closing it";
        // A QDialog is rejected so that its exec returns; any other widget is closed.
        if (auto* box = qobject_cast<QDialog*>(dialog.data()))
            box->reject();
        else
            dialog->close();
    });
}

ScriptedPrompter::ScriptedPrompter()
{
    Prompter* current = &CurrentPrompter();
    // A current QtPrompter is not remembered: previous_ stays null and the destructor hands null
    // to SetPrompter. Any other prompter, such as an outer ScriptedPrompter, is put back.
    previous_ = dynamic_cast<QtPrompter*>(current) ? nullptr : current;
    SetPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    // Left-over answers are listed in queue order before the previous prompter is restored.
    if (!allowUnused_ && !steps_.empty()) {
        QStringList left;
        for (const Step& step : steps_)
            left << Describe(step);
        ADD_FAILURE() << "The program did not ask for these answers: " << left.join(", ").toStdString();
    }
    SetPrompter(previous_);
}

QString ScriptedPrompter::Describe(const Step& step)
{
    switch (step.kind) {
    case Kind::MsgBox: return QStringLiteral("message box answer %1").arg(step.number);
    case Kind::InputBox: return QStringLiteral("input box answer \"%1\"").arg(step.text);
    case Kind::File: return step.yes ? QStringLiteral("file %1").arg(step.text) : QStringLiteral("file dialog cancel");
    case Kind::Modal: return QStringLiteral("modal form step");
    case Kind::Help: return QStringLiteral("help answer %1").arg(step.yes ? "opened" : "not opened");
    }
    return QString();
}

ScriptedPrompter& ScriptedPrompter::AnswerMsgBox(int answer)
{
    steps_.push_back(Step{Kind::MsgBox, answer, false, QString(), {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::AnswerInputBox(const QString& text)
{
    steps_.push_back(Step{Kind::InputBox, 0, false, text, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::AnswerFile(const QString& fullPath, int filterIndex)
{
    // yes marks a chosen file; number carries the filter index, where 0 keeps the request's own.
    steps_.push_back(Step{Kind::File, filterIndex, true, fullPath, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::CancelFile()
{
    steps_.push_back(Step{Kind::File, 0, false, QString(), {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::OnModal(std::function<void(Form&)> drive)
{
    steps_.push_back(Step{Kind::Modal, 0, false, QString(), std::move(drive)});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::AnswerHelp(bool opened)
{
    steps_.push_back(Step{Kind::Help, 0, opened, QString(), {}});
    return *this;
}

bool ScriptedPrompter::Take(Kind kind, const QString& question, Step& step, bool quiet)
{
    // Only the front step is looked at. A mismatch takes nothing, so the front step stays for the
    // question it was queued for.
    if (!steps_.empty() && steps_.front().kind == kind) {
        step = std::move(steps_.front());
        steps_.pop_front();
        return true;
    }
    if (!quiet) {
        const QString next = steps_.empty() ? QStringLiteral("no answer queued")
                                            : QStringLiteral("next answer queued: ") + Describe(steps_.front());
        ADD_FAILURE() << "Unexpected " << question.toStdString() << " (" << next.toStdString() << ")";
    }
    return false;
}

int ScriptedPrompter::MsgBox(const QString& prompt, int buttons, const QString& title)
{
    log_ << QStringLiteral("MsgBox: ") + prompt;
    // The answer starts as the close answer of the style, so a box with no queued step returns
    // what closing it would.
    Message message{prompt, title, buttons, MsgBoxButtons(buttons), MsgBoxIcon(buttons), MsgBoxCloseAnswer(buttons)};
    Step step{};
    if (Take(Kind::MsgBox, QStringLiteral("message box \"%1\"").arg(prompt), step))
        message.Answer = step.number;
    messages_.push_back(message);
    return message.Answer;
}

QString ScriptedPrompter::InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                   double x, double y)
{
    log_ << QStringLiteral("InputBox: ") + prompt;
    Input input{prompt, title, defaultText, x, y, QString()};
    Step step{};
    if (Take(Kind::InputBox, QStringLiteral("input box \"%1\"").arg(prompt), step))
        input.Answer = step.text;
    inputs_.push_back(input);
    return input.Answer;
}

bool ScriptedPrompter::OpenFile(FileDialogRequest& request)
{
    log_ << QStringLiteral("OpenFile: ") + request.DialogTitle;
    File file{request, false, QString()};
    Step step{};
    // A CancelFile step is taken here but leaves Chosen false and the request unchanged.
    if (Take(Kind::File, QStringLiteral("file dialog \"%1\"").arg(request.DialogTitle), step) && step.yes) {
        file.Chosen = true;
        file.FileName = step.text;
        request.FileName = step.text;
        // Example: AnswerFile(path, 2) sets FilterIndex to 2, while AnswerFile(path) leaves the
        // request's index as it was.
        if (step.number > 0)
            request.FilterIndex = step.number;
    }
    files_.push_back(file);
    return file.Chosen;
}

void ScriptedPrompter::ShowModal(Form& form)
{
    // Thrown before logging or taking a step, so an already visible form leaves the log and the
    // queue unchanged.
    if (form.Visible())
        throw platform::Error(400, "Form already displayed; can't show modally");
    log_ << QStringLiteral("ShowModal: ") + form.Name();
    Modal modal{form.Name(), false};
    Step step{};
    // Quiet: a modal form without an OnModal step at the front is only recorded, not a failure,
    // and the queue stays as it is.
    if (Take(Kind::Modal, QString(), step, true)) {
        modal.Driven = true;
        modals_.push_back(modal);
        // Taken before drive runs, so that a window destroyed during drive is not hidden
        // afterwards.
        QPointer<QWidget> window = form.Window();
        // Shown modeless so that this call goes on to drive; questions the form asks meanwhile
        // take the steps queued after this one.
        form.Show(false);
        if (step.drive)
            step.drive(form);
        if (window && form.Visible())
            form.Hide();
        return;
    }
    modals_.push_back(modal);
}

bool ScriptedPrompter::OpenHelp(const QString& path)
{
    log_ << QStringLiteral("OpenHelp: ") + path;
    // The path is recorded even when no Help step matches, and such a call answers false.
    helpFiles_ << path;
    Step step{};
    if (Take(Kind::Help, QStringLiteral("help call \"%1\"").arg(path), step))
        return step.yes;
    return false;
}

} // namespace testsupport
