#pragma once

// The import/export dialog: exports a language of the work database to a file, imports a
// file into it, or imports a language from another item database. The caller sets its mode
// in Tag ("EXPORT", "IMPORT" or "DBIMPORT"), calls LoadForm and shows it modal.
//
// Each opening creates the window and its controls afresh; the fields SelectedLanguage,
// ImportStep and the three row tables live for the whole run (Fields()) and keep their values
// from one opening to the next.
//
// The implementation is split by concern:
//   translate_options.cpp           controls with their designed properties, event bindings
//   translate_options_layout.cpp    Items, Init
//   translate_options_display.cpp   what the dialog shows: GetLanguages, ReadLanguages,
//                                   ShowResults, ShowProgress, HideProgress, the progress
//                                   reports, ShortFileName
//   translate_options_commands.cpp  Command_Click, Browse_Click, SelectFile, EnableButtons,
//                                   chkTO_Click, cmbTO_Click
//   translate_options_open.cpp      opening the dialog for the main window

#include "exchange/dialog_host.h"
#include "exchange/formats/dbimport.h"
#include "exchange/formats/exchange_choice.h"
#include "exchange/formats/progress.h"
#include "platform/gui/gui.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace exchange {

// What the dialog keeps between its openings.
struct TranslateOptionsFields {
    QString SelectedLanguage;
    bool ImportStep = false;
    ImportTable ImportItems{3};
    ImportTable ImportForms{2};
    ImportTable ImportInfos{3};
    // What the last preview read the three tables with (language, kinds, option): the write
    // step writes with it, whatever the controls show by then.
    ExchangeChoice ImportChoice;
};

class TranslateOptions : public platform::gui::Form, public Progress, public ImportResults {
public:
    TranslateOptions();
    ~TranslateOptions() override;

    // The fields of the run; tests reset them.
    static TranslateOptionsFields& Fields();
    static void ResetFields();

    // The mode: "EXPORT", "IMPORT" or "DBIMPORT"; set before LoadForm, never changed here.
    QString Tag;

    // --- public operations -------------------------------------------------------------------
    void LoadForm();
    void SelectFile();
    void EnableButtons(bool state);
    void Items() override;
    void Init();
    // Language list, results and progress.
    void GetLanguages();
    void ReadLanguages();
    void ShowResults(int items, int forms, int infos) override;
    void ShowProgress(int index) override;
    void HideProgress() override;
    static QString ShortFileName(const QString& path, int maximum);

    // --- handlers ------------------------------------------------------------------------------
    void Command_Click(int index);
    void Browse_Click();
    void chkTO_Click(int index);
    void cmbTO_Click();
    void Form_Unload(int& cancel);

    // --- the rest of Progress and ImportResults -----------------------------------------------
    void SetMax(int bar, std::int64_t max) override;
    void SetValue(int bar, std::int64_t value) override;
    void SetLabel(int bar, const QString& caption) override;
    void DoEvents() override;
    bool Abandoned() const override { return closedWhileWorking_; }
    void EnableImport(bool enabled) override;

    // --- controls: control arrays throw core::err::NoControlArrayElement outside their indexes ------------
    platform::gui::CommandButton& Command(int index) const;
    platform::gui::Frame& fraTO(int index) const;
    platform::gui::Label& lblTO(int index) const;
    platform::gui::CheckBox& chkTO(int index) const;
    platform::gui::OptionButton& optTO(int index) const;
    platform::gui::OptionButton& optT(int index) const;
    platform::gui::Label& lblTbar(int index) const;
    platform::gui::ProgressBar& proTbar(int index) const;
    std::unique_ptr<platform::gui::Label> txtTO;
    std::unique_ptr<platform::gui::CommandButton> Browse;
    std::unique_ptr<platform::gui::ComboBox> cmbTO;
    std::unique_ptr<platform::gui::Image> imgTO;

    // The export options were moved down once in this opening.
    bool OptionsMoved = false;

    // The dialog's fields (the same objects at every opening).
    QString& SelectedLanguage;
    bool& ImportStep;
    ImportTable& ImportItems;
    ImportTable& ImportForms;
    ImportTable& ImportInfos;
    ExchangeChoice& ImportChoice;

    // What the user chose, as the formats and the database import read it.
    ExchangeChoice Choice() const;

private:
    void CreateControls();
    void BindEvents();
    void RunAction();
    void ShowFile(const QString& file);
    // Hides the results frame and gives the options it covered back to the keyboard.
    void HideResults();
    // A language is selected in the list (the database import needs one to read).
    bool LanguageSelected() const;
    // Gives the focus to the results frame, which covers the options.
    void FocusResults();
    // The file of the mode: the ASCII or CSV file, or the source database.
    QString FileName() const;

    // What the formats tell and ask the user, and the work database they work on.
    DialogHost host_;

    std::array<std::unique_ptr<platform::gui::CommandButton>, 9> command_;
    std::array<std::unique_ptr<platform::gui::Frame>, 4> fraTO_;
    std::array<std::unique_ptr<platform::gui::Label>, 13> lblTO_;
    std::array<std::unique_ptr<platform::gui::CheckBox>, 3> chkTO_;
    std::array<std::unique_ptr<platform::gui::OptionButton>, 4> optTO_;
    std::array<std::unique_ptr<platform::gui::OptionButton>, 3> optT_;
    std::array<std::unique_ptr<platform::gui::Label>, 2> lblTbar_;
    std::array<std::unique_ptr<platform::gui::ProgressBar>, 2> proTbar_;

    // An action is running (it may let the message loop run).
    bool working_ = false;
    // The window was closed while an action ran: the operation stops at its next row.
    bool closedWhileWorking_ = false;
    // An import wrote into the work database in this opening: the caller reloads its lists
    // whatever a later file choice left in Cancelled.
    bool wroteImport_ = false;
};

} // namespace exchange
