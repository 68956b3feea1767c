/*
 * Checks an indexed list that holds copies of its elements: positions run from 0 in order of
 * appending, close up after a removal, and give null outside the list. Each test builds its own
 * list, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine_list.h"

namespace {

TEST(EngineList, AppendAnswersThePosition) {
  EngineList<int> list;
  EXPECT_EQ(list.Append(10), 0);
  EXPECT_EQ(*list.GetAt(0), 10);
  for (int i = 1; i < 4; ++i) list.Append(10 + i);
  EXPECT_EQ(list.Append(14), 4);
  EXPECT_EQ(list.Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(*list.GetAt(i), 10 + i);
}

TEST(EngineList, PositionsOutsideTheListGiveNoElement) {
  EngineList<int> list;
  EXPECT_EQ(list.GetAt(0), nullptr);
  list.Append(1);
  list.Append(2);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetAt(2), nullptr);
  EXPECT_NE(list.GetAt(1), nullptr);
}

TEST(EngineList, RemoveAtJoinsTheNeighbours) {
  EngineList<std::string> list;
  list.Append("a");
  EXPECT_EQ(list.Count(), 1);
  list.RemoveAt(0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.GetAt(0), nullptr);

  for (const char* s : {"a", "b", "c", "d"}) list.Append(s);
  list.RemoveAt(1);
  // Removing at a position outside the list changes nothing: four elements less the one at 1 leave
  // three.
  list.RemoveAt(7);
  list.RemoveAt(-1);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(*list.GetAt(0), "a");
  EXPECT_EQ(*list.GetAt(1), "c");
  EXPECT_EQ(*list.GetAt(2), "d");
  list.RemoveAt(0);
  EXPECT_EQ(*list.GetAt(0), "c");
}

TEST(EngineList, ClearEmptiesTheList) {
  EngineList<std::string> list;
  for (const char* s : {"x", "y", "z"}) list.Append(s);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.GetAt(0), nullptr);
  EXPECT_EQ(list.Append("w"), 0);
}

TEST(EngineList, ElementsAreCopiesAndKeepTheirPlace) {
  EngineList<std::string> list;
  std::string mine = "mine";
  list.Append(mine);
  std::string* first = list.GetAt(0);
  mine += "!";
  // A thousand further appends must not move the first element, so a pointer from GetAt stays good
  // while the list grows.
  for (int i = 0; i < 1000; ++i) list.Append("more");
  EXPECT_EQ(list.GetAt(0), first);
  EXPECT_EQ(*first, "mine");
}

}  // namespace
