// List boxes (many rows, model-based view) and combo boxes.

#include "platform/gui/gui_internal.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace platform::gui {

// --- ListBox ------------------------------------------------------------------------------

namespace {

// A row shows on one line: the uniform row height comes from one row, so one text with a
// line break would make every row as tall as two.
QString OneLine(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

// The texts of a list box's rows in blocks of characters, each row a span of one block: 100,000
// rows take a few dozen allocations instead of one per row, which is less than half the memory,
// and clearing the list frees a few blocks instead of 100,000 small ones. A fill never moves
// what it stored: a full block is left as it is and the next one begins, so a long fill copies
// and touches each character once, however many rows come.
class RowTexts {
public:
    int Size() const { return static_cast<int>(spans_.size()); }
    QString At(int row) const
    {
        const Span& span = spans_[static_cast<size_t>(row)];
        return QString(reinterpret_cast<const QChar*>(Chars(span)), span.length);
    }
    void Append(const QString& text) { spans_.push_back(Store(text)); }
    void Insert(int row, const QString& text) { spans_.insert(spans_.begin() + row, Store(text)); }
    void Remove(int row)
    {
        garbage_ += spans_[static_cast<size_t>(row)].length;
        spans_.erase(spans_.begin() + row);
        CompactIfWasteful();
    }
    void Set(int row, const QString& text)
    {
        const Span span = Store(text);
        garbage_ += spans_[static_cast<size_t>(row)].length;
        spans_[static_cast<size_t>(row)] = span;
        CompactIfWasteful();
    }
    void Clear()
    {
        spans_.clear();
        blocks_.clear();
        starts_.clear();
        end_ = 0;
        garbage_ = 0;
    }
    void Reserve(int rows) { spans_.reserve(static_cast<size_t>(rows)); }
    bool Same(int row, const RowTexts& other, int otherRow) const
    {
        const Span& a = spans_[static_cast<size_t>(row)];
        const Span& b = other.spans_[static_cast<size_t>(otherRow)];
        return a.length == b.length && std::equal(Chars(a), Chars(a) + a.length, other.Chars(b));
    }

private:
    // Characters per block (64 KB); a longer text gets a block of its own, as long as itself.
    static constexpr size_t kBlock = 32768;

    struct Span {
        quint32 offset; // in the blocks laid end to end, kBlock characters a block
        qint32 length;
    };

    const char16_t* Chars(const Span& span) const
    {
        if (span.length == 0)
            return u"";
        return starts_[span.offset / kBlock] + span.offset % kBlock;
    }

    Span Store(const QString& text) { return Store(reinterpret_cast<const char16_t*>(text.constData()), text.size()); }
    Span Store(const char16_t* text, qsizetype size)
    {
        const size_t length = static_cast<size_t>(size);
        if (length == 0)
            return {static_cast<quint32>(end_), 0};
        if (end_ + length > starts_.size() * kBlock) {
            // The rest of the last block stays unused; the text begins a new block (one as long
            // as the text when it is longer than a block, over as many block places).
            const size_t places = (length + kBlock - 1) / kBlock;
            if ((starts_.size() + places) * kBlock > std::numeric_limits<quint32>::max())
                throw Error(err::OutOfMemory, "Out of memory");
            blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(std::max(length, kBlock)));
            end_ = starts_.size() * kBlock;
            for (size_t place = 0; place < places; ++place)
                starts_.push_back(blocks_.back().get() + place * kBlock);
        }
        const Span span{static_cast<quint32>(end_), static_cast<qint32>(length)};
        std::copy(text, text + length, const_cast<char16_t*>(Chars(span)));
        end_ += length;
        if (length > kBlock)
            end_ = starts_.size() * kBlock; // a block as long as its text holds nothing else
        return span;
    }

    // Texts replaced or removed leave their characters behind; once they are the larger part of
    // what the blocks hold, the live texts move together into new blocks.
    void CompactIfWasteful()
    {
        if (garbage_ < 4096 || garbage_ * 2 < end_)
            return;
        RowTexts packed;
        packed.spans_.reserve(spans_.size());
        for (const Span& span : spans_)
            packed.spans_.push_back(packed.Store(Chars(span), span.length));
        std::swap(*this, packed);
    }

    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    std::vector<char16_t*> starts_; // the first character of each block place
    std::vector<Span> spans_;
    size_t end_ = 0;                 // where the next text goes
    size_t garbage_ = 0;
};

// The rows live in the list box; the model shows the first `shown` of them. Appends are
// announced to the view in one batch, before it paints or is asked about a row. A list that is
// cleared and filled again before that is compared with what the view shows: the view hears
// only of the rows that changed, so a reload that lists the same rows paints none of them, and
// one that changes a few paints those. Until then the view goes on showing the rows it had.
class ListModel : public QAbstractListModel {
public:
    explicit ListModel(RowTexts* rows) : rows_(rows) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : shown_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= shown_)
            return {};
        if (role == Qt::DisplayRole)
            return OneLine((cleared_ ? before_ : *rows_).At(index.row()));
        return {};
    }

    // Something the view has not heard of yet.
    bool Pending() const { return cleared_ || rows_->Size() > shown_; }

    // Tells the view what it has not heard of yet; gives back the rows it shows whose texts
    // changed meanwhile (-1 for all), which the view is to paint again.
    std::vector<int> ShowPending()
    {
        std::vector<int> changed;
        if (cleared_)
            changed = ShowRefill();
        const int count = rows_->Size();
        if (count > shown_) {
            beginInsertRows(QModelIndex(), shown_, count - 1);
            shown_ = count;
            endInsertRows();
        }
        return changed;
    }

    void Clear()
    {
        if (!cleared_ && shown_ > 0) {
            before_ = std::move(*rows_);
            cleared_ = true;
        }
        *rows_ = RowTexts();
    }

    void Insert(int row, const QString& item)
    {
        beginInsertRows(QModelIndex(), row, row);
        rows_->Insert(row, item);
        ++shown_;
        endInsertRows();
    }

    void Remove(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        rows_->Remove(row);
        --shown_;
        endRemoveRows();
    }

private:
    // Past a few changed rows the whole view is painted again.
    static constexpr int kSingleChanges = 64;

    // The rows shown before the clear against the rows now: fewer rows go; the rows that
    // changed are given back, or all (-1) when there are many. Rows beyond the old ones are
    // appended by the caller.
    std::vector<int> ShowRefill()
    {
        const int count = rows_->Size();
        if (count < shown_) {
            beginRemoveRows(QModelIndex(), count, shown_ - 1);
            shown_ = count;
            endRemoveRows();
        }
        std::vector<int> changed;
        for (int row = 0; row < shown_; ++row) {
            if (before_.Same(row, *rows_, row))
                continue;
            if (changed.size() == size_t(kSingleChanges)) {
                changed.assign(1, -1);
                break;
            }
            changed.push_back(row);
        }
        cleared_ = false;
        before_ = RowTexts();
        return changed;
    }

    RowTexts* rows_;
    RowTexts before_; // what the view shows while `cleared_`
    bool cleared_ = false;
    int shown_ = 0;
};

// The style lays every row's text out as a paragraph (line breaking, elision) before it draws
// it: for a row of one short line that is more than half the cost of painting a list. A row
// whose text needs nothing of that is drawn as one line where the style would put it, in the
// style's colours, over the background, selection and focus the style draws; any other row is
// left to the style.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        if (!Plain(row)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QString text = row.text;
        row.text.clear();
        const QWidget* widget = row.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // Without its text, a row that is neither selected nor current nor under the pointer and
        // has no background of its own is nothing the style would draw.
        if (row.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver) ||
            row.backgroundBrush.style() != Qt::NoBrush || row.features & QStyleOptionViewItem::Alternate)
            style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
        if (text.isEmpty())
            return;
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect place = row.rect.adjusted(margin, 0, -margin, 0);
        const QFontMetricsF metrics(row.font);
        const int top = place.top() + (place.height() - qRound(metrics.ascent() + metrics.descent())) / 2;
        QPalette::ColorGroup group = row.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(row.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->save();
        painter->setClipRect(row.rect, Qt::IntersectClip);
        painter->setFont(row.font);
        painter->setPen(row.palette.color(group, row.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QPointF(place.left(), top + metrics.ascent()), text);
        painter->restore();
    }

private:
    // Left to right text of one line without tabs, on a row with neither icon nor check box,
    // aligned as the list box aligns its rows.
    static bool Plain(const QStyleOptionViewItem& row)
    {
        if (row.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText))
            return false;
        if (row.displayAlignment != (Qt::AlignLeft | Qt::AlignVCenter) || row.direction != Qt::LeftToRight)
            return false;
        for (const QChar c : row.text) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return false;
            switch (c.direction()) {
            case QChar::DirL:
            case QChar::DirEN:
            case QChar::DirES:
            case QChar::DirET:
            case QChar::DirCS:
            case QChar::DirNSM:
            case QChar::DirBN:
            case QChar::DirWS:
            case QChar::DirON:
                break;
            default:
                return false; // right to left, embeddings and isolates: the style's bidi layout
            }
        }
        return true;
    }
};

} // namespace

struct ListBox::Impl {
    RowTexts rows;
    ListModel model{&rows};
    int listIndex = -1;
    bool updating = false;
    bool flushQueued = false;

    explicit Impl(const ListBox* owner) : box(owner) {}
    const ListBox* box;

    QListView* View() const { return static_cast<QListView*>(box->Widget()); }

    void Flush()
    {
        flushQueued = false;
        if (!model.Pending())
            return;
        updating = true;
        const std::vector<int> changed = model.ShowPending();
        updating = false;
        for (int row : changed)
            Repaint(row);
        if (listIndex < 0 && View())
            Select(View(), -1); // a cleared list selects nothing
    }

    // A row's text changed: its place in the view is painted again (-1: every row). The view
    // is told directly: told through the model, it lays out and paints all its rows anew.
    void Repaint(int row) const
    {
        QListView* view = View();
        if (!view)
            return;
        if (row < 0)
            view->viewport()->update();
        else
            view->update(model.index(row));
    }

    void QueueFlush()
    {
        if (flushQueued)
            return;
        flushQueued = true;
        QMetaObject::invokeMethod(
            &model, [this] { Flush(); }, Qt::QueuedConnection);
    }

    // Selects a row in the view without running Click (the caller decides about that).
    void Select(QListView* view, int row)
    {
        if (!view)
            return;
        updating = true;
        QItemSelectionModel* selection = view->selectionModel();
        if (row < 0) {
            selection->clearSelection();
            selection->clearCurrentIndex();
        } else {
            const QModelIndex index = model.index(row);
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            // The view repaints a row it is asked to scroll to even when it is in sight.
            if (!view->viewport()->rect().contains(view->visualRect(index)))
                view->scrollTo(index);
        }
        updating = false;
    }
};

ListBox::ListBox(Container* parent, const QString& name, int index)
    : Control(parent, new QListView, name, index), impl_(std::make_unique<Impl>(this))
{
    auto* view = static_cast<QListView*>(widget_.data());
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTextElideMode(Qt::ElideNone);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setModel(&impl_->model);
    view->setItemDelegate(new RowDelegate(view));
    Watch(view->viewport());
    genericClick_ = false;
    textLike_ = true;
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, link_.get(), [this] {
        Impl& impl = *impl_;
        auto* view = impl.View();
        if (impl.updating || !view)
            return;
        const QModelIndexList selected = view->selectionModel()->selectedRows();
        const int row = selected.isEmpty() ? -1 : selected.first().row();
        if (row < 0 && impl.listIndex >= 0) {
            // A user cannot empty the selection of a list box (a Ctrl+click would).
            impl.Select(view, impl.listIndex);
            return;
        }
        if (row == impl.listIndex)
            return;
        impl.listIndex = row;
        if (Click)
            AtQtBorder(Click);
    });
    ApplyColors();
}

ListBox::~ListBox()
{
    ReleaseWidget(); // the view goes before the rows and the model it shows
}

void ListBox::Sync()
{
    impl_->Flush();
}

void ListBox::AddItem(const QString& item, int index)
{
    Impl& impl = *impl_;
    const int count = impl.rows.Size();
    if (index == -1 || index == count) {
        impl.rows.Append(item);
        impl.QueueFlush();
        return;
    }
    if (index < 0 || index > count)
        throw Error(err::InvalidCall, "Invalid procedure call or argument");
    impl.Flush();
    impl.updating = true;
    impl.model.Insert(index, item);
    impl.updating = false;
    if (impl.listIndex >= index)
        ++impl.listIndex;
}

void ListBox::RemoveItem(int index)
{
    Impl& impl = *impl_;
    if (index < 0 || index >= impl.rows.Size())
        throw Error(err::InvalidCall, "Invalid procedure call or argument");
    impl.Flush();
    impl.updating = true;
    impl.model.Remove(index);
    impl.updating = false;
    if (index == impl.listIndex) {
        impl.listIndex = -1;
        impl.Select(impl.View(), -1);
    } else if (index < impl.listIndex) {
        --impl.listIndex;
    }
}

void ListBox::Clear()
{
    Impl& impl = *impl_;
    impl.model.Clear();
    impl.listIndex = -1;
    if (impl.model.Pending())
        impl.QueueFlush(); // a list left empty tells its view so in the next pass of the event loop
}

void ListBox::Reserve(int count)
{
    if (count > 0)
        impl_->rows.Reserve(count);
}

int ListBox::ListCount() const
{
    return impl_->rows.Size();
}

QString ListBox::List(int index) const
{
    if (index < 0 || index >= ListCount())
        ThrowBadIndex();
    return impl_->rows.At(index);
}

void ListBox::SetList(int index, const QString& item)
{
    if (index < 0 || index >= ListCount())
        ThrowBadIndex();
    impl_->Flush();
    impl_->rows.Set(index, item);
    impl_->Repaint(index);
}

int ListBox::ListIndex() const
{
    return impl_->listIndex;
}

void ListBox::SetListIndex(int index)
{
    Impl& impl = *impl_;
    if (index < -1 || index >= ListCount())
        ThrowInvalidValue();
    if (index == impl.listIndex)
        return;
    impl.listIndex = index; // first: the flush then leaves a row the view selects already as it is
    impl.Flush();
    impl.Select(impl.View(), index);
    if (Click)
        Click();
}

int ListBox::TopIndex() const
{
    impl_->Flush();
    QListView* view = impl_->View();
    if (!view || ListCount() == 0)
        return 0;
    view->doItemsLayout();
    const QModelIndex top = view->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void ListBox::SetTopIndex(int index)
{
    if (index < 0 || index >= ListCount())
        ThrowInvalidValue();
    impl_->Flush();
    if (QListView* view = impl_->View())
        view->scrollTo(impl_->model.index(index), QAbstractItemView::PositionAtTop);
}

QString ListBox::Text() const
{
    const int index = impl_->listIndex;
    return index >= 0 && index < ListCount() ? impl_->rows.At(index) : QString();
}

// --- ComboBox -----------------------------------------------------------------------------

namespace {

// A closed selector that the pointer merely passes over keeps its choice: the wheel turns it
// only when it has the focus, and otherwise scrolls what lies beneath.
class FocusWheelComboBox : public QComboBox {
public:
    FocusWheelComboBox() { setFocusPolicy(Qt::StrongFocus); }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        if (!hasFocus()) {
            event->ignore();
            return;
        }
        QComboBox::wheelEvent(event);
    }
};

} // namespace

ComboBox::ComboBox(Container* parent, const QString& name, int index, Style style)
    : Control(parent, new FocusWheelComboBox, name, index), style_(style)
{
    if (style != DropDownCombo && style != DropDownList) {
        style_ = DropDownList;
    }
    auto* combo = static_cast<QComboBox*>(widget_.data());
    combo->setMaxVisibleItems(8);
    if (style_ == DropDownCombo) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr); // the box offers no completion of its own
        Watch(combo->lineEdit());
        QObject::connect(combo, &QComboBox::editTextChanged, link_.get(),
                         [this] { AtQtBorder([this] { EditTextChanged(); }); });
    }
    combo->setCurrentIndex(-1);
    QObject::connect(combo, &QComboBox::currentIndexChanged, link_.get(),
                     [this](int i) { AtQtBorder([this, i] { IndexChanged(i); }); });
    textLike_ = true;
    ApplyColors();
}

void ComboBox::IndexChanged(int index)
{
    if (updating_ || index == listIndex_)
        return;
    listIndex_ = index;
    if (Click)
        Click();
}

void ComboBox::EditTextChanged()
{
    if (holdChange_ || style_ != DropDownCombo || !widget_)
        return;
    const QString now = static_cast<QComboBox*>(widget_.data())->currentText();
    if (now == lastEditText_)
        return;
    lastEditText_ = now;
    if (Change)
        Change();
}

// After a change of the list: keeps the selection where our list control has it (Qt selects the
// first entry of a list that had none, and another entry when the selected one goes) and
// the edit text as it was; then reports an edit text that did change.
void ComboBox::Resync(const QString& editText)
{
    auto* combo = static_cast<QComboBox*>(widget_.data());
    if (combo->currentIndex() != listIndex_)
        combo->setCurrentIndex(listIndex_);
    if (style_ == DropDownCombo && combo->currentText() != editText)
        combo->setEditText(editText);
}

void ComboBox::AddItem(const QString& item, int index)
{
    auto* combo = static_cast<QComboBox*>(widget_.data());
    const int count = combo->count();
    if (index < -1 || index > count)
        throw Error(err::InvalidCall, "Invalid procedure call or argument");
    const QString editText = combo->currentText();
    updating_ = true;
    holdChange_ = true;
    if (index == -1 || index == count) {
        combo->addItem(item);
    } else {
        combo->insertItem(index, item);
        if (listIndex_ >= index)
            ++listIndex_;
    }
    Resync(editText);
    holdChange_ = false;
    updating_ = false;
}

void ComboBox::RemoveItem(int index)
{
    auto* combo = static_cast<QComboBox*>(widget_.data());
    if (index < 0 || index >= combo->count())
        throw Error(err::InvalidCall, "Invalid procedure call or argument");
    const QString editText = combo->currentText();
    updating_ = true;
    holdChange_ = true;
    combo->removeItem(index);
    if (index == listIndex_)
        listIndex_ = -1;
    else if (index < listIndex_)
        --listIndex_;
    Resync(style_ == DropDownCombo ? editText : QString());
    holdChange_ = false;
    updating_ = false;
}

void ComboBox::Clear()
{
    auto* combo = static_cast<QComboBox*>(widget_.data());
    updating_ = true;
    combo->clear();
    listIndex_ = -1;
    updating_ = false;
    EditTextChanged(); // clearing a combo empties its edit text too
}

int ComboBox::ListCount() const
{
    return static_cast<QComboBox*>(widget_.data())->count();
}

QString ComboBox::List(int index) const
{
    if (index < 0 || index >= ListCount())
        ThrowBadIndex();
    return static_cast<QComboBox*>(widget_.data())->itemText(index);
}

int ComboBox::ListIndex() const
{
    return listIndex_;
}

void ComboBox::SetListIndex(int index)
{
    if (index < -1 || index >= ListCount())
        ThrowInvalidValue();
    if (index == listIndex_)
        return;
    updating_ = true;
    static_cast<QComboBox*>(widget_.data())->setCurrentIndex(index);
    updating_ = false;
    listIndex_ = index;
    if (Click)
        Click();
}

QString ComboBox::Text() const
{
    const auto* combo = static_cast<const QComboBox*>(widget_.data());
    if (style_ == DropDownCombo)
        return combo->currentText();
    return listIndex_ >= 0 ? combo->itemText(listIndex_) : QString();
}

void ComboBox::SetText(const QString& text)
{
    auto* combo = static_cast<QComboBox*>(widget_.data());
    if (style_ == DropDownCombo) {
        holdChange_ = true;
        combo->setEditText(text);
        holdChange_ = false;
        EditTextChanged(); // from here, so that an error reaches the code that set the text
        return;
    }
    // A drop-down list takes only a text of its list: it selects that entry.
    int found = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found < 0)
        found = combo->findText(text, Qt::MatchFixedString);
    if (found < 0)
        throw Error(err::ReadOnlyProperty, "'Text' property is read-only");
    SetListIndex(found);
}

} // namespace platform::gui
