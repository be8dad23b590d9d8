// The control base: properties kept as the truth and the widget following them.

#include "platform/gui/gui_internal.h"

#include <QBackingStore>
#include <QPainter>
#include <QPalette>
#include <QWindow>
#include <QPointer>

#include <vector>

namespace platform::gui {

// --- Control ------------------------------------------------------------------------------

Control::Control(Container* parent, QWidget* widget, const QString& name, int index)
    : name_(name), index_(index), parent_(parent), widget_(widget)
{
    if (!parent || !parent->ClientWidget()) {
        delete widget;
        throw Error(err::InvalidCall, "A control needs a container");
    }
    form_ = parent->OwnerForm();
    link_ = std::make_unique<QObject>();
    widget->setParent(parent->ClientWidget());
    parent->controls_.push_back(this);
    if (auto* impl = Internal::Of(form_))
        impl->all.push_back(this);
    Internal::Register(this, widget);
    widget->setFont(ToQFont(font_));
    widget->setGeometry(0, 0, 0, 0);
    widget->setVisible(true);
}

Control::~Control()
{
    ReleaseWidget();
}

// No handler of this control runs from here on: the widget's signals are cut, the focus
// record forgets it, and only then does the widget go (which may move Qt's focus).
void Control::ReleaseWidget()
{
    link_.reset();
    Internal::Unregister(this);
    if (auto* impl = Internal::Of(form_)) {
        std::erase(impl->all, this);
        if (form_->activeControl_ == this)
            form_->activeControl_ = nullptr;
    }
    if (parent_) {
        std::erase(parent_->controls_, this);
        parent_ = nullptr;
    }
    form_ = nullptr;
    delete widget_.data();
}

void Control::Watch(QWidget* inner)
{
    if (inner)
        Internal::Register(this, inner);
}

void Control::ApplyGeometry()
{
    if (widget_)
        widget_->setGeometry(PixelRect(left_, top_, width_, height_));
    GeometryChanged();
}

void Control::SetLeft(double v)
{
    CheckFinite(v);
    SettleSize();
    left_ = v;
    ApplyGeometry();
}

void Control::SetTop(double v)
{
    CheckFinite(v);
    SettleSize();
    top_ = v;
    ApplyGeometry();
}

void Control::SetWidth(double v)
{
    CheckSize(v);
    SettleSize();
    width_ = v;
    ApplyGeometry();
}

void Control::SetHeight(double v)
{
    CheckSize(v);
    SettleSize();
    height_ = v;
    ApplyGeometry();
}

void Control::Move(double left, double top, double width, double height)
{
    CheckFinite(left);
    CheckFinite(top);
    CheckSize(width);
    CheckSize(height);
    SettleSize();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ApplyGeometry();
}

void Control::SetVisible(bool v)
{
    visible_ = v;
    if (widget_)
        widget_->setVisible(v);
}

void Control::SetEnabled(bool v)
{
    enabled_ = v;
    if (widget_)
        widget_->setEnabled(v);
}

void Control::SetToolTipText(const QString& v)
{
    toolTip_ = v;
    if (widget_)
        widget_->setToolTip(v);
}

void Control::SetTabIndex(int v)
{
    if (v < 0)
        ThrowInvalidValue();
    tabIndex_ = v;
    if (auto* impl = Internal::Of(form_); impl && impl->shownOnce)
        impl->ApplyTabOrder();
}

void Control::SetBackColor(OleColor c)
{
    backColor_ = c;
    ApplyColors();
}

void Control::SetForeColor(OleColor c)
{
    foreColor_ = c;
    ApplyColors();
}

void Control::ApplyColors()
{
    if (!widget_)
        return;
    QPalette palette = widget_->palette();
    const QColor back = ResolveColor(backColor_);
    const QColor fore = ResolveColor(foreColor_);
    if (textLike_) {
        palette.setColor(QPalette::Base, back);
    } else {
        palette.setColor(QPalette::Window, back);
        palette.setColor(QPalette::Button, back);
    }
    // The text colour is the enabled look only: a disabled control keeps the style's greyed
    // text, which is what tells the user that it does not answer.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, fore);
        palette.setColor(group, QPalette::ButtonText, fore);
        palette.setColor(group, QPalette::Text, fore);
    }
    widget_->setPalette(palette);
}

void Control::SetFont(const FontSpec& f)
{
    font_ = f;
    ApplyFont();
}

void Control::ApplyFont()
{
    if (widget_)
        widget_->setFont(ToQFont(font_));
}

void Control::SetMousePointer(int pointer)
{
    if (!ApplyPointer(nullptr, pointer, mouseIcon_))
        ThrowInvalidValue();
    mousePointer_ = pointer;
    ApplyPointer(widget_, pointer, mouseIcon_);
}

void Control::SetMouseIcon(const QCursor& cursor)
{
    mouseIcon_ = cursor;
    if (mousePointer_ == vbCustom)
        ApplyPointer(widget_, mousePointer_, mouseIcon_);
}

void Control::SetFocus()
{
    if (!Internal::CanTakeFocus(this))
        throw Error(err::InvalidCall, "Invalid procedure call or argument");
    Internal::ChangeFocus(this, true);
}

bool Control::HasFocus() const
{
    return form_ && form_->activeControl_ == this;
}

// Paints the widget's place in its window now and puts it on the screen. QWidget::repaint()
// paints every pending change of the whole window at once: in the middle of a load that is the
// lists and boxes just emptied, which the user would see flash by, and on an X server it costs
// more than a short load. What else is pending stays for the event loop.
void PaintAlone(QWidget& widget)
{
    QWidget* window = widget.window();
    QBackingStore* store = window->backingStore();
    QWindow* handle = window->windowHandle();
    if (&widget == window || !store || !handle || !handle->isExposed()) {
        widget.repaint();
        return;
    }
    if (!widget.isVisible() || !widget.updatesEnabled())
        return;
    const QRect rect = QRect(widget.mapTo(window, QPoint(0, 0)), widget.size()) & window->rect();
    if (rect.isEmpty())
        return;
    const QRegion region(rect);
    store->beginPaint(region);
    {
        QPainter painter(store->paintDevice());
        window->render(&painter, rect.topLeft(), region, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    store->endPaint();
    store->flush(region, handle);
}

void Control::Refresh()
{
    Sync();
    if (widget_)
        PaintAlone(*widget_);
}

void Control::PacedRefresh()
{
    // In between, the change has scheduled its own repaint for the message loop.
    if (repaint_.Due())
        Refresh();
}

void Control::ZOrderTop()
{
    if (widget_)
        widget_->raise();
}

double Control::TextWidth(const QString& text) const
{
    return MeasureText(ToQFont(font_), text).width() * TwipsPerPixel;
}

double Control::TextHeight(const QString& text) const
{
    return MeasureText(ToQFont(font_), text).height() * TwipsPerPixel;
}

QWidget* Control::Widget() const
{
    return widget_.data();
}

// --- Container ---------------------------------------------------------------------------

Container::~Container()
{
    for (Control* control : controls_)
        control->parent_ = nullptr;
}

} // namespace platform::gui
