// The Fermat residue by doubling runs and the two base sequences of the test.
#include "tessik/fermat.h"

namespace {

// The verdict of the Fermat test of p for the bases min, min + step, ... below
// p: 1 while every residue is 1; the first other residue gives 0. Only the low
// 16 bits of a residue are looked at, enough for candidates below 65536.
std::int16_t bases_pass(numero* p, numero* min, numero* step) {
    const std::int16_t usesys = p->getsys();
    numero a(usesys);
    numero max(usesys);
    numero out(usesys);
    std::int16_t k = 1;
    std::int16_t pn = 1;
    max.copy(p);
    a.copy(min);
    while (a.vetsi(&max) == -1) {
        ferm(&out, &a, p);
        k = static_cast<std::int16_t>(out.resert());
        if (k != 1) {
            pn = 0;
            break;
        }
        a.plus(step);
    }
    return pn;
}

}  // namespace

void ferm(numero* out, numero* a, numero* p) {
    const std::int16_t usesys = out->getsys();
    numero s(usesys);
    numero t(usesys);
    numero tt(usesys);
    numero i(usesys);
    numero ii(usesys);
    numero j(usesys);
    numero pmj(usesys);
    numero one(usesys);
    numero ipj(usesys);
    one.add(1);
    s.copy(&one);
    j.add(0);
    pmj.copy(p);
    pmj.minus(&one);
    // One pass per set bit of p - 1, from the highest: t = a^ii mod p for the
    // largest power of two ii with j + ii <= p - 1, multiplied into s.
    while (j.vetsi(&pmj) == -1) {
        t.copy(a);
        t.modulo(p);
        i.copy(&one);
        ipj.copy(&j);
        ipj.plus(&i);
        while (ipj.vetsi(p) == -1) {
            ii.copy(&i);
            i.plus(&ii);
            ipj.copy(&j);
            ipj.plus(&i);
            if (ipj.vetsi(p) == -1) {
                tt.copy(&t);
                t.krat(&tt);
                t.modulo(p);
            }
        }
        s.krat(&t);
        s.modulo(p);
        i.minus(&ii);
        ipj.copy(&j);
        ipj.plus(&i);
        j.copy(&ipj);
    }
    out->copy(&s);
}

std::int16_t isprime(numero* p) {
    const std::int16_t usesys = p->getsys();
    numero min(usesys);
    numero step(usesys);
    step.add(2);
    min.add(2);
    return bases_pass(p, &min, &step);
}

std::int16_t isprime(numero* p, std::int32_t s) {
    const std::int16_t usesys = p->getsys();
    numero min(usesys);
    numero step(usesys);
    step.insert(s);
    min.add(1);
    return bases_pass(p, &min, &step);
}
