// Conversions between the program's terms and Qt's: errors of property values, colours,
// fonts and text sizes, key codes, mouse buttons and pointers.

#include "platform/gui/desktop.h"
#include "platform/gui/gui_internal.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace platform::gui {

// --- Small helpers ------------------------------------------------------------------------

void ReportHandlerError(int number, const QString& description)
{
    // Logging comes before the message box, so the error is recorded even when the box cannot be
    // shown.
    qWarning("Run-time error %d: %s", number, qPrintable(description));
    // Any exception from the box is swallowed, so reporting a handler's error never throws a
    // second one out of this function.
    try {
        MsgBox(QStringLiteral("Run-time error '%1':\n\n%2").arg(number).arg(description), vbOKOnly | vbCritical);
    } catch (...) {
        // Nothing more can be done about it here.
    }
}

// Callers use this for values that cannot be accepted, as opposed to a bad index, which
// ThrowBadIndex reports with its own error number.
void ThrowInvalidValue()
{
    throw Error(err::InvalidPropertyValue, "Invalid property value");
}

void ThrowBadIndex()
{
    throw Error(err::InvalidPropertyIndex, "Invalid property array index");
}

void CheckFinite(double v)
{
    if (!std::isfinite(v))
        ThrowInvalidValue();
}

// Zero is accepted; NaN, either infinity and any negative value are rejected.
void CheckSize(double v)
{
    if (!std::isfinite(v) || v < 0)
        ThrowInvalidValue();
}

QColor ResolveColor(OleColor color)
{
    // With the top bit set, the low byte selects a palette role instead of giving a colour; the
    // colour is read from the current application palette on each call, so it follows palette
    // changes.
    if (color & 0x80000000u) {
        const QPalette palette = QGuiApplication::palette();
        switch (color & 0xFFu) {
        case 0: return palette.color(QPalette::Button);          // scroll bars
        case 1: return palette.color(QPalette::Dark);            // desktop
        case 2: return palette.color(QPalette::Highlight);       // active title bar
        case 3: return palette.color(QPalette::Mid);             // inactive title bar
        case 4: return palette.color(QPalette::Window);          // menu bar
        case 5: return palette.color(QPalette::Base);            // window background
        case 6: return palette.color(QPalette::Shadow);          // window frame
        case 7: return palette.color(QPalette::ButtonText);      // menu text
        case 8: return palette.color(QPalette::Text);            // window text
        case 9: return palette.color(QPalette::HighlightedText); // title bar text
        case 12: return palette.color(QPalette::Dark);           // application workspace
        case 13: return palette.color(QPalette::Highlight);
        case 14: return palette.color(QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Button);         // button face
        case 16: return palette.color(QPalette::Dark);           // button shadow
        case 17: return palette.color(QPalette::Disabled, QPalette::Text);
        case 18: return palette.color(QPalette::ButtonText);
        case 19: return palette.color(QPalette::Disabled, QPalette::WindowText);
        case 20: return palette.color(QPalette::Light);          // button highlight
        case 21: return palette.color(QPalette::Shadow);         // 3D dark shadow
        case 22: return palette.color(QPalette::Midlight);       // 3D light
        case 23: return palette.color(QPalette::ToolTipText);
        case 24: return palette.color(QPalette::ToolTipBase);
        // Indices with no case, such as 10, 11 or anything above 24, fall back to the window
        // colour rather than failing.
        default: return palette.color(QPalette::Window);
        }
    }
    // Otherwise red is the lowest byte, then green, then blue, and the top byte is ignored; for
    // example 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

QString MapFontFamily(const QString& name)
{
    // The cache lives for the whole process and is keyed by the trimmed, lower-cased name, so
    // "Arial" and " arial " share one entry, and a font installed later is not noticed for names
    // already looked up.
    static QHash<QString, QString> cache;
    const QString key = name.trimmed().toLower();
    const auto hit = cache.constFind(key);
    if (hit != cache.constEnd())
        return *hit;

    const QStringList families = QFontDatabase::families();
    auto present = [&](const QString& family) { return families.contains(family, Qt::CaseInsensitive); };
    QString result;
    static const QStringList serifNames{"times new roman", "ms serif", "times", "georgia"};
    static const QStringList monoNames{"courier new", "courier", "fixedsys", "lucida console"};
    static const QStringList sansNames{"ms sans serif", "microsoft sans serif", "arial", "helvetica",
                                       "tahoma", "ms shell dlg", "ms shell dlg 2", "verdana", "system", ""};
    // A name in one of the three lists is always replaced by a substitute, even when a font of
    // that name is installed; any other name is kept as given, minus surrounding spaces, if the
    // font database has it in any letter case.
    if (!sansNames.contains(key) && !serifNames.contains(key) && !monoNames.contains(key) && present(name.trimmed())) {
        result = name.trimmed();
    } else {
        QStringList candidates;
        QFont::StyleHint hint = QFont::SansSerif;
        if (serifNames.contains(key)) {
            candidates = {"DejaVu Serif", "Liberation Serif", "Noto Serif", "FreeSerif"};
            hint = QFont::Serif;
        } else if (monoNames.contains(key)) {
            candidates = {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "FreeMono"};
            hint = QFont::Monospace;
        } else {
            // Metrics close to those the twip layouts were drawn for; DejaVu Sans is wider
            // and taller, and cuts captions.
            candidates = {"Liberation Sans", "DejaVu Sans", "Noto Sans", "FreeSans"};
        }
        for (const QString& candidate : candidates) {
            if (present(candidate)) {
                result = candidate;
                break;
            }
        }
        // When no candidate is installed, Qt resolves the style hint to some real family, so the
        // result is never left empty.
        if (result.isEmpty()) {
            QFont font;
            font.setStyleHint(hint);
            result = QFontInfo(font).family();
        }
    }
    // Fallback results are cached as well, so the candidate search runs once per distinct key.
    cache.insert(key, result);
    return result;
}

void UseGuiFont()
{
    QApplication::setFont(ToQFont(FontSpec{}));
}

QFont ToQFont(const FontSpec& spec)
{
    QFont font(MapFontFamily(spec.Name));
    // A size of zero or below means unset and gives 8.25 points.
    font.setPointSizeF(spec.Size > 0 ? spec.Size : 8.25);
    font.setBold(spec.Bold);
    font.setItalic(spec.Italic);
    return font;
}

QSize MeasureText(const QFont& font, const QString& text)
{
    return MeasureText(QFontMetrics(font), text);
}

// Lines end at CR, at LF or at a CRLF pair, which counts as one break; the width is that of the
// widest line and the height is the line count times the font's line height.
QSize MeasureText(const QFontMetrics& metrics, const QString& text)
{
    int width = 0;
    int lines = 0;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Running to i == n closes the last line, so empty text still counts one line of width 0, and
    // "a\n" counts two lines.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')) {
            width = std::max(width, metrics.horizontalAdvance(text.mid(start, i - start)));
            ++lines;
            // Skipping the LF of a CRLF pair keeps "ab\r\ncd" at two lines instead of three with
            // an empty one between them.
            if (i < n && text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    return QSize(width, lines * metrics.height());
}

int VbKeyCode(const QKeyEvent& event)
{
    const int key = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    // Qt's codes for A to Z are the upper-case character codes, so they pass through unchanged,
    // whatever the Shift state.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? 96 + (key - Qt::Key_0) : key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Select: return 41;
    case Qt::Key_Execute: return 43;
    case Qt::Key_Print: return 44;
    case Qt::Key_Help: return 47;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    // Keys that exist both on the keypad and in the main block get different codes depending on
    // the keypad modifier.
    case Qt::Key_Asterisk: return keypad ? 106 : 56;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    // Each pair of characters that shares a case, such as ';' and ':', gets one code, so the code
    // names the key rather than the character typed.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Greater: return 190;
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    // Shifted digit symbols give the code of the digit key above, so '!' yields 49, Qt's code for
    // Key_1, and ')' yields 48.
    case Qt::Key_Exclam: return 49;
    case Qt::Key_At: return 50;
    case Qt::Key_NumberSign: return 51;
    case Qt::Key_Dollar: return 52;
    case Qt::Key_Percent: return 53;
    case Qt::Key_AsciiCircum: return 54;
    case Qt::Key_Ampersand: return 55;
    case Qt::Key_ParenLeft: return 57;
    case Qt::Key_ParenRight: return 48;
    default: break;
    }
    // Other Latin-1 keys (accented letters) keep their own code.
    if (key > 0 && key < 256)
        return key;
    // Anything unmapped gives 0, which callers read as no key code.
    return 0;
}

int VbShift(Qt::KeyboardModifiers modifiers)
{
    // The result is a bit mask, so Shift with Ctrl gives vbShiftMask | vbCtrlMask; other modifiers
    // such as Meta are dropped.
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= vbShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= vbCtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= vbAltMask;
    return shift;
}

// Maps the one button that changed in a press or release; any other button gives 0.
int VbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}

// For move events, which report every button held; several held buttons combine into one mask.
int VbButtons(Qt::MouseButtons buttons)
{
    int result = 0;
    if (buttons & Qt::LeftButton)
        result |= vbLeftButton;
    if (buttons & Qt::RightButton)
        result |= vbRightButton;
    if (buttons & Qt::MiddleButton)
        result |= vbMiddleButton;
    return result;
}

int VbAscii(const QKeyEvent& event)
{
    const QString text = event.text();
    // Text of any other length, including empty text from modifier keys and a surrogate pair from
    // a single character, gives 0.
    if (text.size() != 1)
        return 0;
    const char16_t ch = text[0].unicode();
    // NUL and DEL are reported as no character, so no KeyPress is raised for them.
    if (ch == 0 || ch == 127)
        return 0;
    return ch;
}

// Returns false and leaves *cursor untouched for an unknown pointer number; a null cursor argument
// only checks that the number is valid.
bool PointerCursor(int pointer, const QCursor& icon, QCursor* cursor)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (pointer) {
    // The default pointer breaks out with the arrow shape still set from the start.
    case vbDefault: break;
    case vbCustom:
        // The custom pointer takes the given icon as it is, with no shape mapping.
        if (cursor)
            *cursor = icon;
        return true;
    case vbArrow: shape = Qt::ArrowCursor; break;
    case vbCrosshair: shape = Qt::CrossCursor; break;
    case vbIbeam: shape = Qt::IBeamCursor; break;
    case vbSizePointer:
    case vbSizeAll: shape = Qt::SizeAllCursor; break;
    case vbSizeNESW: shape = Qt::SizeBDiagCursor; break;
    case vbSizeNS: shape = Qt::SizeVerCursor; break;
    case vbSizeNWSE: shape = Qt::SizeFDiagCursor; break;
    case vbSizeWE: shape = Qt::SizeHorCursor; break;
    case vbUpArrow: shape = Qt::UpArrowCursor; break;
    case vbHourglass: shape = Qt::WaitCursor; break;
    case vbNoDrop: shape = Qt::ForbiddenCursor; break;
    case vbArrowHourglass: shape = Qt::BusyCursor; break;
    case vbArrowQuestion: shape = Qt::WhatsThisCursor; break;
    default: return false;
    }
    if (cursor)
        *cursor = QCursor(shape);
    return true;
}

bool ApplyPointer(QWidget* widget, int pointer, const QCursor& icon)
{
    QCursor cursor;
    // An invalid number changes nothing on the widget, so its current cursor stays.
    if (!PointerCursor(pointer, icon, &cursor))
        return false;
    if (widget) {
        // The default pointer unsets the cursor, so the widget shows whatever its parent shows,
        // rather than forcing an arrow.
        if (pointer == vbDefault)
            widget->unsetCursor();
        else
            widget->setCursor(cursor);
    }
    // With a null widget the number is still validated, and a valid one gives true.
    return true;
}

} // namespace platform::gui
