#pragma once

// The find dialog: a small modeless window over the main window with the text to find, a
// replacement, the options whole word and match case, and Find next, Cancel and Replace. It
// works on the shared find options and drives the main window's Search and Replace.

#include "platform/gui/gui.h"

#include <memory>
#include <vector>

namespace editor {

class Translate;

class FindForm : public platform::gui::Form {
public:
    explicit FindForm(Translate& owner);
    ~FindForm() override;

    // Init, then Items; the main window calls it before each showing. A dialog that was
    // unloaded is loaded again first (placed, its histories empty).
    void LoadForm();
    // Back to find mode: the find text from the main window's search box, the replace row
    // hidden, replace mode ended.
    void Init();
    void Items() override;

    void chkFind_Click(int index);
    void cmbFind_Change(int index);
    void cmdFind_Click(int index);
    void Form_KeyDown(int& keyCode, int shift);
    void Form_Load();
    void Form_Unload(int& cancel);

    std::vector<std::unique_ptr<platform::gui::ComboBox>> cmbFind;  // 0 find text, 1 replace text
    std::vector<std::unique_ptr<platform::gui::Label>> lblFind;     // 0 "Find what:", 1 "Replace with:"
    std::vector<std::unique_ptr<platform::gui::Frame>> fraFind;     // 0 "Options"
    std::vector<std::unique_ptr<platform::gui::CheckBox>> chkFind;  // 0 whole word, 1 match case
    std::vector<std::unique_ptr<platform::gui::CommandButton>> cmdFind; // 0 Find next, 1 Cancel, 2 Replace

private:
    // Puts a non-empty text that no entry equals (exactly) first into the box's list.
    static void AddToHistory(platform::gui::ComboBox& box);
    Translate& owner_;
    // Form_Load has run for the current loading.
    bool placed_ = false;
};

} // namespace editor
