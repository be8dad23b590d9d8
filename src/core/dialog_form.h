#pragma once

// The hidden form that carries the common dialog; created on first use, never shown.

#include "platform/gui/gui.h"

namespace core {

class Dialog : public platform::gui::Form {
public:
    Dialog();

    platform::gui::CommonDialog CMDialog1;
};

} // namespace core
