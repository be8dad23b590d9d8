// Menus and menu items: captions with access keys, separators, check marks, enabled and
// visible states; choosing an item runs its Click.

#include "platform/gui/gui_internal.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace platform::gui {

namespace {

// A separator carries no text: the style would draw the "-" beside its line.
void ApplyCaption(QAction* action, const QString& caption, bool separator)
{
    action->setSeparator(separator);
    action->setText(separator ? QString() : caption);
}

} // namespace

MenuItem::MenuItem(Form* form, MenuItem* parent, const QString& name, const QString& caption)
    : form_(form), parent_(parent), name_(name), caption_(caption)
{
}

// A menu of the menu bar, or an item that gets items of its own, carries a QMenu; opening it
// runs the item's Click, as choosing a menu title does.
void MenuItem::EnsureMenu()
{
    if (menu_)
        return;
    QMenuBar* bar = Internal::Of(form_)->menuBar;
    if (!parent_) {
        menu_ = new QMenu(caption_, bar);
        action_ = bar->addMenu(menu_);
    } else {
        menu_ = new QMenu(caption_, parent_->menu_);
        action_->setMenu(menu_);
    }
    action_->setEnabled(enabled_);
    action_->setVisible(visible_);
    QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] {
        if (Click)
            AtQtBorder(Click);
    });
}

MenuItem* MenuItem::AddItem(const QString& name, const QString& caption)
{
    EnsureMenu();
    items_.push_back(std::unique_ptr<MenuItem>(new MenuItem(form_, this, name, caption)));
    MenuItem* item = items_.back().get();
    item->action_ = new QAction(menu_);
    ApplyCaption(item->action_, caption, item->IsSeparator());
    menu_->addAction(item->action_);
    QObject::connect(item->action_, &QAction::triggered, item->action_, [item] {
        // The check mark is the program's to set, not the click's.
        item->action_->setChecked(item->checked_);
        if (item->Click)
            AtQtBorder(item->Click);
    });
    return item;
}

void MenuItem::SetCaption(const QString& caption)
{
    caption_ = caption;
    if (!action_)
        return;
    ApplyCaption(action_, caption, IsSeparator() && parent_);
    if (menu_)
        menu_->setTitle(caption);
}

void MenuItem::SetChecked(bool v)
{
    checked_ = v;
    if (action_) {
        action_->setCheckable(true);
        action_->setChecked(v);
    }
}

void MenuItem::SetEnabled(bool v)
{
    enabled_ = v;
    if (action_)
        action_->setEnabled(v);
}

void MenuItem::SetVisible(bool v)
{
    visible_ = v;
    if (action_)
        action_->setVisible(v);
}

bool MenuItem::Choosable() const
{
    for (const MenuItem* item = this; item; item = item->parent_) {
        if (!item->enabled_ || !item->visible_)
            return false;
    }
    return !IsSeparator();
}

void MenuItem::Trigger()
{
    if (!Choosable())
        return;
    if (menu_ || !action_) {
        if (Click)
            Click();
        return;
    }
    action_->trigger();
}

} // namespace platform::gui
