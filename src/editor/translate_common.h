#pragma once

// What the main window's files (and its find dialog's) share: the list markers, the form key of
// its interface texts, the search highlight, the column names and the placing of a control.

#include "core/globals.h"
#include "core/itemdb.h"
#include "platform/gui/gui.h"

#include <QString>

namespace editor {

inline const QString FormKey = QStringLiteral("Translate");

// A control at its place in the form's designed layout (twips) and in the tab order.
inline void Place(platform::gui::Control& control, double left, double top, double width, double height, int tabIndex)
{
    control.Move(left, top, width, height);
    control.SetTabIndex(tabIndex);
}

// List entries and row marks.
inline const QString Empty = QStringLiteral("~");
inline const QString NoTranslation = QStringLiteral(".");
inline const QString Deleted = QStringLiteral(">>> deleted <<<");
inline const QString Mark = QStringLiteral("+");
inline const QString NoMark = QStringLiteral(" ");

// The search highlight colour, 0x00BBGGRR: red 255, green 255, blue 192.
constexpr platform::gui::OleColor LightYellow = 0x00C0FFFFu;

// The column names the loaders and the write-back read and write, once for every row.
inline const QString FormsColumn = QStringLiteral("Forms");
inline const QString ReferenceColumn = QStringLiteral("Reference");
inline const QString LanguagesColumn = QStringLiteral("Languages");

// The shared recordset on the work database (core/itemdb.h).
using core::OpenItemRecordset;

} // namespace editor
