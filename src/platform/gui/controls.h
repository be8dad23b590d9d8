#pragma once

// The controls: labels, text, list and combo boxes, buttons, frames, images, picture boxes,
// progress and status bars.

#include "platform/gui/control.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace platform::gui {

class Label : public Control {
public:
    Label(Container* parent, const QString& name, int index = -1);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption); // runs Change when it differs
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    int Alignment() const { return alignment_; }
    void SetAlignment(int a);
    int BorderStyle() const { return borderStyle_; } // 0 none, 1 single
    void SetBorderStyle(int b);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);

    std::function<void()> Change;

protected:
    void ApplyFont() override;
    void Sync() override;
    void TakeSize() override;

private:
    void Fit();
    void ShowLater();
    bool textPending_ = false;
    QString caption_;
    bool autoSize_ = false;
    int alignment_ = vbLeftJustify;
    int borderStyle_ = 0;
    bool transparent_ = false;
    bool wordWrap_ = false;
};

class TextBox : public Control {
public:
    // A multi-line box is a different widget; choose at construction.
    TextBox(Container* parent, const QString& name, int index = -1, bool multiLine = false);
    QString Text() const;
    void SetText(const QString& text); // runs Change when it differs
    bool MultiLine() const { return multiLine_; }
    int MaxLength() const { return maxLength_; } // 0: no limit
    void SetMaxLength(int n);
    bool Locked() const { return locked_; }
    void SetLocked(bool v);
    int ScrollBars() const { return scrollBars_; }
    void SetScrollBars(int s);
    int SelStart() const;
    void SetSelStart(int v);
    int SelLength() const;
    void SetSelLength(int v);
    QString SelText() const;

    std::function<void()> Change;

private:
    void TextChanged();
    bool multiLine_;
    int maxLength_ = 0;
    bool locked_ = false;
    int scrollBars_ = vbSBNone;
    // A multi-line box keeps its text as set (line breaks included) until the user edits it;
    // typed line breaks take the style of the text that was set ("\r\n" unless it used "\n").
    QString text_;
    QString lineBreak_ = QStringLiteral("\r\n");
    bool settingText_ = false;
};

// A list box that holds many rows (model-based view with uniform row heights).
class ListBox : public Control {
public:
    ListBox(Container* parent, const QString& name, int index = -1);
    ~ListBox() override;
    void AddItem(const QString& item, int index = -1); // -1 appends
    void RemoveItem(int index);
    void Clear(); // ListIndex becomes -1 (no Click)
    void Reserve(int count); // room for that many rows, so that a long fill does not over-allocate
    int ListCount() const;
    QString List(int index) const; // throws outside 0..ListCount-1
    void SetList(int index, const QString& item);
    int ListIndex() const;          // -1 for none
    void SetListIndex(int index);   // -1 for none; runs Click when it changes; throws outside -1..ListCount-1
    int TopIndex() const;
    void SetTopIndex(int index);
    QString Text() const; // the selected entry, empty for none

protected:
    void Sync() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct Internal;
};

// Style 2: a drop-down list without typing; style 0: an edit field with its own list. The
// user's choice of an entry runs Click (and, for style 0, Change as the edit text changes).
class ComboBox : public Control {
public:
    enum Style { DropDownCombo = 0, DropDownList = 2 };
    ComboBox(Container* parent, const QString& name, int index = -1, Style style = DropDownList);
    void AddItem(const QString& item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const;
    QString List(int index) const;
    int ListIndex() const;
    void SetListIndex(int index); // runs Click when it changes; throws outside -1..ListCount-1
    QString Text() const;          // the selected entry (list) or the edit text (combo)
    // Style 0: the edit text. Style 2: selects the entry of that text (exact, else ignoring
    // case); a text that is no entry throws.
    void SetText(const QString& text);

    std::function<void()> Change; // edit text changed (style 0 only)

private:
    void IndexChanged(int index);
    void EditTextChanged();
    void Resync(const QString& editText);
    Style style_;
    int listIndex_ = -1;
    bool updating_ = false;
    bool holdChange_ = false;
    QString lastEditText_;
};

class CommandButton : public Control {
public:
    CommandButton(Container* parent, const QString& name, int index = -1);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Default() const { return default_; }
    void SetDefault(bool v); // Enter in the form presses it
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v); // Esc in the form presses it
    void Press();           // as a user's click

private:
    QString caption_;
    bool default_ = false;
    bool cancel_ = false;
};

class CheckBox : public Control {
public:
    CheckBox(Container* parent, const QString& name, int index = -1);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int Value() const; // 0 unchecked, 1 checked, 2 greyed
    void SetValue(int v); // runs Click when it changes

private:
    QString caption_;
    bool settingValue_ = false;
};

// Option buttons are grouped by their container.
class OptionButton : public Control {
public:
    OptionButton(Container* parent, const QString& name, int index = -1);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Value() const;
    void SetValue(bool v); // true clears the others of the container; runs Click when it becomes true

private:
    QString caption_;
    bool settingValue_ = false;
};

class Frame : public Control, public Container {
public:
    Frame(Container* parent, const QString& name, int index = -1);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int BorderStyle() const { return borderStyle_; } // 0 none (no caption either), 1 single
    void SetBorderStyle(int b);
    QWidget* ClientWidget() const override;
    Form* OwnerForm() override { return form_; }

private:
    QString caption_;
    int borderStyle_ = 1;
};

// An image: a picture (stretched or not), or an invisible grip area with its own cursor.
class Image : public Control {
public:
    Image(Container* parent, const QString& name, int index = -1);
    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return picture_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);

private:
    QPixmap picture_;
    bool stretch_ = false;
};

// A picture box; used as a drag bar shown above other controls (showing it raises it).
class PictureBox : public Control, public Container {
public:
    PictureBox(Container* parent, const QString& name, int index = -1);
    void SetVisible(bool v) override;
    int BorderStyle() const { return borderStyle_; } // 0 none, 1 single (the default)
    void SetBorderStyle(int b);
    QWidget* ClientWidget() const override;
    Form* OwnerForm() override { return form_; }

private:
    int borderStyle_ = 1;
};

class ProgressBar : public Control {
public:
    ProgressBar(Container* parent, const QString& name, int index = -1);
    int Min() const { return min_; }
    void SetMin(int v);
    int Max() const { return max_; }
    void SetMax(int v); // Min and Max may be equal; Max below Min (Min above Max) throws
    int Value() const { return value_; }
    void SetValue(int v); // throws outside Min..Max

private:
    void Apply();
    int min_ = 0, max_ = 100, value_ = 0;
    int shown_ = 0; // what the widget shows: it follows in steps of a thousandth of the range
    bool flushQueued_ = false; // and takes the rest at the next pass of the message loop
};

// A status bar aligned to the form's bottom edge, with keyed panels or one simple text.
// It keeps Left 0, the container's full width and Top = container height - Height; its
// Height is 330 unless set.
class StatusBar : public Control {
public:
    enum Style { Normal = 0, Simple = 1 };
    StatusBar(Container* parent, const QString& name, int index = -1);
    // A key that is already there throws; a spring panel takes the width left over.
    void AddPanel(const QString& key, const QString& text = QString(), bool spring = false);
    int PanelCount() const;
    QStringList PanelKeys() const;
    // A missing key throws.
    QString PanelText(const QString& key) const;
    void SetPanelText(const QString& key, const QString& text);
    QString PanelToolTip(const QString& key) const;
    void SetPanelToolTip(const QString& key, const QString& text);
    int Style() const { return style_; }
    void SetStyle(int style);
    const QString& SimpleText() const { return simpleText_; }
    void SetSimpleText(const QString& text);
    // Follows the container's size (the form calls it before its Resize event).
    void Align();
    // Shows the style set last now (before a paint outside the message loop).
    void Sync() override;

protected:
    void GeometryChanged() override;

private:
    // Shows the panels or the simple text, as the style says.
    void Relayout();
    // Lays out the panels in their order (after one is added).
    void ArrangePanels();
    bool aligning_ = false;
    int style_ = Normal;
    // What the bar shows: it takes the style at the next pass of the message loop or paint, so
    // that a switch and back in between costs no paint.
    int shownStyle_ = Normal;
    bool relayoutQueued_ = false;
    QString simpleText_;
    struct Panel;
    std::vector<std::shared_ptr<Panel>> panels_;
};

} // namespace platform::gui
