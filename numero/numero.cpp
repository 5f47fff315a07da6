// The number object's digit primitives: adding, removing, counting and trimming digits.
#include "numero/numero.h"

#include "numero/digits.h"

void numero::add(byte a) {
    if (a >= SystemSize) return;  // not a digit of this radix: dropped
    num = new_digit(a);
    cisla.addl(num);
}

void numero::addl(byte a) {
    if (a >= SystemSize) return;  // not a digit of this radix: dropped
    num = new_digit(a);
    cisla.addf(num);
}

void numero::del() {
    cisla.dell();
}

void numero::delall() {
    num = as_digit(cisla.getl());
    cisla.start();
    byte* head = as_digit(cisla.get());
    while (num != head) {
        del();
        num = as_digit(cisla.getl());
    }
    del();
}

std::int32_t numero::mist() {
    std::int32_t count = 0;
    cisla.start();
    while ((num = as_digit(cisla.get()))) ++count;
    return count;
}

void numero::clean() {
    num = as_digit(cisla.getl());
    byte v = num ? *num : 0;  // no digits reads as the single digit 0
    cisla.start();
    byte* h = as_digit(cisla.get());
    if (num == h) {
        if (v == 0) sign = 1;
        return;
    }
    while (v == 0) {
        del();
        num = as_digit(cisla.getl());
        v = *num;
        if (num == h) {
            if (v == 0) sign = 1;
            return;
        }
    }
}
