// Decodes the PNG files the browsers write (8-bit RGB or RGBA, not interlaced) with node's zlib,
// and measures how much is in a picture.
import assert from "node:assert/strict";
import fs from "node:fs";
import zlib from "node:zlib";

export function decodePng(buffer) {
    const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    if (buffer.length < 8 || !buffer.subarray(0, 8).equals(signature)) throw new Error("not a PNG file");
    let width = 0, height = 0, colorType = 0, offset = 8;
    const idat = [];
    while (offset + 8 <= buffer.length) {
        const length = buffer.readUInt32BE(offset);
        const type = buffer.toString("latin1", offset + 4, offset + 8);
        const data = buffer.subarray(offset + 8, offset + 8 + length);
        if (type === "IHDR") {
            width = data.readUInt32BE(0);
            height = data.readUInt32BE(4);
            const depth = data[8];
            colorType = data[9];
            if (depth !== 8 || (colorType !== 2 && colorType !== 6) || data[12] !== 0)
                throw new Error(`unsupported PNG: depth ${depth}, colour type ${colorType}, interlace ${data[12]}`);
        } else if (type === "IDAT") {
            idat.push(data);
        } else if (type === "IEND") {
            break;
        }
        offset += 12 + length;
    }
    const channels = colorType === 6 ? 4 : 3;
    const stride = width * channels;
    const raw = zlib.inflateSync(Buffer.concat(idat));
    if (raw.length < height * (stride + 1)) throw new Error("PNG data is short");
    const rgba = Buffer.alloc(width * height * 4);
    const prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
    for (let y = 0; y < height; y++) {
        const at = y * (stride + 1), filter = raw[at];
        for (let i = 0; i < stride; i++) {
            const x = raw[at + 1 + i];
            const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
            let v;
            switch (filter) {
                case 0: v = x; break;
                case 1: v = x + a; break;
                case 2: v = x + b; break;
                case 3: v = x + ((a + b) >> 1); break;
                case 4: {
                    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                    v = x + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
                    break;
                }
                default: throw new Error(`bad PNG filter ${filter} on row ${y}`);
            }
            line[i] = v & 0xff;
        }
        for (let px = 0; px < width; px++) {
            const o = (y * width + px) * 4;
            rgba[o] = line[px * channels];
            rgba[o + 1] = line[px * channels + 1];
            rgba[o + 2] = line[px * channels + 2];
            rgba[o + 3] = channels === 4 ? line[px * channels + 3] : 255;
        }
        line.copy(prev);
    }
    return { width, height, rgba };
}

// Distinct colours, the share of the most common one, and the mean brightness of an image, or
// of the region [x, y, width, height] of it.
export function imageStats({ width, height, rgba }, region = [0, 0, width, height]) {
    const [x0, y0, w, h] = region;
    if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || x0 + w > width || y0 + h > height)
        throw new Error(`region ${region} is outside the ${width}x${height} image`);
    const counts = new Map();
    let sum = 0;
    for (let y = y0; y < y0 + h; y++)
        for (let x = x0; x < x0 + w; x++) {
            const i = (y * width + x) * 4;
            const key = (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
            counts.set(key, (counts.get(key) || 0) + 1);
            sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
        }
    let top = 0;
    for (const n of counts.values()) top = Math.max(top, n);
    return { colours: counts.size, topShare: top / (w * h), meanBrightness: sum / (3 * w * h) };
}

export function pixel({ width, rgba }, x, y) {
    const o = (y * width + x) * 4;
    return [rgba[o], rgba[o + 1], rgba[o + 2], rgba[o + 3]];
}

// Saves a screenshot (PNG bytes) as `file` and checks that it shows a picture: many colours, no
// colour covering most of it, neither black nor white. `region` ([x, y, width, height] in image
// pixels) limits the check to the game's canvas.
export function assertPictureNotBlank(png, file, region) {
    fs.writeFileSync(file, png);
    const image = decodePng(png);
    const stats = imageStats(image, region);
    const name = file.split("/").pop();
    assert.ok(stats.colours >= 256, `${name}: only ${stats.colours} colours`);
    assert.ok(stats.topShare < 0.6, `${name}: one colour covers ${(stats.topShare * 100).toFixed(1)}%`);
    assert.ok(stats.meanBrightness > 16 && stats.meanBrightness < 245, `${name}: mean brightness ${stats.meanBrightness}`);
    return { file, image, stats };
}
