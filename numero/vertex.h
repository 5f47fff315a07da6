// vertex: a singly linked list of untyped pointers with a head, a tail and one
// cursor. The list owns every object stored in it: each is a heap block that
// is released when its node is removed or the list is destroyed.
//
// Invariants: `first` and `last` are both null (empty list) or both set; the
// tail's `next` is null and following `next` from `first` reaches `last`;
// `actual` is null or one of the list's nodes. Callers never store a null
// object, so a null from get() or getl() always means "no node".
#pragma once

typedef void* otype;

class vertex {
  public:
    struct order {
        otype object;
        order* next;
    };

    vertex() : last(nullptr), first(nullptr), actual(nullptr) {}
    ~vertex();
    vertex(const vertex&) = delete;
    vertex& operator=(const vertex&) = delete;

    // Prints the out-of-memory message and ends the program with status 1.
    [[noreturn]] static void allocerr();

    // Appends at the tail; a cursor that had run past the tail moves onto it.
    void addl(otype object);
    // Inserts at the head and moves the cursor onto it.
    void addf(otype object);
    // Removes the tail and releases its object; the cursor ends on the new tail.
    void dell();
    // The tail's object, or null for an empty list.
    otype getl() const { return last ? last->object : nullptr; }
    // Cursor to the head (null for an empty list).
    void start() { actual = first; }
    // Cursor to the next node; a null cursor stays null.
    void move() {
        if (actual) actual = actual->next;
    }
    // The object under the cursor (null when there is none), then move().
    otype get() {
        if (!actual) return nullptr;
        otype object = actual->object;
        actual = actual->next;
        return object;
    }

    // The cursor's node, for a walk that keeps it in a local while it runs
    // (get_at), and puts it back (seek) when it is done.
    order* cursor() const { return actual; }
    void seek(order* node) { actual = node; }
    // get() on a local cursor: the object under `node` (null at the end), then
    // `node` moves on.
    static otype get_at(order*& node) {
        if (!node) return nullptr;
        otype object = node->object;
        node = node->next;
        return object;
    }

  private:
    order* last;
    order* first;
    order* actual;
};
