// The grid: cells kept by our grid control and shown through a model, so that a grid of 100,000
// rows fills at once. The fixed row and column are the table's header row and header column
// (they stay in place while the cells scroll); the fixed corner cell is painted on the corner
// button. Cell texts, column widths and row heights are stored at once and handed to the view
// in one pass (queued, and before anything reads the view back), since the header views would
// otherwise recompute their section positions for every single change.

#include "platform/gui/gui_internal.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionHeader>
#include <QTableView>

namespace platform::gui {

namespace {

Qt::Alignment ToQtAlignment(int alignment)
{
    switch (alignment) {
    case flexAlignLeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case flexAlignLeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case flexAlignLeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case flexAlignCenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case flexAlignCenterCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case flexAlignCenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case flexAlignRightTop: return Qt::AlignRight | Qt::AlignTop;
    case flexAlignRightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case flexAlignRightBottom: return Qt::AlignRight | Qt::AlignBottom;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Line breaks as the view draws them; the cell keeps the text as it was written.
QString DisplayText(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// Paints the text of the fixed corner cell on the table's corner button.
class CornerPainter : public QObject {
public:
    CornerPainter(QAbstractButton* corner, QString* text) : QObject(corner), corner_(corner), text_(text) {}

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != corner_ || event->type() != QEvent::Paint)
            return false;
        QStyleOptionHeader option;
        // In the state of the headings beside it: the corner button itself is disabled (it
        // selects nothing), which would grey its text.
        const auto* table = qobject_cast<const QTableView*>(corner_->parentWidget());
        option.initFrom(table ? static_cast<const QWidget*>(table->horizontalHeader()) : corner_);
        option.rect = corner_->rect();
        option.text = DisplayText(*text_);
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.position = QStyleOptionHeader::OnlyOneSection;
        QPainter painter(corner_);
        corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
        return true;
    }

private:
    QAbstractButton* corner_;
    QString* text_;
};

// The fixed column is the header column and the fixed row the header row: the header views
// size their sections (the other rows and columns), not themselves. This lets the user drag
// the far edge of a header (the right edge of the header column, the lower edge of the header
// row) to resize the fixed column or row too, where the grid allows it.
class HeaderEdgeDrag : public QObject {
public:
    HeaderEdgeDrag(QHeaderView* header, const int* allowUserResizing)
        : QObject(header), header_(header), allow_(allowUserResizing), vertical_(header->orientation() == Qt::Vertical)
    {
        header->viewport()->installEventFilter(this);
        header->viewport()->setMouseTracking(true);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Not header_->orientation(): events still arrive while the header is being destroyed.
        const bool vertical = vertical_;
        // The header column is the fixed column (a column size); the header row the fixed row.
        const int flag = vertical ? 1 : 2;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!(*allow_ & flag) || mouse->button() != Qt::LeftButton || !NearEdge(mouse->position().toPoint()))
                return false;
            dragging_ = true;
            start_ = Coordinate(mouse->position().toPoint());
            startSize_ = vertical ? header_->width() : header_->height();
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            if (dragging_) {
                const int size = std::max(2, startSize_ + Coordinate(at) - start_);
                if (vertical)
                    header_->setFixedWidth(size);
                else
                    header_->setFixedHeight(size);
                return true;
            }
            if ((*allow_ & flag) && NearEdge(at)) {
                header_->viewport()->setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
                cursorSet_ = true;
            } else if (cursorSet_) {
                header_->viewport()->unsetCursor();
                cursorSet_ = false;
            }
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (!dragging_)
                return false;
            dragging_ = false;
            return true;
        default:
            return false;
        }
    }

private:
    static constexpr int kGrip = 4; // pixels on either side of the edge
    int Coordinate(QPoint at) const { return vertical_ ? at.x() : at.y(); }
    bool NearEdge(QPoint at) const
    {
        const int edge = vertical_ ? header_->viewport()->width() : header_->viewport()->height();
        return Coordinate(at) >= edge - kGrip;
    }

    QHeaderView* header_;
    const int* allow_;
    bool vertical_;
    bool dragging_ = false;
    bool cursorSet_ = false;
    int start_ = 0;
    int startSize_ = 0;
};

// Narrow margins around the texts of cells and headers, so that a column made a little wider
// than its widest text shows that text on one line.
class GridStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_FocusFrameHMargin || metric == PM_HeaderMargin)
            return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

struct Grid::Impl {
    // The cells that are not fixed, and the fixed row and column as the headers.
    class Model : public QAbstractTableModel {
    public:
        explicit Model(Grid* grid) : grid_(grid) {}

        int rowCount(const QModelIndex& parent) const override
        {
            return parent.isValid() ? 0 : grid_->impl_->rows - grid_->fixedRows_;
        }
        int columnCount(const QModelIndex& parent) const override
        {
            return parent.isValid() ? 0 : grid_->impl_->cols - grid_->fixedCols_;
        }
        QVariant data(const QModelIndex& index, int role) const override
        {
            Impl& impl = *grid_->impl_;
            const int col = index.column() + grid_->fixedCols_;
            if (role == Qt::DisplayRole)
                return DisplayText(impl.Cell(index.row() + grid_->fixedRows_, col));
            if (role == Qt::TextAlignmentRole)
                return int(ToQtAlignment(impl.colAlignments[static_cast<size_t>(col)]));
            return {};
        }
        QVariant headerData(int section, Qt::Orientation orientation, int role) const override
        {
            Impl& impl = *grid_->impl_;
            // The header column holds the cells of column 0, aligned as that column is.
            if (role == Qt::TextAlignmentRole && orientation == Qt::Vertical && grid_->fixedCols_ > 0) {
                const Qt::Alignment wrap = grid_->wordWrap_ ? Qt::Alignment(Qt::TextWordWrap) : Qt::Alignment();
                return int(ToQtAlignment(impl.colAlignments[0]) | wrap);
            }
            if (role != Qt::DisplayRole)
                return QAbstractTableModel::headerData(section, orientation, role);
            if (orientation == Qt::Horizontal)
                return grid_->fixedRows_ > 0 ? DisplayText(impl.Cell(0, section + grid_->fixedCols_)) : QString();
            return grid_->fixedCols_ > 0 ? DisplayText(impl.Cell(section + grid_->fixedRows_, 0)) : QString();
        }
        void Reset()
        {
            beginResetModel();
            endResetModel();
        }
        void AllChanged()
        {
            const int rows = rowCount({}), cols = columnCount({});
            if (rows > 0 && cols > 0)
                emit dataChanged(index(0, 0), index(rows - 1, cols - 1));
            if (cols > 0)
                emit headerDataChanged(Qt::Horizontal, 0, cols - 1);
            if (rows > 0)
                emit headerDataChanged(Qt::Vertical, 0, rows - 1);
        }

    private:
        Grid* grid_;
    };

    explicit Impl(Grid* grid) : model(grid) {}

    Model model;
    int rows = 2, cols = 2;
    std::vector<QString> cells; // rows x cols, row by row
    std::vector<TwipsValue> colWidths;
    std::vector<TwipsValue> rowHeights;
    std::vector<bool> colWidthSet, rowHeightSet;
    std::vector<int> colAlignments;
    QString corner;
    // Waiting for the next flush: texts changed, and the sizes set since.
    bool textsChanged = false;
    std::vector<int> pendingCols, pendingRows;
    bool flushQueued = false;

    QString& Cell(int row, int col)
    {
        return cells[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)];
    }
};

Grid::Grid(Container* parent, const QString& name, int index)
    : Control(parent, new QTableView, name, index), impl_(std::make_unique<Impl>(this))
{
    impl_->cells.assign(4, QString());
    impl_->colWidths.assign(2, TwipsValue());
    impl_->rowHeights.assign(2, TwipsValue());
    impl_->colWidthSet.assign(2, false);
    impl_->rowHeightSet.assign(2, false);
    impl_->colAlignments.assign(2, flexAlignGeneral);
    auto* table = static_cast<QTableView*>(widget_.data());
    auto* style = new GridStyle;
    style->setParent(table);
    table->setStyle(style);
    table->horizontalHeader()->setStyle(style);
    table->verticalHeader()->setStyle(style);
    table->setModel(&impl_->model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setCornerButtonEnabled(false);
    table->setWordWrap(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setHighlightSections(false);
    table->verticalHeader()->setHighlightSections(false);
    // Widths and heights in twips are kept as set, however small (the style's minimum would
    // widen a narrow column).
    table->horizontalHeader()->setMinimumSectionSize(0);
    table->verticalHeader()->setMinimumSectionSize(0);
    if (auto* corner = table->findChild<QAbstractButton*>())
        corner->installEventFilter(new CornerPainter(corner, &impl_->corner));
    new HeaderEdgeDrag(table->verticalHeader(), &allowUserResizing_);
    new HeaderEdgeDrag(table->horizontalHeader(), &allowUserResizing_);
    Watch(table->viewport());
    textLike_ = true;
    genericClick_ = true;
    Rebuild();
    ApplyColors();
}

Grid::~Grid()
{
    ReleaseWidget(); // the view goes before the model it shows
}

void Grid::Sync()
{
    Flush();
}

void Grid::QueueFlush()
{
    Impl& impl = *impl_;
    if (impl.flushQueued)
        return;
    impl.flushQueued = true;
    QMetaObject::invokeMethod(&impl.model, [this] { Flush(); }, Qt::QueuedConnection);
}

// Hands what was stored since the last flush to the view.
void Grid::Flush()
{
    Impl& impl = *impl_;
    impl.flushQueued = false;
    auto* table = static_cast<QTableView*>(widget_.data());
    if (!table)
        return;
    if (impl.textsChanged) {
        impl.textsChanged = false;
        impl.model.AllChanged();
        if (auto* corner = table->findChild<QAbstractButton*>())
            corner->update();
    }
    if (impl.pendingCols.empty() && impl.pendingRows.empty())
        return;
    QHeaderView* across = table->horizontalHeader();
    QHeaderView* down = table->verticalHeader();
    // With updates off a header keeps its section positions stale until it is shown again,
    // instead of recomputing them for every section resized.
    const bool acrossUpdates = across->updatesEnabled(), downUpdates = down->updatesEnabled();
    across->setUpdatesEnabled(false);
    down->setUpdatesEnabled(false);
    for (int col : impl.pendingCols) {
        const auto c = static_cast<size_t>(col);
        if (col >= impl.cols || !impl.colWidthSet[c])
            continue;
        const int pixels = impl.colWidths[c].pixels;
        if (col < fixedCols_)
            down->setFixedWidth(pixels);
        else
            across->resizeSection(col - fixedCols_, pixels);
    }
    for (int row : impl.pendingRows) {
        const auto r = static_cast<size_t>(row);
        if (row >= impl.rows || !impl.rowHeightSet[r])
            continue;
        const int pixels = impl.rowHeights[r].pixels;
        if (row < fixedRows_)
            across->setFixedHeight(pixels);
        else
            down->resizeSection(row - fixedRows_, pixels);
    }
    impl.pendingCols.clear();
    impl.pendingRows.clear();
    across->setUpdatesEnabled(acrossUpdates);
    down->setUpdatesEnabled(downUpdates);
    table->viewport()->update();
}

// Tells the view the shape changed and puts the set sizes back.
void Grid::Rebuild()
{
    auto* table = static_cast<QTableView*>(widget_.data());
    Impl& impl = *impl_;
    impl.corner = fixedRows_ > 0 && fixedCols_ > 0 ? impl.Cell(0, 0) : QString();
    impl.textsChanged = false;
    impl.pendingCols.clear();
    impl.pendingRows.clear();
    impl.model.Reset();
    table->horizontalHeader()->setVisible(fixedRows_ > 0);
    table->verticalHeader()->setVisible(fixedCols_ > 0);
    const Qt::Alignment wrap = wordWrap_ ? Qt::Alignment(Qt::TextWordWrap) : Qt::Alignment();
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter | wrap);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter | wrap);
    if (fixedCols_ == 0 || !impl.colWidthSet[0]) {
        table->verticalHeader()->setMinimumWidth(0);
        table->verticalHeader()->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    if (fixedRows_ == 0 || !impl.rowHeightSet[0]) {
        table->horizontalHeader()->setMinimumHeight(0);
        table->horizontalHeader()->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    for (int c = 0; c < impl.cols; ++c) {
        if (impl.colWidthSet[static_cast<size_t>(c)])
            impl.pendingCols.push_back(c);
    }
    for (int r = 0; r < impl.rows; ++r) {
        if (impl.rowHeightSet[static_cast<size_t>(r)])
            impl.pendingRows.push_back(r);
    }
    Flush();
}

int Grid::Rows() const
{
    return impl_->rows;
}

int Grid::Cols() const
{
    return impl_->cols;
}

void Grid::SetRows(int n)
{
    if (n < fixedRows_ || n < 0)
        ThrowInvalidValue();
    Impl& impl = *impl_;
    impl.cells.resize(static_cast<size_t>(n) * static_cast<size_t>(impl.cols));
    impl.rows = n;
    impl.rowHeights.resize(static_cast<size_t>(n));
    impl.rowHeightSet.resize(static_cast<size_t>(n), false);
    Rebuild();
}

void Grid::SetCols(int n)
{
    if (n < fixedCols_ || n < 0)
        ThrowInvalidValue();
    Impl& impl = *impl_;
    std::vector<QString> cells(static_cast<size_t>(impl.rows) * static_cast<size_t>(n));
    for (int r = 0; r < impl.rows; ++r) {
        for (int c = 0; c < std::min(n, impl.cols); ++c)
            cells[static_cast<size_t>(r) * static_cast<size_t>(n) + static_cast<size_t>(c)] = impl.Cell(r, c);
    }
    impl.cells = std::move(cells);
    impl.cols = n;
    impl.colWidths.resize(static_cast<size_t>(n));
    impl.colWidthSet.resize(static_cast<size_t>(n), false);
    impl.colAlignments.resize(static_cast<size_t>(n), flexAlignGeneral);
    Rebuild();
}

void Grid::SetFixedRows(int n)
{
    if (n < 0 || n > 1 || n > impl_->rows)
        ThrowInvalidValue();
    fixedRows_ = n;
    Rebuild();
}

void Grid::SetFixedCols(int n)
{
    if (n < 0 || n > 1 || n > impl_->cols)
        ThrowInvalidValue();
    fixedCols_ = n;
    Rebuild();
}

QString Grid::TextMatrix(int row, int col) const
{
    if (row < 0 || row >= impl_->rows || col < 0 || col >= impl_->cols)
        throw Error(err::InvalidPropertyIndex, "Subscript out of range");
    return impl_->Cell(row, col);
}

void Grid::SetTextMatrix(int row, int col, const QString& text)
{
    Impl& impl = *impl_;
    if (row < 0 || row >= impl.rows || col < 0 || col >= impl.cols)
        throw Error(err::InvalidPropertyIndex, "Subscript out of range");
    impl.Cell(row, col) = text;
    if (row < fixedRows_ && col < fixedCols_)
        impl.corner = text;
    impl.textsChanged = true;
    QueueFlush();
}

double Grid::ColWidth(int col) const
{
    const Impl& impl = *impl_;
    if (col < 0 || col >= impl.cols)
        throw Error(err::InvalidPropertyIndex, "Subscript out of range");
    const_cast<Grid*>(this)->Flush();
    const auto* table = static_cast<const QTableView*>(widget_.data());
    const int pixels = col < fixedCols_ ? table->verticalHeader()->width()
                                        : table->horizontalHeader()->sectionSize(col - fixedCols_);
    return impl.colWidths[static_cast<size_t>(col)].Read(pixels);
}

void Grid::SetColWidth(int col, double twips)
{
    Impl& impl = *impl_;
    if (col < 0 || col >= impl.cols)
        throw Error(err::InvalidPropertyIndex, "Subscript out of range");
    CheckFinite(twips);
    if (twips < 0 && twips != -1)
        ThrowInvalidValue();
    const auto c = static_cast<size_t>(col);
    if (twips == -1) {
        Flush();
        impl.colWidthSet[c] = false;
        impl.colWidths[c] = TwipsValue();
        auto* table = static_cast<QTableView*>(widget_.data());
        if (col < fixedCols_) {
            table->verticalHeader()->setMinimumWidth(0);
            table->verticalHeader()->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            table->horizontalHeader()->resizeSection(col - fixedCols_, table->horizontalHeader()->defaultSectionSize());
        }
        return;
    }
    impl.colWidths[c].Set(twips);
    impl.colWidthSet[c] = true;
    impl.pendingCols.push_back(col);
    QueueFlush();
}

double Grid::RowHeight(int row) const
{
    const Impl& impl = *impl_;
    if (row < 0 || row >= impl.rows)
        throw Error(err::InvalidPropertyIndex, "Subscript out of range");
    const_cast<Grid*>(this)->Flush();
    const auto* table = static_cast<const QTableView*>(widget_.data());
    const int pixels = row < fixedRows_ ? table->horizontalHeader()->height()
                                        : table->verticalHeader()->sectionSize(row - fixedRows_);
    return impl.rowHeights[static_cast<size_t>(row)].Read(pixels);
}

void Grid::SetRowHeight(int row, double twips)
{
    Impl& impl = *impl_;
    if (row < 0 || row >= impl.rows)
        throw Error(err::InvalidPropertyIndex, "Subscript out of range");
    CheckFinite(twips);
    if (twips < 0 && twips != -1)
        ThrowInvalidValue();
    const auto r = static_cast<size_t>(row);
    if (twips == -1) {
        Flush();
        impl.rowHeightSet[r] = false;
        impl.rowHeights[r] = TwipsValue();
        auto* table = static_cast<QTableView*>(widget_.data());
        if (row < fixedRows_) {
            table->horizontalHeader()->setMinimumHeight(0);
            table->horizontalHeader()->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            table->verticalHeader()->resizeSection(row - fixedRows_, table->verticalHeader()->defaultSectionSize());
        }
        return;
    }
    impl.rowHeights[r].Set(twips);
    impl.rowHeightSet[r] = true;
    impl.pendingRows.push_back(row);
    QueueFlush();
}

void Grid::SetWordWrap(bool v)
{
    wordWrap_ = v;
    auto* table = static_cast<QTableView*>(widget_.data());
    table->setWordWrap(v);
    const Qt::Alignment wrap = v ? Qt::Alignment(Qt::TextWordWrap) : Qt::Alignment();
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter | wrap);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter | wrap);
    table->verticalHeader()->viewport()->update();
    table->viewport()->update();
}

void Grid::SetAllowUserResizing(int v)
{
    if (v < 0 || v > 3)
        ThrowInvalidValue();
    allowUserResizing_ = v;
    auto* table = static_cast<QTableView*>(widget_.data());
    table->horizontalHeader()->setSectionResizeMode((v & 1) ? QHeaderView::Interactive : QHeaderView::Fixed);
    table->verticalHeader()->setSectionResizeMode((v & 2) ? QHeaderView::Interactive : QHeaderView::Fixed);
}

int Grid::ColAlignment(int col) const
{
    if (col < 0 || col >= impl_->cols)
        throw Error(err::InvalidPropertyIndex, "Subscript out of range");
    return impl_->colAlignments[static_cast<size_t>(col)];
}

void Grid::SetColAlignment(int col, int alignment)
{
    Impl& impl = *impl_;
    if (col < 0 || col >= impl.cols)
        throw Error(err::InvalidPropertyIndex, "Subscript out of range");
    if (alignment < flexAlignLeftTop || alignment > flexAlignGeneral)
        ThrowInvalidValue();
    impl.colAlignments[static_cast<size_t>(col)] = alignment;
    impl.textsChanged = true;
    QueueFlush();
}

} // namespace platform::gui
