#pragma once

// Menus, forms, the screen and the message loop.

#include "platform/gui/control.h"

#include <QFontMetrics>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace platform::gui {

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
    // Moves the window and keeps its size as it was asked for (inner or outer).
    void MoveTo(double left, double top);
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
    // The control that has the focus in this form (our own record, not Qt's), or none.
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

// Measures many texts in a form's font, each as the form's TextWidth does, with the font set
// up once instead of for every text (fitting a grid's columns measures thousands).
class TextMeasure {
public:
    explicit TextMeasure(const Form& form);
    double Width(const QString& text) const; // twips
    // The widest of the texts, in twips (0 for none). Many texts are measured on several
    // threads, each with a font of its own, as Qt allows outside the GUI thread.
    double Widest(const QStringList& texts) const;

private:
    QFontMetrics metrics_;
    // What a thread needs to set up a font of its own, taken in the GUI thread.
    QString family_;
    double pointSize_;
    bool bold_, italic_;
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

} // namespace platform::gui
