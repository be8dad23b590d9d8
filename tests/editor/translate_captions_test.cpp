// Captions of the main window through the interface-text lookup, the menu bar, and the
// progress display.

#include "core/globals.h"
#include "core/itemdb.h"
#include "editor/translate.h"
#include "support/editor_fixture.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace {

namespace gui = platform::gui;
using editor::Translate;

// The keys in the order Items looks them up, each with the control that shows it.
struct Caption {
    // The lookup key, which is also the English text registered for it.
    QString key;
    // Reads the caption the window currently shows for this key.
    std::function<QString(const Translate&)> shown;
};

// The 32 entries must follow the order in which Items looks the keys up, because the registration
// test compares them with the rowid order of ItemTable.
std::vector<Caption> CaptionsInOrder()
{
    // Turns a pointer to a menu member into a reader of that item's caption, so each menu entry
    // needs to name only the member.
    auto menu = [](gui::MenuItem* Translate::*item) {
        return [item](const Translate& w) { return (w.*item)->Caption(); };
    };
    return {
        {"Translate", [](const Translate& w) { return w.Caption(); }},
        {"&File", menu(&Translate::mFile)},
        {"&Open", menu(&Translate::mOpen)},
        {"&Save", menu(&Translate::mSave)},
        {"&Print", menu(&Translate::mPrint)},
        {"Import from &Database", menu(&Translate::mImportDb)},
        {"&Import", menu(&Translate::mImport)},
        {"&Export as...", menu(&Translate::mExport)},
        {"&Exit", menu(&Translate::mExit)},
        {"&Options", menu(&Translate::mOptions)},
        {"&Screen text", menu(&Translate::mScreenText)},
        {"&Info text", menu(&Translate::mInfoText)},
        {"&Form names", menu(&Translate::mFormText)},
        {"Sort by &Source", menu(&Translate::mSortbySource)},
        {"Sort by &Destination", menu(&Translate::mSortByDestination)},
        {"&New language", menu(&Translate::mNew)},
        {"New &language name", menu(&Translate::mNewLanguage)},
        {"&Delete language", menu(&Translate::mDeleteLanguage)},
        {"&Save settings", menu(&Translate::mSaveSettings)},
        {"&Info", menu(&Translate::mInfo)},
        {"&Help", menu(&Translate::mHelp)},
        {"&About", menu(&Translate::mAbout)},
        {"Search", [](const Translate& w) { return w.cmdSearch->Caption(); }},
        {"Translating", [](const Translate& w) { return w.fraTranslate->Caption(); }},
        {"Translate to:", [](const Translate& w) { return w.lblLanguage[1]->Caption(); }},
        {"Alternative:", [](const Translate& w) { return w.lblAlternative[0]->Caption(); }},
        {"Translate:", [](const Translate& w) { return w.lblTranslate->Caption(); }},
        {"Status:", [](const Translate& w) { return w.lblTbar->Caption(); }},
        {"Source language", [](const Translate& w) { return w.fraSelect->Caption(); }},
        {"Form:", [](const Translate& w) { return w.lblForms->Caption(); }},
        {"Translate from:", [](const Translate& w) { return w.lblLanguage[0]->Caption(); }},
        {"Default language:", [](const Translate& w) { return w.lblLanguage[2]->Caption(); }},
    };
}

// The window alone on the program database: no LoadForm, so no transaction is open and
// every registered text is on disk at once.
class TranslateCaptions : public testsupport::EditorFixture {};

// Bare opens the window without calling Items, so the captions are the design ones.
TEST_F(TranslateCaptions, MenuBarHasItsItemsSeparatorsAndDesignCaptions)
{
    Translate& w = Bare();
    auto captions = [](const gui::MenuItem& menu) {
        QStringList list;
        for (const auto& item : menu.Items())
            list << item->Name() + "=" + item->Caption();
        return list;
    };
    ASSERT_EQ(w.Menus().size(), 3u);
    EXPECT_EQ(w.Menus()[0]->Caption(), "&File");
    // The design captions differ from the lookup keys, for example "Import from &database" against
    // "Import from &Database", which lets the next test show that Items replaced every one of
    // them.
    EXPECT_EQ(captions(*w.Menus()[0]),
              QStringList({"mOpen=&Open", "md11=-", "mSave=&Save", "mPrint=&Print", "md12=-",
                           "mImportDb=Import from &database", "md13=-", "mImport=&Import", "mExport=&Export as...",
                           "md14=-", "mExit=&Exit"}));
    EXPECT_EQ(w.Menus()[1]->Caption(), "&Options");
    EXPECT_EQ(captions(*w.Menus()[1]),
              QStringList({"mScreenText=&Screen Text", "mInfoText=&Info text", "mFormText=&Form names", "md21=-",
                           "mSortByDestination=Sort by Destination", "mSortbySource=Sort by source", "md22=-",
                           "mNew=&New Language", "mNewLanguage=&New Language Name", "md23=-",
                           "mDeleteLanguage=&Delete Language", "md24=-", "mSaveSettings=&Save Settings"}));
    EXPECT_EQ(w.Menus()[2]->Caption(), "&Info");
    EXPECT_EQ(captions(*w.Menus()[2]), QStringList({"mHelp=&Help", "mAbout=&About"}));
    // No item of a bare window is checked, and none is disabled.
    for (const auto& menu : w.Menus()) {
        for (const auto& item : menu->Items()) {
            EXPECT_FALSE(item->Checked()) << item->Name().toStdString();
            EXPECT_TRUE(item->Enabled()) << item->Name().toStdString();
        }
    }
}

// With no stored texts, each lookup falls back to its key and registers it in the program
// database.
TEST_F(TranslateCaptions, WithoutStoredTextsEveryCaptionIsItsKeyAndAll32AreRegistered)
{
    Translate& w = Bare();
    w.Items();

    const auto expected = CaptionsInOrder();
    // Guards the count named in the test.
    ASSERT_EQ(expected.size(), 32u);
    for (const Caption& c : expected)
        EXPECT_EQ(c.shown(w), c.key) << c.key.toStdString();
    EXPECT_EQ(w.fraTranslate->Caption(), "Translating");
    EXPECT_EQ(w.fraSelect->Caption(), "Source language");
    EXPECT_EQ(w.lblTbar->Caption(), "Status:");

    // Registered under "Translate", with the key as the English text, in the order asked.
    const auto rows = program.Rows("select Reference, English from ItemTable where Forms = ?1 order by rowid",
                                   {"Translate"});
    // Each registered row has its reference equal to its English text, and rowid order gives the
    // order of the lookups.
    QStringList registered;
    for (const auto& row : rows) {
        EXPECT_EQ(row[1].toString(), row[0].toString());
        registered << row[0].toString();
    }
    QStringList keys;
    for (const Caption& c : expected)
        keys << c.key;
    EXPECT_EQ(registered, keys);
    // The lookups register the form "Translate" once, not once per key.
    EXPECT_EQ(program.Value("select count(*) from FormTable where Forms = ?1", {"Translate"}).toInt(), 1);
}

// All 32 texts are stored with German translations before the window opens, and the interface
// language is German.
TEST_F(TranslateCaptions, CaptionsComeInTheInterfaceLanguage)
{
    const auto captions = CaptionsInOrder();
    for (const Caption& c : captions)
        program.AddItem("Translate", c.key, {{"English", c.key}, {"German", "DE " + c.key}});
    core::g.Language = "German";
    Translate& w = Bare();
    w.Items();
    // The four labels in fixed places that may shorten a text too wide for them.
    const gui::Label* fitted[] = {w.lblAlternative[0].get(), w.lblTranslate.get(), w.lblTbar.get(), w.lblForms.get()};
    for (const Caption& c : captions) {
        const QString shown = c.shown(w);
        // A label of a fixed place too narrow for the text shows its end, whole in its tool tip.
        const gui::Label* cut = nullptr;
        // A caption counts as shortened only when it starts with "..." and belongs to one of these
        // labels; the whole text is then read from that label's tool tip.
        for (const gui::Label* label : fitted)
            if (shown.startsWith("...") && label->Caption() == shown)
                cut = label;
        EXPECT_EQ(cut ? cut->ToolTipText() : shown, "DE " + c.key) << c.key.toStdString();
    }
    // The 32 rows are the ones added above, so every lookup found its text.
    EXPECT_EQ(program.Value("select count(*) from ItemTable").toInt(), 32); // nothing new registered
}

// Where a translation is too long for its label's place, the places stay as they are and the
// label shows the end of the text after "...", whole in its tool tip; English texts stand whole.
TEST_F(TranslateCaptions, ALongTranslationShowsItsEndAndItsToolTip)
{
    program.AddItem("Translate", "Form:", {{"English", "Form:"}, {"German", "Formular:"}});
    program.AddItem("Translate", "Translate:", {{"English", "Translate:"}, {"German", "Übersetzung:"}});
    program.AddItem("Translate", "Alternative:", {{"English", "Alternative:"}, {"German", "Alternativsprache:"}});
    program.AddItem("Translate", "Status:", {{"English", "Status:"}, {"German", "Fortschritt:"}});
    // Bare builds a new window for each language.
    for (const char* language : {"English", "German"}) {
        SCOPED_TRACE(language);
        core::g.Language = QString::fromLatin1(language);
        Translate& w = Bare();
        w.Items();
        const struct {
            const gui::Label& label;
            const char* key;
            // The left edge is the design value. The right limit is where the next control begins,
            // or 40 left of the form combo for lblForms, the same gap that lblLanguage[0] keeps
            // from its combo.
            double left, right; // the place: the designed left edge and the next control's
        } places[] = {
            {*w.lblForms, "Form:", 225, w.cmbForms->Left() - 40},
            {*w.lblTranslate, "Translate:", 225, w.txtTranslate->Left()},
            {*w.lblAlternative[0], "Alternative:", 180, w.lblAlternative[1]->Left()},
            {*w.lblTbar, "Status:", 210, w.proTbar->Left()},
        };
        for (const auto& p : places) {
            SCOPED_TRACE(p.key);
            // The whole text in the current interface language, the English key when the language
            // is English.
            const QString whole = core::GetText(QString::fromLatin1(p.key), QStringLiteral("Translate"));
            // Shortening does not move the label.
            EXPECT_EQ(p.label.Left(), p.left);
            EXPECT_LE(p.label.Left() + p.label.Width(), p.right);
            // The caption shown, dots included, fits the label's width.
            EXPECT_LE(p.label.TextWidth(p.label.Caption()), p.label.Width());
            if (core::g.Language == "English") {
                EXPECT_EQ(p.label.Caption(), whole);
                EXPECT_EQ(p.label.ToolTipText(), "");
            } else {
                ASSERT_TRUE(p.label.Caption().startsWith("...")) << p.label.Caption().toStdString();
                // mid(3) drops the dots; what is left must be the tail of the whole text. For
                // example, "Alternativsprache:" may show "...sprache:".
                EXPECT_TRUE(whole.endsWith(p.label.Caption().mid(3)));
                EXPECT_GT(p.label.Caption().size(), 5); // more than the dots and a letter or two
                EXPECT_EQ(p.label.ToolTipText(), whole);
            }
        }
    }
}

// This label keeps a gap of 40 to its combo with a long German text: Items places it so that its
// right edge stays 40 left of the combo.
TEST_F(TranslateCaptions, ItemsRealignsTheSourceLanguageLabel)
{
    program.AddItem("Translate", "Translate from:", {{"English", "Translate from:"}, {"German", "Übersetzen aus der Sprache:"}});
    core::g.Language = "German";
    Translate& w = Bare();
    w.Items();
    EXPECT_DOUBLE_EQ(w.lblLanguage[0]->Left() + w.lblLanguage[0]->Width(), w.cmbLanguage[0]->Left() - 40);
}

TEST_F(TranslateCaptions, ProgressDisplayShowsResetAndHides)
{
    Translate& w = Bare();
    // As designed: the bar shown over the shown interface-language label, the status hidden.
    EXPECT_TRUE(w.proTbar->Visible());
    EXPECT_TRUE(w.lblLanguage[2]->Visible());
    EXPECT_FALSE(w.lblTbar->Visible());
    EXPECT_EQ(w.proTbar->Min(), 0);
    EXPECT_EQ(w.proTbar->Max(), 100);

    // ShowProgress resets the value to 0 but keeps the maximum, shows the status label and hides
    // the interface-language label; calling it twice gives the same state.
    w.ShowProgress();
    w.proTbar->SetMax(400);
    w.proTbar->SetValue(250);
    w.ShowProgress(); // twice in a row
    EXPECT_EQ(w.proTbar->Value(), 0);
    EXPECT_EQ(w.proTbar->Max(), 400); // the maximum is the caller's
    EXPECT_TRUE(w.proTbar->Visible());
    EXPECT_TRUE(w.lblTbar->Visible());
    EXPECT_FALSE(w.lblLanguage[2]->Visible());

    // HideProgress reverses the label swap and hides the bar.
    w.HideProgress();
    EXPECT_FALSE(w.proTbar->Visible());
    EXPECT_FALSE(w.lblTbar->Visible());
    EXPECT_TRUE(w.lblLanguage[2]->Visible());
}

// Until the first HideProgress the empty bar stands over the interface-language label, which
// is shown too but covered.
TEST_F(TranslateCaptions, TheBarStandsOverTheInterfaceLanguageLabel)
{
    // Show is needed so that the widgets have real geometry for childAt.
    Translate& w = Bare();
    w.Show();
    QWidget* bar = w.proTbar->Widget();
    QWidget* label = w.lblLanguage[2]->Widget();
    QWidget* frame = bar->parentWidget();
    ASSERT_EQ(label->parentWidget(), frame);
    ASSERT_TRUE(label->geometry().intersects(bar->geometry()));
    const QPoint centre = label->geometry().center();
    // childAt returns the widget on top at the label's centre; it is the bar or one of its
    // children, so the bar covers the label.
    QWidget* top = frame->childAt(centre);
    ASSERT_TRUE(top);
    EXPECT_TRUE(top == bar || bar->isAncestorOf(top)) << top->metaObject()->className();
}

// Without a ShowProgress first, HideProgress still ends in the same state, and calling it again
// keeps the label shown.
TEST_F(TranslateCaptions, HideProgressAloneOnlyMakesSureTheLabelIsShown)
{
    Translate& w = Bare();
    w.HideProgress();
    EXPECT_FALSE(w.proTbar->Visible());
    EXPECT_FALSE(w.lblTbar->Visible());
    EXPECT_TRUE(w.lblLanguage[2]->Visible());
    w.HideProgress();
    EXPECT_TRUE(w.lblLanguage[2]->Visible());
}

} // namespace
