#pragma once

// The module-level state every window reads and writes directly.

#include "platform/dao/dao.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace core {

struct FileSpec {
    QString Path;  // folder, no trailing "/"
    QString Title; // file name
};

struct WindowPlacement {
    std::int16_t WindowState = 0; // 0 normal, 1 minimised, 2 maximised
    std::int32_t Left = 0;
    std::int32_t Width = 0;
    std::int32_t Top = 0;
    std::int32_t Height = 0;
};

struct FindOptions {
    bool ReplaceMode = false;
    bool WholeWord = false;
    bool MatchCase = false;
    QString FindText;
    QString ReplaceText;
};

using DatabasePtr = std::shared_ptr<platform::dao::Database>;
using RecordsetPtr = std::unique_ptr<platform::dao::Recordset>;

struct Globals {
    platform::dao::Workspace* DefaultWorkspace = nullptr;
    FileSpec HelpFile;
    FileSpec WorkItemFile;
    QString WorkItemFileName;
    // The current folder when the program started, before InitGlobals changed to the program
    // folder: relative command-line paths are taken from there. Empty: the current folder.
    QString StartFolder;
    DatabasePtr WorkItemDb;
    FileSpec ProgramItemFile;
    QString ProgramItemFileName;
    DatabasePtr ProgramItemDb;
    std::unique_ptr<platform::dao::TableDef> WorkTableDef;
    std::unique_ptr<platform::dao::Field> WorkField;
    RecordsetPtr ItemRecordset;
    FileSpec ItemAsciiFile;
    FileSpec ItemMdbFile;
    QString Language;
    QString AlternativeLanguage;
    bool Cancelled = false;
    QString CrLf;
    QString ActualForm;
    QString ActualDestinationLanguage;
    QString ActualSourceLanguage;
    std::int16_t LastText = 0;
    // The remembered rows. Stored in the settings as 16-bit numbers, but held wide: a list
    // can have more than 32,767 rows, and a row beyond that must not come back as another one.
    std::int32_t LastListIndex = 0;
    std::int32_t LastInfoListIndex = 0;
    std::int32_t LastFormsListIndex = 0;
    bool UpdatingControls = false;
    bool DataChanged = false;
    bool ListsChanged = false;
    bool InfoChanged = false;
    bool SortBySource = false;
    std::int32_t FrameHeight = 0;
    std::int32_t FrameWidth = 0;
    bool SearchInSource = false;
    std::int32_t StartFormLoaded = 0;
    WindowPlacement MainFormWindow;
    WindowPlacement FindFormWindow;
    FindOptions CurrentFind;
};

// The one instance. Tests reset it with ResetGlobals().
extern Globals g;
void ResetGlobals();

} // namespace core
