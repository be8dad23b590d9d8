#pragma once

// Shared routines: words, the file dialog, centring a window, the dialog host.

#include "core/globals.h"

#include <QString>
#include <cstdint>

namespace platform::gui {
class Form;
class CommonDialog;
class Label;
} // namespace platform::gui

namespace core {

// Cuts the first blank-separated word or double-quoted phrase off `text`. An unclosed quote
// throws platform::Error and leaves the text unchanged.
QString GetNextWord(QString& text);

// Runs the open-file dialog on `file`; false when the user cancelled (file and filterIndex
// unchanged then).
bool ShowFileDialog(FileSpec& file, const QString& dialogTitle, int flags, const QString& filter,
                    std::int16_t& filterIndex, const QString& defaultExt);

// Moves a window to the centre of the screen, keeping its size.
void CenterForm(platform::gui::Form& form);

// Sets a caption that may be too long for its place (a translation): one that `width` twips
// hold stands whole, without a tool tip; a longer one shows its end after "...", the words
// next to the control it names, and stands whole in the label's tool tip.
void SetFittedCaption(platform::gui::Label& label, const QString& text, double width);

// The hidden form that hosts the common dialog; created on first use, never shown.
platform::gui::CommonDialog& CMDialog1();

} // namespace core
