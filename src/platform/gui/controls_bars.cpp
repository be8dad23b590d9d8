// Status bars and progress bars.

#include "platform/gui/gui_internal.h"
#include "platform/gui/pacing.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>

#include <cstdlib>

namespace platform::gui {

// --- StatusBar -----------------------------------------------------------------------------

struct StatusBar::Panel {
    QString key;
    QString text;
    QString toolTip;
    bool spring = false;
    QLabel* label = nullptr;
};

namespace {

constexpr double kPanelMinWidth = 1440; // twips

// The panels stand in a box of their own, and the simple text in the same place: switching
// between the two raises one over the other. Both stay shown, each painting its whole place, so
// the one on top hides the other. Shown and hidden instead, on an X server each widget shown
// under the mouse pointer would ask the server where the pointer is, twice in every list refresh.
class StatusBarWidget : public QFrame {
public:
    StatusBarWidget()
    {
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(2, 2, 2, 2);
        panels = new QWidget(this);
        panels->setAutoFillBackground(true);
        panelLayout = new QHBoxLayout(panels);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        panelLayout->setSpacing(2);
        simple = new QLabel(this);
        simple->setTextFormat(Qt::PlainText);
        simple->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        simple->setAutoFillBackground(true);
        layout->addWidget(panels, 0, 0);
        layout->addWidget(simple, 0, 0);
    }
    QWidget* panels;
    QHBoxLayout* panelLayout;
    QLabel* simple;
};

QLabel* NewPanelLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(ToPixels(kPanelMinWidth));
    return label;
}

} // namespace

StatusBar::StatusBar(Container* parent, const QString& name, int index)
    : Control(parent, new StatusBarWidget, name, index)
{
    widget_->setAutoFillBackground(true);
    genericClick_ = true;
    backColor_ = vbButtonFace;
    ApplyColors();
    height_ = 330;
    Relayout();
    Align();
}

void StatusBar::Align()
{
    if (!parent_)
        return;
    double width = 0, height = 0;
    if (Form* form = dynamic_cast<Form*>(parent_)) {
        width = form->ScaleWidth();
        height = form->ScaleHeight();
    } else if (auto* control = dynamic_cast<Control*>(parent_)) {
        width = control->Width();
        height = control->Height();
    }
    aligning_ = true;
    left_ = 0;
    width_ = width;
    top_ = height - height_;
    ApplyGeometry();
    aligning_ = false;
}

void StatusBar::GeometryChanged()
{
    if (!aligning_)
        Align();
}

void StatusBar::Relayout()
{
    shownStyle_ = style_;
    auto* bar = static_cast<StatusBarWidget*>(widget_.data());
    if (style_ == Simple)
        bar->simple->raise();
    else
        bar->panels->raise();
}

void StatusBar::ArrangePanels()
{
    auto* bar = static_cast<StatusBarWidget*>(widget_.data());
    while (QLayoutItem* item = bar->panelLayout->takeAt(0))
        delete item; // the labels stay; only the layout items go
    bool spring = false;
    for (const auto& panel : panels_) {
        bar->panelLayout->addWidget(panel->label, panel->spring ? 1 : 0);
        panel->label->show();
        spring = spring || panel->spring;
    }
    if (!spring)
        bar->panelLayout->addStretch(1);
}

void StatusBar::AddPanel(const QString& key, const QString& text, bool spring)
{
    if (!key.isEmpty()) {
        for (const auto& panel : panels_) {
            if (panel->key.compare(key, Qt::CaseInsensitive) == 0)
                throw Error(err::KeyNotUnique, "Key is not unique in collection");
        }
    }
    auto panel = std::make_shared<Panel>();
    panel->key = key;
    panel->text = text;
    panel->spring = spring;
    panel->label = NewPanelLabel(static_cast<StatusBarWidget*>(widget_.data())->panels);
    panel->label->setText(text);
    if (spring)
        panel->label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    panels_.push_back(panel);
    ArrangePanels();
}

int StatusBar::PanelCount() const
{
    return static_cast<int>(panels_.size());
}

QStringList StatusBar::PanelKeys() const
{
    QStringList keys;
    for (const auto& panel : panels_)
        keys << panel->key;
    return keys;
}

namespace {

template <class Panels>
auto& FindPanel(Panels& panels, const QString& key)
{
    for (auto& panel : panels) {
        if (panel->key.compare(key, Qt::CaseInsensitive) == 0)
            return *panel;
    }
    throw Error(err::ElementNotFound, "Element not found");
}

} // namespace

QString StatusBar::PanelText(const QString& key) const
{
    return FindPanel(panels_, key).text;
}

void StatusBar::SetPanelText(const QString& key, const QString& text)
{
    Panel& panel = FindPanel(panels_, key);
    panel.text = text;
    panel.label->setText(text);
}

QString StatusBar::PanelToolTip(const QString& key) const
{
    return FindPanel(panels_, key).toolTip;
}

void StatusBar::SetPanelToolTip(const QString& key, const QString& text)
{
    Panel& panel = FindPanel(panels_, key);
    panel.toolTip = text;
    panel.label->setToolTip(text);
}

void StatusBar::SetStyle(int style)
{
    if (style != Normal && style != Simple)
        ThrowInvalidValue();
    if (style == style_)
        return;
    style_ = style;
    // A long operation switches to the simple text and back; when it ends before anything was
    // painted, nothing changed on the screen and the panels need no repaint.
    if (style_ == shownStyle_ || relayoutQueued_)
        return;
    relayoutQueued_ = true;
    QMetaObject::invokeMethod(
        widget_.data(),
        [this] {
            relayoutQueued_ = false;
            Sync();
        },
        Qt::QueuedConnection);
}

void StatusBar::Sync()
{
    if (style_ != shownStyle_)
        Relayout();
}

void StatusBar::SetSimpleText(const QString& text)
{
    simpleText_ = text;
    static_cast<StatusBarWidget*>(widget_.data())->simple->setText(text);
}

// --- ProgressBar ---------------------------------------------------------------------------

namespace {

// Qt's bar repaints at once whenever its value moves by a visible step. A long operation moves
// it once per row, and those repaints would cost more than the work: this one repaints at once
// at most every kRepaintInterval; otherwise it takes the value (so it is always the exact one)
// and leaves the repaint to the event loop, which runs as soon as the operation ends.
class ProgressBarWidget : public QProgressBar {
public:
    // The bar shows no text, yet Qt's bar formats its percentage at every value it is given
    // (to decide whether to repaint); with the text hidden there is nothing to format.
    QString text() const override { return isTextVisible() ? QProgressBar::text() : QString(); }

    void Show(int value)
    {
        if (repaint_.Due()) {
            setUpdatesEnabled(false);
            setValue(value);
            setUpdatesEnabled(true);
            PaintAlone(*this);
            return;
        }
        setUpdatesEnabled(false);
        setValue(value);
        setUpdatesEnabled(true); // schedules the repaint for the event loop
    }

private:
    Pacer repaint_{kRepaintInterval};
};

} // namespace

ProgressBar::ProgressBar(Container* parent, const QString& name, int index)
    : Control(parent, new ProgressBarWidget, name, index)
{
    static_cast<QProgressBar*>(widget_.data())->setTextVisible(false);
    Apply();
}

void ProgressBar::Apply()
{
    auto* bar = static_cast<QProgressBar*>(widget_.data());
    // Equal bounds would make Qt's bar a busy indicator; show an empty bar instead.
    bar->setRange(min_, max_ > min_ ? max_ : min_ + 1);
    static_cast<ProgressBarWidget*>(bar)->Show(value_);
    shown_ = value_;
}

void ProgressBar::SetMin(int v)
{
    if (v > max_)
        ThrowInvalidValue();
    min_ = v;
    if (value_ < min_)
        value_ = min_;
    Apply();
}

void ProgressBar::SetMax(int v)
{
    if (v < min_)
        ThrowInvalidValue();
    max_ = v;
    if (value_ > max_)
        value_ = max_;
    Apply();
}

void ProgressBar::SetValue(int v)
{
    if (v < min_ || v > max_)
        ThrowInvalidValue();
    value_ = v;
    // A long operation sets the value once per row; repainting the widget for steps no eye can
    // see would cost more than the work itself.
    const qint64 range = qint64(max_) - min_;
    if (v == min_ || v == max_ || std::abs(qint64(v) - shown_) * 1000 >= range) {
        static_cast<ProgressBarWidget*>(widget_.data())->Show(v);
        shown_ = v;
    } else if (!flushQueued_) {
        // The smaller steps reach the widget at the next pass of the message loop.
        flushQueued_ = true;
        QMetaObject::invokeMethod(
            widget_.data(),
            [this] {
                flushQueued_ = false;
                if (shown_ != value_)
                    Apply();
            },
            Qt::QueuedConnection);
    }
}

} // namespace platform::gui
