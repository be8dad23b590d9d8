#pragma once

// The program's side of ExchangeHost: the work database of core::g (a language added on it
// with core's message boxes, a source database opened with them), the real message boxes and
// mouse pointer, and the registered main window.

#include "exchange/formats/exchange_host.h"
#include "platform/gui/pointer.h"

#include <optional>

namespace exchange {

class DialogHost : public ExchangeHost {
public:
    platform::dao::Database* WorkDatabase() override;
    bool AddLanguage(const QString& language) override;
    bool OpenItemDatabase(const QString& path, std::shared_ptr<platform::dao::Database>& database) override;
    void Tell(const QString& text, Notice notice) override;
    bool Ask(const QString& question, const QString& title) override;
    void ShowBusy(bool busy) override;
    void DataChanged() override;
    QString SourceLanguage() const override;
    void DeleteLanguage(const QString& language) override;

private:
    // The hourglass while a format says it works: shown again (not stacked) when it says so
    // twice, the normal pointer when it is done.
    std::optional<platform::gui::Hourglass> busy_;
};

} // namespace exchange
