// The single-file page's LZMA decoder, built on its own into a small wasm module (no libc, no
// imports) that the page runs before the game's: as wasm it unpacks the game's 0.9 MB in about a
// third of the time the same decoder takes as JavaScript on its first (and only) call.
//
// apogee_unlzma(src, n, out, size): the range-coded stream of a .lzma file (src[0..n), header
// included) into out[0..size). The page has checked the header and made out `size` bytes.
// Returns 0, or a negative code for a damaged stream (unlzma.js names them).
#include <stdint.h>

namespace {

using Prob = uint16_t;

const uint8_t* g_in;
// g_code stays below g_range between bits: the entry point refuses a start that breaks this, and
// Bit and Direct both restore it.
uint32_t g_at, g_end, g_range, g_code;
bool g_short;

// The models: 12 states x 16 position states where a model depends on both. Literal contexts
// lc + lp are at most 8 (the page's packer uses 4).
Prob g_isMatch[192], g_isRep[12], g_isRepG0[12], g_isRepG1[12], g_isRepG2[12], g_isRep0Long[192];
Prob g_slots[4 << 6], g_special[115], g_align[16];
Prob g_literals[0x300 << 8];
struct LengthCoder {
    Prob choice[2], low[16 << 3], mid[16 << 3], high[256];
};
LengthCoder g_matchLength, g_repLength;

// Past the end it supplies zeros and raises g_short instead of failing at once, so the bit readers
// need no error path; the main loop looks at the flag before each symbol.
inline uint32_t More() {
    if (g_at >= g_end) {
        g_short = true;
        return 0;
    }
    return g_in[g_at++];
}

// One byte is enough: probabilities stay within 31 to 2017, so a range of at least 2^24 leaves Bit
// with at least 8192 * 31 = 253952, and a shift by 8 brings that back above 2^24.
inline void Normalize() {
    if (g_range < 0x1000000u) {
        g_range <<= 8;
        g_code = (g_code << 8) | More();
    }
}

// *p is the chance of a 0 in 2048ths. Each bit moves it 1/32 of the way toward what was seen: from
// 1024, a 0 gives 1056 and a 1 gives 992.
inline uint32_t Bit(Prob* p) {
    const uint32_t prob = *p, bound = (g_range >> 11) * prob;
    uint32_t bit;
    if (g_code < bound) {
        g_range = bound;
        *p = static_cast<Prob>(prob + ((2048 - prob) >> 5));
        bit = 0;
    } else {
        g_range -= bound;
        g_code -= bound;
        *p = static_cast<Prob>(prob - (prob >> 5));
        bit = 1;
    }
    Normalize();
    return bit;
}

uint32_t Direct(int n) {
    uint32_t v = 0;
    while (n--) {
        g_range >>= 1;
        const uint32_t bit = g_code >= g_range ? 1 : 0;
        if (bit) g_code -= g_range;
        v = (v << 1) | bit;
        Normalize();
    }
    return v;
}

// m starts at 1 and gathers the bits, so each prefix has its own model and index 0 stays unused;
// the leading 1 is subtracted at the end. With n = 3, bits 1, 0, 1 take m through 3, 6, 13 and
// give 5.
uint32_t Tree(Prob* probs, int n) {
    uint32_t m = 1;
    for (int i = 0; i < n; ++i) m = (m << 1) | Bit(probs + m);
    return m - (1u << n);
}

uint32_t Reverse(Prob* probs, int n) {
    uint32_t m = 1, v = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t bit = Bit(probs + m);
        m = (m << 1) | bit;
        v |= bit << i;
    }
    return v;
}

uint32_t Length(LengthCoder& c, uint32_t posState) {
    if (!Bit(&c.choice[0])) return Tree(c.low + (posState << 3), 3);
    if (!Bit(&c.choice[1])) return 8 + Tree(c.mid + (posState << 3), 3);
    return 16 + Tree(c.high, 8);
}

// len arrives before the minimum of 2 is added. The result is zero-based: 0 means the previous
// byte. Slot 10 gives n = 4 and d = 32, so four reverse-tree bits reach 32 to 47; slot 14 gives d
// = 128, with two direct bits above the four aligned ones.
uint32_t Distance(uint32_t len) {
    const uint32_t slot = Tree(g_slots + ((len < 3 ? len : 3) << 6), 6);
    if (slot < 4) return slot;
    const int n = static_cast<int>(slot >> 1) - 1;
    const uint32_t d = (2 | (slot & 1)) << n;
    if (slot < 14) return d + Reverse(g_special + d - slot, n);
    return d + (Direct(n - 4) << 4) + Reverse(g_align, 4);
}

void Reset(Prob* p, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) p[i] = 1024;
}

template <typename T>
void Reset(T& models) {
    Reset(reinterpret_cast<Prob*>(&models), sizeof(models) / sizeof(Prob));
}

}  // namespace

extern "C" __attribute__((export_name("apogee_unlzma"))) int apogee_unlzma(const uint8_t* src, uint32_t n, uint8_t* out,
                                                                           uint32_t size) {
    // 13 header bytes and the 5 that start the range coder.
    if (n < 18) return -3;
    // The byte packs (pb * 5 + lp) * 9 + lc: 93 gives lc 3, lp 0, pb 2.
    const uint32_t props = src[0], lc = props % 9, lp = (props / 9) % 5, pb = props / 45;
    if (props >= 225 || lc + lp > 8) return -1;
    g_in = src;
    g_at = 13;
    g_end = n;
    g_short = false;
    Reset(g_isMatch), Reset(g_isRep), Reset(g_isRepG0), Reset(g_isRepG1), Reset(g_isRepG2);
    Reset(g_isRep0Long), Reset(g_slots), Reset(g_special), Reset(g_align);
    Reset(g_matchLength), Reset(g_repLength);
    Reset(g_literals, 0x300u << (lc + lp));
    if (More() != 0) return -2;
    g_range = 0xffffffffu;
    g_code = 0;
    for (int k = 0; k < 4; ++k) g_code = (g_code << 8) | More();
    if (g_code == g_range) return -2;

    const uint32_t pbMask = (1u << pb) - 1, lpMask = (1u << lp) - 1;
    uint32_t pos = 0, state = 0, rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
    for (;;) {
        if (g_short) return -3;
        const uint32_t posState = pos & pbMask;
        if (!Bit(g_isMatch + (state << 4) + posState)) {
            if (pos >= size) return -4;
            const uint32_t prev = pos > 0 ? out[pos - 1] : 0;
            Prob* probs = g_literals + 0x300 * (((pos & lpMask) << lc) + (prev >> (8 - lc)));
            uint32_t s = 1;
            // After a copy, the byte at distance rep0 steers the models until the first bit that
            // differs from it; the rest of the literal uses the plain ones. A state of 7 or more
            // implies an earlier copy, so rep0 is already known to be below pos.
            if (state >= 7) {
                uint32_t match = out[pos - rep0 - 1];
                while (s < 0x100) {
                    const uint32_t matchBit = (match >> 7) & 1;
                    match <<= 1;
                    const uint32_t bit = Bit(probs + ((1 + matchBit) << 8) + s);
                    s = (s << 1) | bit;
                    if (matchBit != bit) break;
                }
            }
            while (s < 0x100) s = (s << 1) | Bit(probs + s);
            out[pos++] = static_cast<uint8_t>(s);
            state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
            continue;
        }
        uint32_t len;
        if (!Bit(g_isRep + state)) {
            rep3 = rep2;
            rep2 = rep1;
            rep1 = rep0;
            len = Length(g_matchLength, posState);
            state = state < 7 ? 7 : 10;
            rep0 = Distance(len);
            if (rep0 == 0xffffffffu) break;  // the end marker
        } else {
            if (pos == 0) return -5;
            if (!Bit(g_isRepG0 + state)) {
                if (!Bit(g_isRep0Long + (state << 4) + posState)) {
                    if (pos >= size) return -4;
                    state = state < 7 ? 9 : 11;
                    out[pos] = out[pos - rep0 - 1];
                    ++pos;
                    continue;
                }
            } else {
                // Move to front: distances (a, b, c, d) become (c, a, b, d) when the third is
                // picked.
                uint32_t dist;
                if (!Bit(g_isRepG1 + state)) {
                    dist = rep1;
                } else {
                    if (!Bit(g_isRepG2 + state)) {
                        dist = rep2;
                    } else {
                        dist = rep3;
                        rep3 = rep2;
                    }
                    rep2 = rep1;
                }
                rep1 = rep0;
                rep0 = dist;
            }
            len = Length(g_repLength, posState);
            state = state < 7 ? 8 : 11;
        }
        len += 2;
        if (rep0 >= pos) return -6;
        if (len > size - pos) return -4;
        // One byte at a time, since source and target may overlap: with rep0 = 0 the last byte is
        // repeated len times.
        for (uint32_t from = pos - rep0 - 1; len--;) out[pos++] = out[from++];
    }
    // The loop tests the flag just at the start of a symbol, so an end marker completed with
    // made-up zeros is caught here.
    if (g_short) return -3;
    if (pos != size) return -7;
    if (g_code != 0) return -8;
    return 0;
}
