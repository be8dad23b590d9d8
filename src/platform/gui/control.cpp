// The control base: properties kept as the truth, the widget following them, and the routing
// of key, mouse and focus events to the event members.

#include "platform/gui/desktop.h"
#include "platform/gui/gui_internal.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <QPointer>

#include <algorithm>

namespace platform::gui {

// --- Small helpers ------------------------------------------------------------------------

void ReportHandlerError(int number, const QString& description)
{
    qWarning("Run-time error %d: %s", number, qPrintable(description));
    try {
        MsgBox(QStringLiteral("Run-time error '%1':\n\n%2").arg(number).arg(description), vbOKOnly | vbCritical);
    } catch (...) {
        // Nothing more can be done about it here.
    }
}

void ThrowInvalidValue()
{
    throw Error(380, "Invalid property value");
}

void ThrowBadIndex()
{
    throw Error(381, "Invalid property array index");
}

void CheckFinite(double v)
{
    if (!std::isfinite(v))
        ThrowInvalidValue();
}

void CheckSize(double v)
{
    if (!std::isfinite(v) || v < 0)
        ThrowInvalidValue();
}

QColor ResolveColor(OleColor color)
{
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
        default: return palette.color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

QString MapFontFamily(const QString& name)
{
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
        if (result.isEmpty()) {
            QFont font;
            font.setStyleHint(hint);
            result = QFontInfo(font).family();
        }
    }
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
    font.setPointSizeF(spec.Size > 0 ? spec.Size : 8.25);
    font.setBold(spec.Bold);
    font.setItalic(spec.Italic);
    return font;
}

QSize MeasureText(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    int width = 0;
    int lines = 0;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')) {
            width = std::max(width, metrics.horizontalAdvance(text.mid(start, i - start)));
            ++lines;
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
    case Qt::Key_Asterisk: return keypad ? 106 : 56;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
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
    return 0;
}

int VbShift(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= vbShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= vbCtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= vbAltMask;
    return shift;
}

int VbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}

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
    if (text.size() != 1)
        return 0;
    const char16_t ch = text[0].unicode();
    if (ch == 0 || ch == 127)
        return 0;
    return ch;
}

bool PointerCursor(int pointer, const QCursor& icon, QCursor* cursor)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (pointer) {
    case vbDefault: break;
    case vbCustom:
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
    if (!PointerCursor(pointer, icon, &cursor))
        return false;
    if (widget) {
        if (pointer == vbDefault)
            widget->unsetCursor();
        else
            widget->setCursor(cursor);
    }
    return true;
}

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

// --- Control ------------------------------------------------------------------------------

Control::Control(Container* parent, QWidget* widget, const QString& name, int index)
    : name_(name), index_(index), parent_(parent), widget_(widget)
{
    if (!parent || !parent->ClientWidget()) {
        delete widget;
        throw Error(5, "A control needs a container");
    }
    form_ = parent->OwnerForm();
    link_ = new QObject();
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
    delete link_;
    link_ = nullptr;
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
    left_ = v;
    ApplyGeometry();
}

void Control::SetTop(double v)
{
    CheckFinite(v);
    top_ = v;
    ApplyGeometry();
}

void Control::SetWidth(double v)
{
    CheckSize(v);
    width_ = v;
    ApplyGeometry();
}

void Control::SetHeight(double v)
{
    CheckSize(v);
    height_ = v;
    ApplyGeometry();
}

void Control::Move(double left, double top, double width, double height)
{
    CheckFinite(left);
    CheckFinite(top);
    CheckSize(width);
    CheckSize(height);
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
    palette.setColor(QPalette::WindowText, fore);
    palette.setColor(QPalette::ButtonText, fore);
    palette.setColor(QPalette::Text, fore);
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
        throw Error(5, "Invalid procedure call or argument");
    Internal::ChangeFocus(this, true);
}

bool Control::HasFocus() const
{
    return form_ && form_->activeControl_ == this;
}

void Control::Refresh()
{
    Sync();
    if (widget_)
        widget_->repaint();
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
