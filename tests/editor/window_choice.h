#pragma once

// The shared state a test's main window opens with: what the settings of an earlier run would
// leave (languages, form filter, text kind, order, remembered rows), on a fixture database.

#include "core/globals.h"
#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "support/itemdb_fixture.h"

#include <cstdint>

namespace editortest {

struct Choice {
    QString source = QStringLiteral("English");
    QString destination = QStringLiteral("German");
    QString alternative = QStringLiteral("French");
    QString interface = QStringLiteral("English");
    QString form = QStringLiteral("All Forms");
    std::int16_t lastText = 0;
    bool sortBySource = false;
    std::int16_t lastListIndex = 0; // for all three kinds
};

// Resets the shared state and sets it as start-up would, with `work` as the work database.
inline void ApplyChoice(const Choice& choice, const testsupport::ItemDb& work)
{
    core::ResetGlobals();
    core::ResetRememberedFormKey();
    auto& g = core::g;
    g.DefaultWorkspace = &platform::dao::Workspace::Default();
    g.CrLf = QStringLiteral("\r\n");
    g.WorkItemFile = {work.Folder(), QStringLiteral("Items.mdb")};
    g.WorkItemFileName = work.Path();
    g.ActualSourceLanguage = choice.source;
    g.ActualDestinationLanguage = choice.destination;
    g.AlternativeLanguage = choice.alternative;
    g.Language = choice.interface;
    g.ActualForm = choice.form;
    g.LastText = choice.lastText;
    g.SortBySource = choice.sortBySource;
    g.LastListIndex = choice.lastListIndex;
    g.LastInfoListIndex = choice.lastListIndex;
    g.LastFormsListIndex = choice.lastListIndex;
}

} // namespace editortest
