#pragma once

// Forms and controls over Qt Widgets.
//
// A control keeps the properties the program sets as its truth (positions and sizes in
// twips as doubles, captions, flags) and makes its Qt widget follow them; reading a property
// gives back exactly what was set. 15 twips are one pixel. Events are plain std::function
// members named after the event; a control array is a std::vector of controls whose
// handlers are bound with their index by the owner.
//
// Event rules the program relies on:
// - Click runs when the user clicks, and when code changes ListIndex / Value to a new value
//   (once; not when the value stays the same).
// - Change runs on every change of a text box's text, typed or set by code, and on every
//   change of a label's caption.
// - KeyDown(KeyCode, Shift): the form's KeyDown runs first when KeyPreview is on, then the
//   control's; either may set KeyCode to 0 to swallow the key. Key codes: see enum KeyCodes.
//   Tab and Shift+Tab move the focus and reach no handler.
// - SetFocus runs LostFocus of the control that had the focus and GotFocus of the new one,
//   synchronously and in that order, before it returns, also when the window is not active.
// - Mouse events carry button (1 left, 2 right, 4 middle), shift and X, Y in twips relative
//   to the control; the pressed control receives the moves and the release until the release.
//   A click (press and release of the left button) runs MouseDown, MouseUp, then Click.
// - Enter presses the form's Default button (or the focused button) and Esc its Cancel
//   button; such a key reaches neither KeyDown nor the widget.
// - Controls created later lie above those created earlier; ZOrderTop raises one.
// - An error that a handler lets through reaches the code whose call ran the handler (a
//   property set, SetFocus, Unload). Where Qt ran it for a user's event or action, it is
//   shown as a run-time error message box and the program goes on.
// - Adding, removing and clearing rows of a list or combo box runs no Click; adding keeps the
//   selection on its row (none at first), removing the selected row selects none.

#include "platform/error.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QMenu;
class QAction;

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

class Form;
class Container;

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

struct Internal; // the implementation's access to the classes below

// The base of every control.
class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const QString& Name() const { return name_; }
    int Index() const { return index_; } // -1 outside a control array
    Form* ParentForm() const { return form_; }
    Container* Parent() const { return parent_; }

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    // A negative width or height throws platform::Error (the layout skips such a step).
    void SetLeft(double v);
    void SetTop(double v);
    void SetWidth(double v);
    void SetHeight(double v);
    void Move(double left, double top, double width, double height);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool v);
    const QString& Tag() const { return tag_; }
    void SetTag(const QString& v) { tag_ = v; }
    const QString& ToolTipText() const { return toolTip_; }
    void SetToolTipText(const QString& v);
    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int v);
    OleColor BackColor() const { return backColor_; }
    void SetBackColor(OleColor c);
    OleColor ForeColor() const { return foreColor_; }
    void SetForeColor(OleColor c);
    const FontSpec& Font() const { return font_; }
    void SetFont(const FontSpec& f);
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);
    void SetMouseIcon(const QCursor& cursor); // used with vbCustom

    // Gives the control the focus (see the rules above); throws when it cannot take it
    // (hidden or disabled).
    void SetFocus();
    bool HasFocus() const;
    // Repaints at once.
    void Refresh();
    // Brings the control above its siblings.
    void ZOrderTop();

    // Width and height of a text in this control's font, in twips.
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;

    QWidget* Widget() const;

    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void(int& keyCode, int shift)> KeyDown;
    std::function<void(int& keyAscii)> KeyPress;
    std::function<void(int button, int shift, double x, double y)> MouseDown;
    std::function<void(int button, int shift, double x, double y)> MouseMove;
    std::function<void(int button, int shift, double x, double y)> MouseUp;
    std::function<void()> Click;
    std::function<void()> DblClick;

protected:
    // The control takes ownership of `widget` and makes it a child of the container's
    // client widget. A null container throws platform::Error.
    Control(Container* parent, QWidget* widget, const QString& name, int index);
    void ApplyGeometry();
    virtual void GeometryChanged() {}
    // Brings the widget up to date with the stand-in before it is painted or queried.
    virtual void Sync() {}
    virtual void ApplyColors();
    virtual void ApplyFont();
    // Routes the events of an inner widget (a viewport, an edit field) to this control.
    void Watch(QWidget* inner);
    // Detaches the control from its form and deletes the widget; a subclass whose members
    // the widget uses calls it first in its destructor.
    void ReleaseWidget();

    QString name_;
    int index_ = -1;
    Form* form_ = nullptr;
    Container* parent_ = nullptr;
    QPointer<QWidget> widget_;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    QString tag_;
    QString toolTip_;
    int tabIndex_ = 0;
    OleColor backColor_ = vbWindowBackground;
    OleColor foreColor_ = vbWindowText;
    FontSpec font_;
    int mousePointer_ = vbDefault;
    QCursor mouseIcon_;
    bool textLike_ = false;     // colours go to the text background (edit fields, lists)
    bool genericClick_ = false; // Click from press and release (labels, images, frames)
    QObject* link_ = nullptr;   // context of the widget's signal connections

private:
    bool mousePressed_ = false;
    bool suppressClick_ = false;

    friend class Form;
    friend class Container;
    friend class ControlEventFilter;
    friend struct Internal;
};

// Something that holds controls: a form's client area, a frame, a picture box.
class Container {
public:
    virtual ~Container();
    virtual QWidget* ClientWidget() const = 0;
    virtual Form* OwnerForm() = 0;
    const std::vector<Control*>& Controls() const { return controls_; }

private:
    friend class Control;
    friend struct Internal;
    std::vector<Control*> controls_;
};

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

private:
    void Fit();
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

protected:
    void GeometryChanged() override;

private:
    void Relayout();
    bool aligning_ = false;
    int style_ = Normal;
    QString simpleText_;
    struct Panel;
    std::vector<std::shared_ptr<Panel>> panels_;
};

// Column alignments of the grid.
enum GridAlignments : int {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    flexAlignGeneral = 9,
};

// A grid with a fixed header row and first column (FixedRows and FixedCols are 0 or 1).
// The grid keeps its cells; rows and columns start with 2 each. Column widths and row heights
// read back as set while the user has not resized them; -1 restores the standard size.
// The view shows the cells through a model, so 100,000 rows fill and size at once. With user
// resizing, the fixed column and row are resized at the far edge of their header.
class Grid : public Control {
public:
    Grid(Container* parent, const QString& name, int index = -1);
    ~Grid() override;
    int Rows() const;
    void SetRows(int n);
    int Cols() const;
    void SetCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    double ColWidth(int col) const;
    void SetColWidth(int col, double twips);
    double RowHeight(int row) const;
    void SetRowHeight(int row, double twips);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    int AllowUserResizing() const { return allowUserResizing_; } // 0 none, 1 columns, 2 rows, 3 both
    void SetAllowUserResizing(int v);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment); // GridAlignments

protected:
    void Sync() override;

private:
    void Rebuild();
    void Flush();
    void QueueFlush();
    int fixedRows_ = 1, fixedCols_ = 1;
    bool wordWrap_ = false;
    int allowUserResizing_ = 0;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct Internal;
};

// A menu or menu item; a caption "-" makes a separator. "&" marks the access key.
class MenuItem {
public:
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;
    const QString& Name() const { return name_; }
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool IsSeparator() const { return caption_ == "-"; }
    // Items of a menu, in order.
    MenuItem* AddItem(const QString& name, const QString& caption);
    const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }
    // Chooses the item as the user does (runs Click).
    void Trigger();
    QAction* Action() const { return action_; }
    QMenu* Menu() const { return menu_; }

    std::function<void()> Click;

private:
    friend class Form;
    friend struct Internal;
    MenuItem(Form* form, MenuItem* parent, const QString& name, const QString& caption);
    void EnsureMenu();
    bool Choosable() const;
    Form* form_;
    MenuItem* parent_;
    QString name_;
    QString caption_;
    bool checked_ = false, enabled_ = true, visible_ = true;
    QAction* action_ = nullptr;
    QMenu* menu_ = nullptr;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

// A window. Subclasses create their controls in their constructor (children of this form's
// client area or of a frame) and bind the event members. A new form is loaded (in Forms()),
// hidden, with a client area of 4800 x 3600 twips; sizable false gives a fixed dialog border.
class Form : public Container {
public:
    explicit Form(const QString& name, bool sizable = true, bool borderless = false);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const QString& Name() const { return name_; }
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // Outer placement in twips (the frame included). Reads back as set while the window
    // still has the pixels that gave; after a move or resize by the window system, its pixels.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetLeft(double v);
    void SetTop(double v);
    void SetWidth(double v);
    void SetHeight(double v);
    void Move(double left, double top, double width, double height);
    // The client area below the menu bar, in twips; 0 x 0 while minimised. A menu added
    // before the first showing keeps the client size (the window grows).
    double ScaleWidth() const;
    double ScaleHeight() const;
    void SetClientSize(double width, double height);

    // Reads back what was set, also where the platform ignores it; a change by the window
    // system is taken over. Minimising and restoring run Resize.
    int WindowState() const;
    void SetWindowState(int state);
    bool Visible() const;
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool v) { keyPreview_ = v; }
    void SetIcon(const QPixmap& icon);
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);
    // The form's own font: only for measuring texts (controls keep their own fonts).
    const FontSpec& Font() const { return font_; }
    void SetFont(const FontSpec& f) { font_ = f; }
    double TextWidth(const QString& text) const;  // twips
    double TextHeight(const QString& text) const; // twips

    // Shows the window; modal goes through the prompter (see Prompter::ShowModal). The first
    // showing runs Resize; an unloaded form is loaded again. When no control has the focus,
    // the first one in tab order that can take it gets it.
    void Show(bool modal = false);
    void Hide();
    // Runs QueryUnload, then UnloadEvent (either may cancel), then hides the window and
    // removes it from the collection of loaded forms. Returns false when cancelled (also when
    // called again from within those handlers). The close box takes the same way.
    bool Unload();
    bool IsLoaded() const { return loaded_; }
    bool IsUnloading() const { return unloading_; }
    void Refresh(); // brings every control's widget up to date and repaints at once
    // The control that has the focus in this form (the stand-in's own record), or none.
    Control* ActiveControl() const { return activeControl_; }

    // Sets the window's captions; every form that can be shown offers it.
    virtual void Items() {}

    MenuItem* AddMenu(const QString& name, const QString& caption);
    const std::vector<std::unique_ptr<MenuItem>>& Menus() const { return menus_; }

    QWidget* Window() const;
    QWidget* ClientWidget() const override;
    Form* OwnerForm() override { return this; }

    std::function<void()> Resize;
    std::function<void(int& cancel)> QueryUnload; // also for the close box
    std::function<void(int& cancel)> UnloadEvent;
    std::function<void(int& keyCode, int shift)> KeyDown;
    std::function<void(int button, int shift, double x, double y)> MouseMove;
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void()> Activate;

    // The loaded forms, in the order they were loaded.
    static std::vector<Form*> Forms();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QString name_;
    QString caption_;
    bool keyPreview_ = false;
    bool loaded_ = true;
    bool unloading_ = false;
    int mousePointer_ = vbDefault;
    FontSpec font_;
    Control* activeControl_ = nullptr;
    std::vector<std::unique_ptr<MenuItem>> menus_;
    friend class Control;
    friend class ControlEventFilter;
    friend class MenuItem;
    friend struct Internal;
};

// The screen and the application.
namespace Screen {
double Width();  // twips
double Height(); // twips
// The application-wide pointer (vbHourglass, vbDefault), as Qt's override cursor; a value
// that is no pointer throws.
void SetMousePointer(int pointer);
int MousePointer();
} // namespace Screen

// One pass of the message loop (processEvents).
void DoEvents();

// --- Message boxes, input boxes, the file dialog and modal showing ---------------------

enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
// The parts of a MsgBox style.
constexpr int MsgBoxButtons(int style) { return style & 7; }
constexpr int MsgBoxIcon(int style) { return style & 0x70; }
constexpr int MsgBoxDefaultButton(int style) { return (style >> 8) & 3; } // 0 first, 1 second, 2 third
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };
// What closing a box answers: Cancel where there is one, else OK (No for Yes/No, Abort for
// Abort/Retry/Ignore).
int MsgBoxCloseAnswer(int style);

struct FileDialogRequest {
    QString DialogTitle;
    int Flags = 0; // 4096: the file must exist
    QString InitDir;
    QString Filter; // "description|pattern|description|pattern"
    QString FileName;
    int FilterIndex = 1; // 1-based, in and out
    QString DefaultExt;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Returns one of MsgBoxResult; closing the box answers vbCancel where there is one.
    virtual int MsgBox(const QString& prompt, int buttons, const QString& title) = 0;
    // Cancel answers the empty text. x, y in twips, negative for the default place.
    virtual QString InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                             double x, double y) = 0;
    // False when cancelled; on success FileName is the chosen full path and FilterIndex the
    // chosen filter.
    virtual bool OpenFile(FileDialogRequest& request) = 0;
    // Shows a form modal and returns when it is hidden or unloaded; a form that is shown
    // already throws platform::Error(400).
    virtual void ShowModal(Form& form) = 0;
    // Opens a help file with the desktop's viewer; false when that is impossible.
    virtual bool OpenHelp(const QString& path) = 0;
};

// The prompter in use: the Qt one unless a test installed its own.
Prompter& CurrentPrompter();
// Installs a prompter (nullptr restores the Qt one); the caller keeps ownership.
void SetPrompter(Prompter* prompter);

// The title of message and input boxes that name none: empty until the program sets its
// own ("ZAV ITEMS").
void SetDefaultTitle(const QString& title);
const QString& DefaultTitle();

// Through the current prompter, with DefaultTitle() for an empty title.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
                 double x = -1, double y = -1);

// The common dialog control: file dialog and help call.
class CommonDialog {
public:
    QString DialogTitle;
    int Flags = 0;
    QString InitDir;
    QString Filter;
    QString FileName;
    QString FileTitle; // the chosen file's name without its folder
    int FilterIndex = 0;
    QString DefaultExt;
    int MaxFileSize = 260;
    bool CancelError = false;
    QString HelpFile;
    int HelpCommand = 0;

    // Cancel throws platform::Error(32755, "Cancel was selected.") when CancelError is set.
    void ShowOpen();
    // Opens HelpFile through the prompter's OpenHelp (HelpCommand is not looked at: the
    // viewer shows the file from its start); a missing file or no viewer shows a clear
    // message box.
    void ShowHelp();
};

} // namespace platform::gui
