// The owner of a decimal text: its release through the library's heap.
#include "numero/numero_text.h"

#include "numero/heap.h"

numero_text& numero_text::operator=(numero_text&& other) noexcept {
    if (this != &other) {
        heap_free(text_);
        text_ = other.text_;
        other.text_ = nullptr;
    }
    return *this;
}

numero_text::~numero_text() {
    heap_free(text_);
}
