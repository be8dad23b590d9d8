/*
 * Shows an import table in a grid window with O.K. and Cancel buttons, whose controls the
 * constructor lays out. The caller gives the rows through SetItems and then calls LoadForm, which
 * centres the window, sizes the grid from the table, fills it, and sets the translated captions
 * and headings for the list kind "FORM", "ITEM" or "INFO". Every resize lays the controls out
 * again and fits the column widths and row heights to the texts. CloseAllowed keeps the window
 * from closing until a button has been clicked, through Form_Unload.
 */
#include "exchange/show_items.h"

#include "core/errors.h"
#include "core/itemdb.h"
#include "core/routines.h"
#include "platform/error.h"

#include <QHash>
#include <QPainter>
#include <QSet>

#include <algorithm>

namespace exchange {

using namespace platform::gui;
using platform::resume;

namespace {

// The form key under which this window's interface texts are looked up.
const QString FormKey = QStringLiteral("ShowItems");

// A small table: a header row over three rows of cells.
QPixmap WindowIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(2, 4, 27, 24);
    p.fillRect(3, 5, 26, 5, QColor(192, 192, 192));
    p.fillRect(3, 5, 7, 23, QColor(192, 192, 192));
    // Lines at y 10, 16 and 22 split the frame into the gray header band and three rows, and the
    // gray band at the left makes the first column look fixed.
    for (int y = 10; y < 28; y += 6)
        p.drawLine(2, y, 29, y);
    p.drawLine(10, 4, 10, 28);
    p.drawLine(20, 4, 20, 28);
    p.end();
    return pixmap;
}

// The lines of a text: "\r\n", "\r" and "\n" each break a line.
int LineCount(const QString& text)
{
    // Counting starts at one, so an empty text is one line; "a\r\nb" counts 2, because a "\n"
    // right after a "\r" is skipped.
    int lines = 1;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == QLatin1Char('\r')) {
            ++lines;
            if (i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (text[i] == QLatin1Char('\n')) {
            ++lines;
        }
    }
    return lines;
}

} // namespace

ShowItems::ShowItems()
    : Form(QStringLiteral("ShowItems"), true), lblShow(this, QStringLiteral("lblShow")),
      flxGrid(this, QStringLiteral("flxGrid"))
{
    SetCaption(QStringLiteral("ShowItems"));
    SetIcon(WindowIcon());
    SetClientSize(9720, 8055);

    lblShow.Move(135, 135, 1050, 195);
    lblShow.SetAutoSize(true);
    lblShow.SetCaption(QStringLiteral("Available items"));
    lblShow.SetTabIndex(3);

    flxGrid.Move(135, 450, 9465, 7080);
    flxGrid.SetTabIndex(2);
    flxGrid.SetFont(FontSpec{QStringLiteral("MS Sans Serif"), 8.25, false, false});

    const char* captions[2] = {"O.K.", "Cancel"};
    const double lefts[2] = {45, 1215};
    for (int i = 0; i < 2; ++i) {
        // Both buttons share the control name "Command" with indices 0 and 1, which Command(index)
        // looks up; each button's click passes its index to Command_Click.
        command_[size_t(i)] = std::make_unique<CommandButton>(this, QStringLiteral("Command"), i);
        CommandButton& button = *command_[size_t(i)];
        button.SetCaption(QString::fromLatin1(captions[i]));
        button.Move(lefts[i], 7695, 1095, 285);
        button.SetTabIndex(i);
        button.Click = [this, i] { Command_Click(i); };
    }
    command_[0]->SetDefault(true);

    Resize = [this] { Form_Resize(); };
    UnloadEvent = [this](int& cancel) { Form_Unload(cancel); };
}

ShowItems::~ShowItems() = default;

CommandButton& ShowItems::Command(int index) const
{
    // Any index other than 0 or 1 fails as a missing control array element rather than reading
    // past command_.
    if (index < 0 || index > 1)
        throw platform::Error(core::err::NoControlArrayElement, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    return *command_[size_t(index)];
}

void ShowItems::SetItems(const QString& listKind, const ImportTable& listData)
{
    // Only stores the table; LoadForm builds the grid from it.
    ListKind = listKind;
    ListData = listData;
}

void ShowItems::LoadForm()
{
    core::CenterForm(*this);
    Init();
    Items();
}

void ShowItems::Init()
{
    // Set false on each load, so the window refuses to close until a button is clicked.
    CloseAllowed = false;
    InitFlxGrid();
    SetData();
}

void ShowItems::InitFlxGrid()
{
    const int fields = ListData.Fields();
    const int rows = ListData.Rows();
    flxGrid.SetCols(fields);
    // One row more than the table, for the heading row 0; column 0 is the fixed one.
    flxGrid.SetRows(rows + 1);
    flxGrid.SetFixedCols(1);
    flxGrid.SetAllowUserResizing(3); // columns and rows
    flxGrid.SetWordWrap(true);
    for (int c = 0; c < fields; ++c)
        flxGrid.SetColAlignment(c, flexAlignLeftTop);
}

void ShowItems::SetData()
{
    const int fields = ListData.Fields();
    const int rows = ListData.Rows();
    const bool item = ListKind == QLatin1String("ITEM");
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= fields; ++c) {
            // Other kinds put field c in column c-1; an item puts its reference in column 1, its
            // form after the row number in fixed column 0 ("12 Main") and its text in column 2,
            // and any field after the third is not shown.
            const QString& text = ListData(c, r);
            if (!item)
                flxGrid.SetTextMatrix(r, c - 1, text);
            else if (c == 1)
                flxGrid.SetTextMatrix(r, 1, text);
            else if (c == 2)
                flxGrid.SetTextMatrix(r, 0, QString::number(r) + " " + text);
            else if (c == 3)
                flxGrid.SetTextMatrix(r, 2, text);
        }
    }
}

void ShowItems::Items()
{
    SetCaption(core::GetText(QStringLiteral("Show items"), FormKey));
    struct Headings {
        const char* kind;
        const char* label;
        const char* columns[3];
    };
    static const Headings headings[] = {
        {"FORM", "Available form names", {"Reference", "Translated", nullptr}},
        {"ITEM", "Available items", {"Form", "Reference", "Translated"}},
        {"INFO", "Available info texts", {"Reference", "Translated", "Translated info"}},
    };
    // Only the entry matching ListKind is used; an unknown kind leaves the label and the headings
    // as they were and changes only the window and button captions.
    for (const Headings& h : headings) {
        if (ListKind != QLatin1String(h.kind))
            continue;
        lblShow.SetCaption(core::GetText(QString::fromLatin1(h.label), FormKey));
        // A null column ends the headings, so a form list gets two.
        for (int c = 0; c < 3 && h.columns[c]; ++c) {
            const QString text = core::GetText(QString::fromLatin1(h.columns[c]), FormKey);
            resume([&] { flxGrid.SetTextMatrix(0, c, text); });
        }
    }
    Command(0).SetCaption(core::GetText(QStringLiteral("O.K."), FormKey));
    Command(1).SetCaption(core::GetText(QStringLiteral("Cancel"), FormKey));
}

void ShowItems::DoResize()
{
    const double width = ScaleWidth();
    const double height = ScaleHeight();
    CommandButton& ok = Command(0);
    CommandButton& cancel = Command(1);
    // The order matters: Cancel is placed from O.K.'s position, and the grid's top and height come
    // from the label and O.K. once they have moved; the grid spans the width less 100 and ends 100
    // above the buttons.
    resume([&] { ok.SetLeft(50); });
    resume([&] { ok.SetTop(height - ok.Height() - 40); });
    resume([&] { cancel.SetLeft(ok.Left() + ok.Width() + 100); });
    resume([&] { cancel.SetTop(ok.Top()); });
    resume([&] { lblShow.SetTop(40); });
    resume([&] { lblShow.SetLeft(50); });
    resume([&] { flxGrid.SetTop(lblShow.Top() + lblShow.Height()); });
    resume([&] { flxGrid.SetHeight(ok.Top() - flxGrid.Top() - 100); });
    resume([&] { flxGrid.SetLeft(50); });
    resume([&] { flxGrid.SetWidth(width - 100); });
    // Columns and rows are fitted only after the grid has its new size.
    resume([&] { ResizeFlxGrid(); });
}

void ShowItems::ResizeFlxGrid()
{
    const Hourglass hourglass;
    const int fields = ListData.Fields();
    const int rows = ListData.Rows();
    const bool item = ListKind == QLatin1String("ITEM");
    resume([&] {
        // Within one fitting each distinct text is measured once (form keys and references
        // repeat over many rows), in a font set up once, the many texts of a column on several
        // threads. A text is as tall as its lines: TextHeight gives every line the height of
        // the font's line.
        const TextMeasure measure(*this);
        // Every line is as tall as the height measured for an empty text.
        const double lineHeight = TextHeight(QString());
        const auto height = [&](const QString& text) { return LineCount(text) * lineHeight; };

        for (int c = 1; c <= fields; ++c) {
            // An item's form is shown after its row number ("12 Main"): measured so, or the
            // word wrap would push the form onto a second line that the row does not show.
            // Figures are all of one width in the fonts of a desktop, so one row per form and
            // count of digits is measured.
            const bool numbered = item && c == 2;
            // Holds the texts already queued; for the numbered form column the key is the digit
            // count and the form, so rows 5 and 7 of "Main" are measured once and row 12 again.
            QSet<QString> measured;
            QStringList texts;
            for (int r = 1; r <= rows; ++r) {
                const QString& text = ListData(c, r);
                if (text.isEmpty())
                    continue;
                if (!numbered) {
                    if (!measured.contains(text)) {
                        measured.insert(text);
                        texts << text;
                    }
                    continue;
                }
                const QString number = QString::number(r);
                const QString key = QString::number(number.size()) + QLatin1Char(' ') + text;
                if (!measured.contains(key)) {
                    measured.insert(key);
                    texts << number + QLatin1Char(' ') + text;
                }
            }
            const double widest = measure.Widest(texts);
            // The same field-to-column mapping as SetData: an item's field 1 goes to column 1,
            // field 2 to column 0 and field 3 to column 2.
            const int col = !item ? c - 1 : c == 1 ? 1 : c == 2 ? 0 : c - 1;
            // The heading reads whole too: short references or forms cut "Reference" and
            // "Form" in a column fitted to them alone.
            const QString title = flxGrid.TextMatrix(0, col);
            const double heading = title.isEmpty() ? 0.0 : measure.Width(title);
            // A column with texts gets its widest text or heading plus 100; a column of empty
            // texts is only ever widened to fit its heading, never narrowed.
            if (widest > 0)
                flxGrid.SetColWidth(col, std::max(widest, heading) + 100);
            else if (heading > 0 && flxGrid.ColWidth(col) < heading + 100)
                flxGrid.SetColWidth(col, heading + 100);
        }
        // Row heights use the plain texts, since the row number before an item's form adds no
        // line; an empty cell still counts as one line.
        for (int r = 1; r <= rows; ++r) {
            double tallest = 0;
            for (int c = 1; c <= fields; ++c)
                tallest = std::max(tallest, height(ListData(c, r)));
            if (tallest > 0)
                flxGrid.SetRowHeight(r, tallest + 100);
        }
    });
}

void ShowItems::Command_Click(int)
{
    // Both buttons act alike: the window is hidden and may be closed from then on.
    Hide();
    CloseAllowed = true;
}

void ShowItems::Form_Resize()
{
    DoResize();
}

void ShowItems::Form_Unload(int& cancel)
{
    // While CloseAllowed is false, every close request is cancelled.
    if (!CloseAllowed)
        cancel = 1;
}

} // namespace exchange
