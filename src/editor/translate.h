#pragma once

// The main window: two parallel text lists, the edit box, the info boxes, the language and
// form selectors, the menus and the status bar.
//
// The implementation is split by concern:
//   translate.cpp              controls, menus, status bar (each file below binds its events)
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
//   translate_languages.cpp    new, renamed and deleted languages
//   translate_search.cpp       search and replace, the search box, F3 and Ctrl+F
//   translate_exchange.cpp     import, export, help and about commands
//   translate_print.cpp        printing
//
// Public: what tests and the other windows reach. Private: what only the window itself calls.

#include "core/collection.h"
#include "core/itemdb.h"
#include "core/main_window_host.h"
#include "editor/find_form.h"
#include "editor/pending_rows.h"
#include "platform/gui/gui.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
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
    void RefreshLists();
    void ClearAll();
    void ClearText();
    void SetIndex();
    void EmptyCount();
    void ReopenDatabase();
    // A number as the status bar writes it after a label: one leading blank for 0 or more.
    static QString NumberText(int value);

    // --- layout and dividers (translate_layout.cpp) ---------------------------------------
    void DoResize();
    void ShowInfo();
    void HideInfo();
    void ShowForms();
    void HideForms();
    void ApplyWindowPlacement();
    void imgDiv_MouseMove(int index, int button, int shift, double x, double y);
    void imgDiv_MouseUp(int index, int button, int shift, double x, double y);
    bool Dragging = false;

    // --- captions and progress (translate_captions.cpp) -------------------------------------
    void Items() override;
    void ShowProgress();
    void HideProgress();

    // --- selectors (translate_selectors.cpp) ----------------------------------------------
    void LoadLanguages();
    // The LanguageTable row (rowid) of each language, as LoadLanguages last listed them.
    QHash<QString, qint64> LanguageRows;
    static QHash<QString, qint64> ReadLanguageRows();
    // Unwritten rows of a language whose columns another copy renamed or deleted meanwhile:
    // the languages are read again; a renamed language's rows follow it under its new name
    // and are written, a deleted language's are dropped with the user told, and the selectors
    // show the file's languages. Returns how many unwritten rows it dealt with.
    int FollowGoneLanguages();
    bool FollowingLanguages = false;

    // --- list loaders (translate_lists.cpp) ---------------------------------------------------
    void InitFormText();
    void InitInfoText();

    // --- row selection and details (translate_selection.cpp) --------------------------------
    void ShowAlternativeText();
    void ShowReference();
    void ShowItemForm();

    // --- info texts (translate_info.cpp) ---------------------------------------------------
    QString GetInfoText(const QString& reference, const QString& language);
    void ShowInfoTexts();
    void SaveInfoText();
    // An info box had the focus last: search and replace work on the info texts.
    bool InfoFocus = false;
    // The list index of the row whose destination info text was last edited.
    std::int32_t InfoRow = 0;

    // --- write-back and save (translate_save.cpp) -------------------------------------------
    void SaveLists();
    void SaveFormLists();
    void SaveInfoLists();
    void SaveProperties();
    void SaveLanguages();
    // Commits and, when asked, begins a new transaction. When the commit fails, false comes
    // back with the engine's message, and a transaction is open (the one that failed, with
    // everything in it, when the engine kept it).
    bool CommitWork(bool beginNew, QString& failure);
    // Rows that a write-back could not write since the last save began; a save that leaves
    // rows unwritten keeps DataChanged set.
    int UnwrittenRows = 0;

    // Rows and info texts not in the file yet: failed writes, and what the engine rolled back.
    PendingRows Pending;

    // --- transactions, opening and closing (translate_transactions.cpp) ----------------------
    bool SaveChanges();
    // A menu command, the close box or the find dialog does not take the focus from the edit
    // box or the destination info box: what was typed there is committed first, as leaving
    // the box would.
    void CommitPendingEdit();

    // --- language management (translate_languages.cpp) ---------------------------------------
    // What the user typed, cut down to the characters a language column may have.
    static QString DAOFieldName(const QString& text);
    void NewLanguageName();
    void mNew_Click();
    void mNewLanguage_Click();
    void mDeleteLanguage_Click();

    // --- search and replace (translate_search.cpp) ------------------------------------------
    void Search(gui::ListBox& list);
    void Replace(gui::ListBox& list);
    void Form_KeyDown(int& keyCode, int shift);
    void cmdSearch_Click();
    void txtSearch_Change();
    void txtSearch_GotFocus();
    void txtSearch_KeyDown(int& keyCode, int shift);
    void lstSource_GotFocus();
    void lstDestination_GotFocus();
    // The 1-based position of the find text in `text` at or after `start` by the find
    // options, 0 for no hit; only the first occurrence counts. Info texts also take line
    // breaks as word boundaries.
    static int MatchText(const QString& text, int start, bool infoText);
    std::int32_t LastFoundPos = 0;
    std::int32_t LastReplacePos = 0;
    // The list, and the info box, of the search side (the find dialog searches them too).
    gui::ListBox& SearchList();
    gui::TextBox& SearchInfoBox();
    // The find dialog, made on first use; it lives as long as the window.
    FindForm& Finding();
    std::unique_ptr<FindForm> FindDialog;

    // --- import, export, help and about (translate_exchange.cpp) ------------------------------
    void mExport_Click();
    void mImport_Click();
    void mImportDb_Click();
    void mHelp_Click();
    void mAbout_Click();

    // --- printing (translate_print.cpp) ---------------------------------------------------------
    void mPrint_Click();
    void PrintFormList();
    void PrintScreenTexts();

private:
    // --- controls, menus and their events (translate.cpp) ----------------------------------
    void CreateControls();
    void CreateMenus();
    // A command that writes back, saves or closes: what is typed in a box that has the focus
    // is committed first.
    std::function<void()> Committing(void (Translate::*command)());

    // Each concern file binds the events of its controls and commands; the constructor calls
    // every binder once.
    void BindLayoutEvents();      // translate_layout.cpp
    void BindSelectorEvents();    // translate_selectors.cpp
    void BindSelectionEvents();   // translate_selection.cpp
    void BindEditEvents();        // translate_edit.cpp
    void BindInfoEvents();        // translate_info.cpp
    void BindSaveEvents();        // translate_save.cpp
    void BindTransactionEvents(); // translate_transactions.cpp
    void BindCommandEvents();     // translate_commands.cpp
    // Language management and search: only the window calls these.
    void CreateNewLanguage();
    // False when nothing was renamed (the user has been told why).
    bool RenameLanguage(const QString& oldName, const QString& newName);
    // Tells the user why a rename or delete changed nothing: the database is in use, or the
    // engine's message under the interface text of `failedKey`. True when it was done; a
    // language not found is left to the caller.
    bool ReportLanguageChange(const core::LanguageChange& change, const char* failedKey);
    // The save question of the language commands: false for Cancel; OK writes back (and
    // leaves the hourglass on).
    bool AskSaveBeforeSchemaChange();
    // Commits the open transaction before a schema change; false (and the user told) when
    // the engine refused the commit: the work stays in the open transaction.
    bool CommitBeforeSchemaChange();
    // The search highlight on the control being searched, the normal colours on the others.
    void SetSearchColours();
    void BindLanguageEvents();    // translate_languages.cpp
    void BindSearchEvents();      // translate_search.cpp
    void ImportThroughDialog(const QString& mode);
    void BindExchangeEvents();    // translate_exchange.cpp
    void BindPrintEvents();       // translate_print.cpp

    // --- layout and dividers (translate_layout.cpp) ---------------------------------------
    void Form_Resize();
    void Form_MouseMove(int button, int shift, double x, double y);
    void imgDiv_MouseDown(int index, int button, int shift, double x, double y);
    void lblLanguage_Change(int index);

    // --- selectors (translate_selectors.cpp) ----------------------------------------------
    void TellUnreachableLanguages(const QStringList& languages);
    void LoadFormList(const QString& language);
    void cmbLanguage_Click(int index);
    void cmbForms_Click();

    // --- list loaders (translate_lists.cpp) ---------------------------------------------------
    void LoadScreenTexts();
    // The two title lists differ only in the points of TitleList.
    struct TitleList;
    void LoadTitles(const TitleList& kind);
    // One row of a list being loaded, unmarked; an empty destination text is counted in `empty`.
    void AddLoadedRow(QString reference, const QString& source, const QString& destination, QString alternative,
                      int& empty);
    // Long operations: the status bar's single text (the interface text of `key` + " ...",
    // form key "Translate"), repainted at once (SetStatusText: left to the next paint); and
    // back to the panels.
    void ShowStatusText(const QString& key);
    void SetStatusText(const QString& key);
    void ShowStatusPanels();
    // "Empty" and "Total" after a load.
    void ShowCounts(int empty);
    // The remembered row of the current text kind, chosen by LastText.
    static std::int32_t& RememberedIndex();

    // --- row selection and details (translate_selection.cpp) --------------------------------
    void lstSource_Click();
    void lstDestination_Click();

    // --- edit box (translate_edit.cpp) ------------------------------------------------------
    void ShowTranslation(int index);
    void txtTranslate_Change();
    void txtTranslate_GotFocus();
    void txtTranslate_LostFocus();
    void txtTranslate_KeyDown(int& keyCode, int shift);
    void lstDestination_KeyDown(int& keyCode, int shift);
    // The three ways of committing the edit box into a row.
    enum class CommitWay { Full, PageDown, PageUp };
    void CommitTranslation(int row, CommitWay way);
    // Gives the focus to the destination list, selects `row` (none when -1) and gives the
    // focus back to the edit box.
    void MoveTo(int row);

    // --- info texts (translate_info.cpp) ---------------------------------------------------
    void txtInfo_Change(int index);
    void txtInfo_GotFocus(int index);
    void txtInfo_LostFocus(int index);

    // --- write-back and save (translate_save.cpp) -------------------------------------------
    void mSave_Click();
    // The frame the two title kinds share (their statements in TitleWrites).
    struct TitleWrites;
    void WriteTitles(std::int16_t kind, gui::MenuItem* otherA, gui::MenuItem* otherB, const TitleWrites& writes);
    // Message boxes: a save that could not be committed; rows a write-back could not write.
    void ReportSaveFailure(const QString& failure);
    void ReportUnwrittenRows(int rows, const QString& message);
    // A write-back of the running save met a lock held by another process: nothing more is
    // tried in that save, so that it waits out one busy timeout at most.
    bool WriteLockMet = false;
    bool SaveRunning = false;
    // The engine's count of rolled-back parts when the running save began, and the message of
    // a write of that save that failed after the engine had rolled it back.
    int SaveLosses = 0;
    QString UnwrittenMessage;
    bool EngineRolledBack() const;
    static QString LostNote();
    // Commits a save's work: all of it, or, when the engine rolled part of it back while it was
    // written, nothing (everything comes back marked). False with the message when nothing was
    // committed.
    bool SaveWork(bool beginNew, QString& failure);
    void KeepUnwrittenRow(std::int16_t kind, int row, const QString& form);
    void CarryOverPendingRows();
    void RetryPendingRows(std::size_t count);
    // The destination info text of InfoRow when its write failed; false when it is stored.
    bool InfoTextUnwritten();
    // Writes the kept info texts, all but `skip` (the box's own, which leaving it has just
    // tried); false when one is still unwritten.
    bool RetryPendingInfoTexts(const PendingRows::Info* skip);
    // The engine rolled the open transaction back by itself: what it had written comes back
    // into Pending (and so marked into the lists at the next reload), and the work counts as
    // unsaved. The number of rows taken back; 0 when nothing was lost.
    int TakeBackLostWrites();
    // One message: what was rolled back, and that it waits for the next save.
    void ReportLostWrites(int rows, const QString& failure);
    // The write-backs of a save (and of Yes in the save question), the rows kept from earlier
    // ones, an info text whose write failed earlier, the version stamp; nothing more is tried
    // once a lock was met. True when the info text is still not written.
    bool WriteAllForSave();

    // --- transactions, opening and closing (translate_transactions.cpp) ----------------------
    void Form_Unload(int& cancel);
    void mExit_Click();
    void mOpen_Click();
    void mSaveSettings_Click();

    // --- text kind and sort order (translate_commands.cpp) ----------------------------------
    void mScreenText_Click();
    void mInfoText_Click();
    void mFormText_Click();
    void mSortByDestination_Click();
    void mSortbySource_Click();
    // The three kind commands differ only in the points of KindCommand.
    struct KindCommand;
    void SwitchKind(gui::MenuItem* own, const KindCommand& command);
    // The two order commands: by source (set) or by destination (clear).
    void SwitchOrder(gui::MenuItem* own, gui::MenuItem* other, bool bySource);
};

} // namespace editor
