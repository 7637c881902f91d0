// apogeeUnlzma(packed, decoder): a promise of the bytes inside an LZMA stream in the .lzma
// ("alone") layout, for the single-file page, whose wasm is packed that way: it comes out about a
// quarter smaller than gzip, and no browser unpacks LZMA itself. The layout: one properties byte
// (lc, lp, pb), the dictionary size (4 bytes), the unpacked size (8 bytes, little-endian; the
// page's packer always writes it), then the range-coded stream, which ends with an end marker.
// The decoding itself is `decoder`, the bytes of the small wasm module built from unlzma.cpp
// (as JavaScript the same loop took three times as long on its one call). A damaged stream
// rejects with the reason instead of returning garbage.
function apogeeUnlzma(packed, decoder) {
  var REASONS = {
    1: "bad properties byte " + packed[0],
    2: "bad start of the range coder",
    3: "ends early",
    4: "more data than its header says",
    5: "a repeat before any data",
    6: "a match reaches before the start",
    7: "fewer bytes than its header says",
    8: "the range coder did not end cleanly"
  };
  function fail(why) { throw new Error("damaged LZMA data: " + why); }
  var size = 0;
  return new Promise(function (done) {
    if (packed.length < 18) fail("shorter than its header");
    if (packed[0] >= 9 * 5 * 5) fail(REASONS[1]);
    if ((packed[9] | packed[10] | packed[11] | packed[12]) !== 0) fail("no unpacked size in its header");
    size = (packed[5] | (packed[6] << 8) | (packed[7] << 16) | (packed[8] << 24)) >>> 0;
    done(WebAssembly.instantiate(decoder));
  }).then(function (made) {
    var exports = made.instance.exports, memory = exports.memory;
    // The module's own data and stack fill its first pages; the input and output go after them.
    var base = memory.buffer.byteLength, out = base + packed.length;
    memory.grow(Math.ceil((out + size - base) / 65536));
    var heap = new Uint8Array(memory.buffer);
    heap.set(packed, base);
    var code = exports.apogee_unlzma(base, packed.length, out, size);
    if (code !== 0) fail(REASONS[-code] || "decoder code " + code);
    return heap.slice(out, out + size);
  });
}
