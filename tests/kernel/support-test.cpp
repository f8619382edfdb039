/*
 * Tests the support utilities: argument arrays (growth, copying, moving, construction and
 * iteration), exception messages, region allocation, and shared arrays and handles. The shared
 * handle test counts live objects to check that a shared object lives exactly as long as some
 * handle refers to it.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/exception.h"
#include "kernel/support/args.h"
#include "kernel/support/shared-array.h"

namespace Tarvane {
namespace {

TEST(ArgArray, GrowsFromInlineToHeapKeepingValues) {
  IntArgs a;
  // Values are added one at a time, so every growth step must keep the earlier ones; element i
  // holds 3*i, which makes the last one 297.
  for (int i = 0; i < 100; ++i) a << i * 3;
  ASSERT_EQ(a.size(), 100);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a[i], i * 3);
  IntArgs copy = a;
  a[0] = -1;
  EXPECT_EQ(copy[0], 0) << "copies are independent values";
  IntArgs moved = std::move(copy);
  EXPECT_EQ(moved.size(), 100);
  EXPECT_EQ(moved[99], 297);
}

TEST(ArgArray, ConstructionForms) {
  EXPECT_EQ(IntArgs(5).size(), 5);
  EXPECT_EQ(IntArgs({4, 5, 6})[2], 6);
  // create takes a count, a start and a step, so 4, 10, -2 gives 10, 8, 6, 4.
  EXPECT_EQ(IntArgs::create(4, 10, -2), IntArgs({10, 8, 6, 4}));
  // A count and a number fill with copies; the literal 0 is a value, not a
  // null pointer to copy from.
  EXPECT_EQ(IntArgs(3, 0), IntArgs({0, 0, 0}));
  EXPECT_EQ(IntArgs(2, 7), IntArgs({7, 7}));
  EXPECT_EQ(DoubleArgs(2, 0)[1], 0.0);
  const int source[] = {3, 1};
  EXPECT_EQ(IntArgs(2, source), IntArgs({3, 1}));
  DoubleArgs d({1.5, 2.5});
  double sum = 0;
  for (double x : d) sum += x;
  EXPECT_EQ(sum, 4.0);
}

TEST(ArgArray, NonTrivialElementsSurviveGrowthAndMove) {
  ArgArray<std::string> a;
  // Letters cycle through a..z, so element 27 holds 27 % 26 = 1, which is 30 copies of 'b'.
  for (int i = 0; i < 40; ++i) a << std::string(30, static_cast<char>('a' + i % 26));
  ArgArray<std::string> b(std::move(a));
  EXPECT_EQ(b.size(), 40);
  EXPECT_EQ(b[27], std::string(30, 'b'));
  ArgArray<std::string> c;
  c << "x";
  // Assigning replaces c's single element with copies of all 40 of b's.
  c = b;
  EXPECT_EQ(c.size(), 40);
}

TEST(Exception, WhatJoinsLocationAndMessage) {
  Exception e("Int::order", "number out of limits");
  EXPECT_STREQ(e.what(), "Int::order: number out of limits");
  EXPECT_EQ(e.location(), "Int::order");
  MemoryExhausted m;
  EXPECT_NE(std::string(m.what()).find("exhausted"), std::string::npos);
}

}  // namespace
}  // namespace Tarvane

#include "kernel/support/region.h"

namespace Tarvane {
namespace {

TEST(Region, ArraysStayValidUntilTheRegionEnds) {
  Region r;
  int* small = r.alloc<int>(10);
  for (int i = 0; i < 10; ++i) small[i] = i;
  long long* big = r.alloc<long long>(100000);  // larger than a block
  big[99999] = 7;
  // The first 10 values must carry over into the 50-element array.
  int* grown = r.realloc(small, 10, 50);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(grown[i], i);
  EXPECT_EQ(small[9], 9) << "the old array is not released before the region ends";
  EXPECT_EQ(big[99999], 7);
  Region::Array<int> a(r, 2);
  for (int i = 0; i < 1000; ++i) a.push(i);
  EXPECT_EQ(a.size(), 1000);
  EXPECT_EQ(a[999], 999);
}

TEST(Region, HugeRequestRaisesMemoryExhausted) {
  Region r;
  // 2^60 doubles need 2^63 bytes, a request that cannot be met.
  EXPECT_THROW(r.alloc<double>(1LL << 60), MemoryExhausted);
}

int liveObjects = 0;
// Counts constructions minus destructions in liveObjects, so the test can see when the shared
// object is freed.
struct Tracked : SharedHandle::Object {
  Tracked() { ++liveObjects; }
  ~Tracked() override { --liveObjects; }
};

TEST(SharedArray, CopiesShareAndTheLastHandleFrees) {
  SharedArray<int> a(IntArgs{4, 5, 6});
  SharedArray<int> b = a;
  b[1] = 50;
  EXPECT_EQ(a[1], 50) << "copies share one array";
  EXPECT_EQ(a.size(), 3);
  EXPECT_EQ(SharedArray<int>().size(), 0);
  {
    SharedHandle h(new Tracked);
    SharedHandle g;
    g = h;
    h.release();
    EXPECT_EQ(liveObjects, 1);
    g = g;  // self-assignment keeps the object
    EXPECT_EQ(liveObjects, 1);
  }
  // Leaving the scope destroys g, the last handle, which frees the object.
  EXPECT_EQ(liveObjects, 0);
}

}  // namespace
}  // namespace Tarvane
