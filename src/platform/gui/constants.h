#pragma once

// Units, key and mouse codes, colours, pointers and fonts shared by controls and forms.

#include <QColor>
#include <QCursor>
#include <QPixmap>
#include <QString>

namespace platform::gui {

constexpr double TwipsPerPixel = 15.0;

enum KeyCodes : int {
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyReturn = 13,
    vbKeyShift = 16,
    vbKeyControl = 17,
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeyInsert = 45,
    vbKeyDelete = 46,
    vbKeyA = 65, // ... vbKeyZ = 90: the upper-case letter's code
    vbKeyF = 70,
    vbKeyF1 = 112, // ... F12 = 123
    vbKeyF3 = 114,
    vbKeyF5 = 116,
};

enum ShiftMask : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
enum MouseButton : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

// System colours as the program names them; resolved from the palette when applied.
enum SystemColor : unsigned int {
    vbWindowBackground = 0x80000005u,
    vbButtonFace = 0x8000000Fu,
    vbHighlightText = 0x8000000Eu,
    vbWindowText = 0x80000008u,
};
// A colour: either one of the SystemColor values or 0x00BBGGRR.
using OleColor = unsigned int;
QColor ResolveColor(OleColor color);

enum MousePointers : int {
    vbDefault = 0,
    vbArrow = 1,
    vbCrosshair = 2,
    vbIbeam = 3,
    vbSizePointer = 5,
    vbSizeNESW = 6,
    vbSizeNS = 7,
    vbSizeNWSE = 8,
    vbSizeWE = 9,
    vbUpArrow = 10,
    vbHourglass = 11,
    vbNoDrop = 12,
    vbArrowHourglass = 13,
    vbArrowQuestion = 14,
    vbSizeAll = 15,
    vbCustom = 99,
};
enum WindowStates : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };
enum Alignments : int { vbLeftJustify = 0, vbRightJustify = 1, vbCenter = 2 };
enum ScrollBarsStyle : int { vbSBNone = 0, vbHorizontal = 1, vbVertical = 2, vbBoth = 3 };

struct FontSpec {
    QString Name = "MS Sans Serif"; // mapped to a sans-serif family present on the system
    double Size = 8.25;             // points
    bool Bold = false;
    bool Italic = false;
};

// The pointer of a divider grip: a double arrow across a bar, 32 x 32, hot spot 15, 15.
// vertical: the arrows point up and down (a horizontal divider that moves vertically);
// otherwise left and right.
QCursor DividerCursor(bool vertical);
QPixmap DividerCursorPixmap(bool vertical);

} // namespace platform::gui
