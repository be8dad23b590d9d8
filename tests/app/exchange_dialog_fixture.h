#pragma once

// The main window with the real import/export dialog behind its menus, as the program's start
// wires them, files in UTF-8, and the dialog driven from a menu item through its Browse button.

#include "editor/exchange_dialog.h"
#include "exchange/translate_options.h"
#include "exchange/translate_options_open.h"
#include "platform/sys/textfile.h"
#include "support/editor_fixture.h"
#include "support/gui_driver.h"

#include <QString>

#include <functional>

class ExchangeDialogFixture : public testsupport::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        exchange::TranslateOptions::ResetFields();
        platform::textfile::SetCodePage(QStringLiteral("UTF-8"));
        previousOpener = editor::SetExchangeDialogOpener(exchange::OpenTranslateOptions);
    }
    void TearDown() override
    {
        editor::SetExchangeDialogOpener(previousOpener);
        EditorFixture::TearDown();
        exchange::TranslateOptions::ResetFields();
        platform::textfile::SetCodePage(QString());
    }

    // Chooses the menu item; the dialog it opens picks `file` with its Browse button, then
    // `drive` goes on. Answers the dialog needs are queued by `drive`.
    void WithDialog(platform::gui::MenuItem& item, const QString& file, std::function<void(exchange::TranslateOptions&)> drive)
    {
        ask->OnModal([file, drive](platform::gui::Form& form) {
            auto& d = dynamic_cast<exchange::TranslateOptions&>(form);
            testsupport::Click(*d.Browse);
            drive(d);
        });
        ask->AnswerFile(file);
        testsupport::ChooseMenu(item);
    }

    // The prompter that answers the dialog: the fixture's, unless a test gives each of its
    // steps one of its own.
    testsupport::ScriptedPrompter* ask = &prompter;
    editor::ExchangeDialogOpener previousOpener;
};
