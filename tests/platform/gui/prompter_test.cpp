// The prompter: the scripted one that tests use, the Qt one with real dialogs, and the
// common dialog on top of them.

#include "platform/gui/gui.h"
#include "gui_test_support.h"
#include "platform/gui/qt_prompter.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace platform::gui;
using testsupport::ScriptedPrompter;

// --- The scripted prompter ----------------------------------------------------------------

TEST(ScriptedPrompterTest, AnswersInOrderAndRecordsTheQuestions)
{
    // The default title is global state: the first message box below gives no title of its own and
    // is recorded with this one, so the test clears it again at its end to keep other tests
    // unaffected.
    SetDefaultTitle("ZAV ITEMS");
    // Constructing a scripted prompter makes it the current one, as the next check shows, so
    // MsgBox, InputBox and the file dialog calls below are all answered from its queue.
    ScriptedPrompter prompter;
    EXPECT_EQ(&CurrentPrompter(), &prompter);
    // Answers are queued in the order the four questions will be asked, one of each kind the
    // question needs; the chain works because each Answer call returns the prompter.
    prompter.AnswerMsgBox(vbNo).AnswerInputBox("French").AnswerFile("/data/items.mdb", 2).AnswerMsgBox(vbOK);

    EXPECT_EQ(MsgBox("Save changes?", vbYesNoCancel | vbQuestion), vbNo);
    EXPECT_EQ(InputBox("Name of the new language", "New language", "Klingon", 1200, 900), "French");
    FileDialogRequest request;
    request.DialogTitle = "Open";
    request.Filter = "Item databases|*.mdb|All files|*.*";
    request.Flags = 4096;
    // The queued file answer is written back into the request: FileName becomes "/data/items.mdb"
    // and FilterIndex 2, and OpenFile returns true.
    EXPECT_TRUE(CurrentPrompter().OpenFile(request));
    EXPECT_EQ(request.FileName, "/data/items.mdb");
    EXPECT_EQ(request.FilterIndex, 2);
    EXPECT_EQ(MsgBox("Done", vbOKOnly, "Export"), vbOK);
    // Four answers for four questions: every queued answer has been taken.
    EXPECT_EQ(prompter.PendingAnswers(), 0u);

    // Messages keeps only the message boxes, two of the four questions; input boxes and file
    // dialogs have their own records, while Log lists all four in the order asked.
    ASSERT_EQ(prompter.Messages().size(), 2u);
    const auto& question = prompter.Messages()[0];
    EXPECT_EQ(question.Prompt, "Save changes?");
    EXPECT_EQ(question.Title, "ZAV ITEMS"); // no title of its own: the default one
    // The style vbYesNoCancel | vbQuestion is recorded split into its buttons part and its icon
    // part.
    EXPECT_EQ(question.Buttons, vbYesNoCancel);
    EXPECT_EQ(question.Icon, vbQuestion);
    EXPECT_EQ(question.Answer, vbNo);
    EXPECT_EQ(prompter.Messages()[1].Title, "Export");
    ASSERT_EQ(prompter.Inputs().size(), 1u);
    EXPECT_EQ(prompter.Inputs()[0].DefaultText, "Klingon");
    EXPECT_EQ(prompter.Inputs()[0].Title, "New language");
    EXPECT_EQ(prompter.Inputs()[0].X, 1200);
    ASSERT_EQ(prompter.Files().size(), 1u);
    EXPECT_EQ(prompter.Files()[0].Request.Flags, 4096);
    // The record keeps the request as it was asked, with the request's own FilterIndex of 1, not
    // the 2 written back to the caller.
    EXPECT_EQ(prompter.Files()[0].Request.FilterIndex, 1); // as asked
    EXPECT_EQ(prompter.Log(), (QStringList{"MsgBox: Save changes?", "InputBox: Name of the new language",
                                           "OpenFile: Open", "MsgBox: Done"}));
    SetDefaultTitle(QString());
}

TEST(ScriptedPrompterTest, CancelledFilesAndHelpAnswers)
{
    ScriptedPrompter prompter;
    // CancelFile makes the next file dialog return false; AnswerHelp(true) answers the next
    // OpenHelp.
    prompter.CancelFile().AnswerHelp(true);
    FileDialogRequest request;
    request.FileName = "items.mdb";
    EXPECT_FALSE(CurrentPrompter().OpenFile(request));
    // A cancelled file dialog leaves the request's FileName as it was.
    EXPECT_EQ(request.FileName, "items.mdb");
    // The scripted prompter only records the help path; the file need not exist.
    EXPECT_TRUE(CurrentPrompter().OpenHelp("/opt/zav/Help/Movra.chm"));
    EXPECT_EQ(prompter.HelpFiles(), QStringList{"/opt/zav/Help/Movra.chm"});
}

// A modal form is shown while the queued step drives it; the modal showing ends with it.
TEST(ScriptedPrompterTest, DrivesAModalFormOrJustReturns)
{
    ScriptedPrompter prompter;
    Form dialog("TranslateOptions");
    CommandButton ok(&dialog, "Command", 0);
    bool pressed = false;
    ok.Click = [&] {
        pressed = true;
        dialog.Hide();
    };
    bool visibleInside = false;
    // OnModal queues a step that runs while the form is shown modally, with the form passed in.
    prompter.OnModal([&](Form& form) {
        visibleInside = form.Visible();
        EXPECT_EQ(&form, &dialog);
        // Pressing runs the button's Click handler, which hides the dialog and so ends the modal
        // showing.
        ok.Press();
    });
    dialog.Show(true);
    EXPECT_TRUE(visibleInside);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(dialog.Visible());

    // With no step queued the modal showing is recorded but not driven, and Show(true) returns at
    // once with the form hidden.
    dialog.Show(true); // nothing queued: recorded, returns at once
    EXPECT_FALSE(dialog.Visible());
    // Each modal showing leaves one record; Driven tells whether a queued step ran for it.
    ASSERT_EQ(prompter.Modals().size(), 2u);
    EXPECT_TRUE(prompter.Modals()[0].Driven);
    EXPECT_FALSE(prompter.Modals()[1].Driven);
    EXPECT_EQ(prompter.Modals()[1].FormName, "TranslateOptions");

    // The form left shown by the step is hidden when the modal showing ends.
    prompter.OnModal([](Form&) {});
    dialog.Show(true);
    EXPECT_FALSE(dialog.Visible());
    dialog.Show();
    // Showing modally a form already shown modelessly throws platform::Error.
    EXPECT_THROW(dialog.Show(true), platform::Error);
}

// A question without an answer fails the test clearly and is answered as a cancel.
TEST(ScriptedPrompterTest, UnexpectedQuestionsFailAndAnswerCancel)
{
    ScriptedPrompter prompter;
    int answer = 0;
    // With no answer queued the failure is reported without stopping the test, and the box is
    // answered with its cancelling button: vbCancel here, vbNo for yes/no, vbOK for an OK-only
    // box.
    EXPECT_NONFATAL_FAILURE(answer = MsgBox("Overwite file?", vbYesNoCancel),
                            "Unexpected message box \"Overwite file?\"");
    EXPECT_EQ(answer, vbCancel);
    EXPECT_NONFATAL_FAILURE(answer = MsgBox("Delete?", vbYesNo), "no answer queued");
    EXPECT_EQ(answer, vbNo);
    EXPECT_NONFATAL_FAILURE(answer = MsgBox("Note", vbOKOnly), "Unexpected");
    EXPECT_EQ(answer, vbOK);
    QString text = "x";
    // An unanswered input box gives the empty string, an unanswered file dialog false.
    EXPECT_NONFATAL_FAILURE(text = InputBox("Language?"), "Unexpected input box");
    EXPECT_EQ(text, "");
    bool chosen = true;
    FileDialogRequest request;
    EXPECT_NONFATAL_FAILURE(chosen = CurrentPrompter().OpenFile(request), "Unexpected file dialog");
    EXPECT_FALSE(chosen);

    // An answer of the wrong kind stays queued.
    prompter.AnswerInputBox("German");
    // The message box fails and names the input box answer waiting at the head of the queue, which
    // stays there for the input box that follows.
    EXPECT_NONFATAL_FAILURE(MsgBox("Sure?", vbOKCancel), "next answer queued: input box answer \"German\"");
    EXPECT_EQ(InputBox("Language?"), "German");
}

TEST(ScriptedPrompterTest, LeftOverAnswersFailAndThePreviousPrompterComesBack)
{
    Prompter* before = &CurrentPrompter();
    // Destroying a prompter with answers left over fails the test and lists them, each answer
    // named by its number.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompter;
            prompter.AnswerMsgBox(vbYes);
        },
        "did not ask for these answers: message box answer 6");
    // Destruction also puts back the prompter that was current before.
    EXPECT_EQ(&CurrentPrompter(), before);
    {
        ScriptedPrompter outer;
        {
            // Prompters nest like a stack: the inner one is current until it ends, then the outer
            // one again.
            ScriptedPrompter inner;
            inner.AnswerMsgBox(vbOK);
            // Without this the leftover vbOK answer would fail the test when the inner prompter
            // ends.
            inner.AllowUnusedAnswers();
            EXPECT_EQ(&CurrentPrompter(), &inner);
        }
        EXPECT_EQ(&CurrentPrompter(), &outer);
    }
}

// --- The Qt prompter, with real dialogs ----------------------------------------------------------

using testsupport::OnNextDialog;

struct BoxCase {
    // The MsgBox style passed in, buttons and icon together.
    int style;
    QMessageBox::StandardButton press; // NoButton: Esc, the close of the box
    // The answer MsgBox must return for that press.
    int answer;
    QMessageBox::Icon icon;
    // How many buttons the box must show for the style.
    int buttons;
};

void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << "style " << c.style << " answer " << c.answer;
}

class QtMessageBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(QtMessageBoxes, ShowTheButtonsAndAnswerTheOnePressed)
{
    const BoxCase c = GetParam();
    QtPrompter prompter;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    // The callback runs on the next dialog shown, inside the blocking call below, so it must be
    // set before that call; it reads the box and then closes it.
    OnNextDialog([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_TRUE(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttonCount = static_cast<int>(box->buttons().size());
        // Esc answers as the box's cancelling button: vbOK for an OK-only box, vbCancel where a
        // Cancel button exists.
        if (c.press == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(c.press)->click();
    });
    EXPECT_EQ(prompter.MsgBox("Save the changes?", c.style, "ZAV ITEMS"), c.answer);
    EXPECT_EQ(title, "ZAV ITEMS");
    EXPECT_EQ(text, "Save the changes?");
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(buttonCount, c.buttons);
}

// One, two or three buttons by style, and each icon flag mapped to its Qt icon; every style is
// also closed with Esc at least once.
INSTANTIATE_TEST_SUITE_P(
    Gui, QtMessageBoxes,
    ::testing::Values(BoxCase{vbOKOnly, QMessageBox::Ok, vbOK, QMessageBox::NoIcon, 1},
                      BoxCase{vbOKOnly, QMessageBox::NoButton, vbOK, QMessageBox::NoIcon, 1},
                      BoxCase{vbOKCancel | vbExclamation, QMessageBox::Cancel, vbCancel, QMessageBox::Warning, 2},
                      BoxCase{vbOKCancel, QMessageBox::NoButton, vbCancel, QMessageBox::NoIcon, 2},
                      BoxCase{vbYesNo | vbQuestion, QMessageBox::Yes, vbYes, QMessageBox::Question, 2},
                      BoxCase{vbYesNo | vbCritical, QMessageBox::No, vbNo, QMessageBox::Critical, 2},
                      BoxCase{vbYesNoCancel, QMessageBox::No, vbNo, QMessageBox::NoIcon, 3},
                      BoxCase{vbYesNoCancel | vbQuestion, QMessageBox::NoButton, vbCancel, QMessageBox::Question, 3},
                      BoxCase{vbOKOnly | vbInformation, QMessageBox::Ok, vbOK, QMessageBox::Information, 1}));

TEST(QtPrompterTest, MessageBoxesShowTheArrowDuringALongOperation)
{
    QtPrompter prompter;
    // The hourglass sets an application override cursor; during the box it must be the arrow, and
    // afterwards the wait cursor must be back.
    Screen::SetMousePointer(vbHourglass);
    Qt::CursorShape during = Qt::WaitCursor;
    OnNextDialog([&](QWidget* box) {
        during = QApplication::overrideCursor()->shape();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    prompter.MsgBox("Error", vbOKOnly, "t");
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Clearing the hourglass keeps the override cursor from reaching later tests.
    Screen::SetMousePointer(vbDefault);
}

TEST(QtPrompterTest, InputBoxAnswersTheTextOrEmptyOnCancel)
{
    QtPrompter prompter;
    QString label, shown;
    OnNextDialog([&](QWidget* widget) {
        auto* dialog = qobject_cast<QInputDialog*>(widget);
        ASSERT_TRUE(dialog);
        label = dialog->labelText();
        shown = dialog->textValue();
        // The dialog shows the default text "German"; the text accepted replaces it as the answer.
        dialog->setTextValue("Deutsch");
        dialog->accept();
    });
    EXPECT_EQ(prompter.InputBox("New language name", "Rename", "German", -1, -1), "Deutsch");
    EXPECT_EQ(label, "New language name");
    EXPECT_EQ(shown, "German");
    OnNextDialog([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    // A rejected input box answers the empty string; given positions of 1500 and -1 both lead to a
    // box.
    EXPECT_EQ(prompter.InputBox("New language name", "Rename", "German", 1500, 1500), "");
}

// A short question or prompt under a long title: the box is wide enough for the window
// manager's title bar to show the title whole, in its bold title font beside the window's
// icon and buttons.
struct TitleCase {
    const char* prompt;
    const char* title;
};

void PrintTo(const TitleCase& c, std::ostream* os)
{
    *os << c.title;
}

class QtBoxTitles : public ::testing::TestWithParam<TitleCase> {
protected:
    struct Shown {
        QString title; // the title the box shows
        int width = 0; // the box's width
        int room = 0;  // what its title bar needs for that title
    };

    // The box that `open` shows, measured as it comes up: its title, its width, and the room
    // a title bar needs for that title: the title in the program's font, bold as title bars
    // draw it, beside the window's icon and its three buttons, each a square of the style's
    // title-bar height. `close` then closes it.
    static Shown Measure(const std::function<void()>& open, const std::function<void(QWidget*)>& close)
    {
        Shown shown;
        OnNextDialog([&](QWidget* box) {
            shown.title = box->windowTitle();
            shown.width = box->width();
            // Title bars draw the title bold, so the bold font's advance is measured rather than
            // the box's own.
            QFont font = box->font();
            font.setBold(true);
            const int bar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
            // Room is the title's width plus four squares of the title-bar height, the icon and
            // three buttons; with a 200-pixel title and a 30-pixel bar, the box must be at least
            // 200 + 4 × 30 = 320 pixels wide.
            shown.room = QFontMetrics(font).horizontalAdvance(shown.title) + 4 * bar;
            close(box);
        });
        // Opening blocks until the callback closes the box, so shown is filled in before it is
        // returned.
        open();
        return shown;
    }
};

TEST_P(QtBoxTitles, MessageBoxHoldsItsWholeTitle)
{
    const TitleCase c = GetParam();
    const QString title = QString::fromUtf8(c.title);
    QtPrompter prompter;
    const Shown shown = Measure([&] { prompter.MsgBox(QString::fromUtf8(c.prompt), vbOKCancel, title); },
                                [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(shown.title, title);
    EXPECT_GE(shown.width, shown.room) << c.title;
}

TEST_P(QtBoxTitles, InputBoxHoldsItsWholeTitle)
{
    const TitleCase c = GetParam();
    const QString title = QString::fromUtf8(c.title);
    QtPrompter prompter;
    const Shown shown = Measure([&] { prompter.InputBox(QString::fromUtf8(c.prompt), title, QString(), -1, -1); },
                                [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(shown.title, title);
    EXPECT_GE(shown.width, shown.room) << c.title;
}

// Short prompts under long titles and non-ASCII titles, which are read as UTF-8 in the tests.
INSTANTIATE_TEST_SUITE_P(Gui, QtBoxTitles,
                         ::testing::Values(TitleCase{"Please enter name of new language:", "Select new Language"},
                                           TitleCase{"Bitte Namen der neuen Sprache eingeben:", "Neue Sprache auswählen"},
                                           TitleCase{"Swahili", "New language"},
                                           TitleCase{"Swahili", "Neue Sprache"},
                                           TitleCase{"Deleting English is not allowed!", "Attempt to delete system language"},
                                           TitleCase{"Löschen von English ist nicht erlaubt!",
                                                     "Versuch, die Systemsprache zu löschen"}));

TEST(QtPrompterTest, FileDialogTakesTheRequestAndGivesTheChoiceBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file must really exist, since this request asks for an existing file and the dialog
    // selects it.
    const QString path = QDir(dir.path()).filePath("items.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QtPrompter prompter;
    FileDialogRequest request;
    request.DialogTitle = "Import MOVRA Items ASCII File";
    request.InitDir = dir.path();
    // Pairs of description and pattern: the first description already holds its pattern and is
    // kept; the second gets "(*.txt *.csv)" appended, the semicolon becoming a space.
    request.Filter = "Item databases (*.mdb)|*.mdb|Text files|*.txt;*.csv";
    // FilterIndex counts from 1: here the first filter is preselected, and choosing
    // filters.value(1), the second, gives FilterIndex 2 back.
    request.FilterIndex = 1;
    // With these flags the dialog is in ExistingFile mode; with flags 0, as in the second half, it
    // is in AnyFile mode.
    request.Flags = 4096;
    request.DefaultExt = "mdb";
    QString title, nameFilter;
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    OnNextDialog([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        nameFilter = dialog->selectedNameFilter();
        mode = dialog->fileMode();
        dialog->selectNameFilter(filters.value(1));
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own is protected
    });
    ASSERT_TRUE(prompter.OpenFile(request));
    EXPECT_EQ(title, "Import MOVRA Items ASCII File");
    EXPECT_EQ(filters, (QStringList{"Item databases (*.mdb)", "Text files (*.txt *.csv)"}));
    EXPECT_EQ(nameFilter, "Item databases (*.mdb)");
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    // Compared as QFileInfo rather than as strings, so the way the dialog spells the path does not
    // matter.
    EXPECT_EQ(QFileInfo(request.FileName), QFileInfo(path));
    EXPECT_EQ(request.FilterIndex, 2);

    request.Flags = 0; // the export: any name
    OnNextDialog([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        mode = dialog->fileMode();
        dialog->reject();
    });
    const QString before = request.FileName;
    EXPECT_FALSE(prompter.OpenFile(request));
    EXPECT_EQ(mode, QFileDialog::AnyFile);
    // A rejected dialog returns false and leaves FileName untouched.
    EXPECT_EQ(request.FileName, before);
}

TEST(QtPrompterTest, ShowModalRunsUntilTheFormIsHidden)
{
    QtPrompter prompter;
    Form dialog("FindForm");
    Qt::WindowModality modality = Qt::NonModal;
    bool visible = false;
    // A zero timer fires only once the modal loop runs, so it sees the form shown and
    // application-modal, and hiding it ends ShowModal.
    QTimer::singleShot(0, qApp, [&] {
        modality = dialog.Window()->windowModality();
        visible = dialog.Visible();
        dialog.Hide();
    });
    prompter.ShowModal(dialog);
    EXPECT_TRUE(visible);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_FALSE(dialog.Visible());
    // The modality is reset once the showing ends, so a later modeless Show stays modeless.
    EXPECT_EQ(dialog.Window()->windowModality(), Qt::NonModal);

    // Unloading ends it too, also through the form's own Show(true).
    SetPrompter(nullptr);
    QTimer::singleShot(0, qApp, [&] { dialog.Unload(); });
    dialog.Show(true);
    EXPECT_FALSE(dialog.IsLoaded());
}

TEST(QtPrompterTest, OpenHelpIsFalseForAMissingFile)
{
    QtPrompter prompter;
    EXPECT_FALSE(prompter.OpenHelp(QDir::temp().filePath("no-such-dir-zav/Movra.chm")));
    // An empty path is treated like a missing file.
    EXPECT_FALSE(prompter.OpenHelp(QString()));
}

TEST(FileDialogFiltersTest, BuildsNameFilters)
{
    EXPECT_EQ(FileDialogFilters("MOVRA items (*.mdb)|*.mdb|All files (*.*)|*.*"),
              (QStringList{"MOVRA items (*.mdb)", "All files (*.*)"}));
    EXPECT_EQ(FileDialogFilters("ASCII|*.txt;*.csv"), QStringList{"ASCII (*.txt *.csv)"});
    EXPECT_TRUE(FileDialogFilters("").isEmpty());
    // A description left without a pattern after it adds no filter; an empty string gives none at
    // all.
    EXPECT_EQ(FileDialogFilters("odd|*.a|dangling"), QStringList{"odd (*.a)"});
}

// --- The common dialog -----------------------------------------------------------------------

TEST(CommonDialogTest, ShowOpenGoesThroughThePrompter)
{
    ScriptedPrompter prompter;
    CommonDialog dialog;
    dialog.DialogTitle = "Open";
    dialog.InitDir = "/data";
    dialog.FileName = "items.mdb";
    dialog.Filter = "Item databases|*.mdb";
    dialog.FilterIndex = 1;
    dialog.Flags = 4096;
    dialog.DefaultExt = "mdb";
    prompter.AnswerFile("/data/other.mdb", 1);
    // ShowOpen copies the dialog's properties into a request for the prompter and writes the
    // chosen path back.
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName, "/data/other.mdb");
    // FileTitle is the file name without its directory.
    EXPECT_EQ(dialog.FileTitle, "other.mdb");
    const FileDialogRequest& asked = prompter.Files()[0].Request;
    EXPECT_EQ(asked.DialogTitle, "Open");
    EXPECT_EQ(asked.InitDir, "/data");
    EXPECT_EQ(asked.FileName, "items.mdb");
    EXPECT_EQ(asked.Filter, "Item databases|*.mdb");
    EXPECT_EQ(asked.Flags, 4096);
    EXPECT_EQ(asked.DefaultExt, "mdb");

    // Cancel: an error 32755 with CancelError set, else nothing changes.
    prompter.CancelFile().CancelFile();
    dialog.CancelError = true;
    try {
        dialog.ShowOpen();
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.Number(), 32755);
    }
    dialog.CancelError = false;
    // Without CancelError a cancel throws nothing and leaves FileName as chosen before.
    EXPECT_NO_THROW(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName, "/data/other.mdb");
}

// The help call: the viewer through the prompter; a missing file or no viewer is reported.
TEST(CommonDialogTest, ShowHelpReportsWhatItCannotShow)
{
    QTemporaryDir dir;
    const QString help = QDir(dir.path()).filePath("Movra.chm");
    ScriptedPrompter prompter;
    CommonDialog dialog;
    dialog.HelpCommand = 3;

    // A missing help file is reported in a message box naming its path, and the viewer is not
    // asked.
    dialog.HelpFile = help; // missing
    prompter.AnswerMsgBox(vbOK);
    dialog.ShowHelp();
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_TRUE(prompter.Messages()[0].Prompt.contains(help));
    EXPECT_TRUE(prompter.HelpFiles().isEmpty());

    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    prompter.AnswerHelp(true);
    // For an existing file the viewer is asked and no message is shown.
    dialog.ShowHelp();
    EXPECT_EQ(prompter.HelpFiles(), QStringList{help});
    EXPECT_EQ(prompter.Messages().size(), 1u);

    // A viewer answer of false is reported with an exclamation icon in a second message box.
    prompter.AnswerHelp(false).AnswerMsgBox(vbOK); // no viewer
    dialog.ShowHelp();
    ASSERT_EQ(prompter.Messages().size(), 2u);
    EXPECT_TRUE(prompter.Messages()[1].Prompt.contains("No program"));
    EXPECT_EQ(prompter.Messages()[1].Icon, vbExclamation);
}

} // namespace
