// A heap of small blocks in two sizes, one pointer and two pointers wide (the
// library's one-byte digits and its list nodes): a free list for each size,
// refilled by carving blocks from large chunks that a chunk source hands out.
//
// A released block goes on the free list of its size and is the next one that
// size hands out. A chunk, once taken, stays with the heap until
// give_back_all(); a chunk the source refuses makes alloc() return null.
#pragma once

#include <cstddef>
#include <cstdint>

class small_block_heap {
  public:
    // Where chunks come from: `take` gives a block of the size asked for,
    // aligned as malloc's are, or null when it has none; `give_back` takes
    // back what `take` gave.
    struct chunk_source {
        void* (*take)(std::size_t size);
        void (*give_back)(void* chunk);
    };

    // The largest block served; blocks of up to one pointer take the small size.
    static constexpr std::size_t largest = 2 * sizeof(void*);
    // The bytes of one chunk: 8192 small or 4096 large blocks on a 64-bit machine.
    static constexpr std::size_t chunk_bytes = std::size_t{64} * 1024;

    constexpr explicit small_block_heap(chunk_source source)
        : source_(source),
          sizes_{{nullptr, nullptr, nullptr, 0, 0, sizeof(void*)},
                 {nullptr, nullptr, nullptr, 0, 0, 2 * sizeof(void*)}} {}
    small_block_heap(const small_block_heap&) = delete;
    small_block_heap& operator=(const small_block_heap&) = delete;

    // A block of `size` bytes (at most `largest`), aligned for any object of
    // that size; null when its free list is empty and no new chunk can be had.
    void* alloc(std::size_t size) {
        block_size& s = sizes_[size > sizeof(void*) ? 1 : 0];
        if (s.free != nullptr) {
            link* block = s.free;
            s.free = block->next;
            return block;
        }
        return carve(s);
    }

    // Puts `block` back on its free list when it is one of this heap's blocks
    // (true); false, changing nothing, for any other address.
    bool release(void* block) {
        block_size* s = owner(block);
        if (s == nullptr) return false;
        auto* l = static_cast<link*>(block);
        l->next = s->free;
        s->free = l;
        return true;
    }

    // Gives every chunk back to the source and starts again empty: for the end
    // of the heap's use, when no block of it is still in use.
    void give_back_all();

    // The blocks handed out and not released (counted along the free lists).
    std::size_t blocks_out() const;

    // The chunks taken from the source and not given back.
    std::size_t chunks() const { return chunk_count_; }

  private:
    struct link {
        link* next;
    };

    // One size: its free list, the part of its newest chunk not yet carved,
    // and where that chunk starts and its length (0 before the first chunk).
    struct block_size {
        link* free;
        char* fresh;
        char* end;
        std::uintptr_t newest;
        std::uintptr_t newest_bytes;
        std::size_t bytes;
    };

    // A chunk by its first address, and the size whose blocks it holds.
    struct chunk {
        std::uintptr_t start;
        std::size_t size;  // the index in sizes_
    };

    // The next uncarved block of `s`, taking a new chunk when its chunk is used up.
    void* carve(block_size& s);
    // Records a new chunk of `s` in the table, in address order; false when the
    // table cannot grow.
    bool record(void* start, std::size_t size);
    // The size whose chunk holds `block`; null when no chunk of this heap does.
    block_size* owner(const void* block) {
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        for (block_size& s : sizes_) {  // most blocks are in the newest chunks
            if (at - s.newest < s.newest_bytes) return &s;
        }
        return owner_in_table(at);
    }
    // owner() for any chunk: a binary search of the table.
    block_size* owner_in_table(std::uintptr_t at) {
        std::size_t lo = 0;
        std::size_t hi = chunk_count_;
        while (lo < hi) {  // the first chunk starting above `at`
            const std::size_t mid = (lo + hi) / 2;
            if (table_[mid].start <= at) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        if (lo == 0) return nullptr;
        const chunk& c = table_[lo - 1];
        return at - c.start < chunk_bytes ? &sizes_[c.size] : nullptr;
    }

    chunk_source source_;
    block_size sizes_[2];
    chunk* table_ = nullptr;  // the chunks in address order, from the source
    std::size_t chunk_count_ = 0;
    std::size_t table_room_ = 0;
    std::size_t carved_ = 0;  // the blocks ever carved from chunks
};
