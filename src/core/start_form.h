#pragma once

// The start screen, which is also the about box: a borderless window with the start picture,
// the program's name, version and version-block texts, and four lines with the maker's details.

#include "platform/gui/gui.h"

#include <QPixmap>

#include <array>
#include <memory>

namespace core {

class StartForm : public platform::gui::Form {
public:
    StartForm();
    ~StartForm() override;

    // Public operations, in slot order.
    void DoResize();
    void Init();
    void Items() override;
    void LoadForm();

    // The label array has the indexes 0 to 4 and 7; any other index throws platform::Error.
    platform::gui::Label& lblMovra(int index) const;
    platform::gui::Label& lblZAV(int index) const;

    platform::gui::Image imgForm;
    platform::gui::Label lblClose;

private:
    std::array<std::unique_ptr<platform::gui::Label>, 8> lblMovra_;
    std::array<std::unique_ptr<platform::gui::Label>, 4> lblZAV_;
};

// The program name as the start screen shows it, from the program file's name.
QString ProgramDisplayName(const QString& exeName);

// The start picture, 604 x 404 pixels.
QPixmap StartPicture();

} // namespace core
