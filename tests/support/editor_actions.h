#pragma once

// What a user does in the main window, as real key events and clicks (gui_driver.h): pick a
// row, type into the edit box, press keys there, choose a menu command, edit one row.

#include "editor/translate.h"
#include "platform/gui/gui.h"
#include "support/editor_readback.h"
#include "support/gui_driver.h"

#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

// Clicks a row of the destination list, then into the edit box (which selects its text).
inline void Select(editor::Translate& w, int row)
{
    ClickListRow(*w.lstDestination, row);
    Click(*w.txtTranslate);
    w.txtTranslate->SetFocus();
}

// Replaces the edit box's text by typing (the box selects all when it gains the focus).
inline void Type(editor::Translate& w, const QString& text)
{
    w.txtTranslate->SetSelStart(0);
    w.txtTranslate->SetSelLength(static_cast<int>(w.txtTranslate->Text().size()));
    if (text.isEmpty())
        PressKey(*w.txtTranslate, Qt::Key_Delete);
    else
        TypeText(*w.txtTranslate, text);
}

// A key pressed in the edit box.
inline void Key(editor::Translate& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    PressKey(*w.txtTranslate, key, modifiers);
}

inline void Choose(platform::gui::MenuItem& item) { ChooseMenu(item); }

// Commits `text` into the row of `reference` with Enter.
inline void Edit(editor::Translate& w, const QString& reference, const QString& text)
{
    const int row = RowOf(w, reference);
    ASSERT_GE(row, 0) << reference.toStdString();
    Select(w, row);
    Type(w, text);
    Key(w, Qt::Key_Return);
}

} // namespace testsupport
