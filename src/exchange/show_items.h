#pragma once

// The result viewer: a sizable window with a grid that shows the rows a database import
// would write (form names, screen texts or info texts). The import/export dialog hands it a
// list kind and the rows (SetItems), prepares it (LoadForm), shows it modal and unloads it
// when it returns. Both buttons close it; its close box does nothing until one was pressed.

#include "exchange/formats/dbimport.h"
#include "platform/gui/gui.h"

#include <QString>

#include <array>
#include <memory>

namespace exchange {

class ShowItems : public platform::gui::Form {
public:
    ShowItems();
    ~ShowItems() override;

    // Public operations, in the order of the window's interface.
    void DoResize();
    void Init();
    void InitFlxGrid();
    void SetData();
    void Items() override;
    void LoadForm();
    void ResizeFlxGrid();
    // "FORM", "ITEM" or "INFO", and the rows indexed (field, row) from 1; the viewer keeps a copy.
    void SetItems(const QString& listKind, const ImportTable& listData);

    // Handlers.
    void Command_Click(int index);
    void Form_Resize();
    void Form_Unload(int& cancel);

    // Command(0) "O.K.", Command(1) "Cancel"; any other index throws platform::Error.
    platform::gui::CommandButton& Command(int index) const;

    platform::gui::Label lblShow;
    platform::gui::Grid flxGrid;

    QString ListKind;
    ImportTable ListData{3};
    bool CloseAllowed = false;

private:
    std::array<std::unique_ptr<platform::gui::CommandButton>, 2> command_;
};

} // namespace exchange
