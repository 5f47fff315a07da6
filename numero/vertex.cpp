// The object list and the library's out-of-memory stop.
#include "numero/vertex.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "numero/heap.h"

namespace {

// Never returns null: a refused allocation ends the program in allocerr, so addl and addf link the
// node unchecked.
vertex::order* new_node(otype object) {
    auto* node = static_cast<vertex::order*>(heap_alloc(sizeof(vertex::order)));
    if (!node) vertex::allocerr();
    node->object = object;
    node->next = nullptr;
    return node;
}

}  // namespace

void vertex::allocerr() {
    std::fputs("\nChyba: Nedostatek pam\xD8ti :)\n", stdout);
    std::exit(1);
}

vertex::~vertex() {
    actual = first;
    while (actual) {
        // Read before the node is freed, since its link goes with it.
        order* next = actual->next;
        heap_free(actual->object);
        heap_free(actual);
        actual = next;
    }
    first = last = actual = nullptr;
}

void vertex::addl(otype object) {
    order* node = new_node(object);
    if (!first) {
        first = last = actual = node;
        return;
    }
    last->next = node;
    last = node;
    if (!actual) actual = node;
}

void vertex::addf(otype object) {
    order* node = new_node(object);
    node->next = first;
    first = node;
    // On an empty list the new head is also the tail; with last left null, the next addl would
    // write through it.
    if (!last) last = node;
    actual = node;
}

void vertex::dell() {
    if (!last) return;
    // Walk from the head to the tail or to the node just before it.
    actual = first;
    while (actual != last && actual->next != last) {
        move();
        assert(actual);  // the tail is reached before the end of the chain
    }
    heap_free(last->object);
    heap_free(last);
    if (actual == last) {
        first = last = actual = nullptr;
        return;
    }
    last = actual;
    last->next = nullptr;
}
