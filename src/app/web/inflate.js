// apogeeInflate(gz): the bytes inside a gzip member (Uint8Array in, Uint8Array out), for the
// single-file page on browsers without DecompressionStream (Safari before 16.4). A plain
// canonical-Huffman DEFLATE decoder: slower than the browser's own, small, no dependencies.
// Throws on a damaged stream instead of returning garbage.
function apogeeInflate(gz) {
  var LBASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131,
    163, 195, 227, 258];
  var LEXT = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
  var DBASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537,
    2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
  var DEXT = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13];
  var ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
  function fail(why) { throw new Error("damaged gzip data: " + why); }

  if (gz.length < 18 || gz[0] !== 0x1f || gz[1] !== 0x8b || gz[2] !== 8) fail("no gzip header");
  var flags = gz[3], p = 10;
  if (flags & 4) p += 2 + (gz[10] | (gz[11] << 8));
  if (flags & 8) while (gz[p++]);
  if (flags & 16) while (gz[p++]);
  if (flags & 2) p += 2;
  var end = gz.length - 8;
  var size = (gz[end + 4] | (gz[end + 5] << 8) | (gz[end + 6] << 16) | (gz[end + 7] << 24)) >>> 0;
  var out = new Uint8Array(size), o = 0;
  var bitBuf = 0, bitCount = 0;

  function bits(n) {
    while (bitCount < n) {
      if (p >= end) fail("ends early");
      bitBuf |= gz[p++] << bitCount;
      bitCount += 8;
    }
    var v = bitBuf & ((1 << n) - 1);
    bitBuf >>>= n;
    bitCount -= n;
    return v;
  }
  // Canonical code from code lengths: how many codes of each length, symbols in code order.
  function table(lengths, from, n) {
    var count = new Uint16Array(16), offset = new Uint16Array(16), symbol = new Uint16Array(n), i;
    for (i = 0; i < n; i++) count[lengths[from + i]]++;
    count[0] = 0;
    for (i = 1; i < 16; i++) offset[i] = offset[i - 1] + count[i - 1];
    for (i = 0; i < n; i++) if (lengths[from + i]) symbol[offset[lengths[from + i]]++] = i;
    return { count: count, symbol: symbol };
  }
  function decode(t) {
    var code = 0, first = 0, index = 0;
    for (var len = 1; len < 16; len++) {
      code |= bits(1);
      var count = t.count[len];
      if (code - count < first) return t.symbol[index + (code - first)];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    fail("bad code");
  }
  function put(byte) {
    if (o >= size) fail("longer than its stated size");
    out[o++] = byte;
  }
  function codes(lit, dist) {
    for (;;) {
      var sym = decode(lit);
      if (sym < 256) { put(sym); continue; }
      if (sym === 256) return;
      sym -= 257;
      if (sym >= 29) fail("bad length");
      var len = LBASE[sym] + bits(LEXT[sym]);
      var ds = decode(dist);
      if (ds >= 30) fail("bad distance");
      var back = DBASE[ds] + bits(DEXT[ds]);
      if (back > o) fail("distance before the start");
      for (var k = 0; k < len; k++) put(out[o - back]);
    }
  }

  var fixedLit = null, fixedDist = null, last;
  do {
    last = bits(1);
    var type = bits(2);
    if (type === 0) {
      bitBuf = 0;
      bitCount = 0;  // the rest of the byte is padding
      if (p + 4 > end) fail("ends early");
      var n = gz[p] | (gz[p + 1] << 8);
      if ((n ^ (gz[p + 2] | (gz[p + 3] << 8))) !== 0xffff) fail("bad stored block");
      p += 4;
      if (p + n > end || o + n > size) fail("stored block too long");
      out.set(gz.subarray(p, p + n), o);
      p += n;
      o += n;
    } else if (type === 1) {
      if (!fixedLit) {
        var l = new Uint8Array(288), i;
        for (i = 0; i < 288; i++) l[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        fixedLit = table(l, 0, 288);
        var d = new Uint8Array(30).fill(5);
        fixedDist = table(d, 0, 30);
      }
      codes(fixedLit, fixedDist);
    } else if (type === 2) {
      var nlen = bits(5) + 257, ndist = bits(5) + 1, ncode = bits(4) + 4;
      var lengths = new Uint8Array(320), j;
      for (j = 0; j < ncode; j++) lengths[ORDER[j]] = bits(3);
      var lencode = table(lengths, 0, 19);
      lengths.fill(0);
      for (j = 0; j < nlen + ndist;) {
        var sym = decode(lencode), rep = 0, val = 0;
        if (sym < 16) { lengths[j++] = sym; continue; }
        if (sym === 16) {
          if (j === 0) fail("repeat with nothing before");
          val = lengths[j - 1];
          rep = 3 + bits(2);
        } else if (sym === 17) {
          rep = 3 + bits(3);
        } else {
          rep = 11 + bits(7);
        }
        if (j + rep > nlen + ndist) fail("too many lengths");
        while (rep--) lengths[j++] = val;
      }
      codes(table(lengths, 0, nlen), table(lengths, nlen, ndist));
    } else {
      fail("bad block type");
    }
  } while (!last);
  if (o !== size) fail("shorter than its stated size");
  return out;
}
