// The grid: cells kept by the stand-in, shown in a table whose header row and header column
// are the fixed row and column (they stay in place while the cells scroll).

#include "platform/gui/gui_internal.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableWidget>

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

// Paints the text of the fixed corner cell on the table's corner button.
class CornerPainter : public QObject {
public:
    CornerPainter(QAbstractButton* corner, QString* text) : QObject(corner), corner_(corner), text_(text) {}

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != corner_ || event->type() != QEvent::Paint)
            return false;
        QStyleOptionHeader option;
        option.initFrom(corner_);
        option.rect = corner_->rect();
        option.text = *text_;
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

} // namespace

struct Grid::Impl {
    int rows = 2, cols = 2;
    std::vector<QString> cells; // rows x cols, row by row
    std::vector<TwipsValue> colWidths;
    std::vector<TwipsValue> rowHeights;
    std::vector<bool> colWidthSet, rowHeightSet;
    std::vector<int> colAlignments;
    QString corner;

    QString& Cell(int row, int col)
    {
        return cells[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)];
    }
};

Grid::Grid(Container* parent, const QString& name, int index)
    : Control(parent, new QTableWidget, name, index), impl_(std::make_unique<Impl>())
{
    auto* table = static_cast<QTableWidget*>(widget_.data());
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setCornerButtonEnabled(false);
    table->setWordWrap(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    if (auto* corner = table->findChild<QAbstractButton*>())
        corner->installEventFilter(new CornerPainter(corner, &impl_->corner));
    Watch(table->viewport());
    textLike_ = true;
    genericClick_ = true;
    impl_->cells.assign(4, QString());
    impl_->colWidths.assign(2, TwipsValue());
    impl_->rowHeights.assign(2, TwipsValue());
    impl_->colWidthSet.assign(2, false);
    impl_->rowHeightSet.assign(2, false);
    impl_->colAlignments.assign(2, flexAlignGeneral);
    Rebuild();
    ApplyColors();
}

Grid::~Grid()
{
    ReleaseWidget();
}

// Puts the cells, sizes and alignments into the table after the shape changed.
void Grid::Rebuild()
{
    auto* table = static_cast<QTableWidget*>(widget_.data());
    Impl& impl = *impl_;
    table->clear();
    table->setRowCount(impl.rows - fixedRows_);
    table->setColumnCount(impl.cols - fixedCols_);
    table->horizontalHeader()->setVisible(fixedRows_ > 0);
    table->verticalHeader()->setVisible(fixedCols_ > 0);
    const Qt::Alignment wrap = wordWrap_ ? Qt::Alignment(Qt::TextWordWrap) : Qt::Alignment();
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter | wrap);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter | wrap);
    for (int r = 0; r < impl.rows; ++r) {
        for (int c = 0; c < impl.cols; ++c) {
            const QString& text = impl.Cell(r, c);
            if (r < fixedRows_ && c < fixedCols_)
                impl.corner = text;
            else if (r < fixedRows_)
                table->setHorizontalHeaderItem(c - fixedCols_, new QTableWidgetItem(text));
            else if (c < fixedCols_)
                table->setVerticalHeaderItem(r - fixedRows_, new QTableWidgetItem(text));
            else if (!text.isEmpty() || impl.colAlignments[static_cast<size_t>(c)] != flexAlignGeneral) {
                auto* item = new QTableWidgetItem(text);
                item->setTextAlignment(ToQtAlignment(impl.colAlignments[static_cast<size_t>(c)]));
                table->setItem(r - fixedRows_, c - fixedCols_, item);
            }
        }
    }
    for (int c = 0; c < impl.cols; ++c) {
        if (impl.colWidthSet[static_cast<size_t>(c)])
            SetColWidth(c, impl.colWidths[static_cast<size_t>(c)].twips);
    }
    for (int r = 0; r < impl.rows; ++r) {
        if (impl.rowHeightSet[static_cast<size_t>(r)])
            SetRowHeight(r, impl.rowHeights[static_cast<size_t>(r)].twips);
    }
    table->viewport()->update();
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
        throw Error(381, "Subscript out of range");
    return impl_->Cell(row, col);
}

void Grid::SetTextMatrix(int row, int col, const QString& text)
{
    Impl& impl = *impl_;
    if (row < 0 || row >= impl.rows || col < 0 || col >= impl.cols)
        throw Error(381, "Subscript out of range");
    impl.Cell(row, col) = text;
    auto* table = static_cast<QTableWidget*>(widget_.data());
    if (row < fixedRows_ && col < fixedCols_) {
        impl.corner = text;
        if (auto* corner = table->findChild<QAbstractButton*>())
            corner->update();
    } else if (row < fixedRows_) {
        table->setHorizontalHeaderItem(col - fixedCols_, new QTableWidgetItem(text));
    } else if (col < fixedCols_) {
        table->setVerticalHeaderItem(row - fixedRows_, new QTableWidgetItem(text));
    } else if (QTableWidgetItem* item = table->item(row - fixedRows_, col - fixedCols_)) {
        item->setText(text);
    } else {
        item = new QTableWidgetItem(text);
        item->setTextAlignment(ToQtAlignment(impl.colAlignments[static_cast<size_t>(col)]));
        table->setItem(row - fixedRows_, col - fixedCols_, item);
    }
}

double Grid::ColWidth(int col) const
{
    const Impl& impl = *impl_;
    if (col < 0 || col >= impl.cols)
        throw Error(381, "Subscript out of range");
    const auto* table = static_cast<const QTableWidget*>(widget_.data());
    const int pixels = col < fixedCols_ ? table->verticalHeader()->width()
                                        : table->horizontalHeader()->sectionSize(col - fixedCols_);
    return impl.colWidths[static_cast<size_t>(col)].Read(pixels);
}

void Grid::SetColWidth(int col, double twips)
{
    Impl& impl = *impl_;
    if (col < 0 || col >= impl.cols)
        throw Error(381, "Subscript out of range");
    CheckFinite(twips);
    if (twips < 0 && twips != -1)
        ThrowInvalidValue();
    auto* table = static_cast<QTableWidget*>(widget_.data());
    const auto c = static_cast<size_t>(col);
    if (twips == -1) {
        impl.colWidthSet[c] = false;
        impl.colWidths[c] = TwipsValue();
        if (col < fixedCols_) {
            table->verticalHeader()->setMinimumWidth(0);
            table->verticalHeader()->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            table->horizontalHeader()->resizeSection(col - fixedCols_, table->horizontalHeader()->defaultSectionSize());
        }
        return;
    }
    const int pixels = impl.colWidths[c].Set(twips);
    impl.colWidthSet[c] = true;
    if (col < fixedCols_)
        table->verticalHeader()->setFixedWidth(pixels);
    else
        table->horizontalHeader()->resizeSection(col - fixedCols_, pixels);
}

double Grid::RowHeight(int row) const
{
    const Impl& impl = *impl_;
    if (row < 0 || row >= impl.rows)
        throw Error(381, "Subscript out of range");
    const auto* table = static_cast<const QTableWidget*>(widget_.data());
    const int pixels = row < fixedRows_ ? table->horizontalHeader()->height()
                                        : table->verticalHeader()->sectionSize(row - fixedRows_);
    return impl.rowHeights[static_cast<size_t>(row)].Read(pixels);
}

void Grid::SetRowHeight(int row, double twips)
{
    Impl& impl = *impl_;
    if (row < 0 || row >= impl.rows)
        throw Error(381, "Subscript out of range");
    CheckFinite(twips);
    if (twips < 0 && twips != -1)
        ThrowInvalidValue();
    auto* table = static_cast<QTableWidget*>(widget_.data());
    const auto r = static_cast<size_t>(row);
    if (twips == -1) {
        impl.rowHeightSet[r] = false;
        impl.rowHeights[r] = TwipsValue();
        if (row < fixedRows_) {
            table->horizontalHeader()->setMinimumHeight(0);
            table->horizontalHeader()->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            table->verticalHeader()->resizeSection(row - fixedRows_, table->verticalHeader()->defaultSectionSize());
        }
        return;
    }
    const int pixels = impl.rowHeights[r].Set(twips);
    impl.rowHeightSet[r] = true;
    if (row < fixedRows_)
        table->horizontalHeader()->setFixedHeight(pixels);
    else
        table->verticalHeader()->resizeSection(row - fixedRows_, pixels);
}

void Grid::SetWordWrap(bool v)
{
    wordWrap_ = v;
    auto* table = static_cast<QTableWidget*>(widget_.data());
    table->setWordWrap(v);
    const Qt::Alignment wrap = v ? Qt::Alignment(Qt::TextWordWrap) : Qt::Alignment();
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter | wrap);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter | wrap);
    table->viewport()->update();
}

void Grid::SetAllowUserResizing(int v)
{
    if (v < 0 || v > 3)
        ThrowInvalidValue();
    allowUserResizing_ = v;
    auto* table = static_cast<QTableWidget*>(widget_.data());
    table->horizontalHeader()->setSectionResizeMode((v & 1) ? QHeaderView::Interactive : QHeaderView::Fixed);
    table->verticalHeader()->setSectionResizeMode((v & 2) ? QHeaderView::Interactive : QHeaderView::Fixed);
}

int Grid::ColAlignment(int col) const
{
    if (col < 0 || col >= impl_->cols)
        throw Error(381, "Subscript out of range");
    return impl_->colAlignments[static_cast<size_t>(col)];
}

void Grid::SetColAlignment(int col, int alignment)
{
    Impl& impl = *impl_;
    if (col < 0 || col >= impl.cols)
        throw Error(381, "Subscript out of range");
    if (alignment < flexAlignLeftTop || alignment > flexAlignGeneral)
        ThrowInvalidValue();
    impl.colAlignments[static_cast<size_t>(col)] = alignment;
    if (col < fixedCols_)
        return;
    auto* table = static_cast<QTableWidget*>(widget_.data());
    for (int r = 0; r < table->rowCount(); ++r) {
        QTableWidgetItem* item = table->item(r, col - fixedCols_);
        if (!item) {
            item = new QTableWidgetItem(impl.Cell(r + fixedRows_, col));
            table->setItem(r, col - fixedCols_, item);
        }
        item->setTextAlignment(ToQtAlignment(alignment));
    }
}

} // namespace platform::gui
