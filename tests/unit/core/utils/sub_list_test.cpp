#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "core/utils/sub_list.h"

namespace {

QStringList shown(const SubList<QString>& list) {
    return QStringList(list.begin(), list.end());
}

const QList<QString> kSource = {"a", "b", "c", "d", "e"};

// Picked items are the source's own (no copies), read in the picked order, and the source stays
// as it was whatever is done to the pick.
TEST(SubListTest, PickedItemsAreTheSourcesOwnAndChangesLeaveTheSourceAlone) {
    const QList<QString> source = kSource;
    SubList<QString> picked(source, {4, 1, 3});
    EXPECT_EQ(shown(picked), (QStringList{"e", "b", "d"}));
    EXPECT_EQ(&picked.at(0), &source.at(4));
    EXPECT_EQ(picked.first(), "e");
    EXPECT_EQ(picked.last(), "d");

    picked.remove(0);
    picked.move(0, 1);
    EXPECT_EQ(shown(picked), (QStringList{"d", "b"}));
    EXPECT_EQ(&picked.at(0), &source.at(3));  // still picked, not copied

    picked[1] = "B";  // a write: the picked items become the pick's own
    picked << "z";
    EXPECT_EQ(shown(picked), (QStringList{"d", "B", "z"}));
    EXPECT_NE(&picked.at(0), &source.at(3));
    EXPECT_EQ(source, kSource);
}

// A whole list shared with another holder is picked from rather than copied when rows are
// removed or moved; one held alone changes in place.
TEST(SubListTest, RemovingFromASharedListPicksFromItAndAnUnsharedOneChangesInPlace) {
    const QList<QString> held = kSource;
    SubList<QString> shared(held);
    shared.remove(1, 2);
    EXPECT_EQ(shown(shared), (QStringList{"a", "d", "e"}));
    EXPECT_EQ(&shared.at(1), &held.at(3));
    EXPECT_EQ(held, kSource);

    SubList<QString> alone(QList<QString>{"a", "b", "c"});
    const QString* first = &alone.at(0);
    alone.move(2, 1);
    EXPECT_EQ(shown(alone), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(&alone.at(0), first);
}

// Inserting a row of another pick over the same list inserts its position; a row of another
// list is copied in.
TEST(SubListTest, InsertingFromAPickOfTheSameListKeepsPickingFromIt) {
    const QList<QString> source = kSource;
    SubList<QString> rows(source, {0, 2});
    const SubList<QString> next(source, {0, 1, 2});
    rows.insertFrom(1, next, 1);
    EXPECT_EQ(shown(rows), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(&rows.at(1), &source.at(1));

    const SubList<QString> other(QList<QString>{"x", "y"});
    rows.insertFrom(0, other, 1);
    EXPECT_EQ(shown(rows), (QStringList{"y", "a", "b", "c"}));
    EXPECT_NE(&rows.at(1), &source.at(0));

    rows.insertFrom(0, rows, 3);  // a row of the list itself
    EXPECT_EQ(shown(rows), (QStringList{"c", "y", "a", "b", "c"}));
}

// Copies of one pick share its items; equality compares the items however they are held.
TEST(SubListTest, CopiesShareTheirItemsAndEqualityComparesTheItems) {
    const QList<QString> source = kSource;
    const SubList<QString> picked(source, {1, 2});
    const SubList<QString> copy = picked;
    EXPECT_TRUE(copy.sharesItemsWith(picked));
    EXPECT_FALSE(SubList<QString>(source, {1, 2}).sharesItemsWith(picked));  // picked anew
    EXPECT_TRUE(SubList<QString>(source).sharesItemsWith(SubList<QString>(source)));
    EXPECT_FALSE(SubList<QString>(source).sharesItemsWith(picked));

    EXPECT_EQ(picked, (SubList<QString>{"b", "c"}));
    EXPECT_EQ(SubList<QString>(source, {1, 2}), picked);
    EXPECT_FALSE(picked == (SubList<QString>{"b", "d"}));
    EXPECT_FALSE(picked == SubList<QString>(source));
    EXPECT_EQ(picked.toList(), (QList<QString>{"b", "c"}));
    EXPECT_TRUE(SubList<QString>(source, {}).isEmpty());
    EXPECT_TRUE(std::equal(picked.cbegin(), picked.cend(), QList<QString>{"b", "c"}.cbegin()));
}

}  // namespace
