// Forms: the window manager's frame around a form, and placing a form by its outer size once
// the frame is known (a frame that arrives after the window's last move or resize included).

#include "platform/gui/gui_internal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>

namespace platform::gui {

void Form::Impl::ResizeWindow(QSize size)
{
    size = size.expandedTo(QSize(0, 0));
    if (!sizable) {
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    window->resize(size);
    if (!sizable)
        window->setFixedSize(size);
    Layout();
}

QSize Form::Impl::FrameExtra() const
{
    // Asked of the window system's window: the widget's own frame geometry is updated only by
    // its move and resize events, and a frame reported after the last of them (a busy window
    // manager) stayed unknown to it for good.
    const QMargins margins = FrameMargins();
    const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    // Until the window system has framed the window its frame can come back smaller than the
    // window itself (a 1 x 1 frame on X11 on a busy machine); taken as a frame, it doubled
    // the window's size. No frame is known yet then.
    if (extra.width() < 0 || extra.height() < 0)
        return QSize(0, 0);
    if (!extra.isNull())
        lastFrameExtra = extra;
    return extra;
}

QMargins Form::Impl::FrameMargins() const
{
    const QWindow* handle = window->windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return QMargins();
    return margins;
}

void Form::Impl::SyncFrame() const
{
    QWindow* handle = window->windowHandle();
    if (!handle || !window->isVisible())
        return;
    const QMargins margins = FrameMargins();
    const QRect inner = window->geometry();
    const QRect frame = window->frameGeometry();
    if (frame.topLeft() == inner.topLeft() - QPoint(margins.left(), margins.top()) &&
        frame.size() == inner.size() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom()))
        return;
    // A move event of the window system's window makes the widget take its frame anew.
    QMoveEvent event(inner.topLeft(), inner.topLeft());
    QCoreApplication::sendEvent(handle, &event);
}

QSize Form::Impl::OuterSize() const
{
    SyncFrame();
    const QRect frame = window->frameGeometry();
    // A busy X server can report a 1 x 1 frame even after the window was framed; stored at
    // closing, that size came back as a window one pixel wide.
    if (frame.width() < window->width() || frame.height() < window->height())
        return window->size() + lastFrameExtra;
    FrameExtra(); // remembers the frame
    return frame.size();
}

bool Form::Impl::Exposed() const
{
    const QWindow* handle = window->windowHandle();
    return handle && handle->isExposed();
}

void Form::Impl::ServeUntilExposed(int capMilliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // The frame may be reported a little after the exposure.
    auto settled = [this] { return Exposed() && (!ExpectsFrame() || !FrameExtra().isNull()); };
    while (window->isVisible() && !settled() && timer.elapsed() < capMilliseconds) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!settled())
            QThread::msleep(2);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Form::Impl::ApplyPendingOuter()
{
    if (!Exposed()) {
        // Not framed within the wait (a busy machine): the frame's arrival applies it.
        frameLate = ExpectsFrame() && (outerSizePending || outerPositionPending);
        WatchLateFrame();
        return;
    }
    frameKnown = true;
    const QSize extra = FrameExtra();
    if (outerSizePending)
        ResizeWindow(QSize(outerWanted.width() - extra.width(), outerWanted.height() - extra.height()));
    // The widget compares the place with its own idea of the frame, which may still be none:
    // it skipped the move as one to where it stood.
    SyncFrame();
    if (outerPositionPending)
        window->move(outerWanted.topLeft());
    frameLate = extra.isNull() && ExpectsFrame() && (outerSizePending || outerPositionPending);
    if (!frameLate)
        outerSizePending = outerPositionPending = false;
    WatchLateFrame();
    CheckResize(false);
}

void Form::Impl::WatchLateFrame()
{
    if (!frameLate || framePoll != 0)
        return;
    framePolls = 0;
    polledFrame = QSize();
    framePoll = window->startTimer(25);
}

void Form::Impl::FramePolled()
{
    const QSize extra = Exposed() ? FrameExtra() : QSize();
    const bool settled = !extra.isNull() && extra == polledFrame;
    polledFrame = extra;
    // A window manager that frames nothing is given up on after ten seconds.
    if (frameLate && !settled && ++framePolls < 400)
        return;
    window->killTimer(framePoll);
    framePoll = 0;
    if (frameLate && settled)
        ApplyPendingOuter();
}

bool Form::Impl::ExpectsFrame() const
{
    const QString platform = QGuiApplication::platformName();
    return !(window->windowFlags() & Qt::FramelessWindowHint) && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal");
}

void Form::Impl::CheckResize(bool force)
{
    const double w = self->ScaleWidth();
    const double h = self->ScaleHeight();
    const bool changed = w != lastScaleWidth || h != lastScaleHeight;
    lastScaleWidth = w;
    lastScaleHeight = h;
    if (!changed && !force)
        return;
    // The status bars follow the size before the layout code reads them.
    for (Control* control : self->Controls()) {
        if (auto* bar = dynamic_cast<StatusBar*>(control))
            bar->Align();
    }
    if (self->Resize)
        self->Resize();
}

} // namespace platform::gui
