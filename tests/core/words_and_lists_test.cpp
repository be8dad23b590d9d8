/*
 * Tests core::GetNextWord and core::Collection. GetNextWord cuts the first word or double-quoted
 * phrase off a QString in place and returns it. Collection keeps items at positions starting at 1,
 * with the helpers ReplaceCollectionItem and ClearCollection. Five and Items build a list and read
 * one back in position order.
 */
#include "core_test.h"
#include "core/collection.h"
#include "core/routines.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct WordCase {
    QString text;
    QString word;
    QString rest;
};

TEST(GetNextWord, CutsTheFirstWordOrQuotedPhrase)
{
    // After a plain word, spaces on both ends of the rest are trimmed. For example, "one  two
    // three  " leaves "two three". After a closing quote, the rest is kept exactly as it is.
    const std::vector<WordCase> cases = {
        {"first second", "first", "second"},
        {"alone", "alone", ""},
        {"", "", ""},
        {"one  two three  ", "one", "two three"},
        {" leading", "", "leading"},
        {"tab\tinside word", "tab\tinside", "word"}, // blank is the space only
        {"\"a phrase\" word", "a phrase", " word"},  // untrimmed after the quote
        {"\"whole\"", "whole", ""},
        {"\"\"", "", ""},
        {"\"glued\"on", "glued", "on"},
        {"Deutsch_2", "Deutsch_2", ""},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString text = c.text;
        EXPECT_EQ(core::GetNextWord(text), c.word);
        EXPECT_EQ(text, c.rest);
    }
}

// The space left after the phrase makes the next call cut an empty word. That call then trims the
// rest to "word".
TEST(GetNextWord, AfterAQuotedPhraseTheNextCallGivesAnEmptyWord)
{
    QString text = "\"a phrase\" word";
    core::GetNextWord(text);
    EXPECT_EQ(core::GetNextWord(text), "");
    EXPECT_EQ(text, "word");
}

TEST(GetNextWord, AnUnclosedQuoteThrowsAndLeavesTheText)
{
    // The text is left untouched when the call throws, so a caller can report the input as it was
    // given.
    QString text = "\"unclosed phrase";
    EXPECT_THROW(core::GetNextWord(text), platform::Error);
    EXPECT_EQ(text, "\"unclosed phrase");
}

// Holds "a" to "e" at positions 1 to 5.
core::Collection Five()
{
    core::Collection list;
    for (const char* item : {"a", "b", "c", "d", "e"})
        list.Add(item);
    return list;
}

// Walks positions 1 to Count, which relies on the first item being at position 1.
QStringList Items(const core::Collection& list)
{
    QStringList items;
    for (int i = 1; i <= list.Count(); ++i)
        items << list.Item(i);
    return items;
}

struct ReplaceCase {
    int position;
    QStringList expected;
};

TEST(ReplaceCollectionItem, ReplacesInPlaceAppendsPastTheEndIgnoresBelowOne)
{
    // Any position past the end appends once, whether it is 6 or 9. Positions below 1 change
    // nothing and throw nothing, unlike Collection's own methods.
    const std::vector<ReplaceCase> cases = {
        {3, {"a", "b", "X", "d", "e"}},
        {1, {"X", "b", "c", "d", "e"}},
        {5, {"a", "b", "c", "d", "X"}},
        {6, {"a", "b", "c", "d", "e", "X"}},
        {9, {"a", "b", "c", "d", "e", "X"}},
        {0, {"a", "b", "c", "d", "e"}},
        {-2, {"a", "b", "c", "d", "e"}},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.position);
        core::Collection list = Five();
        EXPECT_NO_THROW(core::ReplaceCollectionItem(list, c.position, "X"));
        EXPECT_EQ(Items(list), c.expected);
    }
}

TEST(Collection, APositionThatDoesNotExistThrows)
{
    core::Collection list = Five();
    for (int position : {0, 6, -1}) {
        SCOPED_TRACE(position);
        EXPECT_THROW(list.Item(position), platform::Error);
        EXPECT_THROW(list.Remove(position), platform::Error);
        EXPECT_THROW(list.AddBefore("X", position), platform::Error);
    }
    // None of the failed calls changed the list.
    EXPECT_EQ(list.Count(), 5);
}

TEST(ClearCollection, EmptiesTheList)
{
    core::Collection list = Five();
    core::ClearCollection(list);
    EXPECT_EQ(list.Count(), 0);
    // Clearing an empty list neither throws nor fails.
    core::ClearCollection(list);
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
