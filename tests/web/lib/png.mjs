// Screenshots as pixels: a PNG decoder for what Chromium writes (8-bit RGB or
// RGBA, not interlaced). Returns { width, height, rgba }.
import zlib from 'node:zlib';

export function decodePng(buffer) {
    let at = 8, width = 0, height = 0, channels = 0;
    const data = [];
    while (at < buffer.length) {
        const length = buffer.readUInt32BE(at), type = buffer.toString('latin1', at + 4, at + 8);
        const chunk = buffer.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = chunk.readUInt32BE(0);
            height = chunk.readUInt32BE(4);
            const [depth, colour, , , interlace] = chunk.subarray(8, 13);
            if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) throw new Error('unsupported PNG');
            channels = colour === 6 ? 4 : 3;
        } else if (type === 'IDAT') {
            data.push(chunk);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels, rgba = new Uint8Array(width * height * 4);
    let previous = new Uint8Array(stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
            let add = 0;
            if (filter === 1) add = a;
            else if (filter === 2) add = b;
            else if (filter === 3) add = (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            line[i] = (line[i] + add) & 0xff;
        }
        for (let x = 0; x < width; ++x) {
            for (let k = 0; k < 3; ++k) rgba[(y * width + x) * 4 + k] = line[x * channels + k];
            rgba[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
        }
        previous = line;
    }
    return { width, height, rgba };
}
