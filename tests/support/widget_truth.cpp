/*
 * Compares what a form's Qt widgets show with the properties the program set on the form's
 * controls, and collects one readable line per difference. WidgetMismatches checks the window
 * title and the menu tree first, then walks the controls from the form down, recursing into each
 * control that is itself a Container. Each control's own visibility and enabled state are compared
 * with its widget's state relative to the widget's parent. Its texts are compared only when it and
 * every container above it are visible. Checker gathers the lines in `found`, which
 * WidgetMismatches returns.
 */
#include "support/widget_truth.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace testsupport {

namespace gui = platform::gui;

namespace {

// A control with an index of zero or more is named with the index in parentheses, e.g.
// lblLanguage(1); an index below zero gives the bare name.
QString NameOf(const gui::Control& control)
{
    return control.Index() < 0 ? control.Name() : QStringLiteral("%1(%2)").arg(control.Name()).arg(control.Index());
}

class Checker {
public:
    // The mismatch lines in the order they were found; empty when every widget agrees with its
    // control.
    QStringList found;

    // Adds a line only when the two texts differ, quoting both so that empty texts and leading or
    // trailing spaces stay visible.
    void Differs(const QString& who, const QString& what, const QString& shown, const QString& set)
    {
        if (shown != set)
            found << QStringLiteral("%1: the widget shows %2 \"%3\" where the %2 is \"%4\"").arg(who, what, shown, set);
    }
    // The numeric form for counts, indexes, values and states; the numbers are written without
    // quotes.
    void Differs(const QString& who, const QString& what, long long shown, long long set)
    {
        if (shown != set)
            found << QStringLiteral("%1: the widget shows %2 %3 where the %2 is %4").arg(who, what).arg(shown).arg(set);
    }

    void Container(const gui::Container& container, bool shown)
    {
        for (gui::Control* control : container.Controls())
            Control(*control, shown);
    }

    void Control(gui::Control& control, bool parentShown)
    {
        const QString who = NameOf(control);
        QWidget* widget = control.Widget();
        // A control without a widget is reported, and its texts and children are skipped, since
        // there is nothing to compare them with.
        if (!widget) {
            found << who + ": no widget";
            return;
        }
        // isVisibleTo and isEnabledTo against the direct parent look only at the widget's own
        // state, so a hidden or disabled container is not reported again for each of its children.
        QWidget* parent = widget->parentWidget();
        Differs(who, QStringLiteral("visibility"), widget->isVisibleTo(parent), control.Visible());
        Differs(who, QStringLiteral("enabled state"), widget->isEnabledTo(parent), control.Enabled());
        // A hidden widget may not be updated yet, so texts count only when this control and all
        // its containers are visible; the flag is passed down to the container's controls.
        const bool shown = parentShown && control.Visible();
        if (shown)
            Texts(control, widget, who);
        if (auto* container = dynamic_cast<gui::Container*>(&control))
            Container(*container, shown);
    }

    // Each branch casts the widget to the Qt class that control kind is drawn with, so a control
    // kind must keep that widget class for its cast to hold; kinds not listed have no texts
    // compared.
    void Texts(gui::Control& control, QWidget* widget, const QString& who)
    {
        const QString caption = QStringLiteral("caption");
        if (auto* label = dynamic_cast<gui::Label*>(&control)) {
            Differs(who, caption, static_cast<QLabel*>(widget)->text(), label->Caption());
        } else if (auto* button = dynamic_cast<gui::CommandButton*>(&control)) {
            Differs(who, caption, static_cast<QPushButton*>(widget)->text(), button->Caption());
        } else if (auto* check = dynamic_cast<gui::CheckBox*>(&control)) {
            Differs(who, caption, static_cast<QCheckBox*>(widget)->text(), check->Caption());
        } else if (auto* option = dynamic_cast<gui::OptionButton*>(&control)) {
            Differs(who, caption, static_cast<QRadioButton*>(widget)->text(), option->Caption());
        } else if (auto* frame = dynamic_cast<gui::Frame*>(&control)) {
            // A frame's title is expected only when BorderStyle is 1; with any other border style
            // the group box must show an empty title.
            Differs(who, caption, static_cast<QGroupBox*>(widget)->title(),
                    frame->BorderStyle() == 1 ? frame->Caption() : QString());
        } else if (auto* box = dynamic_cast<gui::TextBox*>(&control)) {
            QString text = box->Text();
            if (box->MultiLine()) {
                // The plain-text widget holds line feeds only, so CR LF pairs and then lone CRs
                // become LFs: "a\r\nb\rc" is compared as "a\nb\nc". Replacing lone CRs first would
                // turn each CR LF into two line breaks.
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
                Differs(who, QStringLiteral("text"), static_cast<QPlainTextEdit*>(widget)->toPlainText(), text);
            } else {
                Differs(who, QStringLiteral("text"), static_cast<QLineEdit*>(widget)->text(), text);
            }
        } else if (auto* combo = dynamic_cast<gui::ComboBox*>(&control)) {
            auto* shown = static_cast<QComboBox*>(widget);
            Differs(who, QStringLiteral("entry count"), shown->count(), combo->ListCount());
            Differs(who, QStringLiteral("selected entry"), shown->currentIndex(), combo->ListIndex());
            Differs(who, QStringLiteral("text"), shown->currentText(), combo->Text());
        } else if (auto* list = dynamic_cast<gui::ListBox*>(&control)) {
            auto* view = static_cast<QAbstractItemView*>(widget);
            const int rows = view->model()->rowCount();
            Differs(who, QStringLiteral("row count"), rows, list->ListCount());
            // A ListIndex below zero means no selection, and the view's current row is not
            // compared then.
            if (list->ListIndex() >= 0)
                Differs(who, QStringLiteral("selected row"), view->currentIndex().row(), list->ListIndex());
            // At most the first 200 rows of the view are compared, and a row whose set text holds
            // a CR or LF is skipped.
            for (int row = 0; row < std::min(rows, 200); ++row) {
                const QString text = list->List(row);
                if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
                    Differs(who + QStringLiteral(" row %1").arg(row), QStringLiteral("text"),
                            view->model()->index(row, 0).data().toString(), text);
            }
        } else if (auto* bar = dynamic_cast<gui::ProgressBar*>(&control)) {
            // The value is compared only for a range with Max above Min; an empty or inverted
            // range leaves it unchecked.
            if (bar->Max() > bar->Min())
                Differs(who, QStringLiteral("value"), static_cast<QProgressBar*>(widget)->value(), bar->Value());
        } else if (auto* status = dynamic_cast<gui::StatusBar*>(&control)) {
            QStringList set;
            // The expected texts are the simple text alone for the Simple style; otherwise they
            // are one text per panel, in PanelKeys order.
            if (status->Style() == gui::StatusBar::Simple)
                set << status->SimpleText();
            else
                for (const QString& key : status->PanelKeys())
                    set << status->PanelText(key);
            QStringList shown;
            // Every label the bar shows, wherever it stands among the bar's widgets, unless a
            // widget stacked over it paints its whole place.
            for (const QLabel* panel : widget->findChildren<QLabel*>())
                if (panel->isVisibleTo(widget) && !Covered(*panel, *widget))
                    shown << panel->text();
            // Both sides are joined with " | ", so a missing, extra or reordered panel shows up as
            // one line holding the whole bar, e.g. "Ready | 3 items".
            Differs(who, QStringLiteral("panels"), shown.join(QStringLiteral(" | ")), set.join(QStringLiteral(" | ")));
        } else if (auto* grid = dynamic_cast<gui::Grid*>(&control)) {
            const QAbstractItemModel* model = static_cast<QTableView*>(widget)->model();
            // Rows and columns below FixedRows and FixedCols are headers. With one fixed row and
            // one fixed column, cell 0,3 is horizontal header 2, cell 2,0 is vertical header 1 and
            // cell 2,3 is model cell 1,2.
            const int fixedRows = grid->FixedRows(), fixedCols = grid->FixedCols();
            // Only the first 200 rows are compared, with every column of each.
            for (int row = 0; row < std::min(grid->Rows(), 200); ++row) {
                for (int col = 0; col < grid->Cols(); ++col) {
                    if (row < fixedRows && col < fixedCols)
                        continue; // the corner is painted, not a model's cell
                    QString shown;
                    if (row < fixedRows)
                        shown = model->headerData(col - fixedCols, Qt::Horizontal).toString();
                    else if (col < fixedCols)
                        shown = model->headerData(row - fixedRows, Qt::Vertical).toString();
                    else
                        shown = model->index(row - fixedRows, col - fixedCols).data().toString();
                    Differs(who + QStringLiteral(" cell %1,%2").arg(row).arg(col), QStringLiteral("text"), shown,
                            grid->TextMatrix(row, col));
                }
            }
        }
    }

    // Walks the menu tree depth first; an item without an action still has its sub-items checked.
    void Menu(const gui::MenuItem& item)
    {
        const QString who = item.Name();
        if (const QAction* action = item.Action()) {
            // A separator's action is expected to carry no text, whatever Caption holds.
            Differs(who, QStringLiteral("caption"), action->text(), item.IsSeparator() ? QString() : item.Caption());
            Differs(who, QStringLiteral("enabled state"), action->isEnabled(), item.Enabled());
            Differs(who, QStringLiteral("visibility"), action->isVisible(), item.Visible());
        }
        for (const auto& sub : item.Items())
            Menu(*sub);
    }
};

} // namespace

// Whether `widget`, or one of its parents below `top`, lies under a shown sibling stacked above
// it that fills its background over the whole of it.
bool Covered(const QWidget& widget, const QWidget& top)
{
    // Climbs from `widget` to just below `top`. At each level it checks the siblings that follow
    // the widget in its parent's child list, which Qt keeps in stacking order, so later siblings
    // are drawn above earlier ones.
    for (const QWidget* w = &widget; w && w != &top; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        // Without a parent the climb ends here and the widget counts as uncovered at this level.
        if (!parent)
            break;
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            // Non-widget children are skipped. A sibling covers only if it is visible within the
            // parent, fills its background, and its rectangle, in the parent's coordinates, holds
            // the whole rectangle of `w`; a partial overlap does not count.
            if (above && above->isVisibleTo(parent) && above->autoFillBackground() && above->geometry().contains(w->geometry()))
                return true;
        }
    }
    return false;
}

// The form itself is taken as shown, so its top-level controls have their texts compared whenever
// they are visible.
QStringList WidgetMismatches(gui::Form& form)
{
    Checker checker;
    checker.Differs(form.Name(), QStringLiteral("caption"), form.Window()->windowTitle(), form.Caption());
    for (const auto& menu : form.Menus())
        checker.Menu(*menu);
    checker.Container(form, true);
    return checker.found;
}

} // namespace testsupport
