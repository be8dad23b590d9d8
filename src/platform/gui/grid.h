#pragma once

// The grid control.

#include "platform/gui/control.h"

#include <QString>

#include <memory>

namespace platform::gui {

// Column alignments of the grid.
enum GridAlignments : int {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    flexAlignGeneral = 9,
};

// A grid with a fixed header row and first column (FixedRows and FixedCols are 0 or 1).
// The grid keeps its cells; rows and columns start with 2 each. Column widths and row heights
// read back as set while the user has not resized them; -1 restores the standard size.
// The view shows the cells through a model, so 100,000 rows fill and size at once. With user
// resizing, the fixed column and row are resized at the far edge of their header.
class Grid : public Control {
public:
    Grid(Container* parent, const QString& name, int index = -1);
    ~Grid() override;
    int Rows() const;
    void SetRows(int n);
    int Cols() const;
    void SetCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    double ColWidth(int col) const;
    void SetColWidth(int col, double twips);
    double RowHeight(int row) const;
    void SetRowHeight(int row, double twips);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    int AllowUserResizing() const { return allowUserResizing_; } // 0 none, 1 columns, 2 rows, 3 both
    void SetAllowUserResizing(int v);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment); // GridAlignments

protected:
    void Sync() override;

private:
    void Rebuild();
    void Flush();
    void QueueFlush();
    int fixedRows_ = 1, fixedCols_ = 1;
    bool wordWrap_ = false;
    int allowUserResizing_ = 0;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct Internal;
};

} // namespace platform::gui
