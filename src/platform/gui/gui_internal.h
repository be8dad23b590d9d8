#pragma once

// What the files of our GUI layer over Qt Widgets share among themselves; not for the program.

#include "platform/gui/gui.h"

#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <climits>
#include <cmath>

class QMenuBar;

namespace platform::gui {

// --- Units, fonts, texts ---------------------------------------------------------------

inline int ToPixels(double twips)
{
    return static_cast<int>(std::floor(twips / TwipsPerPixel + 0.5));
}

// Rounds the edges rather than the size, so that controls that touch in twips touch on screen.
inline QRect PixelRect(double left, double top, double width, double height)
{
    const int x0 = ToPixels(left), y0 = ToPixels(top);
    const int x1 = ToPixels(left + width), y1 = ToPixels(top + height);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// Paints the widget's place in its window at once, and nothing else that waits to be painted
// (QWidget::repaint paints every pending change of the whole window).
void PaintAlone(QWidget& widget);

// Throws the "Invalid property value" error unless v is a finite length of 0 or more.
void CheckSize(double v);
void CheckFinite(double v);

// A length set in twips together with the pixels it gave: it reads back as set while the
// widget still has those pixels (the user or the window system may have changed them).
struct TwipsValue {
    double twips = 0;
    int pixels = INT_MIN;
    int Set(double v)
    {
        twips = v;
        pixels = ToPixels(v);
        return pixels;
    }
    double Read(int currentPixels) const { return currentPixels == pixels ? twips : currentPixels * TwipsPerPixel; }
};

QString MapFontFamily(const QString& name);
QFont ToQFont(const FontSpec& spec);
// The widest line and the height of all lines of a text, in pixels; "\r\n", "\r" and "\n"
// break lines, and the empty text is one line of width 0.
QSize MeasureText(const QFont& font, const QString& text);
QSize MeasureText(const QFontMetrics& metrics, const QString& text);

// --- Events -----------------------------------------------------------------------------

int VbKeyCode(const QKeyEvent& event); // 0 for keys without a code
int VbShift(Qt::KeyboardModifiers modifiers);
int VbButton(Qt::MouseButton button);
int VbButtons(Qt::MouseButtons buttons);
int VbAscii(const QKeyEvent& event); // 0 when the key types no character
// The cursor of a MousePointer value; false for a value that is none. `cursor` may be null.
bool PointerCursor(int pointer, const QCursor& icon, QCursor* cursor);
// Sets (or, for vbDefault, unsets) a widget's cursor; false for a value that is none.
bool ApplyPointer(QWidget* widget, int pointer, const QCursor& icon);

// An error that a handler lets through where Qt called it (a user's event or action) must not
// unwind through Qt: it is reported in a message box, as a run-time error, and the program
// goes on. Where code set a property, the error reaches that code instead.
void ReportHandlerError(int number, const QString& description);
template <class F>
void AtQtBorder(F&& f)
{
    try {
        f();
    } catch (const Error& error) {
        ReportHandlerError(error.Number(), error.Description());
    } catch (const std::exception& error) {
        ReportHandlerError(0, QString::fromLocal8Bit(error.what()));
    }
}

[[noreturn]] void ThrowInvalidValue();
[[noreturn]] void ThrowBadIndex();

// --- The form's window --------------------------------------------------------------------

class FormWindow : public QWidget {
public:
    FormWindow(Form* form, Qt::WindowFlags flags);
    Form* form;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
};

// The client area below the menu bar, in which the controls are placed absolutely.
class ClientArea : public QWidget {
public:
    ClientArea(Form* form, QWidget* parent);
    Form* form;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

struct Form::Impl {
    Form* self = nullptr;
    FormWindow* window = nullptr;
    ClientArea* client = nullptr;
    QMenuBar* menuBar = nullptr;
    bool sizable = true;
    TwipsValue left, top, width, height, clientWidth, clientHeight;
    int windowState = vbNormal;
    bool settingState = false;
    bool shownOnce = false;
    // Before a window manager has framed the window its frame is not known, so an outer size
    // set then is kept here and applied once the frame is there.
    bool frameKnown = false;
    bool outerPositionPending = false, outerSizePending = false;
    bool frameLate = false; // applied while the frame was not reported yet: again when it is
    QRect outerWanted; // pixels
    // A window system reports a late frame without an event of the window's own, so while the
    // frame is late it is polled until it is reported and the same at two polls in a row.
    int framePoll = 0; // timer of the window; 0: none
    int framePolls = 0;
    QSize polledFrame;
    void WatchLateFrame();
    void FramePolled();
    double lastScaleWidth = -1, lastScaleHeight = -1;
    bool inFocusChange = false;
    std::vector<Control*> all; // every control of the form, in creation order

    int MenuBarHeight() const;
    void Layout();                 // menu bar and client area after the window's size changed
    void ResizeWindow(QSize size); // inner size, also for fixed-size windows
    QSize FrameExtra() const;      // outer size minus inner size
    // The outer size; while the window system reports a frame smaller than the window, the
    // inner size with the last frame it reported.
    QSize OuterSize() const;
    // The frame as the window system's window has it now (see FrameExtra); SyncFrame makes
    // the widget's own frame geometry follow it.
    QMargins FrameMargins() const;
    void SyncFrame() const;
    mutable QSize lastFrameExtra;
    void CheckResize(bool force);  // aligns the status bars and runs Resize when the size changed
    bool Exposed() const;
    bool ExpectsFrame() const; // a window system that puts a frame around this window
    void ServeUntilExposed(int capMilliseconds); // the message loop without user input
    void ApplyPendingOuter();      // the outer placement set before the frame was known
    void ApplyTabOrder();
    std::vector<Control*> TabOrder() const;
};

// --- Access to the classes' internals -----------------------------------------------------

struct Internal {
    static Form::Impl* Of(Form* form) { return form ? form->impl_.get() : nullptr; }
    static Control* ControlOf(const QObject* object);      // the control that owns a widget
    static Control* ControlAbove(const QWidget* widget); // the same, walking up the parents
    static void Register(Control* control, QWidget* widget);
    static void Unregister(Control* control);

    // The focus routine: LostFocus of the form's focused control, then GotFocus of the new one.
    static void ChangeFocus(Control* control, bool moveQtFocus);
    static bool CanTakeFocus(const Control* control);
    static void SyncFocus(QWidget* widget);

    // Enter and Esc for the form's Default and Cancel buttons; true when a button was pressed.
    static bool PressFormButton(Form* form, Control* focused, int keyCode);
    static bool ControlKey(QObject* object, QKeyEvent* event);
    static void ControlMouse(QObject* object, QMouseEvent* event);
    static void FormKey(Form* form, QKeyEvent* event);
    static void FormMouse(Form* form, QMouseEvent* event, bool& pressed);

    static void ClearDefault(Form* form, CommandButton* except, bool cancel);
};

} // namespace platform::gui
