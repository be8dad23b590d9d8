/*
 * Shows real Qt dialogs for the prompter calls and turns their outcomes back into the program's
 * answers. Every dialog takes its parent from DialogParent and shows the arrow pointer while it
 * runs. MsgBox maps the style bits to standard buttons, a default button and an escape button.
 * OpenFile turns the pipe-separated filter into Qt name filters and hands the chosen path and
 * filter back through the request. ShowModal runs a local event loop until the form's window is
 * hidden or destroyed.
 */
#include "platform/gui/qt_prompter.h"

#include "platform/gui/gui_internal.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace platform::gui {

namespace {

// While a dialog is up the pointer is the arrow, even in the middle of a long operation.
class ArrowPointer {
public:
    // setOverrideCursor pushes onto Qt's override stack and restoreOverrideCursor pops one entry,
    // so nested dialogs hand back the pointers in order.
    ArrowPointer() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowPointer() { QApplication::restoreOverrideCursor(); }
    ArrowPointer(const ArrowPointer&) = delete;
    ArrowPointer& operator=(const ArrowPointer&) = delete;
};

// Ends a local event loop when the watched window is hidden or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* window, QEventLoop* loop) : window_(window), loop_(loop)
    {
        window->installEventFilter(this);
        // Destruction also ends the loop, so a form that is unloaded rather than hidden still lets
        // ShowModal return.
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == window_ && event->type() == QEvent::Hide)
            loop_->quit();
        // Returning false lets the Hide event still reach the window; the filter only watches.
        return false;
    }

private:
    QWidget* window_;
    QEventLoop* loop_;
};

// The window a dialog belongs to: the modal or active one, unless that is a popup or hidden.
QWidget* DialogParent()
{
    // The modal window comes first. A popup or a hidden window yields null, and the dialog then
    // has no parent.
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    if (!window || !window->isVisible() || window->windowType() == Qt::Popup)
        return nullptr;
    return window;
}

} // namespace

int TitleBarWidth(const QString& title)
{
    // Window managers draw titles in a bold sans font of about 8 points, with the window's
    // icon and up to three buttons beside it.
    QFont font(QStringLiteral("Sans"));
    font.setPointSizeF(std::max(8.0, QApplication::font().pointSizeF()));
    font.setBold(true);
    // 4 × 24 pixels leaves room for the icon and three buttons, plus 16 more: a title 200 pixels
    // wide asks for 312.
    return QFontMetrics(font).horizontalAdvance(title) + 4 * 24 + 16;
}

int QtPrompter::MsgBox(const QString& prompt, int buttons, const QString& title)
{
    QMessageBox box(DialogParent());
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(prompt);
    switch (MsgBoxIcon(buttons)) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Pairs each added button with its answer, in the order added, so the default-button index
    // counts along this list.
    std::vector<std::pair<QAbstractButton*, int>> answers;
    auto add = [&](QMessageBox::StandardButton button, int answer) {
        answers.emplace_back(box.addButton(button), answer);
    };
    switch (MsgBoxButtons(buttons)) {
    case vbOKCancel:
        add(QMessageBox::Ok, vbOK);
        add(QMessageBox::Cancel, vbCancel);
        break;
    case vbAbortRetryIgnore:
        add(QMessageBox::Abort, vbAbort);
        add(QMessageBox::Retry, vbRetry);
        add(QMessageBox::Ignore, vbIgnore);
        break;
    case vbYesNoCancel:
        add(QMessageBox::Yes, vbYes);
        add(QMessageBox::No, vbNo);
        add(QMessageBox::Cancel, vbCancel);
        break;
    case vbYesNo:
        add(QMessageBox::Yes, vbYes);
        add(QMessageBox::No, vbNo);
        break;
    case vbRetryCancel:
        add(QMessageBox::Retry, vbRetry);
        add(QMessageBox::Cancel, vbCancel);
        break;
    default:
        add(QMessageBox::Ok, vbOK);
        break;
    }
    const size_t defaultButton = static_cast<size_t>(MsgBoxDefaultButton(buttons));
    // An index beyond the buttons falls back to the first. vbYesNo + vbDefaultButton3 gives index
    // 2, but only two buttons exist, so Yes becomes the default.
    box.setDefaultButton(qobject_cast<QPushButton*>(answers[defaultButton < answers.size() ? defaultButton : 0].first));
    const int closeAnswer = MsgBoxCloseAnswer(buttons);
    for (const auto& [button, answer] : answers) {
        // The button whose answer matches the close answer takes Escape; for vbOKOnly that is OK.
        if (answer == closeAnswer)
            box.setEscapeButton(button);
    }

    // The box sizes itself to its text and buttons and allows its title only its own
    // font's width: a short question under a long title showed the title cut by the window
    // manager. A spacer across the box's layout makes room for the whole title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleBarWidth(title), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());

    ArrowPointer arrow;
    box.exec();
    // clickedButton is null when the box is closed without a button, and no pair matches it, so
    // the close answer is returned.
    const QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, answer] : answers) {
        if (button == clicked)
            return answer;
    }
    return closeAnswer;
}

QString QtPrompter::InputBox(const QString& prompt, const QString& title, const QString& defaultText, double x,
                             double y)
{
    QInputDialog dialog(DialogParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // The whole title over the box: the text field takes the width it needs.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        edit->setMinimumWidth(TitleBarWidth(title) - margins.left() - margins.right());
    }
    // A negative coordinate keeps the dialog's own position on that axis. adjustSize gives the
    // dialog its size before the move; x and y are twips and pass through ToPixels.
    if (x >= 0 || y >= 0) {
        dialog.adjustSize();
        dialog.move(x >= 0 ? ToPixels(x) : dialog.x(), y >= 0 ? ToPixels(y) : dialog.y());
    }
    ArrowPointer arrow;
    // A rejected dialog answers the empty text, just as an accepted empty field does.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

QStringList FileDialogFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Descriptions and patterns alternate, and a trailing description without a pattern is
    // dropped. "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already ends in its own "(patterns)", such as "Text (*.txt)" for
        // "*.txt", is kept as it is rather than doubled.
        if (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
            result << description;
        else
            result << description + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

bool QtPrompter::OpenFile(FileDialogRequest& request)
{
    QFileDialog dialog(DialogParent(), request.DialogTitle, request.InitDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Flag 4096 accepts only a file that exists; otherwise any name may be typed.
    dialog.setFileMode((request.Flags & 4096) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = FileDialogFilters(request.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex is 1-based; 0 or a value beyond the list selects the first filter.
        const int index = request.FilterIndex >= 1 && request.FilterIndex <= filters.size() ? request.FilterIndex : 1;
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (!request.DefaultExt.isEmpty())
        dialog.setDefaultSuffix(request.DefaultExt);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);

    ArrowPointer arrow;
    // On cancel or an empty selection the request is left untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.FileName = dialog.selectedFiles().first();
    if (!filters.isEmpty()) {
        const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
        // A selected filter not found in the list leaves the caller's FilterIndex as it was.
        request.FilterIndex = chosen >= 0 ? static_cast<int>(chosen) + 1 : request.FilterIndex;
    }
    return true;
}

void QtPrompter::ShowModal(Form& form)
{
    // The check comes before any change to the window's modality, so a form shown already keeps
    // its state.
    if (form.Visible())
        throw Error(err::FormAlreadyShown, "Form already displayed; can't show modally");
    // QPointer turns null if the window is destroyed while the loop runs, which the checks after
    // the loop rely on.
    QPointer<QWidget> window = form.Window();
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    form.Show(false);
    // The loop ends only on a Hide event or destruction. If Show left the window hidden or gone,
    // no such event would follow, so the loop is skipped.
    if (window && window->isVisible())
        loop.exec(QEventLoop::DialogExec);
    // Modality is reset only on a window that still exists.
    if (window)
        window->setWindowModality(Qt::NonModal);
}

bool QtPrompter::OpenHelp(const QString& path)
{
    const QFileInfo file(path);
    // An empty path, a folder or a missing file answers false without asking the desktop.
    if (path.isEmpty() || !file.isFile())
        return false;
    // The answer is openUrl's own: false when no viewer takes the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

} // namespace platform::gui
