// The owner of a decimal text from numero::out(): it holds the heap block and
// releases it when it goes, so that callers need not know the library's heap.
#pragma once

#include "numero/types.h"

class numero_text {
  public:
    // Takes over `text`, a block from numero::out() (or null).
    explicit numero_text(byte* text) : text_(text) {}
    numero_text(numero_text&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    numero_text& operator=(numero_text&& other) noexcept;
    numero_text(const numero_text&) = delete;
    numero_text& operator=(const numero_text&) = delete;
    ~numero_text();

    byte* get() const { return text_; }
    const char* c_str() const { return reinterpret_cast<const char*>(text_); }

  private:
    byte* text_;
};
