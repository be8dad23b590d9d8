// The routing of key, mouse and focus events from the widgets to the controls' event members.

#include "platform/gui/gui_internal.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

namespace platform::gui {

// --- Registry of widgets and the event filter ------------------------------------------------

namespace {

QHash<const QObject*, Control*>& WidgetMap()
{
    static QHash<const QObject*, Control*> map;
    return map;
}

} // namespace

class ControlEventFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        QPointer<QObject> guard(object);
        switch (event->type()) {
        case QEvent::KeyPress: {
            bool handled = true; // a key whose handler failed goes no further
            AtQtBorder([&] { handled = Internal::ControlKey(object, static_cast<QKeyEvent*>(event)); });
            return handled || !guard;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            AtQtBorder([&] { Internal::ControlMouse(object, static_cast<QMouseEvent*>(event)); });
            return !guard; // a widget that a handler took away gets nothing more
        default:
            return false;
        }
    }
};

namespace {

// Both objects live as children of the application, so they go with it.
ControlEventFilter* Filter()
{
    static QPointer<ControlEventFilter> filter;
    if (!filter) {
        filter = new ControlEventFilter(QCoreApplication::instance());
        // A focus change that Qt reports (click, Tab, a hidden widget) goes through the
        // same routine as SetFocus.
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QObject::connect(app, &QApplication::focusChanged, filter, [](QWidget*, QWidget* now) {
                if (!now)
                    return;
                Control* control = Internal::ControlAbove(now);
                if (!control || !control->ParentForm())
                    return;
                auto* impl = Internal::Of(control->ParentForm());
                if (impl->inFocusChange || control->ParentForm()->ActiveControl() == control)
                    return;
                AtQtBorder([&] { Internal::ChangeFocus(control, false); });
            });
        }
    }
    return filter;
}

} // namespace

Control* Internal::ControlOf(const QObject* object)
{
    return WidgetMap().value(object, nullptr);
}

Control* Internal::ControlAbove(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (Control* control = ControlOf(w))
            return control;
        if (w->isWindow() && !(w->windowType() == Qt::Popup))
            break;
    }
    return nullptr;
}

void Internal::Register(Control* control, QWidget* widget)
{
    WidgetMap().insert(widget, control);
    widget->installEventFilter(Filter());
    QObject::connect(widget, &QObject::destroyed, Filter(), [](QObject* gone) { WidgetMap().remove(gone); });
}

void Internal::Unregister(Control* control)
{
    auto& map = WidgetMap();
    for (auto it = map.begin(); it != map.end();) {
        if (it.value() == control)
            it = map.erase(it);
        else
            ++it;
    }
}

// --- Focus ------------------------------------------------------------------------------

bool Internal::CanTakeFocus(const Control* control)
{
    const QWidget* widget = control->Widget();
    if (!widget || !control->ParentForm() || widget->focusPolicy() == Qt::NoFocus)
        return false;
    if (!control->Visible() || !control->Enabled())
        return false;
    // Inside a hidden or disabled frame it cannot take it either.
    return widget->isVisibleTo(control->ParentForm()->Window()) && widget->isEnabled();
}

void Internal::ChangeFocus(Control* control, bool moveQtFocus)
{
    Form* form = control->form_;
    auto* impl = Of(form);
    QPointer<QWidget> guard = control->widget_;
    if (form->activeControl_ != control) {
        Control* old = form->activeControl_;
        form->activeControl_ = control;
        if (old && old->LostFocus)
            old->LostFocus();
        if (!guard || form->activeControl_ != control)
            return; // a handler moved the focus on
        if (control->GotFocus)
            control->GotFocus();
        if (!guard || form->activeControl_ != control)
            return;
    }
    if (moveQtFocus && guard) {
        impl->inFocusChange = true;
        guard->setFocus(Qt::OtherFocusReason);
        impl->inFocusChange = false;
    }
}

// --- Keys ---------------------------------------------------------------------------------

void Internal::ClearDefault(Form* form, CommandButton* except, bool cancel)
{
    if (!form)
        return;
    for (Control* control : Of(form)->all) {
        auto* button = dynamic_cast<CommandButton*>(control);
        if (!button || button == except)
            continue;
        if (cancel ? button->Cancel() : button->Default()) {
            if (cancel)
                button->SetCancel(false);
            else
                button->SetDefault(false);
        }
    }
}

bool Internal::PressFormButton(Form* form, Control* focused, int keyCode)
{
    if (!form || (keyCode != vbKeyReturn && keyCode != vbKeyEscape))
        return false;
    if (keyCode == vbKeyReturn) {
        if (auto* button = dynamic_cast<CommandButton*>(focused)) {
            button->Press();
            return true;
        }
    }
    for (Control* control : Of(form)->all) {
        auto* button = dynamic_cast<CommandButton*>(control);
        if (!button || !(keyCode == vbKeyReturn ? button->Default() : button->Cancel()))
            continue;
        const QWidget* widget = button->Widget();
        if (widget && widget->isVisibleTo(form->Window()) && widget->isEnabled()) {
            button->Press();
            return true;
        }
    }
    return false;
}

bool Internal::ControlKey(QObject* object, QKeyEvent* event)
{
    Control* control = ControlOf(object);
    if (!control || !control->form_)
        return false;
    Form* form = control->form_;
    QPointer<QObject> guard(object);
    int keyCode = VbKeyCode(*event);
    const int shift = VbShift(event->modifiers());

    auto swallow = [&] {
        event->accept();
        return true;
    };
    if (PressFormButton(form, control, keyCode))
        return swallow();
    // Tab and Shift+Tab move the focus and are no key for the handlers.
    const bool navigation = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
                            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (keyCode != 0 && !navigation) {
        if (form->keyPreview_ && form->KeyDown) {
            form->KeyDown(keyCode, shift);
            if (!guard || keyCode == 0)
                return swallow();
        }
        if (control->KeyDown) {
            control->KeyDown(keyCode, shift);
            if (!guard || keyCode == 0)
                return swallow();
        }
    }
    int ascii = navigation ? 0 : VbAscii(*event);
    if (ascii != 0 && control->KeyPress) {
        control->KeyPress(ascii);
        if (!guard || ascii == 0)
            return swallow();
    }
    // The widget handles the key now; it does not travel on to the parents, whose handlers
    // would see it a second time.
    if (!guard)
        return swallow();
    object->event(event);
    if (guard)
        SyncFocus(static_cast<QWidget*>(object)); // Tab in a window that is not active
    return swallow();
}

// Qt reports focus changes only in the active window; a click or Tab in another window (an
// offscreen one, say) moves its focus widget silently. This catches up with it.
void Internal::SyncFocus(QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window || window->isActiveWindow())
        return;
    Control* control = ControlAbove(window->focusWidget());
    if (!control || !control->form_ || control->form_->activeControl_ == control)
        return;
    if (Of(control->form_)->inFocusChange)
        return;
    ChangeFocus(control, false);
}

void Internal::FormKey(Form* form, QKeyEvent* event)
{
    int keyCode = VbKeyCode(*event);
    if (PressFormButton(form, nullptr, keyCode))
        return;
    if (keyCode != 0 && form->KeyDown)
        form->KeyDown(keyCode, VbShift(event->modifiers()));
}

// --- Mouse ----------------------------------------------------------------------------------

void Internal::ControlMouse(QObject* object, QMouseEvent* event)
{
    Control* control = ControlOf(object);
    if (!control || !control->widget_)
        return;
    QWidget* widget = control->widget_;
    auto* source = static_cast<QWidget*>(object);
    const QPointF p = source == widget ? event->position() : source->mapTo(widget, event->position());
    const double x = p.x() * TwipsPerPixel;
    const double y = p.y() * TwipsPerPixel;
    const int shift = VbShift(event->modifiers());
    QPointer<QWidget> guard(widget);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Qt has given the click focus already; LostFocus and GotFocus come before MouseDown.
        SyncFocus(source);
        if (!guard)
            return;
        if (event->button() == Qt::LeftButton)
            control->mousePressed_ = true;
        if (control->MouseDown)
            control->MouseDown(VbButton(event->button()), shift, x, y);
        break;
    case QEvent::MouseMove:
        if (control->MouseMove)
            control->MouseMove(VbButtons(event->buttons()), shift, x, y);
        break;
    case QEvent::MouseButtonRelease: {
        const bool click = event->button() == Qt::LeftButton && control->mousePressed_ && !control->suppressClick_ &&
                           widget->rect().contains(p.toPoint());
        if (event->button() == Qt::LeftButton) {
            control->mousePressed_ = false;
            control->suppressClick_ = false;
        }
        if (control->MouseUp)
            control->MouseUp(VbButton(event->button()), shift, x, y);
        if (guard && click && control->genericClick_ && control->Click)
            control->Click();
        break;
    }
    case QEvent::MouseButtonDblClick:
        // The press of a double click: no second Click follows its release.
        if (event->button() == Qt::LeftButton) {
            control->mousePressed_ = true;
            control->suppressClick_ = true;
        }
        if (control->DblClick)
            control->DblClick();
        break;
    default:
        break;
    }
}

} // namespace platform::gui
