#pragma once

// The base of every control and the containers that hold controls (see gui.h for the event
// rules).

#include "platform/error.h"
#include "platform/gui/constants.h"
#include "platform/gui/pacing.h"

#include <QCursor>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;

namespace platform::gui {

class Form;
class Container;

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
    double Width() const
    {
        SettleSize();
        return width_;
    }
    double Height() const
    {
        SettleSize();
        return height_;
    }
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
    // For what a long operation shows after every row: repaints at once when kRepaintInterval
    // ms have passed since the last such repaint; otherwise the change waits for the next pass
    // of the message loop, which paints it.
    void PacedRefresh();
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
    // Brings the widget up to date with the control's properties before it is painted or queried.
    virtual void Sync() {}
    // A control whose size follows its content (an AutoSize label) may take its new size once
    // per pass of the message loop instead of at every change; reading or setting the
    // geometry takes it at once, so the properties are always exact.
    void SettleSize() const
    {
        if (sizePending_)
            const_cast<Control*>(this)->TakeSize();
    }
    virtual void TakeSize() { sizePending_ = false; }
    bool sizePending_ = false;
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
    std::unique_ptr<QObject> link_; // context of the widget's signal connections

private:
    bool mousePressed_ = false;
    bool suppressClick_ = false;
    Pacer repaint_{kRepaintInterval};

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

} // namespace platform::gui
