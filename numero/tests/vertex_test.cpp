// The object list: cursor effects of every operation, and ownership.
#include <gtest/gtest.h>

#include <vector>

#include "numero/heap.h"
#include "numero/tests/failing_heap.h"
#include "numero/vertex.h"

namespace {

// A heap block holding `tag`, for the list to own.
otype block(int tag) {
    auto* p = static_cast<int*>(heap_alloc(sizeof(int)));
    *p = tag;
    return p;
}

int tag(otype p) {
    return p ? *static_cast<int*>(p) : 0;
}

// The tags from the head to the tail; leaves the cursor past the end.
std::vector<int> walk(vertex& v) {
    std::vector<int> out;
    v.start();
    while (otype p = v.get()) out.push_back(tag(p));
    return out;
}

// The list a, b, c (tags 1, 2, 3), the cursor past the end.
void three(vertex& v) {
    v.addl(block(1));
    v.addl(block(2));
    v.addl(block(3));
    v.start();
    v.get();
    v.get();
    v.get();
}

TEST(Vertex, NewListYieldsNothingAndDellChangesNothing) {
    vertex v;
    EXPECT_EQ(v.getl(), nullptr);
    EXPECT_EQ(v.get(), nullptr);
    v.dell();
    EXPECT_EQ(v.getl(), nullptr);
    v.start();
    EXPECT_EQ(v.get(), nullptr);
}

TEST(Vertex, AddlOnEmptyListPutsTheCursorOnTheNewNode) {
    vertex v;
    otype x = block(7);
    v.addl(x);
    EXPECT_EQ(v.get(), x);        // the cursor was on the new node
    EXPECT_EQ(v.get(), nullptr);  // and has run past the tail
    EXPECT_EQ(v.getl(), x);
    EXPECT_EQ(walk(v), std::vector<int>{7});
}

TEST(Vertex, AddlAfterTheCursorRanOutMovesItOntoTheNewTail) {
    vertex v;
    three(v);
    v.addl(block(4));
    EXPECT_EQ(tag(v.get()), 4);
    EXPECT_EQ(v.get(), nullptr);
}

TEST(Vertex, AddlLeavesACursorOnANodeWhereItIs) {
    vertex v;
    three(v);
    v.start();
    v.addl(block(4));
    EXPECT_EQ(tag(v.get()), 1);
    v.start();
    v.get();
    v.get();  // on the third node
    v.addl(block(5));
    EXPECT_EQ(tag(v.get()), 3);
    EXPECT_EQ(walk(v), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(Vertex, AddfOnEmptyListMakesHeadAndTail) {
    vertex v;
    otype x = block(1);
    v.addf(x);
    EXPECT_EQ(v.getl(), x);
    EXPECT_EQ(v.get(), x);  // the cursor is on the new head
    v.addl(block(2));
    EXPECT_EQ(tag(v.getl()), 2);
    EXPECT_EQ(walk(v), (std::vector<int>{1, 2}));
}

TEST(Vertex, AddfMovesTheCursorToTheNewHead) {
    vertex v;
    three(v);  // cursor null
    v.addf(block(0));
    EXPECT_EQ(tag(v.get()), 0);
    EXPECT_EQ(tag(v.get()), 1);
    v.start();
    v.get();
    v.get();
    v.get();  // on the tail
    v.addf(block(-1));
    EXPECT_EQ(tag(v.get()), -1);
    EXPECT_EQ(tag(v.getl()), 3);
    EXPECT_EQ(walk(v), (std::vector<int>{-1, 0, 1, 2, 3}));
}

TEST(Vertex, DellOnOneNodeEmptiesTheListAndReleasesBoth) {
    vertex v;
    v.addl(block(1));
    failing_heap::reset();
    v.dell();
    EXPECT_EQ(failing_heap::releases(), 2u);  // the object and the node
    EXPECT_EQ(v.getl(), nullptr);
    EXPECT_EQ(v.get(), nullptr);
    v.start();
    EXPECT_EQ(v.get(), nullptr);
    v.addl(block(9));  // the emptied list works as a new one
    EXPECT_EQ(walk(v), std::vector<int>{9});
}

TEST(Vertex, DellOnThreeNodesLeavesTheCursorOnTheNewTail) {
    vertex v;
    three(v);
    failing_heap::reset();
    v.dell();
    EXPECT_EQ(failing_heap::releases(), 2u);
    EXPECT_EQ(tag(v.get()), 2);
    EXPECT_EQ(v.get(), nullptr);
    EXPECT_EQ(tag(v.getl()), 2);
    EXPECT_EQ(walk(v), (std::vector<int>{1, 2}));
    v.addl(block(3));  // the new tail links on
    EXPECT_EQ(walk(v), (std::vector<int>{1, 2, 3}));
    v.dell();
    v.dell();
    EXPECT_EQ(tag(v.get()), 1);  // on the only node left
    EXPECT_EQ(tag(v.getl()), 1);
}

TEST(Vertex, MoveAndGetOnANullCursorStayNull) {
    vertex v;
    v.addl(block(1));
    v.start();
    v.move();
    v.move();
    EXPECT_EQ(v.get(), nullptr);
    EXPECT_EQ(v.get(), nullptr);
    v.start();
    v.move();
    v.addl(block(2));  // a null cursor moves onto the new tail
    EXPECT_EQ(tag(v.get()), 2);
}

TEST(Vertex, AWalkMayRemoveAndAddNodes) {
    vertex v;
    three(v);
    v.start();
    EXPECT_EQ(tag(v.get()), 1);
    v.dell();  // cursor on the new tail, 2
    EXPECT_EQ(tag(v.get()), 2);
    v.addl(block(4));  // the cursor had run out: onto 4
    EXPECT_EQ(tag(v.get()), 4);
    EXPECT_EQ(walk(v), (std::vector<int>{1, 2, 4}));
}

class VertexOwnership : public ::testing::TestWithParam<int> {};

TEST_P(VertexOwnership, DestroyingNNodesReleasesNObjectsAndNNodes) {
    const int n = GetParam();
    failing_heap::reset();
    {
        vertex v;
        for (int i = 0; i < n; ++i) v.addl(block(i));
        // n objects made here, n nodes by the list.
        EXPECT_EQ(failing_heap::allocations(), 2u * n);
        EXPECT_EQ(failing_heap::releases(), 0u);
        v.start();
        v.get();  // the cursor's place does not matter
    }
    EXPECT_EQ(failing_heap::releases(), 2u * n);
}

INSTANTIATE_TEST_SUITE_P(Lengths, VertexOwnership, ::testing::Values(0, 1, 2, 3, 1000));

}  // namespace
