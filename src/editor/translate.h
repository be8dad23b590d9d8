#pragma once

// The main window: two parallel text lists, the edit box, the info boxes, the language and
// form selectors, the menus and the status bar.
//
// The implementation is split by concern:
//   translate.cpp              controls, menus, status bar, event bindings
//   translate_layout.cpp       DoResize, divider drag, placement, info/form panes
//   translate_captions.cpp     Items, ShowProgress, HideProgress
//   translate_setup.cpp        row model, LoadForm, RefreshLists, ClearAll, ClearText, SetIndex,
//                              EmptyCount, ReopenDatabase
//   translate_selectors.cpp    language and form selectors
//   translate_lists.cpp        the three list loaders
//   translate_selection.cpp    row selection and detail display
//   translate_edit.cpp         the translation edit box
//   translate_info.cpp         info-text editing
//   translate_save.cpp         write-back and save
//   translate_transactions.cpp the save question, Open, closing
//   translate_commands.cpp     text-kind and sort order commands
//   translate_host.cpp         what the import and export code asks of the window
//   translate_exchange.cpp     import, export, help and about commands
//   translate_print.cpp        printing
//
// Operations are public so that tests and the other windows can reach them; those marked
// "private" are used only inside the window.

#include "core/collection.h"
#include "core/main_window_host.h"
#include "platform/gui/gui.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace editor {

namespace gui = platform::gui;

class Translate : public gui::Form, public core::MainWindowHost {
public:
    Translate();
    ~Translate() override;

    // core::MainWindowHost: registered while the window exists (translate_host.cpp).
    QString SourceLanguage() const override;
    void DeleteLanguage(const QString& language) override;

    // The main window while it exists (nullptr otherwise); other windows reach it here.
    static Translate* Current();

    // --- controls on the window itself --------------------------------------------------
    std::unique_ptr<gui::Frame> fraTranslate;  // upper frame
    std::unique_ptr<gui::Frame> fraSelect;     // lower frame
    std::unique_ptr<gui::CommandButton> cmdSearch;
    std::unique_ptr<gui::TextBox> txtSearch;
    std::vector<std::unique_ptr<gui::Label>> lblLanguage;       // 0..2
    std::vector<std::unique_ptr<gui::ComboBox>> cmbLanguage;    // 0 source, 1 destination, 2 alternative, 3 interface
    std::vector<std::unique_ptr<gui::Image>> imgDiv;            // 0 horizontal divider, 1 and 2 vertical dividers
    std::unique_ptr<gui::PictureBox> picDiv;                    // drag bar
    std::unique_ptr<gui::StatusBar> barStatus;                  // panels "ldb", "ref", "Index", "Empty", "Total"

    // --- inside fraTranslate ----------------------------------------------------------------
    std::unique_ptr<gui::ListBox> lstDestination;
    std::vector<std::unique_ptr<gui::TextBox>> txtInfo;         // 0 destination (upper frame), 1 source (lower frame)
    std::unique_ptr<gui::Label> lblTranslate;
    std::unique_ptr<gui::TextBox> txtTranslate;
    std::unique_ptr<gui::Label> lblLen;

    // --- inside fraSelect ---------------------------------------------------------------
    std::unique_ptr<gui::Label> lblForms;
    std::unique_ptr<gui::ComboBox> cmbForms;
    std::unique_ptr<gui::Label> lblShowForms;
    std::unique_ptr<gui::ListBox> lstSource;
    std::vector<std::unique_ptr<gui::Label>> lblAlternative;    // 0 caption, 1 the row's alternative text
    std::unique_ptr<gui::Label> lblTbar;
    std::unique_ptr<gui::ProgressBar> proTbar;

    // --- menus (owned by the form) --------------------------------------------------------
    gui::MenuItem* mFile = nullptr;
    gui::MenuItem* mOpen = nullptr;
    gui::MenuItem* md11 = nullptr;
    gui::MenuItem* mSave = nullptr;
    gui::MenuItem* mPrint = nullptr;
    gui::MenuItem* md12 = nullptr;
    gui::MenuItem* mImportDb = nullptr;
    gui::MenuItem* md13 = nullptr;
    gui::MenuItem* mImport = nullptr;
    gui::MenuItem* mExport = nullptr;
    gui::MenuItem* md14 = nullptr;
    gui::MenuItem* mExit = nullptr;
    gui::MenuItem* mOptions = nullptr;
    gui::MenuItem* mScreenText = nullptr;
    gui::MenuItem* mInfoText = nullptr;
    gui::MenuItem* mFormText = nullptr;
    gui::MenuItem* md21 = nullptr;
    gui::MenuItem* mSortByDestination = nullptr;
    gui::MenuItem* mSortbySource = nullptr;
    gui::MenuItem* md22 = nullptr;
    gui::MenuItem* mNew = nullptr;
    gui::MenuItem* mNewLanguage = nullptr;
    gui::MenuItem* md23 = nullptr;
    gui::MenuItem* mDeleteLanguage = nullptr;
    gui::MenuItem* md24 = nullptr;
    gui::MenuItem* mSaveSettings = nullptr;
    gui::MenuItem* mInfo = nullptr;
    gui::MenuItem* mHelp = nullptr;
    gui::MenuItem* mAbout = nullptr;

    // --- row model: item r + 1 belongs to list row r ------------------------------------------
    core::Collection References;
    core::Collection AltTexts;
    core::Collection RowForms;
    core::Collection DeleteMarks;
    core::Collection ChangeMarks;
    core::Collection FormKeys; // item i + 1: the key of cmbForms entry i; item 1 "All Forms"

    // --- set-up and row model (translate_setup.cpp) ---------------------------------------
    void LoadForm();
    void RefreshLists(); // private
    void ClearAll();
    void ClearText();
    void SetIndex();
    void EmptyCount();
    void ReopenDatabase(); // private
    // A number as the status bar writes it after a label: one leading blank for 0 or more.
    static QString NumberText(int value);

    // --- layout and dividers (translate_layout.cpp) ---------------------------------------
    void DoResize();
    void ShowInfo();
    void HideInfo();
    void ShowForms();
    void HideForms();
    void ApplyWindowPlacement(); // private
    void Form_Resize();
    void Form_MouseMove(int button, int shift, double x, double y);
    void imgDiv_MouseDown(int index, int button, int shift, double x, double y);
    void imgDiv_MouseMove(int index, int button, int shift, double x, double y);
    void imgDiv_MouseUp(int index, int button, int shift, double x, double y);
    void lblLanguage_Change(int index);
    bool Dragging = false;

    // --- captions and progress (translate_captions.cpp) -------------------------------------
    void Items() override;
    void ShowProgress(); // private
    void HideProgress(); // private

    // --- selectors (translate_selectors.cpp) ----------------------------------------------
    void LoadLanguages();                         // private
    void LoadFormList(const QString& language);   // private
    void cmbLanguage_Click(int index);
    void cmbForms_Click();

    // --- list loaders (translate_lists.cpp) ---------------------------------------------------
    void LoadScreenTexts(); // private
    void InitFormText();
    void InitInfoText();

    // --- row selection and details (translate_selection.cpp) --------------------------------
    void lstSource_Click();
    void lstDestination_Click();
    void ShowAlternativeText(); // private
    void ShowReference();       // private
    void ShowItemForm();        // private

    // --- edit box (translate_edit.cpp) ------------------------------------------------------
    void ShowTranslation(int index);
    void txtTranslate_Change();
    void txtTranslate_GotFocus();
    void txtTranslate_LostFocus();
    void txtTranslate_KeyDown(int& keyCode, int shift);
    void lstDestination_KeyDown(int& keyCode, int shift);

    // --- info texts (translate_info.cpp) ---------------------------------------------------
    QString GetInfoText(const QString& reference, const QString& language);
    void ShowInfoTexts();
    void SaveInfoText();
    void txtInfo_Change(int index);
    void txtInfo_GotFocus(int index);
    void txtInfo_LostFocus(int index);

    // --- write-back and save (translate_save.cpp) -------------------------------------------
    void SaveLists();
    void SaveFormLists();
    void SaveInfoLists();
    void SaveProperties();
    void SaveLanguages();
    void mSave_Click();

    // --- transactions, opening and closing (translate_transactions.cpp) ----------------------
    bool SaveChanges();
    void Form_Unload(int& cancel);
    // A menu command or the close box does not take the focus from the edit box or the
    // destination info box: what was typed there is committed first, as leaving the box would.
    void CommitPendingEdit();
    void mExit_Click();
    void mOpen_Click();
    void mSaveSettings_Click();

    // --- text kind and sort order (translate_commands.cpp) ----------------------------------
    void mScreenText_Click();
    void mInfoText_Click();
    void mFormText_Click();
    void mSortByDestination_Click();
    void mSortbySource_Click();

    // --- selectors and lists: members added by their implementation ---------------------------
    // Long operations: the status bar's single text (the interface text of `key` + " ...",
    // form key "Translate"), repainted at once; and back to the panels.
    void ShowStatusText(const QString& key); // private
    void ShowStatusPanels();                 // private
    // "Empty" and "Total" after a load.
    void ShowCounts(int empty); // private
    // The remembered row of the current text kind, chosen by LastText.
    static std::int32_t& RememberedIndex();

    // --- end of selectors and lists ---------------------------------------------------------

    // --- editing and saving: members added by their implementation ----------------------------
    // An info box had the focus last: search and replace work on the info texts.
    bool InfoFocus = false;
    // The list index of the row whose destination info text was last edited.
    std::int32_t InfoRow = 0;
    // Rows that a write-back could not write since the last save began; a save that leaves
    // rows unwritten keeps DataChanged set.
    int UnwrittenRows = 0;

    // The three ways of committing the edit box into a row (translate_edit.cpp).
    enum class CommitWay { Full, PageDown, PageUp };
    void CommitTranslation(int row, CommitWay way); // private
    // Gives the focus to the destination list, selects `row` (none when -1) and gives the
    // focus back to the edit box.
    void MoveTo(int row); // private
    // Commits and, when asked, begins a new transaction. When the commit fails, false comes
    // back with the engine's message, and a transaction is open (the one that failed, with
    // everything in it, when the engine kept it) (translate_save.cpp).
    bool CommitWork(bool beginNew, QString& failure); // private
    // Message boxes: a save that could not be committed; rows a write-back could not write.
    void ReportSaveFailure(const QString& failure);             // private
    void ReportUnwrittenRows(int rows, const QString& message); // private

    // A row that a write-back could not write, with its edit and marks. It waits here until a
    // write succeeds: a reload that lists it again takes it back into the row model (and so
    // into the next write-back); while it is not listed, every save tries it on its own.
    struct PendingRow {
        std::int16_t kind = 0; // LastText's values: 0 screen texts, 1 info titles, 2 form names
        QString language;      // the destination column it was edited in
        QString form;          // screen texts: the row's form
        QString reference;     // the row's key
        QString entry;         // its list entry ("~" for an empty text)
        QString deleteMark, changeMark;
    };
    std::vector<PendingRow> PendingRows;
    // A write-back of the running save met a lock held by another process: nothing more is
    // tried in that save, so that it waits out one busy timeout at most.
    bool WriteLockMet = false;
    bool SaveRunning = false;
    void KeepUnwrittenRow(std::int16_t kind, int row, const QString& form); // private
    void CarryOverPendingRows();                                           // private
    void RetryPendingRows(std::size_t count);                              // private
    // The destination info text of InfoRow when its write failed; false when it is stored.
    bool InfoTextUnwritten(); // private
    // That info text during a save: its key and text, kept through the reload.
    bool InfoUnwritten = false;
    QString InfoUnwrittenKey;
    QString InfoUnwrittenText;
    // RefreshLists; an info text whose write failed stays in its box when its row is
    // selected again.
    void RefreshKeepingInfoText(bool unwrittenInfo); // private
    // The write-backs of a save (and of Yes in the save question), the rows kept from earlier
    // ones, an info text whose write failed earlier, the version stamp; nothing more is tried
    // once a lock was met. True when the info text is still not written.
    bool WriteAllForSave(); // private

    // --- end of editing and saving ----------------------------------------------------------

    // --- import, export, help and about (translate_exchange.cpp) ------------------------------
    void mExport_Click();
    void mImport_Click();
    void mImportDb_Click();
    void mHelp_Click();
    void mAbout_Click();
    void ImportThroughDialog(const QString& mode); // private

    // --- printing (translate_print.cpp) ---------------------------------------------------------
    void mPrint_Click();
    void PrintFormList();
    void PrintScreenTexts(); // private

private:
    void CreateControls();
    void CreateMenus();
    void BindEvents();
};

} // namespace editor
