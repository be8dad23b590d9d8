#pragma once
// The program-wide look on a real desktop and the first painting of a window.

namespace platform::gui {

class Form;

// The GUI font: a sans-serif family and size with the metrics the twip layouts were drawn for,
// so that captions fit their labels. Set once, after the application object exists.
void UseGuiFont();

// Serves the message loop without user input until the form's window is exposed by the
// window system (at most capMilliseconds), then paints it at once.
void PaintNow(Form& form, int capMilliseconds = 1000);

} // namespace platform::gui
