// Info-text editing: the two info boxes of the info-text kind, the lookup that search and
// replace use, and the write of the destination info text into InfoTable as soon as its box
// is left (inside the open transaction).

#include "editor/translate.h"
#include "editor/translate_common.h"

#include "core/globals.h"
#include "core/guards.h"
#include "core/itemdb.h"
#include "platform/error.h"

namespace editor {

using platform::resume;

void Translate::BindInfoEvents()
{
    for (int i = 0; i < 2; ++i) {
        txtInfo[i]->Change = [this, i] { txtInfo_Change(i); };
        txtInfo[i]->GotFocus = [this, i] { txtInfo_GotFocus(i); };
        txtInfo[i]->LostFocus = [this, i] { txtInfo_LostFocus(i); };
    }
}

QString Translate::GetInfoText(const QString& reference, const QString& language)
{
    const QString column = language + "Info";
    QString result;
    core::RecordsetPtr rs;
    resume([&] { rs = core::OpenWorkRecordset("select * from InfoTable where Reference = " + core::QuoteText(reference)); });
    resume([&] {
        if (rs && !rs->Bof()) {
            rs->MoveFirst();
            result = core::NullToEmpty(rs->Value(column));
        }
    });
    resume([&] {
        if (rs)
            rs->Close();
    });
    return result;
}

void Translate::ShowInfoTexts()
{
    auto& g = core::g;
    if (!mInfoText->Checked())
        return;

    {
        core::UpdatingControlsGuard updating;
        const QString sourceColumn = g.ActualSourceLanguage + "Info";
        const QString destinationColumn = g.ActualDestinationLanguage + "Info";

        // Without a selected row there is no key: the boxes keep what they show.
        QString key;
        const bool hasKey = resume([&] { key = References.Item(lstDestination->ListIndex() + 1); });
        if (hasKey) {
            core::RecordsetPtr rs;
            resume([&] { rs = core::OpenWorkRecordset("select * from InfoTable where Reference = " + core::QuoteText(key)); });
            if (rs && !rs->Bof()) {
                resume([&] { rs->MoveFirst(); });
                // A column the record lacks leaves its box as it was.
                resume([&] { txtInfo[0]->SetText(core::NullToEmpty(rs->Value(destinationColumn))); });
                resume([&] { txtInfo[1]->SetText(core::NullToEmpty(rs->Value(sourceColumn))); });
                resume([&] {
                    if (txtInfo[0]->Text().isEmpty())
                        txtInfo[0]->SetText(Empty);
                });
                resume([&] {
                    if (txtInfo[1]->Text().isEmpty())
                        txtInfo[1]->SetText(Empty);
                });
            }
            resume([&] {
                if (rs)
                    rs->Close();
            });
        }
    }
    // After the flag is cleared.
    g.InfoChanged = false;

    // A text whose write failed comes back, marked as changed: leaving the box or the next
    // save tries it again.
    resume([&] {
        const int row = lstDestination->ListIndex();
        if (row < 0 || row >= References.Count())
            return;
        const PendingRows::Info* pending = Pending.FindInfo(References.Item(row + 1), g.ActualDestinationLanguage + "Info");
        if (!pending)
            return;
        {
            core::UpdatingControlsGuard updating;
            resume([&] { txtInfo[0]->SetText(pending->text); });
        }
        InfoRow = row;
        g.InfoChanged = true;
    });
}

void Translate::SaveInfoText()
{
    auto& g = core::g;
    if (!mInfoText->Checked())
        return;
    // No row to write into (empty lists, or a row model emptied by a write-back).
    if (InfoRow < 0 || InfoRow >= References.Count())
        return;

    resume([&] { ShowStatusText(QStringLiteral("Writing text to database")); });
    const QString column = g.ActualDestinationLanguage + "Info";
    QString key;
    resume([&] { key = References.Item(InfoRow + 1); });

    core::RecordsetPtr rs;
    bool failed = false;
    QString message;
    auto step = [&](auto&& work) {
        try {
            work();
        } catch (const platform::Error& e) {
            failed = true;
            message = e.Description();
        }
    };
    step([&] { rs = core::OpenWorkRecordset("select " + column + " from InfoTable where Reference = " + core::QuoteText(key)); });
    if (rs && !rs->Bof()) {
        step([&] {
            rs->MoveFirst();
            rs->Edit();
            rs->SetValue(column, txtInfo[0]->Text());
            rs->Update();
        });
    }
    resume([&] {
        if (rs)
            rs->Close();
    });
    // Kept apart from the box as well, so that showing another row does not lose it.
    if (failed)
        Pending.KeepInfo(key, column, txtInfo[0]->Text());
    else
        Pending.ForgetInfo(key, column);
    g.DataChanged = true;
    g.ListsChanged = true;
    resume([&] { ShowStatusPanels(); });

    // The text exists only in the box now: say so, so that it is not lost unnoticed (a
    // database locked by another process is the usual cause). InfoChanged stays set, so
    // leaving the box again tries again.
    if (failed) {
        resume([&] {
            gui::MsgBox(core::GetText("The info text could not be written:", FormKey) + g.CrLf +
                            message,
                        gui::vbOKOnly | gui::vbCritical);
        });
    }
}

void Translate::txtInfo_Change(int index)
{
    auto& g = core::g;
    if (g.UpdatingControls)
        return;
    if (index == 0)
        g.InfoChanged = true;
    InfoRow = lstDestination->ListIndex();
}

void Translate::txtInfo_GotFocus(int index)
{
    auto& g = core::g;
    InfoFocus = true;
    g.SearchInSource = index == 1;
    if (g.CurrentFind.FindText.isEmpty())
        return;
    resume([&] {
        if (index == 0) {
            txtInfo[0]->SetBackColor(LightYellow);
            txtInfo[1]->SetBackColor(gui::vbButtonFace);
        } else {
            txtInfo[0]->SetBackColor(gui::vbWindowBackground);
            txtInfo[1]->SetBackColor(LightYellow);
        }
        lstDestination->SetBackColor(gui::vbWindowBackground);
        lstSource->SetBackColor(gui::vbButtonFace);
    });
}

void Translate::txtInfo_LostFocus(int index)
{
    if (index == 0 && core::g.InfoChanged)
        SaveInfoText();
}

} // namespace editor
