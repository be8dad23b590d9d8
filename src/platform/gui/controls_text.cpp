// Labels and text boxes.

#include "platform/gui/gui_internal.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <utility>

namespace platform::gui {

namespace {

Qt::Alignment LabelAlignment(int alignment)
{
    switch (alignment) {
    case vbRightJustify: return Qt::AlignRight | Qt::AlignTop;
    case vbCenter: return Qt::AlignHCenter | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

// The limit of a text box counts characters, not UTF-16 units: an emoji is one character.
int Characters(const QString& text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return n;
}

// The typed limit of a single-line box. The text the program sets is never validated
// (QLineEdit does not validate setText), so it stays whole; typing is refused only when it
// would make the text longer than the limit and longer than it is.
class LimitValidator : public QValidator {
public:
    LimitValidator(std::function<bool(const QString&)> refused, QObject* parent)
        : QValidator(parent), refused_(std::move(refused))
    {
    }
    State validate(QString& input, int& /*pos*/) const override { return refused_(input) ? Invalid : Acceptable; }

private:
    std::function<bool(const QString&)> refused_;
};

bool IsCrLf(const QString& text, qsizetype i)
{
    return i + 1 < text.size() && text[i] == QLatin1Char('\r') && text[i + 1] == QLatin1Char('\n');
}

// A multi-line box shows each line break ("\r\n", "\r" or "\n") as one character; positions
// of the program count the characters of its own text.
int ToWidgetPosition(const QString& text, int position)
{
    int widget = 0;
    qsizetype i = 0;
    while (i < position && i < text.size()) {
        i += IsCrLf(text, i) ? 2 : 1;
        ++widget;
    }
    return widget;
}

int FromWidgetPosition(const QString& text, int widgetPosition)
{
    qsizetype i = 0;
    for (int w = 0; w < widgetPosition && i < text.size(); ++w)
        i += IsCrLf(text, i) ? 2 : 1;
    return static_cast<int>(std::min(i, text.size()));
}

} // namespace

// --- Label --------------------------------------------------------------------------------

Label::Label(Container* parent, const QString& name, int index) : Control(parent, new QLabel, name, index)
{
    auto* label = static_cast<QLabel*>(widget_.data());
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(LabelAlignment(alignment_));
    label->setAutoFillBackground(true);
    label->setMouseTracking(true);
    // The press stays with the label, so that the label receives the release (its Click).
    label->setAttribute(Qt::WA_NoMousePropagation);
    genericClick_ = true;
    backColor_ = vbButtonFace;
    ApplyColors();
}

void Label::SetCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    // A caption set after every row of a long operation would be laid out and measured at
    // every row: the widget takes the caption and its size once per pass of the message loop,
    // or at once when something asks for them (the geometry, a repaint).
    ShowLater();
    if (Change)
        Change();
}

void Label::SetAutoSize(bool v)
{
    autoSize_ = v;
    Fit();
}

void Label::SetAlignment(int a)
{
    if (a != vbLeftJustify && a != vbRightJustify && a != vbCenter)
        ThrowInvalidValue();
    alignment_ = a;
    if (auto* label = static_cast<QLabel*>(widget_.data()))
        label->setAlignment(LabelAlignment(a));
}

void Label::SetBorderStyle(int b)
{
    if (b != 0 && b != 1)
        ThrowInvalidValue();
    borderStyle_ = b;
    if (auto* label = static_cast<QLabel*>(widget_.data())) {
        label->setFrameStyle(b == 1 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
        label->setLineWidth(1);
    }
    Fit();
}

void Label::SetTransparent(bool v)
{
    transparent_ = v;
    if (widget_)
        widget_->setAutoFillBackground(!v);
}

void Label::SetWordWrap(bool v)
{
    wordWrap_ = v;
    if (auto* label = static_cast<QLabel*>(widget_.data()))
        label->setWordWrap(v);
    Fit();
}

void Label::ApplyFont()
{
    Control::ApplyFont();
    Fit();
}

// The caption waits for the flush queued here (or for whatever settles the size first); the
// size may be taken early by a property change, but never without the caption that it fits.
void Label::ShowLater()
{
    textPending_ = true;
    if (!widget_) {
        Fit();
        return;
    }
    if (sizePending_)
        return;
    sizePending_ = true;
    QMetaObject::invokeMethod(widget_.data(), [this] { SettleSize(); }, Qt::QueuedConnection);
}

void Label::TakeSize()
{
    Fit();
}

void Label::Sync()
{
    SettleSize();
}

// Hands a caption still waiting to the widget; then, with AutoSize, the label takes the size
// of its caption in its font (with word wrap it keeps its width and takes the height of the
// wrapped lines).
void Label::Fit()
{
    sizePending_ = false;
    auto* label = static_cast<QLabel*>(widget_.data());
    if (label && textPending_) {
        textPending_ = false;
        label->setText(caption_);
    }
    if (!autoSize_ || !label)
        return;
    const QFont font = ToQFont(font_);
    const int frame = 2 * label->frameWidth();
    int widthPx = 0, heightPx = 0;
    if (wordWrap_) {
        const QRect rect(0, 0, PixelRect(left_, top_, width_, height_).width() - frame, 1 << 20);
        const QFontMetrics metrics(font);
        const QRect bound = metrics.boundingRect(rect, Qt::TextWordWrap | LabelAlignment(alignment_), caption_);
        widthPx = -1;
        heightPx = std::max(bound.height(), metrics.height()) + frame;
    } else {
        const QSize size = MeasureText(font, caption_);
        widthPx = size.width() + frame;
        heightPx = size.height() + frame;
    }
    if (widthPx >= 0)
        width_ = widthPx * TwipsPerPixel;
    height_ = heightPx * TwipsPerPixel;
    ApplyGeometry();
}

// --- TextBox ------------------------------------------------------------------------------

TextBox::TextBox(Container* parent, const QString& name, int index, bool multiLine)
    : Control(parent, multiLine ? static_cast<QWidget*>(new QPlainTextEdit) : static_cast<QWidget*>(new QLineEdit),
              name, index),
      multiLine_(multiLine)
{
    textLike_ = true;
    genericClick_ = true;
    if (multiLine_) {
        auto* edit = static_cast<QPlainTextEdit*>(widget_.data());
        edit->setTabChangesFocus(true);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        Watch(edit->viewport());
        QObject::connect(edit, &QPlainTextEdit::textChanged, link_.get(), [this] { AtQtBorder([this] { TextChanged(); }); });
    } else {
        auto* edit = static_cast<QLineEdit*>(widget_.data());
        edit->setMaxLength(32767);
        QObject::connect(edit, &QLineEdit::textChanged, link_.get(), [this] { AtQtBorder([this] { TextChanged(); }); });
    }
    ApplyColors();
}

void TextBox::TextChanged()
{
    if (settingText_ || !widget_)
        return;
    QString now;
    if (multiLine_) {
        auto* edit = static_cast<QPlainTextEdit*>(widget_.data());
        now = edit->toPlainText();
        if (lineBreak_ != QLatin1String("\n"))
            now.replace(QLatin1Char('\n'), lineBreak_);
        if (maxLength_ > 0 && Characters(now) > maxLength_ && Characters(now) > Characters(text_)) {
            // Typing beyond the limit is refused.
            settingText_ = true;
            edit->setPlainText(text_);
            edit->moveCursor(QTextCursor::End);
            settingText_ = false;
            return;
        }
        if (now == text_)
            return;
        text_ = now;
    } else {
        now = static_cast<QLineEdit*>(widget_.data())->text();
        if (now == text_)
            return;
        text_ = now;
    }
    if (Change)
        Change();
}

QString TextBox::Text() const
{
    return text_;
}

void TextBox::SetText(const QString& text)
{
    if (text == text_)
        return;
    settingText_ = true;
    if (multiLine_) {
        if (text.contains(QLatin1String("\r\n")))
            lineBreak_ = QStringLiteral("\r\n");
        else if (text.contains(QLatin1Char('\n')))
            lineBreak_ = QStringLiteral("\n");
        else if (text.contains(QLatin1Char('\r')))
            lineBreak_ = QStringLiteral("\r");
        static_cast<QPlainTextEdit*>(widget_.data())->setPlainText(text);
        text_ = text;
    } else {
        auto* edit = static_cast<QLineEdit*>(widget_.data());
        edit->setText(text);
        text_ = edit->text();
    }
    settingText_ = false;
    if (Change)
        Change();
}

void TextBox::SetMaxLength(int n)
{
    if (n < 0)
        ThrowInvalidValue();
    maxLength_ = n;
    if (multiLine_)
        return;
    auto* edit = static_cast<QLineEdit*>(widget_.data());
    // QLineEdit's own limit counts UTF-16 units and cuts the text the program sets as well.
    if (edit->validator())
        delete edit->validator();
    edit->setValidator(nullptr);
    if (n > 0) {
        edit->setValidator(new LimitValidator(
            [this](const QString& input) {
                if (settingText_)
                    return false;
                const int now = Characters(input);
                return now > maxLength_ && now > Characters(text_);
            },
            edit));
    }
}

void TextBox::SetLocked(bool v)
{
    locked_ = v;
    if (multiLine_)
        static_cast<QPlainTextEdit*>(widget_.data())->setReadOnly(v);
    else
        static_cast<QLineEdit*>(widget_.data())->setReadOnly(v);
}

void TextBox::SetScrollBars(int s)
{
    if (s < vbSBNone || s > vbBoth)
        ThrowInvalidValue();
    scrollBars_ = s;
    if (!multiLine_)
        return;
    auto* edit = static_cast<QPlainTextEdit*>(widget_.data());
    edit->setHorizontalScrollBarPolicy((s & vbHorizontal) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy((s & vbVertical) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal scroll bar means long lines are not wrapped.
    edit->setLineWrapMode((s & vbHorizontal) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

int TextBox::SelStart() const
{
    if (multiLine_) {
        const QTextCursor cursor = static_cast<QPlainTextEdit*>(widget_.data())->textCursor();
        return FromWidgetPosition(text_, cursor.selectionStart());
    }
    const auto* edit = static_cast<QLineEdit*>(widget_.data());
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int TextBox::SelLength() const
{
    if (multiLine_) {
        const QTextCursor cursor = static_cast<QPlainTextEdit*>(widget_.data())->textCursor();
        return FromWidgetPosition(text_, cursor.selectionEnd()) - FromWidgetPosition(text_, cursor.selectionStart());
    }
    const auto* edit = static_cast<QLineEdit*>(widget_.data());
    return edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
}

QString TextBox::SelText() const
{
    return text_.mid(SelStart(), SelLength());
}

// Setting the start moves the caret there and selects nothing.
void TextBox::SetSelStart(int v)
{
    if (v < 0)
        ThrowInvalidValue();
    const int start = std::min(v, static_cast<int>(text_.size()));
    if (multiLine_) {
        auto* edit = static_cast<QPlainTextEdit*>(widget_.data());
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(ToWidgetPosition(text_, start));
        edit->setTextCursor(cursor);
    } else {
        static_cast<QLineEdit*>(widget_.data())->setCursorPosition(start);
    }
}

void TextBox::SetSelLength(int v)
{
    if (v < 0)
        ThrowInvalidValue();
    const int start = SelStart();
    const int end = std::min(start + v, static_cast<int>(text_.size()));
    if (multiLine_) {
        auto* edit = static_cast<QPlainTextEdit*>(widget_.data());
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(ToWidgetPosition(text_, start));
        cursor.setPosition(ToWidgetPosition(text_, end), QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    } else {
        static_cast<QLineEdit*>(widget_.data())->setSelection(start, end - start);
    }
}

} // namespace platform::gui
