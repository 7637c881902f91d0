// apogeeUnlzma(packed): the bytes inside an LZMA stream in the .lzma ("alone") layout (Uint8Array
// in, Uint8Array out), for the single-file page, whose wasm is packed that way: it comes out about
// a quarter smaller than gzip, and no browser unpacks LZMA itself. The layout: one properties byte
// (lc, lp, pb), the dictionary size (4 bytes), the unpacked size (8 bytes, little-endian), then the
// range-coded stream, which ends with an end marker. Throws on a damaged stream instead of
// returning garbage.
function apogeeUnlzma(packed) {
  function fail(why) { throw new Error("damaged LZMA data: " + why); }
  if (packed.length < 18) fail("shorter than its header");
  var props = packed[0];
  if (props >= 9 * 5 * 5) fail("bad properties byte " + props);
  var lc = props % 9, lp = ((props / 9) | 0) % 5, pb = (props / 45) | 0;
  var high = packed[9] | (packed[10] << 8) | (packed[11] << 16) | (packed[12] << 24);
  if (high !== 0) fail("no unpacked size in its header");
  var size = (packed[5] | (packed[6] << 8) | (packed[7] << 16) | (packed[8] << 24)) >>> 0;
  var out = new Uint8Array(size), pos = 0;

  // The range decoder. range and code stay unsigned 32-bit values held as numbers.
  var p = 13, end = packed.length;
  if (packed[p++] !== 0) fail("bad first byte of the range coder");
  var range = 0xffffffff, code = 0;
  for (var k = 0; k < 4; k++) code = ((code << 8) | packed[p++]) >>> 0;
  if (code === range) fail("bad start of the range coder");
  function more() {
    if (p >= end) fail("ends early");
    return packed[p++];
  }
  function bit(probs, i) {
    var prob = probs[i], bound = (range >>> 11) * prob;
    var b;
    if (code < bound) {
      range = bound;
      probs[i] = prob + ((2048 - prob) >> 5);
      b = 0;
    } else {
      range -= bound;
      code -= bound;
      probs[i] = prob - (prob >> 5);
      b = 1;
    }
    if (range < 0x1000000) {
      range = (range * 256) >>> 0;
      code = ((code << 8) | more()) >>> 0;
    }
    return b;
  }
  function direct(n) {
    var v = 0;
    while (n--) {
      range >>>= 1;
      var b = code >= range ? 1 : 0;
      if (b) code -= range;
      v = ((v << 1) | b) >>> 0;
      if (range < 0x1000000) {
        range = (range * 256) >>> 0;
        code = ((code << 8) | more()) >>> 0;
      }
    }
    return v;
  }
  function tree(probs, base, n) {
    var m = 1;
    for (var i = 0; i < n; i++) m = (m << 1) | bit(probs, base + m);
    return m - (1 << n);
  }
  function reverse(probs, base, n) {
    var m = 1, v = 0;
    for (var i = 0; i < n; i++) {
      var b = bit(probs, base + m);
      m = (m << 1) | b;
      v |= b << i;
    }
    return v;
  }
  function model(n) { return new Uint16Array(n).fill(1024); }

  // The models: 12 states x 16 position states where a model depends on both.
  var isMatch = model(192), isRep = model(12), isRepG0 = model(12), isRepG1 = model(12);
  var isRepG2 = model(12), isRep0Long = model(192);
  var literals = model(0x300 << (lc + lp));
  var slots = model(4 << 6), special = model(115), align = model(16);
  function lengthCoder() {
    return { choice: model(2), low: model(16 << 3), mid: model(16 << 3), high: model(256) };
  }
  var matchLength = lengthCoder(), repLength = lengthCoder();
  function length(c, posState) {
    if (!bit(c.choice, 0)) return tree(c.low, posState << 3, 3);
    if (!bit(c.choice, 1)) return 8 + tree(c.mid, posState << 3, 3);
    return 16 + tree(c.high, 0, 8);
  }
  function distance(len) {
    var slot = tree(slots, (len < 3 ? len : 3) << 6, 6);
    if (slot < 4) return slot;
    var n = (slot >>> 1) - 1, d = ((2 | (slot & 1)) << n) >>> 0;
    if (slot < 14) return d + reverse(special, d - slot, n);
    return d + direct(n - 4) * 16 + reverse(align, 0, 4);
  }

  var pbMask = (1 << pb) - 1, lpMask = (1 << lp) - 1;
  var state = 0, rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
  for (;;) {
    var posState = pos & pbMask;
    if (!bit(isMatch, (state << 4) + posState)) {
      if (pos >= size) fail("more data than its header says");
      var prev = pos > 0 ? out[pos - 1] : 0;
      var base = 0x300 * (((pos & lpMask) << lc) + (prev >> (8 - lc)));
      var s = 1;
      if (state >= 7) {
        var match = out[pos - rep0 - 1];
        while (s < 0x100) {
          var matchBit = (match >> 7) & 1;
          match <<= 1;
          var b = bit(literals, base + ((1 + matchBit) << 8) + s);
          s = (s << 1) | b;
          if (matchBit !== b) break;
        }
      }
      while (s < 0x100) s = (s << 1) | bit(literals, base + s);
      out[pos++] = s & 0xff;
      state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
      continue;
    }
    var len;
    if (!bit(isRep, state)) {
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      len = length(matchLength, posState);
      state = state < 7 ? 7 : 10;
      rep0 = distance(len);
      if (rep0 === 0xffffffff) break;  // the end marker
    } else {
      if (pos === 0) fail("a repeat before any data");
      if (!bit(isRepG0, state)) {
        if (!bit(isRep0Long, (state << 4) + posState)) {
          if (pos >= size) fail("more data than its header says");
          state = state < 7 ? 9 : 11;
          out[pos] = out[pos - rep0 - 1];
          pos++;
          continue;
        }
      } else {
        var dist;
        if (!bit(isRepG1, state)) {
          dist = rep1;
        } else {
          if (!bit(isRepG2, state)) {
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
      len = length(repLength, posState);
      state = state < 7 ? 8 : 11;
    }
    len += 2;
    if (rep0 >= pos) fail("a match reaches before the start");
    if (pos + len > size) fail("more data than its header says");
    for (var from = pos - rep0 - 1; len--; ) out[pos++] = out[from++];
  }
  if (pos !== size) fail("unpacked " + pos + " bytes, its header says " + size);
  if (code !== 0) fail("the range coder did not end cleanly");
  return out;
}
