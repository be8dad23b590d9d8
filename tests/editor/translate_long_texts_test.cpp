// Texts longer than the edit box's typed limit, and characters outside the basic plane: the
// limit and the length label count characters, and what the program sets stays whole.

#include "support/editor_actions.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"
#include "support/gui_driver.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

using testsupport::Choose;
using testsupport::Key;
using testsupport::Marks;
using testsupport::RowOf;
using testsupport::Type;

namespace gui = platform::gui;

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units

class LongTexts : public testsupport::EditorFixture {
protected:
    void SetUp() override
    {
        auto& d = MakeDb();
        d.AddForm("Main", {{"English", "Main"}});
        d.AddItem("Main", "Long", {{"English", "A long one"}, {"German", long300}});
        d.AddItem("Main", "Emoji", {{"English", "Faces"}, {"German", emoji200}});
        d.AddItem("Main", "Short", {{"English", "Short"}, {"German", "Kurz"}});
        OpenWindowWith();
    }
    // Chooses the row of the key in the destination list and clicks into the edit box. (A row
    // whose text is wider than the list is chosen through the list, not by a click at its
    // centre, which lies outside the view.)
    void Visit(const QString& reference)
    {
        w->lstDestination->SetFocus();
        w->lstDestination->SetListIndex(RowOf(*w, reference));
        testsupport::Click(*w->txtTranslate);
        w->txtTranslate->SetFocus();
    }
    // One character typed as a keyboard or an input method delivers it: one key event that
    // carries the whole character.
    void TypeCharacter(const QString& character)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
        QCoreApplication::sendEvent(w->txtTranslate->Widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, character);
        QCoreApplication::sendEvent(w->txtTranslate->Widget(), &release);
    }
    QString Stored(const QString& reference) const
    {
        return db->Value("select German from ItemTable where Reference = ?1", {reference}).toString();
    }
    int Characters(const QString& text) const { return static_cast<int>(text.toUcs4().size()); }

    const QString long300 = QString(300, QLatin1Char('x'));
    const QString emoji200 = kEmoji.repeated(200);
};

// Visiting a row and leaving it unchanged neither cuts nor marks it, however long its text.
TEST_F(LongTexts, AVisitedRowKeepsItsWholeTextAndStaysUnmarked)
{
    for (const QString reference : {"Long", "Emoji"}) {
        SCOPED_TRACE(reference.toStdString());
        const QString stored = Stored(reference);
        Visit(reference);
        EXPECT_EQ(w->txtTranslate->Text(), stored);
        EXPECT_EQ(w->lblLen->Caption(), " " + QString::number(Characters(stored)) + " ");
        Key(*w, Qt::Key_Up); // commits the unchanged text and moves on
        Visit("Short");  // leaving the box commits again
        EXPECT_EQ(w->lstDestination->List(RowOf(*w, reference)), stored);
        EXPECT_EQ(Marks(*w, RowOf(*w, reference)), "  ");
    }
    Choose(*w->mSave);
    EXPECT_EQ(Stored("Long"), long300);
    EXPECT_EQ(Stored("Emoji"), emoji200);
}

// Typing stops at 255 characters, counted as characters: an emoji is one.
TEST_F(LongTexts, TheTypedLimitCountsCharacters)
{
    Visit("Short");
    Type(*w, "");
    for (int i = 0; i < 200; ++i)
        TypeCharacter(kEmoji);
    EXPECT_EQ(w->txtTranslate->Text(), emoji200);
    EXPECT_EQ(w->lblLen->Caption(), " 200 ");

    testsupport::TypeText(*w->txtTranslate, QString(60, QLatin1Char('a')));
    EXPECT_EQ(Characters(w->txtTranslate->Text()), 255) << "55 of the 60 fit";
    TypeCharacter(kEmoji);
    EXPECT_EQ(Characters(w->txtTranslate->Text()), 255);
    EXPECT_EQ(w->lblLen->Caption(), " 255 ");

    Key(*w, Qt::Key_Return);
    Choose(*w->mSave);
    EXPECT_EQ(Stored("Short"), emoji200 + QString(55, QLatin1Char('a')));
}

// A text longer than the limit, set by the program, can be shortened but not lengthened.
TEST_F(LongTexts, ALongerTextCanBeShortenedButNotLengthened)
{
    Visit("Long");
    w->txtTranslate->SetSelStart(300);
    testsupport::TypeText(*w->txtTranslate, "y");
    EXPECT_EQ(w->txtTranslate->Text(), long300) << "typing beyond the limit is refused";
    testsupport::PressKey(*w->txtTranslate, Qt::Key_Backspace);
    EXPECT_EQ(w->txtTranslate->Text(), QString(299, QLatin1Char('x')));
    EXPECT_EQ(w->lblLen->Caption(), " 299 ");
    Key(*w, Qt::Key_Return);
    Choose(*w->mSave);
    EXPECT_EQ(Stored("Long"), QString(299, QLatin1Char('x')));
}

} // namespace
