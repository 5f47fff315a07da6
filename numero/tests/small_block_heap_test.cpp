// The small-block heap on a chunk source that counts and can refuse, and the
// library's heap (heap.cpp or c_heap.cpp, as the build chose) behind heap.h.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "numero/heap.h"
#include "numero/numero.h"
#include "numero/small_block_heap.h"

namespace {

// The chunk source of the tests: the C heap, counted, refusing its k-th take.
struct counted_source {
    static inline std::size_t takes = 0;  // every call of take, refused or not
    static inline std::size_t held = 0;   // given and not given back
    static inline std::size_t refuse_at = 0;

    static void* take(std::size_t size) {
        if (++takes == refuse_at) return nullptr;
        ++held;
        return std::malloc(size);
    }
    static void give_back(void* chunk) {
        --held;
        std::free(chunk);
    }
};

constexpr std::size_t small = sizeof(void*);      // the small block
constexpr std::size_t large = 2 * sizeof(void*);  // the large one, a list node
constexpr std::size_t small_per_chunk = small_block_heap::chunk_bytes / small;

class SmallBlockHeap : public ::testing::Test {
  protected:
    void SetUp() override {
        counted_source::takes = counted_source::held = counted_source::refuse_at = 0;
    }
    void TearDown() override {
        heap_.give_back_all();
        EXPECT_EQ(counted_source::held, 0u);  // every chunk and the table back
    }

    // `n` blocks of `size`; stops at the first null, which it does not keep.
    std::vector<void*> take(std::size_t n, std::size_t size) {
        std::vector<void*> blocks;
        for (std::size_t k = 0; k < n; ++k) {
            void* p = heap_.alloc(size);
            if (p == nullptr) break;
            blocks.push_back(p);
        }
        return blocks;
    }

    small_block_heap heap_{{counted_source::take, counted_source::give_back}};
};

// Every size up to two pointers, the one-byte digit and the list node among them.
TEST_F(SmallBlockHeap, AReleasedBlockIsTheNextOneOfItsSize) {
    for (std::size_t size : {std::size_t{1}, small - 1, small, small + 1, large}) {
        void* a = heap_.alloc(size);
        void* b = heap_.alloc(size);
        ASSERT_NE(a, nullptr) << size;
        ASSERT_NE(b, nullptr) << size;
        EXPECT_NE(a, b) << size;
        std::memset(a, 0xA5, size);
        EXPECT_TRUE(heap_.release(a)) << size;
        EXPECT_EQ(heap_.alloc(size), a) << size;
        EXPECT_TRUE(heap_.release(a));
        EXPECT_TRUE(heap_.release(b));
    }
    EXPECT_EQ(heap_.blocks_out(), 0u);
    EXPECT_EQ(heap_.chunks(), 2u);  // one for each size
}

TEST_F(SmallBlockHeap, TheTwoSizesKeepTheirOwnBlocks) {
    void* digit = heap_.alloc(1);
    ASSERT_TRUE(heap_.release(digit));
    void* node = heap_.alloc(large);
    EXPECT_NE(node, digit);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(node) % large, 0u);  // aligned for two pointers
    EXPECT_EQ(heap_.alloc(small), digit);
    EXPECT_EQ(heap_.blocks_out(), 2u);
}

// A chunk holds chunk_bytes / size blocks; the next one takes a new chunk.
TEST_F(SmallBlockHeap, AUsedUpChunkIsRefilledFromTheSource) {
    std::vector<void*> blocks = take(small_per_chunk, 1);
    ASSERT_EQ(blocks.size(), small_per_chunk);
    EXPECT_EQ(heap_.chunks(), 1u);
    blocks.push_back(heap_.alloc(1));
    ASSERT_NE(blocks.back(), nullptr);
    EXPECT_EQ(heap_.chunks(), 2u);
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());  // all distinct
    for (void* p : blocks) EXPECT_TRUE(heap_.release(p));
    EXPECT_EQ(heap_.blocks_out(), 0u);
}

// take 1 is the first chunk, take 2 the table of chunks, take 3 the second chunk.
TEST_F(SmallBlockHeap, ARefusedChunkIsANullBlockAndTheHeapGoesOn) {
    counted_source::refuse_at = 3;
    std::vector<void*> blocks = take(small_per_chunk + 1, 1);
    EXPECT_EQ(blocks.size(), small_per_chunk);  // the first chunk, then null
    EXPECT_EQ(heap_.chunks(), 1u);
    EXPECT_EQ(heap_.blocks_out(), small_per_chunk);
    ASSERT_TRUE(heap_.release(blocks.back()));
    EXPECT_EQ(heap_.alloc(1), blocks.back());  // a released block still comes back
    EXPECT_NE(heap_.alloc(1), nullptr);        // and the source, asked again, gives
    EXPECT_EQ(heap_.chunks(), 2u);
}

// The table holds 16 chunks, then asks the source for room for 32: takes 1 to 17
// are the first chunk, the table and 15 chunks, take 18 the 17th chunk, 19 the table.
TEST_F(SmallBlockHeap, ARefusedTableGivesTheChunkBack) {
    counted_source::refuse_at = 19;
    std::vector<void*> blocks = take(17 * small_per_chunk, 1);
    EXPECT_EQ(blocks.size(), 16 * small_per_chunk);
    EXPECT_EQ(heap_.chunks(), 16u);
    EXPECT_EQ(counted_source::held, 17u);  // the 17th chunk went back
    EXPECT_NE(heap_.alloc(1), nullptr);    // take 20: the chunk, take 21: the table
    EXPECT_EQ(heap_.chunks(), 17u);
    EXPECT_EQ(counted_source::held, 18u);  // 17 chunks and the new table
}

// Blocks of both sizes over 40 chunks, released in an order of their own: every
// one is known by its chunk, and every block and every chunk comes back.
TEST_F(SmallBlockHeap, EveryBlockComesBack) {
    std::vector<void*> blocks;
    for (std::size_t k = 0; k < 20 * small_per_chunk; ++k) {
        blocks.push_back(heap_.alloc(1));
        blocks.push_back(heap_.alloc(large));
    }
    EXPECT_EQ(heap_.chunks(), 60u);  // 20 of small blocks, 40 of large ones
    EXPECT_EQ(heap_.blocks_out(), blocks.size());
    for (std::size_t k = 0; k < blocks.size(); k += 3) EXPECT_TRUE(heap_.release(blocks[k]));
    for (std::size_t k = 1; k < blocks.size(); k += 3) EXPECT_TRUE(heap_.release(blocks[k]));
    for (std::size_t k = 2; k < blocks.size(); k += 3) EXPECT_TRUE(heap_.release(blocks[k]));
    EXPECT_EQ(heap_.blocks_out(), 0u);
    std::vector<void*> again = take(blocks.size() / 2, 1);  // from the free lists alone
    EXPECT_EQ(heap_.chunks(), 60u);
    for (void* p : again) EXPECT_TRUE(heap_.release(p));
}

TEST_F(SmallBlockHeap, AnAddressOutsideItsChunksIsNotItsBlock) {
    void* own = heap_.alloc(1);
    void* foreign = std::malloc(large);
    void* local[2] = {nullptr, nullptr};
    EXPECT_FALSE(heap_.release(foreign));
    EXPECT_FALSE(heap_.release(local));
    EXPECT_FALSE(heap_.release(static_cast<char*>(own) + small_block_heap::chunk_bytes));
    EXPECT_EQ(heap_.blocks_out(), 1u);
    std::free(foreign);
}

// The library's heap, whichever the build chose: blocks of every size go back
// through heap_free, a decimal text too, whatever its length.
TEST(LibraryHeap, BlocksOfEverySizeGoBack) {
    for (std::size_t size :
         {std::size_t{0}, std::size_t{1}, small, large, large + 1, std::size_t{4096}}) {
        void* p = heap_alloc(size);
        ASSERT_NE(p, nullptr) << size;
        std::memset(p, 0x5A, size);
        heap_free(p);
    }
    heap_free(nullptr);
}

// Texts of 2 to 40 bytes: "9", "99", ... and "-9", "-99", ...; the 15-digit
// one is as long as a list node on a 64-bit machine, the 7-digit one on a 32-bit.
TEST(LibraryHeap, ADecimalTextOfAnyLengthGoesBack) {
    for (int digits = 1; digits <= 39; ++digits) {
        for (std::int32_t sign : {1, -1}) {
            numero n(10);
            for (int k = 0; k < digits; ++k) n.add(9);
            n.setsign(static_cast<std::int8_t>(sign));
            byte* text = n.out();
            const std::string nines(static_cast<std::size_t>(digits), '9');
            EXPECT_EQ(reinterpret_cast<char*>(text), (sign < 0 ? "-" : "") + nines);
            heap_free(text);
        }
    }
}

}  // namespace
