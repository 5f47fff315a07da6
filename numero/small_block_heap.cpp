// The small-block heap's refill and its table of chunks.
#include "numero/small_block_heap.h"

#include <cstring>

// Supplies blocks when a size's free list is empty, cutting them in rising address order from a
// chunk, and keeps the sorted table that traces a released address to its size. A chunk is
// recorded before its first block goes out, so release() can find the owner of every block.
void* small_block_heap::carve(block_size& s) {
    if (s.fresh == s.end) {
        void* c = source_.take(chunk_bytes);
        if (c == nullptr) return nullptr;
        // The index comes from the address of s, which must therefore be an element of sizes_.
        if (!record(c, static_cast<std::size_t>(&s - sizes_))) {
            source_.give_back(c);
            return nullptr;
        }
        s.fresh = static_cast<char*>(c);
        s.newest = reinterpret_cast<std::uintptr_t>(c);
        s.newest_bytes = chunk_bytes;
        // The end lies a whole number of blocks away, so fresh meets it exactly and the equality
        // test above works.
        s.end = s.fresh + chunk_bytes / s.bytes * s.bytes;
    }
    void* block = s.fresh;
    s.fresh += s.bytes;
    ++carved_;
    return block;
}

bool small_block_heap::record(void* start, std::size_t size) {
    if (chunk_count_ == table_room_) {
        const std::size_t room = table_room_ == 0 ? 16 : 2 * table_room_;
        auto* table = static_cast<chunk*>(source_.take(room * sizeof(chunk)));
        // The old table is still in place here, so a refusal loses no records.
        if (table == nullptr) return false;
        if (chunk_count_ != 0) std::memcpy(table, table_, chunk_count_ * sizeof(chunk));
        if (table_ != nullptr) source_.give_back(table_);
        table_ = table;
        table_room_ = room;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    std::size_t k = chunk_count_;
    // Keeps the order the binary search needs: adding 20 to 10, 30 moves 30 up and puts 20
    // between.
    for (; k > 0 && table_[k - 1].start > at; --k) table_[k] = table_[k - 1];
    table_[k] = chunk{at, size};
    ++chunk_count_;
    return true;
}

void small_block_heap::give_back_all() {
    // The chunk addresses are read from the table, so it goes back last.
    for (std::size_t k = 0; k < chunk_count_; ++k) {
        source_.give_back(reinterpret_cast<void*>(table_[k].start));
    }
    if (table_ != nullptr) source_.give_back(table_);
    for (block_size& s : sizes_) {
        s.free = nullptr;
        s.fresh = s.end = nullptr;
        s.newest = s.newest_bytes = 0;
    }
    table_ = nullptr;
    chunk_count_ = table_room_ = carved_ = 0;
}

std::size_t small_block_heap::blocks_out() const {
    std::size_t out = carved_;
    for (const block_size& s : sizes_) {
        for (const link* l = s.free; l != nullptr; l = l->next) --out;
    }
    return out;
}
