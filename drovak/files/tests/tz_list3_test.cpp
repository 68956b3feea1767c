/*
 * Exercises the cursor-based list by comparing the order of its elements and the cursor index
 * after each operation. Fill builds a list whose tags spell the starting order, Tags reads the
 * current order back, and ExpectConsistent walks the links in both directions. All three helpers
 * move the cursor, so a test has to check the cursor index before it calls them. The last tests
 * cover ownership: what an element record holds is released with it, but text behind a stored
 * pointer is not.
 */
#include "list_elements.h"
#include "tz_list3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The value is the sort key and the tag is the identity, which shows where records with equal
// values went.
struct Item {
    int value;
    char tag;
};

// Values count up from 0 and tags from 'a', and the cursor ends on the last element.
void Fill(TZ_List3<Item>& list, int n)
{
    for (int i = 0; i < n; ++i)
        list.Add(Item{i, static_cast<char>('a' + i)});
}

// Reads by position, which leaves the cursor on the last element of a list that is not empty.
std::string Tags(TZ_List3<Item>& list)
{
    std::string s;
    for (int i = 0; i < list.Count(); ++i)
        s += list.Item(i)->tag;
    return s;
}

// Walking the links both ways must reach exactly count nodes.
void ExpectConsistent(TZ_List3<Item>& list)
{
    int count = list.Count();
    if (count == 0) {
        EXPECT_EQ(list.CursorIndex(), -1);
        EXPECT_EQ(list.ItemOrNull(0), nullptr);
        return;
    }
    // Puts the cursor on the first node, so the forward walk passes every node once. A broken next
    // link shows up in the first count, a broken prev link in the second.
    list.Item(0);
    int forward = 1;
    while (list.Next())
        ++forward;
    EXPECT_EQ(forward, count);
    EXPECT_EQ(list.CursorIndex(), count - 1);
    int backward = 1;
    while (list.Prev())
        ++backward;
    EXPECT_EQ(backward, count);
    EXPECT_EQ(list.CursorIndex(), 0);
}

// Strictly greater gives descending order, and an equal candidate never displaces the best one
// found so far.
int LargerFirst(const Item* candidate, const Item* best)
{
    return candidate->value > best->value;
}

TEST(TzList3, EmptyListGivesScratchAndNull)
{
    TZ_List3<Item> list;
    // An empty list still hands out a record, its scratch element, so callers of Item get no null;
    // ItemOrNull tells the two situations apart.
    EXPECT_NE(list.Item(0), nullptr);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CursorIndex(), -1);
    EXPECT_EQ(list.ItemOrNull(0), nullptr);
    EXPECT_FALSE(list.Next());
    EXPECT_FALSE(list.Prev());
    list.RemoveCurrent();
    list.Remove(0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(TzList3, AddReturnsPositionsAndKeepsCursorAtEnd)
{
    TZ_List3<Item> list;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.Add(Item{i, 'x'}), i);
        EXPECT_EQ(list.CursorIndex(), i);
    }
    // Moves the cursor off the end to show that Add still appends at position 4 and takes the
    // cursor along.
    list.Item(1);
    EXPECT_EQ(list.Add(Item{9, 'y'}), 4);
    EXPECT_EQ(list.CursorIndex(), 4);
    ExpectConsistent(list);
}

TEST(TzList3, ItemClampsToTheEnds)
{
    struct Case {
        int position;
        int value;
        int cursor;
    };
    // The walk starts at 2 and stops where the links end: 9 stops at position 4 with value 4, and
    // -2 stops at position 0.
    const Case cases[] = {{9, 4, 4}, {-2, 0, 0}, {2, 2, 2}, {4, 4, 4}, {0, 0, 0}, {5, 4, 4}};
    for (const Case& c : cases) {
        TZ_List3<Item> list;
        Fill(list, 5);
        list.Item(2);
        SCOPED_TRACE(c.position);
        EXPECT_EQ(list.Item(c.position)->value, c.value);
        EXPECT_EQ(list.CursorIndex(), c.cursor);
        // Clamping applies here too, so null means an empty list and not a position out of range.
        EXPECT_EQ(list.ItemOrNull(c.position)->value, c.value);
    }
}

TEST(TzList3, Remove)
{
    // A cursor of -2 stands for "unchanged", used where the position is out of range and nothing
    // is removed.
    struct Case {
        int count;
        int position;
        const char* left;
        int cursor;
    };
    const Case cases[] = {
        {5, 4, "abcd", 3}, {5, 0, "bcde", 0}, {5, 2, "abde", 2}, {1, 0, "", -1},
        {5, -1, "abcde", -2}, {5, 5, "abcde", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.position));
        TZ_List3<Item> list;
        Fill(list, c.count);
        int cursorBefore = list.CursorIndex();
        list.Remove(c.position);
        // Checked before Tags, which would move the cursor.
        EXPECT_EQ(list.CursorIndex(), c.cursor == -2 ? cursorBefore : c.cursor);
        EXPECT_EQ(Tags(list), c.left);
        ExpectConsistent(list);
    }
}

TEST(TzList3, RemoveCurrentMovesToNextElsePrevious)
{
    TZ_List3<Item> list;
    Fill(list, 3);
    list.Item(1);
    list.RemoveCurrent();
    // The index stays 1 because 'c' moves up into the freed place. The next removal has no
    // successor, so the cursor falls back to 'a' at 0.
    EXPECT_EQ(list.CursorIndex(), 1);
    EXPECT_EQ(list.Item(1)->tag, 'c');
    list.RemoveCurrent();
    EXPECT_EQ(list.CursorIndex(), 0);
    EXPECT_EQ(list.Item(0)->tag, 'a');
    list.RemoveCurrent();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CursorIndex(), -1);
}

TEST(TzList3, Insert)
{
    // Inserting before a node pushes the cursor's node up by one: for position 1 the cursor walks
    // to 'b' at 1, and 'b' is then at 2. At the end the new node goes behind the cursor, which
    // stays on 'c' at 2.
    struct Case {
        int position;
        const char* order;
        int cursorAfter;
    };
    // The cursor stands on position 0 before each insert.
    const Case cases[] = {{0, "Nabc", 1}, {7, "abcN", 2}, {1, "aNbc", 2}, {3, "abcN", 2}, {-1, "Nabc", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        TZ_List3<Item> list;
        Fill(list, 3);
        list.Item(0);
        Item* added = list.Insert(c.position);
        ASSERT_NE(added, nullptr);
        *added = Item{99, 'N'};
        EXPECT_EQ(list.CursorIndex(), c.cursorAfter);
        EXPECT_EQ(list.Count(), 4);
        EXPECT_EQ(Tags(list), c.order);
        ExpectConsistent(list);
    }
}

TEST(TzList3, InsertIntoEmptyList)
{
    TZ_List3<Item> list;
    // With nothing to walk to, the position is ignored and the element becomes number 0.
    Item* added = list.Insert(3);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.CursorIndex(), 0);
}

TEST(TzList3, Swap)
{
    TZ_List3<Item> list;
    Fill(list, 5);
    list.Item(1);
    EXPECT_EQ(list.Swap(2, 2), 2);
    EXPECT_EQ(Tags(list), "abcde");
    // Tags has left the cursor at 4, so it is put back to make the next return value meaningful.
    list.Item(1);
    // The result is the cursor index, here 1, and not one of the swapped positions; just the equal
    // pair above returns its own position.
    EXPECT_EQ(list.Swap(0, 3), 1);
    EXPECT_EQ(list.CursorIndex(), 1);
    EXPECT_EQ(Tags(list), "dbcae");
    list.Item(4);
    EXPECT_EQ(list.Swap(1, 4), 4);
    EXPECT_EQ(Tags(list), "decab");
}

TEST(TzList3, SortKeepsTheEarliestOfEqualsAsBestButIsUnstable)
{
    TZ_List3<Item> list;
    list.Add(Item{5, 'A'});
    list.Add(Item{5, 'B'});
    list.Add(Item{9, 'C'});
    // The first pass swaps C with A, giving C B A. The second keeps B because A is only equal, so
    // A and B end up reversed.
    list.Sort(LargerFirst);
    EXPECT_EQ(Tags(list), "CBA");
    ExpectConsistent(list);
}

TEST(TzList3, SortRanges)
{
    struct Case {
        int from;
        int to;
        const char* order;
    };
    // Values 3 1 4 1 5 tagged a..e; exchanging records moves b behind d.
    const Case cases[] = {
        {0, 4, "ecadb"}, {1, 3, "acbde"}, {9, 12, "abcde"}, {-5, 1, "abcde"}, {3, 99, "abced"},
    };
    // Range 0..4 goes abcde, ebcda, ecbda, ecadb. Bounds are clamped to the list: 3..99 becomes
    // 3..4 and swaps d with e, while 9..12 leaves nothing to sort.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        TZ_List3<Item> list;
        const int values[] = {3, 1, 4, 1, 5};
        for (int i = 0; i < 5; ++i)
            list.Add(Item{values[i], static_cast<char>('a' + i)});
        list.SortRange(LargerFirst, c.from, c.to);
        EXPECT_EQ(Tags(list), c.order);
        ExpectConsistent(list);
    }
}

TEST(TzList3, SortRangePastTheEndReturnsFrom)
{
    TZ_List3<Item> list;
    Fill(list, 3);
    EXPECT_EQ(list.SortRange(LargerFirst, 5, 10), 5);
    EXPECT_EQ(Tags(list), "abc");
}

TEST(TzList3, ClearEmptiesAndListStaysUsable)
{
    TZ_List3<Item> list;
    Fill(list, 4);
    list.Item(2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CursorIndex(), -1);
    EXPECT_EQ(list.ItemOrNull(0), nullptr);
    // Refilling proves that Clear left no stale cursor behind.
    Fill(list, 2);
    EXPECT_EQ(Tags(list), "ab");
}

TEST(TzList3, FolderListsOwnTheirFileLists)
{
    TZ_List3<P2KDIR> dirs;
    for (int d = 0; d < 3; ++d) {
        // The folder is created inside the list and filled in place, so its inner file list never
        // has to be copied.
        P2KDIR* dir = dirs.AddNew();
        ASSERT_NE(dir, nullptr);
        EXPECT_EQ(dir->files.Count(), 0);
        std::snprintf(dir->name, sizeof dir->name, "skin%d", d);
        for (int f = 0; f < 4; ++f) {
            P2KFILE file{};
            std::snprintf(file.name, sizeof file.name, "/a/mobile/skins/skin%d/f%d", d, f);
            file.size = f;
            dir->files.Add(file);
        }
    }
    EXPECT_EQ(dirs.Item(1)->files.Count(), 4);
    EXPECT_STREQ(dirs.Item(2)->files.Item(3)->name, "/a/mobile/skins/skin2/f3");
    // Position 5 clamps to the last folder, which also puts the cursor at 2, the index that Swap
    // returns next.
    EXPECT_EQ(dirs.Item(5)->files.Count(), 4);
    EXPECT_EQ(dirs.Swap(0, 2), 2);
    EXPECT_STREQ(dirs.Item(0)->name, "skin2");
    // Under a leak checker this shows the inner lists being freed.
    dirs.Clear();
    EXPECT_EQ(dirs.Count(), 0);
    // This is the scratch folder, whose file list nobody has filled.
    EXPECT_EQ(dirs.Item(0)->files.Count(), 0);
}

TEST(TzList3, TextPointersAreNotOwned)
{
    char first[] = "6 1015 wall.gif";
    char second[] = "1 2 3";
    TZ_List3<char*> lines;
    lines.Add(first);
    lines.Add(second);
    // Frees the record that holds the pointer, not the text, which here lies on the stack and must
    // stay readable.
    lines.Remove(0);
    EXPECT_STREQ(first, "6 1015 wall.gif");
    EXPECT_EQ(*lines.Item(0), second);
}

}  // namespace
