// One form with a control of each kind, shown on the offscreen platform, driven with real
// key and mouse events, and painted.

#include "platform/gui/gui.h"
#include "gui_test_support.h"
#include "support/gui_driver.h"

#include <QApplication>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace platform::gui;
using namespace testsupport;

// Builds, in one constructor, a form holding one or more controls of each kind, with a menu, a
// status bar and a frame containing nested controls.
class WholeForm : public Form {
public:
    // The member controls are already constructed when this body runs, because members are
    // initialised before it, so it only positions and configures them.
    WholeForm() : Form(QStringLiteral("frmWhole"))
    {
        SetCaption("Every control");
        SetClientSize(9705, 8820);
        // KeyPreview lets the form's KeyDown see keys pressed in any of its controls, which the F3
        // check in the test relies on.
        SetKeyPreview(true);
        MenuItem* file = AddMenu("mFile", "&File");
        mOpen = file->AddItem("mOpen", "&Open");
        file->AddItem("md11", "-");
        file->AddItem("mExit", "&Exit");

        // Stretch must fill the 1500 × 1000 control with the 8 × 8 red pixmap. The test later
        // checks the centre pixel for red.
        picture.SetStretch(true);
        QPixmap red(8, 8);
        red.fill(Qt::red);
        picture.SetPicture(red);
        picture.Move(8000, 100, 1500, 1000);
        lblCaption.Move(100, 135, 1100, 240);
        lblCaption.SetCaption("Search:");
        txtSearch.Move(1215, 45, 5775, 315);
        cmdSearch.Move(7100, 45, 800, 315);
        cmdSearch.SetCaption("&Search");
        fraTranslate.Move(90, 450, 7800, 4110);
        fraTranslate.SetCaption("Translating");
        fraTranslate.SetFont(FontSpec{"MS Sans Serif", 8.25, true, false});
        lstDestination.Move(40, 300, 3000, 2800);
        txtInfo.Move(3200, 300, 4500, 2800);
        txtInfo.SetScrollBars(vbBoth);
        // The divider sits between the list (ending at 40+3000 = 3040) and the text box (starting
        // at 3200), and spans the frame's full height.
        imgDiv.Move(3040, 0, 120, 4110);
        imgDiv.SetMouseIcon(DividerCursor(false));
        imgDiv.SetMousePointer(vbCustom);
        cmbLanguage.Move(100, 4700, 2000, 315);
        cmbFind.Move(2200, 4700, 2000, 315);
        chkFind.Move(100, 5200, 2500, 300);
        chkFind.SetCaption("Match case");
        optA.Move(100, 5600, 2500, 300);
        optA.SetCaption("Replace only");
        optB.Move(100, 6000, 2500, 300);
        optB.SetCaption("Add only");
        proTbar.Move(2800, 5200, 4000, 240);
        proTbar.SetValue(40);
        flxGrid.Move(2800, 5600, 6000, 2000);
        flxGrid.SetTextMatrix(0, 1, "Translated");
        flxGrid.SetTextMatrix(1, 1, "Hallo");
        picDiv.Move(3100, 450, 60, 4110);
        picDiv.SetBackColor(0x808080);
        // The dragged divider starts out hidden. The test's MouseDown handler shows it and its
        // MouseUp handler hides it.
        picDiv.SetVisible(false);
        barStatus.AddPanel("ldb", "work.mdb");
        // The second panel starts with no text. The meaning of the third argument is not shown
        // here.
        barStatus.AddPanel("ref", QString(), true);

        for (const char* text : {"Hello", "World", "Cancel"})
            lstDestination.AddItem(text);
        for (const char* text : {"English", "German"})
            cmbLanguage.AddItem(text);
    }

    MenuItem* mOpen = nullptr;
    Image picture{this, QStringLiteral("imgForm")};
    Label lblCaption{this, QStringLiteral("lblCaption")};
    TextBox txtSearch{this, QStringLiteral("txtSearch")};
    CommandButton cmdSearch{this, QStringLiteral("cmdSearch")};
    Frame fraTranslate{this, QStringLiteral("fraTranslate")};
    // The list, the text box and the divider are constructed with &fraTranslate. This works only
    // because fraTranslate is declared, and so constructed, above them.
    ListBox lstDestination{&fraTranslate, QStringLiteral("lstDestination")};
    TextBox txtInfo{&fraTranslate, QStringLiteral("txtInfo"), 0, true};
    Image imgDiv{&fraTranslate, QStringLiteral("imgDiv"), 1};
    ComboBox cmbLanguage{this, QStringLiteral("cmbLanguage"), 1};
    ComboBox cmbFind{this, QStringLiteral("cmbFind"), 0, ComboBox::DropDownCombo};
    CheckBox chkFind{this, QStringLiteral("chkFind")};
    // Both option buttons share the name "optTO" and are told apart by their index arguments, 0
    // and 1.
    OptionButton optA{this, QStringLiteral("optTO"), 0};
    OptionButton optB{this, QStringLiteral("optTO"), 1};
    ProgressBar proTbar{this, QStringLiteral("proTbar")};
    Grid flxGrid{this, QStringLiteral("flxGrid")};
    PictureBox picDiv{this, QStringLiteral("picDiv")};
    StatusBar barStatus{this, QStringLiteral("barStatus")};
};

TEST(WholeFormTest, RealEventsDriveEveryKindAndTheFormPaints)
{
    WholeForm form;
    QStringList log;
    // The key is passed by reference, so a handler can change or consume it. This one only logs
    // F3.
    form.KeyDown = [&](int& key, int) {
        if (key == vbKeyF3)
            log << "form F3";
    };
    // Change fires once per edit, which is why typing "ab" is expected to log "search a" and then
    // "search ab".
    form.txtSearch.Change = [&] { log << "search " + form.txtSearch.Text(); };
    form.cmdSearch.Click = [&] { log << "search button"; };
    form.lstDestination.Click = [&] { log << "row " + QString::number(form.lstDestination.ListIndex()); };
    form.lstDestination.KeyDown = [&](int& key, int) {
        if (key == vbKeyDelete)
            log << "delete";
    };
    form.cmbLanguage.Click = [&] { log << "language " + form.cmbLanguage.Text(); };
    form.cmbFind.Change = [&] { log << "find " + form.cmbFind.Text(); };
    form.chkFind.Click = [&] { log << "match case " + QString::number(form.chkFind.Value()); };
    form.optB.Click = [&] { log << "add only"; };
    form.mOpen->Click = [&] { log << "open"; };
    form.imgDiv.MouseDown = [&](int, int, double, double) {
        form.picDiv.SetVisible(true);
        log << "drag";
    };
    form.imgDiv.MouseUp = [&](int, int, double, double) {
        form.picDiv.SetVisible(false);
        log << "drop";
    };
    // The form must be shown and its events processed before the drivers send real input, since
    // the widgets receive events only once they are on screen.
    form.Show();
    QApplication::processEvents();

    TypeText(form.txtSearch, "ab");
    PressKey(form.txtSearch, Qt::Key_F3);
    Click(form.cmdSearch);
    ClickListRow(form.lstDestination, 1);
    PressKey(form.lstDestination, Qt::Key_Delete);
    ChooseComboEntry(form.cmbLanguage, 1);
    // After an entry is chosen, the combo's popup list must be closed again, so that no open popup
    // captures the clicks that follow.
    EXPECT_FALSE(QApplication::activePopupWidget());
    TypeText(form.cmbFind, "x");
    // The click point is given in twips within the control, here well inside the 2500 × 300 check
    // box.
    Click(form.chkFind, 100, 150);
    Click(form.optB, 100, 150);
    ChooseMenu(*form.mOpen);
    // Press, move and release all go to the divider itself, so only its MouseDown and MouseUp
    // handlers log anything. The move adds no entry.
    MousePress(form.imgDiv, 60, 1000);
    MouseMove(form.imgDiv, 600, 1000);
    MouseRelease(form.imgDiv, 600, 1000);
    Click(form.txtInfo);
    TypeText(form.txtInfo, "memo");

    // The order of the log is checked as well as its contents. F3 appears once, from the form's
    // KeyDown, because the search box has no KeyDown handler.
    EXPECT_EQ(log, (QStringList{"search a", "search ab", "form F3", "search button", "row 1", "delete",
                                "language German", "find x", "match case 1", "add only", "open", "drag", "drop"}));
    EXPECT_EQ(form.txtInfo.Text(), "memo");
    // Clicking the memo and typing into it leaves it as the form's active control.
    EXPECT_EQ(form.ActiveControl(), &form.txtInfo);

    const QImage image = Grab(form);
    ASSERT_FALSE(image.isNull());
    // The grab is taken in device pixels, so its size is the window size scaled by the device
    // pixel ratio.
    EXPECT_EQ(image.size(), form.Window()->size() * form.Window()->devicePixelRatio());
    QSet<QRgb> colours;
    // Every third pixel in each direction is sampled, which is enough to tell a painted form from
    // a blank one.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8); // controls, texts and frames, not one flat colour
    // The stretched picture fills its control.
    const QPoint inPicture = form.picture.Widget()->mapTo(form.Window(), form.picture.Widget()->rect().center());
    EXPECT_EQ(QColor(image.pixel(inPicture)), QColor(Qt::red));
}

} // namespace
