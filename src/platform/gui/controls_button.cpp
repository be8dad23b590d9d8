// Buttons, check boxes, option buttons, frames, images and picture boxes.

#include "platform/gui/gui_internal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace platform::gui {

namespace {

// A frame that can also be drawn without border and caption.
class FrameWidget : public QGroupBox {
public:
    bool bordered = true;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // When SetBorderStyle(0) clears this flag, neither the border nor the title is drawn. The
        // background is still filled, because the Frame constructor turns on auto-fill.
        if (bordered)
            QGroupBox::paintEvent(event);
    }
};

// A picture, stretched or at its own size; without one, an invisible grip area.
class ImageWidget : public QWidget {
public:
    // Copies of Image's picture_ and stretch_. SetPicture and SetStretch write them and then call
    // update so the change is painted.
    QPixmap picture;
    bool stretch = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // With no picture nothing is painted and the widget stays see-through. It then acts only
        // as a grip area that catches the mouse events below.
        if (picture.isNull())
            return;
        QPainter painter(this);
        // Stretch scales the pixmap to the whole widget rectangle. Otherwise the pixmap is drawn
        // at the top-left at its own size, and anything past the widget's edge is clipped.
        if (stretch)
            painter.drawPixmap(rect(), picture);
        else
            painter.drawPixmap(0, 0, picture);
    }
    // The grip keeps the press (and so the moves and the release) to itself.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
};

// Accepts every mouse event, as the image grip does. Qt does not pass an accepted event on to the
// parent, so presses on a picture box stay there.
class PictureWidget : public QFrame {
protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
};

// The option buttons of one container. Qt's auto-exclusive buttons look for their group
// among all the widgets below their parent, so a frame's options inside another container
// would count as members of the container's group: clicking a chosen option there cleared it
// when the inner frame held a chosen option too.
QButtonGroup* OptionGroup(QWidget* client)
{
    // The fixed object name lets every later option button of the same client find the group made
    // for the first one. Searching direct children only keeps an inner frame's group from being
    // returned for its outer container.
    const QString name = QStringLiteral("optionGroup");
    auto* group = client->findChild<QButtonGroup*>(name, Qt::FindDirectChildrenOnly);
    if (!group) {
        // The group is a child of the client widget, so it goes when that widget is deleted. Being
        // exclusive, checking one member unchecks the others.
        group = new QButtonGroup(client);
        group->setObjectName(name);
        group->setExclusive(true);
    }
    return group;
}

} // namespace

// --- CommandButton ----------------------------------------------------------------------------

CommandButton::CommandButton(Container* parent, const QString& name, int index)
    : Control(parent, new QPushButton, name, index)
{
    auto* button = static_cast<QPushButton*>(widget_.data());
    // Without this, a focused button could take the Enter key. Only SetDefault decides which
    // button Enter presses.
    button->setAutoDefault(false);
    // clicked fires for a user's click and for Press alike, so both run Click the same way. The
    // connection's context is link_, so the connection ends when link_ is destroyed.
    QObject::connect(button, &QPushButton::clicked, link_.get(), [this] {
        if (Click)
            AtQtBorder(Click);
    });
    backColor_ = vbButtonFace;
    ApplyColors();
}

void CommandButton::SetCaption(const QString& caption)
{
    caption_ = caption;
    static_cast<QPushButton*>(widget_.data())->setText(caption);
}

// A form has one default and one cancel button at most.
void CommandButton::SetDefault(bool v)
{
    // SetCancel calls the same helper with true as the last argument. Clearing the flag (v false)
    // leaves the other buttons of the form alone.
    if (v)
        Internal::ClearDefault(form_, this, false);
    default_ = v;
    static_cast<QPushButton*>(widget_.data())->setDefault(v);
}

void CommandButton::SetCancel(bool v)
{
    if (v)
        Internal::ClearDefault(form_, this, true);
    // Only the flag changes here. QPushButton has no cancel property, so nothing is passed to the
    // widget.
    cancel_ = v;
}

void CommandButton::Press()
{
    // A QPointer whose widget is gone yields null, and then Press does nothing.
    if (auto* button = static_cast<QPushButton*>(widget_.data()))
        button->click(); // nothing happens when it is disabled
}

// --- CheckBox -----------------------------------------------------------------------------------

CheckBox::CheckBox(Container* parent, const QString& name, int index) : Control(parent, new QCheckBox, name, index)
{
    auto* box = static_cast<QCheckBox*>(widget_.data());
    box->setAutoFillBackground(true);
    // stateChanged fires for every change, including those made by SetValue. settingValue_
    // silences it for SetValue, which runs Click itself once the state is set.
    QObject::connect(box, &QCheckBox::stateChanged, link_.get(), [this] {
        if (!settingValue_ && Click)
            AtQtBorder(Click);
    });
    backColor_ = vbButtonFace;
    ApplyColors();
}

void CheckBox::SetCaption(const QString& caption)
{
    caption_ = caption;
    static_cast<QCheckBox*>(widget_.data())->setText(caption);
}

int CheckBox::Value() const
{
    switch (static_cast<const QCheckBox*>(widget_.data())->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CheckBox::SetValue(int v)
{
    if (v < 0 || v > 2)
        ThrowInvalidValue();
    // Setting the current value returns early and runs no Click. For example, SetValue(1) on a
    // checked box does nothing.
    if (v == Value())
        return;
    auto* box = static_cast<QCheckBox*>(widget_.data());
    // The greyed state needs tristate mode. Nothing turns that mode off again, so later user
    // clicks cycle through all three states.
    if (v == 2)
        box->setTristate(true);
    settingValue_ = true;
    box->setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
    settingValue_ = false;
    if (Click)
        Click(); // from here, so that an error reaches the code that set the value
}

// --- OptionButton --------------------------------------------------------------------------------

OptionButton::OptionButton(Container* parent, const QString& name, int index)
    : Control(parent, new QRadioButton, name, index)
{
    auto* button = static_cast<QRadioButton*>(widget_.data());
    button->setAutoFillBackground(true);
    // The button's parent is the container's client widget, so all options placed directly in one
    // container share a single group. Options inside a nested frame get that frame's own group.
    OptionGroup(button->parentWidget())->addButton(button);
    // toggled fires both for the option turning on and for the one turning off. Only the one
    // turning on runs Click, and not while SetValue is setting it.
    QObject::connect(button, &QRadioButton::toggled, link_.get(), [this](bool on) {
        if (on && !settingValue_ && Click)
            AtQtBorder(Click);
    });
    backColor_ = vbButtonFace;
    ApplyColors();
}

void OptionButton::SetCaption(const QString& caption)
{
    caption_ = caption;
    static_cast<QRadioButton*>(widget_.data())->setText(caption);
}

bool OptionButton::Value() const
{
    return static_cast<const QRadioButton*>(widget_.data())->isChecked();
}

void OptionButton::SetValue(bool v)
{
    auto* button = static_cast<QRadioButton*>(widget_.data());
    if (v) {
        if (button->isChecked())
            return;
        settingValue_ = true;
        button->setChecked(true);
        settingValue_ = false;
        if (Click)
            Click();
    } else if (button->isChecked()) {
        // The chosen button of an exclusive group does not let itself be unchecked.
        QButtonGroup* group = button->group();
        // With exclusivity on, unchecking the checked button is ignored. Turning it off briefly
        // leaves the container with no option chosen and runs no Click.
        group->setExclusive(false);
        button->setChecked(false);
        group->setExclusive(true);
    }
}

// --- Frame ---------------------------------------------------------------------------------------

Frame::Frame(Container* parent, const QString& name, int index) : Control(parent, new FrameWidget, name, index)
{
    auto* frame = static_cast<FrameWidget*>(widget_.data());
    frame->setAutoFillBackground(true);
    // Mouse events the frame does not accept are not passed on to the container beneath it.
    frame->setAttribute(Qt::WA_NoMousePropagation);
    genericClick_ = true;
    backColor_ = vbButtonFace;
    ApplyColors();
}

void Frame::SetCaption(const QString& caption)
{
    caption_ = caption;
    auto* frame = static_cast<FrameWidget*>(widget_.data());
    // With no border the title stays empty, but caption_ keeps the text so that SetBorderStyle(1)
    // can show it again.
    frame->setTitle(borderStyle_ == 1 ? caption : QString());
}

void Frame::SetBorderStyle(int b)
{
    if (b != 0 && b != 1)
        ThrowInvalidValue();
    borderStyle_ = b;
    auto* frame = static_cast<FrameWidget*>(widget_.data());
    frame->bordered = b == 1;
    frame->setTitle(b == 1 ? caption_ : QString());
    frame->update();
}

QWidget* Frame::ClientWidget() const
{
    // Child controls are placed straight in the group box widget. Their Top is therefore measured
    // from the frame's outer edge, including the title area.
    return widget_.data();
}

// --- Image ---------------------------------------------------------------------------------------

Image::Image(Container* parent, const QString& name, int index) : Control(parent, new ImageWidget, name, index)
{
    // Mouse tracking delivers moves with no button pressed, so the grip sees the pointer pass over
    // it as well as drags.
    widget_->setMouseTracking(true);
    widget_->setAttribute(Qt::WA_NoMousePropagation);
    genericClick_ = true;
}

void Image::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    auto* image = static_cast<ImageWidget*>(widget_.data());
    image->picture = picture;
    image->update();
}

void Image::SetStretch(bool v)
{
    stretch_ = v;
    auto* image = static_cast<ImageWidget*>(widget_.data());
    image->stretch = v;
    image->update();
}

// --- PictureBox ------------------------------------------------------------------------------------

PictureBox::PictureBox(Container* parent, const QString& name, int index)
    : Control(parent, new PictureWidget, name, index)
{
    auto* picture = static_cast<PictureWidget*>(widget_.data());
    picture->setAutoFillBackground(true);
    picture->setMouseTracking(true);
    picture->setAttribute(Qt::WA_NoMousePropagation);
    picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picture->setLineWidth(1);
    genericClick_ = true;
    backColor_ = vbButtonFace;
    ApplyColors();
}

void PictureBox::SetVisible(bool v)
{
    Control::SetVisible(v);
    // Raising on show puts the bar above sibling controls, including those created after it. The
    // check on widget_ skips this once the widget is gone.
    if (v && widget_)
        widget_->raise();
}

void PictureBox::SetBorderStyle(int b)
{
    if (b != 0 && b != 1)
        ThrowInvalidValue();
    borderStyle_ = b;
    auto* picture = static_cast<PictureWidget*>(widget_.data());
    // Only the frame changes. A picture box has no caption to hide, unlike Frame::SetBorderStyle.
    picture->setFrameStyle(b == 1 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
}

QWidget* PictureBox::ClientWidget() const
{
    return widget_.data();
}

} // namespace platform::gui
