// Forms: a top-level window with an optional menu bar and a client area; placement in twips,
// window state, showing, hiding, unloading and the collection of loaded forms.

#include "platform/gui/desktop.h"
#include "platform/gui/gui_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>

namespace platform::gui {

namespace {

std::vector<Form*>& LoadedForms()
{
    static std::vector<Form*> forms;
    return forms;
}

Qt::WindowStates ToQtState(int state)
{
    switch (state) {
    case vbMinimized: return Qt::WindowMinimized;
    case vbMaximized: return Qt::WindowMaximized;
    default: return Qt::WindowNoState;
    }
}

int FromQtState(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return vbMinimized;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return vbMaximized;
    return vbNormal;
}

} // namespace

// --- The window ------------------------------------------------------------------------------

FormWindow::FormWindow(Form* owner, Qt::WindowFlags flags) : QWidget(nullptr, flags), form(owner) {}

bool FormWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && form && form->Activate) {
        const bool result = QWidget::event(event);
        AtQtBorder(form->Activate);
        return result;
    }
    return QWidget::event(event);
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    // The close box goes the way of Unload: QueryUnload and Unload may keep the form.
    if (!form || !form->IsLoaded() || form->IsUnloading()) {
        event->accept();
        return;
    }
    bool unloaded = false;
    AtQtBorder([&] { unloaded = form->Unload(); });
    if (unloaded)
        event->accept();
    else
        event->ignore();
}

void FormWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (auto* impl = Internal::Of(form); impl && impl->frameLate && !impl->FrameExtra().isNull())
        impl->ApplyPendingOuter();
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (auto* impl = Internal::Of(form); impl && impl->frameLate && !impl->FrameExtra().isNull())
        impl->ApplyPendingOuter();
    if (auto* impl = Internal::Of(form)) {
        impl->Layout();
        AtQtBorder([impl] { impl->CheckResize(false); });
    }
}

void FormWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (auto* impl = Internal::Of(form); impl && !impl->settingState) {
            impl->windowState = FromQtState(windowState());
            AtQtBorder([impl] { impl->CheckResize(false); });
        }
    }
}

void FormWindow::timerEvent(QTimerEvent* event)
{
    auto* impl = Internal::Of(form);
    if (impl && impl->framePoll != 0 && event->timerId() == impl->framePoll) {
        impl->FramePolled();
        return;
    }
    QWidget::timerEvent(event);
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    // Only keys that no control took arrive here.
    if (form)
        AtQtBorder([&] { Internal::FormKey(form, event); });
    event->accept();
}

ClientArea::ClientArea(Form* owner, QWidget* parent) : QWidget(parent), form(owner)
{
    setMouseTracking(true);
}

void Internal::FormMouse(Form* form, QMouseEvent* event, bool& pressed)
{
    const double x = event->position().x() * TwipsPerPixel;
    const double y = event->position().y() * TwipsPerPixel;
    switch (event->type()) {
    case QEvent::MouseMove:
        if (form->MouseMove)
            form->MouseMove(VbButtons(event->buttons()), VbShift(event->modifiers()), x, y);
        break;
    case QEvent::MouseButtonPress:
        if (event->button() == Qt::LeftButton)
            pressed = true;
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton) {
            const bool click = pressed;
            pressed = false;
            if (click && form->Click)
                form->Click();
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (event->button() == Qt::LeftButton && form->DblClick)
            form->DblClick();
        break;
    default:
        break;
    }
}

void ClientArea::mouseMoveEvent(QMouseEvent* event)
{
    if (form)
        AtQtBorder([&] { Internal::FormMouse(form, event, pressed_); });
}

void ClientArea::mousePressEvent(QMouseEvent* event)
{
    if (form)
        AtQtBorder([&] { Internal::FormMouse(form, event, pressed_); });
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (form)
        AtQtBorder([&] { Internal::FormMouse(form, event, pressed_); });
}

void ClientArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (form)
        AtQtBorder([&] { Internal::FormMouse(form, event, pressed_); });
}

// --- Impl ---------------------------------------------------------------------------------

int Form::Impl::MenuBarHeight() const
{
    if (!menuBar || menuBar->isHidden())
        return 0;
    const int width = std::max(1, window->width());
    const int h = menuBar->heightForWidth(width);
    return h > 0 ? h : menuBar->sizeHint().height();
}

void Form::Impl::Layout()
{
    const int mh = MenuBarHeight();
    const QSize size = window->size();
    if (menuBar)
        menuBar->setGeometry(0, 0, size.width(), mh);
    client->setGeometry(0, mh, size.width(), std::max(0, size.height() - mh));
}

std::vector<Control*> Form::Impl::TabOrder() const
{
    std::vector<Control*> order;
    for (Control* control : all) {
        if (control->Widget() && control->Widget()->focusPolicy() != Qt::NoFocus)
            order.push_back(control);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Control* a, const Control* b) { return a->TabIndex() < b->TabIndex(); });
    return order;
}

void Form::Impl::ApplyTabOrder()
{
    const std::vector<Control*> order = TabOrder();
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1]->Widget(), order[i]->Widget());
}

// --- Form ---------------------------------------------------------------------------------

Form::Form(const QString& name, bool sizable, bool borderless) : impl_(std::make_unique<Impl>()), name_(name)
{
    impl_->self = this;
    impl_->sizable = sizable;
    Qt::WindowFlags flags = Qt::Window;
    if (borderless)
        flags |= Qt::FramelessWindowHint;
    else if (!sizable)
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                Qt::MSWindowsFixedSizeDialogHint;
    impl_->window = new FormWindow(this, flags);
    impl_->window->setObjectName(name);
    impl_->client = new ClientArea(this, impl_->window);
    impl_->window->setFont(ToQFont(font_));
    // The platform window exists from the start, so that the frame is known and the outer
    // size reads the same before and after the first showing.
    impl_->window->winId();
    SetClientSize(4800, 3600);
    impl_->lastScaleWidth = ScaleWidth();
    impl_->lastScaleHeight = ScaleHeight();
    LoadedForms().push_back(this);
}

Form::~Form()
{
    std::erase(LoadedForms(), this);
    for (Control* control : impl_->all)
        control->form_ = nullptr;
    impl_->all.clear();
    impl_->window->form = nullptr;
    impl_->client->form = nullptr;
    delete impl_->window;
    impl_->window = nullptr;
}

void Form::SetCaption(const QString& caption)
{
    caption_ = caption;
    impl_->window->setWindowTitle(caption);
}

// While the frame is late the window stands where the frame will be; what was asked for is
// the placement (and what the settings keep when the window closes before its frame came).
double Form::Left() const
{
    if (impl_->frameLate && impl_->outerPositionPending)
        return impl_->left.twips;
    impl_->SyncFrame();
    return impl_->left.Read(impl_->window->x());
}

double Form::Top() const
{
    if (impl_->frameLate && impl_->outerPositionPending)
        return impl_->top.twips;
    impl_->SyncFrame();
    return impl_->top.Read(impl_->window->y());
}

double Form::Width() const
{
    if (impl_->frameLate && impl_->outerSizePending)
        return impl_->width.twips;
    return impl_->width.Read(impl_->OuterSize().width());
}

double Form::Height() const
{
    if (impl_->frameLate && impl_->outerSizePending)
        return impl_->height.twips;
    return impl_->height.Read(impl_->OuterSize().height());
}

// Moving an edge keeps the size as it was asked for: read before the window manager has
// framed the window, the outer size is the inner one, and pinning it made a dialog placed
// at a stored position lose its frame's size from its inner size once the frame came.
void Form::SetLeft(double v)
{
    MoveTo(v, Top());
}

void Form::SetTop(double v)
{
    MoveTo(Left(), v);
}

void Form::SetWidth(double v)
{
    Move(Left(), Top(), v, Height());
}

void Form::SetHeight(double v)
{
    Move(Left(), Top(), Width(), v);
}

void Form::Move(double left, double top, double width, double height)
{
    CheckFinite(left);
    CheckFinite(top);
    CheckSize(width);
    CheckSize(height);
    QWidget* window = impl_->window;
    const int x = impl_->left.Set(left);
    const int y = impl_->top.Set(top);
    const QSize extra = impl_->FrameExtra();
    const int w = impl_->width.Set(width);
    const int h = impl_->height.Set(height);
    window->move(x, y);
    if (w - extra.width() != window->width() || h - extra.height() != window->height())
        impl_->ResizeWindow(QSize(w - extra.width(), h - extra.height()));
    if (!impl_->frameKnown || impl_->frameLate) {
        impl_->outerWanted = QRect(x, y, w, h);
        impl_->outerPositionPending = impl_->outerSizePending = true;
    }
    impl_->CheckResize(false);
}

void Form::MoveTo(double left, double top)
{
    CheckFinite(left);
    CheckFinite(top);
    const int x = impl_->left.Set(left);
    const int y = impl_->top.Set(top);
    impl_->window->move(x, y);
    if (!impl_->frameKnown || impl_->frameLate) {
        // Only the position waits for the frame: a dialog sized by its inner size keeps it.
        impl_->outerWanted.moveTopLeft(QPoint(x, y));
        impl_->outerPositionPending = true;
    }
    impl_->CheckResize(false);
}

double Form::ScaleWidth() const
{
    if (impl_->windowState == vbMinimized)
        return 0;
    return impl_->clientWidth.Read(impl_->client->width());
}

double Form::ScaleHeight() const
{
    if (impl_->windowState == vbMinimized)
        return 0;
    return impl_->clientHeight.Read(impl_->client->height());
}

void Form::SetClientSize(double width, double height)
{
    CheckSize(width);
    CheckSize(height);
    const int w = impl_->clientWidth.Set(width);
    const int h = impl_->clientHeight.Set(height);
    impl_->outerSizePending = false; // the inner size asked for now wins
    impl_->ResizeWindow(QSize(w, h + impl_->MenuBarHeight()));
    impl_->CheckResize(false);
}

int Form::WindowState() const
{
    return impl_->windowState;
}

void Form::SetWindowState(int state)
{
    if (state != vbNormal && state != vbMinimized && state != vbMaximized)
        ThrowInvalidValue();
    impl_->windowState = state;
    impl_->settingState = true;
    impl_->window->setWindowState(ToQtState(state));
    impl_->settingState = false;
    impl_->CheckResize(false);
}

bool Form::Visible() const
{
    return impl_->window->isVisible();
}

void Form::SetIcon(const QPixmap& icon)
{
    impl_->window->setWindowIcon(QIcon(icon));
}

void Form::SetMousePointer(int pointer)
{
    if (!ApplyPointer(nullptr, pointer, QCursor()))
        ThrowInvalidValue();
    mousePointer_ = pointer;
    ApplyPointer(impl_->window, pointer, QCursor());
}

double Form::TextWidth(const QString& text) const
{
    return MeasureText(ToQFont(font_), text).width() * TwipsPerPixel;
}

double Form::TextHeight(const QString& text) const
{
    return MeasureText(ToQFont(font_), text).height() * TwipsPerPixel;
}

void Form::Show(bool modal)
{
    if (modal) {
        CurrentPrompter().ShowModal(*this);
        return;
    }
    if (!loaded_) {
        loaded_ = true;
        LoadedForms().push_back(this);
    }
    const bool first = !impl_->shownOnce;
    if (first) {
        impl_->shownOnce = true;
        impl_->ApplyTabOrder();
    }
    // Showing a shown form brings it to the front.
    if (impl_->window->isVisible())
        impl_->window->raise();
    impl_->window->show();
    // Activating a minimised window would make the window manager restore it.
    if (impl_->windowState != vbMinimized)
        impl_->window->activateWindow();
    impl_->Layout();
    impl_->CheckResize(first);
    if (!activeControl_) {
        for (Control* control : impl_->TabOrder()) {
            if (Internal::CanTakeFocus(control)) {
                Internal::ChangeFocus(control, true);
                break;
            }
        }
    }
    // A window manager frames, maps and exposes a new window some time after show(); the
    // outer placement can only be completed once the frame is known.
    if (!impl_->frameKnown && impl_->windowState != vbMinimized) {
        impl_->ServeUntilExposed(1000);
        impl_->ApplyPendingOuter();
    } else if (first && impl_->windowState == vbMinimized && !impl_->Exposed()) {
        // A window minimised before its first showing: without the loop served here the
        // window system maps it as a normal one; should it be exposed all the same, it is
        // minimised again as a mapped window.
        impl_->ServeUntilExposed(1000);
        if (impl_->Exposed()) {
            impl_->settingState = true;
            impl_->window->setWindowState(Qt::WindowNoState);
            impl_->window->setWindowState(Qt::WindowMinimized);
            impl_->settingState = false;
        }
    }
}

void Form::Hide()
{
    impl_->window->hide();
}

bool Form::Unload()
{
    if (!loaded_)
        return true;
    if (unloading_)
        return false;
    unloading_ = true;
    int cancel = 0;
    try {
        if (QueryUnload)
            QueryUnload(cancel);
        if (cancel == 0 && UnloadEvent)
            UnloadEvent(cancel);
    } catch (...) {
        unloading_ = false; // a failing handler keeps the form, ready to be unloaded again
        throw;
    }
    if (cancel != 0) {
        unloading_ = false;
        return false;
    }
    impl_->window->hide();
    loaded_ = false;
    activeControl_ = nullptr;
    std::erase(LoadedForms(), this);
    unloading_ = false;
    return true;
}

void Form::Refresh()
{
    for (Control* control : impl_->all)
        control->Sync();
    // Paints what changed since the last paint now, without letting the event loop run: the
    // pending layouts first (a status text shown in place of the panels needs its geometry),
    // then the window's pending update. The rest of the window stands painted in its backing
    // store already; repainting every control of a big window took longer than a short load.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(impl_->window, QEvent::UpdateRequest);
}

MenuItem* Form::AddMenu(const QString& name, const QString& caption)
{
    const bool keepClientSize = !impl_->window->isVisible();
    const double clientWidth = ScaleWidth(), clientHeight = ScaleHeight();
    if (!impl_->menuBar) {
        impl_->menuBar = new QMenuBar(impl_->window);
        impl_->menuBar->setNativeMenuBar(false);
        impl_->menuBar->show();
    }
    menus_.push_back(std::unique_ptr<MenuItem>(new MenuItem(this, nullptr, name, caption)));
    MenuItem* item = menus_.back().get();
    item->EnsureMenu();
    // Before the window is shown the menu bar belongs to the frame: the client area keeps
    // its size. Afterwards the window keeps its size.
    if (keepClientSize && impl_->windowState != vbMinimized)
        SetClientSize(clientWidth, clientHeight);
    else {
        impl_->Layout();
        impl_->CheckResize(false);
    }
    return item;
}

QWidget* Form::Window() const
{
    return impl_->window;
}

QWidget* Form::ClientWidget() const
{
    return impl_->client;
}

std::vector<Form*> Form::Forms()
{
    return LoadedForms();
}

// --- Screen and message loop -------------------------------------------------------------------

namespace Screen {

namespace {
int pointer = vbDefault;
bool overriding = false;
} // namespace

double Width()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() * TwipsPerPixel : 0;
}

double Height()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() * TwipsPerPixel : 0;
}

void SetMousePointer(int value)
{
    QCursor cursor;
    if (!PointerCursor(value, QCursor(), &cursor))
        ThrowInvalidValue();
    pointer = value;
    if (overriding) {
        QApplication::restoreOverrideCursor();
        overriding = false;
    }
    if (value == vbDefault)
        return;
    QApplication::setOverrideCursor(cursor);
    overriding = true;
}

int MousePointer()
{
    return pointer;
}

} // namespace Screen

void DoEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void PaintNow(Form& form, int capMilliseconds)
{
    auto* impl = Internal::Of(&form);
    if (!impl->window->isVisible())
        return;
    impl->ServeUntilExposed(capMilliseconds);
    impl->window->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace platform::gui
