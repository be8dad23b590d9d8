// The import/export dialog's captions by mode (Items) and its layout for the mode and the
// file now named (Init).

#include "exchange/translate_options.h"

#include "core/globals.h"
#include "core/itemdb.h"
#include "core/routines.h"
#include "exchange/formats/formats.h"

namespace exchange {

using namespace platform::gui;

namespace {

const QString& FormKey = OptionsFormKey;

// Converts the Latin-1 key and looks it up through core::GetText's one-argument form, so every
// caption below goes through the same text lookup.
QString Text(const char* key)
{
    return core::GetText(QString::fromLatin1(key));
}

// The file caption's place: right-aligned before the file box.
constexpr double CaptionLeft = 180, CaptionTop = 375, CaptionWidth = 1620, CaptionHeight = 225;

// A caption too long for its one line ("Datenbankdatei der Einträge:") takes two lines of the
// same width, centred on the file box, which leaves room above and below it; one that two
// lines cannot hold either shows its end (the words next to the box) after "...", whole in
// its tool tip. The other controls keep their places.
void FitFileCaption(Label& caption, const Label& fileBox)
{
    const QString text = caption.Caption();
    // Puts the caption back to the fixed one-line box, with no wrap and no tool tip, so the fit
    // starts the same way whatever an earlier call left.
    caption.SetAutoSize(false);
    caption.SetWordWrap(false);
    caption.SetToolTipText(QString());
    caption.Move(CaptionLeft, CaptionTop, CaptionWidth, CaptionHeight);
    // A caption that fits one line keeps the fixed box unchanged.
    if (caption.TextWidth(text) <= CaptionWidth)
        return;
    // The height of one line, measured on an empty text; it is the unit for the two-line test
    // below.
    const double line = caption.TextHeight(QString());
    // Wrapping is tried only if each word fits the width on its own, since a longer word would be
    // cut inside the wrapped lines.
    bool wordsFit = true;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        wordsFit = wordsFit && caption.TextWidth(word) <= CaptionWidth;
    if (wordsFit) {
        caption.SetWordWrap(true);
        caption.SetAutoSize(true); // keeps the width, takes the height of the wrapped lines
        // For example, with a line height of 195, two wrapped lines give 390, which is below 585
        // and is kept; three lines give 585, which is not.
        if (caption.Height() < 3 * line) { // two lines at most
            // Centres the caption vertically on the file box. With a box at top 360 and height
            // 300, and a caption 390 high, the top is 360 + (300 - 390) / 2 = 315.
            caption.SetTop(fileBox.Top() + (fileBox.Height() - caption.Height()) / 2);
            return;
        }
        // Three lines or more: the one-line box is restored before the shortened caption is set.
        caption.SetAutoSize(false);
        caption.SetWordWrap(false);
        caption.Move(CaptionLeft, CaptionTop, CaptionWidth, CaptionHeight);
    }
    // Reached when a word is wider than the box on its own, or when wrapping needs three lines or
    // more.
    core::SetFittedCaption(caption, text, CaptionWidth);
}

} // namespace

QString TranslateOptions::FileName() const
{
    // Only DBIMPORT names the item database file; every other mode uses the ASCII items file. Init
    // calls this only when the chosen file's Title is not empty.
    const core::FileSpec& file = Tag == QLatin1String("DBIMPORT") ? core::g.ItemMdbFile : core::g.ItemAsciiFile;
    return file.Path + "/" + file.Title;
}

void TranslateOptions::Items()
{
    // Sets the form key of the lookups that follow.
    core::GetText(FormKey, FormKey);

    struct ModeTexts {
        const char* mode;
        // Slot indices: 0 is the window, 1 the frame, 2 the button, 3-5 the check boxes, 6-9 the
        // option buttons and 10-14 the labels. A nullptr slot leaves its control's caption as it
        // was; EXPORT has only three option captions.
        const char* texts[15];
    };
    // window, fraTO(0), Command(3), chkTO(0..2), optTO(0..3), lblTO(0..4)
    static const ModeTexts table[] = {
        {"EXPORT",
         {"Export MOVRA Items ASCII File", "Export Options", "Export", "Export text items", "Export form names",
          "Export information items", "Empty items only", "Existing items only", "Existing and empty items", nullptr,
          "Items ASCII file:", "Exported language", "Exported form names:", "Exported text items:",
          "Exported infotext items:"}},
        {"IMPORT",
         {"Import MOVRA Items ASCII File", "Import Options", "Import", "Import text items", "Import form names",
          "Import information items", "Replace empty items only", "Replace existing items only",
          "Add new items only", "Add and replace items", "Items ASCII file:", "Imported language",
          "Imported form names:", "Imported text items:", "Imported infotext items:"}},
        {"DBIMPORT",
         {"Import MOVRA mdb File", "Import Options", "Import", "Import text items", "Import form names",
          "Import information items", "Replace empty items only", "Replace existing items only",
          "Add new items only", "Add and replace items", "Items database file:", "Imported language",
          "Imported form names:", "Imported text items:", "Imported infotext items:"}},
    };
    // A Tag that matches no row leaves all of these captions unset.
    for (const ModeTexts& mode : table) {
        if (Tag != QLatin1String(mode.mode))
            continue;
        const auto* t = mode.texts;
        SetCaption(Text(t[0]));
        fraTO(0).SetCaption(Text(t[1]));
        Command(3).SetCaption(Text(t[2]));
        for (int i = 0; i < 3; ++i)
            chkTO(i).SetCaption(Text(t[3 + i]));
        for (int i = 0; i < 4; ++i) {
            if (t[6 + i])
                optTO(i).SetCaption(Text(t[6 + i]));
        }
        for (int i = 0; i < 5; ++i)
            lblTO(i).SetCaption(Text(t[10 + i]));
    }

    if (Tag == QLatin1String("IMPORT") || Tag == QLatin1String("DBIMPORT")) {
        // Stretches the language label so its right edge meets the combo's right edge. With a
        // combo at left 2000 and width 1500, and a label at left 1800, the width becomes 1700.
        lblTO(8).SetWidth(cmbTO->Left() + cmbTO->Width() - lblTO(8).Left());
        lblTO(8).SetVisible(false);
        // Only DBIMPORT shows the combo; for EXPORT its visibility is left as it was.
        cmbTO->SetVisible(Tag == QLatin1String("DBIMPORT"));
    }

    fraTO(1).SetCaption(Text("Options"));
    fraTO(2).SetCaption(Text("Results"));
    lblTO(8).SetCaption(Text("Language:"));
    lblTO(9).SetCaption(Text("Do you want to proceed?"));
    lblTbar(0).SetCaption(Text("Status:"));
    Command(0).SetCaption(Text("O.K."));
    Command(1).SetCaption(Text("Cancel"));
    Command(2).SetCaption(Text("Default"));
    // Copies the translated captions rather than looking them up again. The View chain must run in
    // order, 6 then 7 then 8, so that each button copies an already-set caption.
    Command(4).SetCaption(Command(0).Caption());
    Command(5).SetCaption(Command(1).Caption());
    Command(6).SetCaption(Text("View"));
    Command(7).SetCaption(Command(6).Caption());
    Command(8).SetCaption(Command(7).Caption());
    // Must come last, after the translated file caption was set, because the fit measures that
    // text.
    FitFileCaption(lblTO(0), *txtTO);
}

void TranslateOptions::ShowFile(const QString& file)
{
    // The box shows the short form, and the tool tip keeps the full path.
    txtTO->SetCaption(ShortFileName(file, 50));
    txtTO->SetToolTipText(file);
}

void TranslateOptions::Init()
{
    auto& g = core::g;
    core::GetText(FormKey, FormKey);
    // Passes FormKey explicitly on each lookup.
    const auto language = [] { return core::GetText(QStringLiteral("Language:"), FormKey); };

    if (Tag == QLatin1String("DBIMPORT")) {
        if (!g.ItemMdbFile.Title.isEmpty()) {
            ShowFile(FileName());
            lblTO(8).SetCaption(language());
            // With a file chosen, the proceed question and its button are shown.
            lblTO(9).SetVisible(true);
            Command(5).SetVisible(true);
        } else {
            Command(3).SetEnabled(false);
            lblTO(8).SetVisible(false);
        }
        // The format frame is hidden in both import modes and shown only for EXPORT.
        fraTO(3).SetVisible(false);
    } else if (Tag == QLatin1String("IMPORT")) {
        // No recognised file: the options give way to the two message lines.
        const auto showMessageOnly = [&] {
            for (int i = 0; i < 4; ++i)
                optTO(i).SetVisible(false);
            for (int i = 0; i < 3; ++i)
                chkTO(i).SetVisible(false);
            lblTO(8).SetVisible(true);
            lblTO(12).SetVisible(true);
        };
        if (!g.ItemAsciiFile.Title.isEmpty()) {
            const QString file = FileName();
            ShowFile(file);
            Command(3).SetEnabled(true);
            lblTO(8).SetVisible(true);
            lblTO(9).SetVisible(false);
            Command(5).SetVisible(false);
            lblTO(10).SetVisible(true);
            QString fileLanguage;
            // Returns the recognised format's name and fills fileLanguage with the file's
            // language.
            const QString format = CheckFormat(file, fileLanguage, host_);
            struct Recognised {
                const char* format;
                const char* name;
                const char* content; // nullptr: the ASCII items file, with kinds and no content line
            };
            static const Recognised formats[] = {
                {"ASCII", "MOVRA ITEMS ASCII format", nullptr},
                {"TEXT", "MOVRA ITEMS EXCEL text format", "Content: MOVRA ITEMS screen text"},
                {"FORM", "MOVRA ITEMS EXCEL form format", "Content: MOVRA ITEMS form text"},
                {"INFO", "MOVRA ITEMS EXCEL info format", "Content: MOVRA ITEMS info text"},
            };
            const Recognised* found = nullptr;
            for (const Recognised& r : formats) {
                if (format == QLatin1String(r.format))
                    found = &r;
            }
            if (found) {
                for (int i = 0; i < 4; ++i)
                    optTO(i).SetVisible(true);
                for (int i = 0; i < 3; ++i)
                    chkTO(i).SetVisible(!found->content);
                lblTO(12).SetVisible(found->content != nullptr);
                // The language label takes the combo's row, since the combo is hidden for IMPORT.
                lblTO(8).SetTop(cmbTO->Top());
                lblTO(11).SetCaption(QString::fromLatin1(found->name));
                lblTO(8).SetCaption(language() + " " + fileLanguage);
                if (found->content)
                    lblTO(12).SetCaption(QString::fromLatin1(found->content));
            } else {
                showMessageOnly();
                Command(3).SetEnabled(false);
                lblTO(8).SetTop(chkTO(0).Top());
                lblTO(11).SetCaption(QStringLiteral("[unknown]"));
                lblTO(8).SetCaption(QStringLiteral("Unsupported file format"));
                lblTO(12).SetCaption(QStringLiteral("Please select another file for import"));
            }
            lblTO(12).SetTop(lblTO(8).Top() + 400);
            lblTO(11).SetVisible(true);
        } else {
            showMessageOnly();
            lblTO(8).SetTop(chkTO(0).Top());
            lblTO(12).SetTop(lblTO(8).Top() + 400);
            lblTO(8).SetCaption(QStringLiteral("No file selected"));
            lblTO(12).SetCaption(QStringLiteral("Please select a file for import"));
            Command(3).SetEnabled(false);
        }
        fraTO(3).SetVisible(false);
    } else if (Tag == QLatin1String("EXPORT")) {
        if (!g.ItemAsciiFile.Title.isEmpty()) {
            ShowFile(FileName());
            Command(3).SetEnabled(true);
            lblTO(8).SetCaption(language());
            optTO(3).SetVisible(false);
            // The flag keeps repeated Init calls from shifting the options again. Each shift moves
            // one option into the next one's row so the hidden fourth row is filled, and the order
            // matters: tops 100, 200, 300, 400 become 200, 300, 400.
            if (!OptionsMoved) {
                OptionsMoved = true;
                optTO(0).SetTop(optTO(1).Top());
                optTO(1).SetTop(optTO(2).Top());
                optTO(2).SetTop(optTO(3).Top());
            }
            // Selects "Existing and empty items" by default.
            optTO(2).SetValue(true);
            lblTO(8).SetVisible(true);
            lblTO(9).SetVisible(false);
            Command(5).SetVisible(false);
        } else {
            Command(3).SetEnabled(false);
            lblTO(8).SetVisible(false);
        }
        Frame& formats = fraTO(3);
        formats.SetBorderStyle(0);
        formats.SetLeft(40);
        // Keeps the borderless formats frame 40 above the bottom of fraTO(1): a height of 3000 and
        // a frame 800 high give a top of 2160.
        formats.SetTop(fraTO(1).Height() - formats.Height() - 40);
        formats.SetVisible(true);
        formats.ZOrderTop();
        for (int i = 6; i <= 8; ++i)
            Command(i).SetVisible(false);
    }

    // In every mode the results frame lies exactly over the options frame.
    fraTO(2).SetTop(fraTO(1).Top());
    fraTO(2).SetLeft(fraTO(1).Left());

    if (Tag == QLatin1String("DBIMPORT")) {
        ReadLanguages();
        if (cmbTO->ListCount() > 0) {
            // A source without the language selected before selects none: the user picks one.
            Command(3).SetEnabled(LanguageSelected());
            lblTO(8).SetVisible(true);
            cmbTO->SetVisible(true);
        } else {
            // Nothing to preview without a language.
            Command(3).SetEnabled(false);
        }
    } else {
        GetLanguages();
    }
}

} // namespace exchange
