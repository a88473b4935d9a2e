// The page's canvas read back as the 40 x 25 cells of the text screen: every cell
// must be one glyph of the VGA font (read here from the font file itself, apart
// from the game's own reading of it), doubled in width, in two CGA colours.
import fs from 'node:fs';
import zlib from 'node:zlib';

export const COLS = 40, ROWS = 25, WIDTH = 640, HEIGHT = 400;

// The colour-graphics adapter's 16 colours, as every display of the game shows them.
export const CGA = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
const CGA_INDEX = new Map(CGA.map((rgb, i) => [rgb, i]));

// A PSF font (version 1 or 2, gzip-compressed or not): each glyph's 16 rows and
// the characters its Unicode table gives it.
export function readFontBytes(path) {
    const bytes = fs.readFileSync(path);
    return bytes[0] === 0x1f && bytes[1] === 0x8b ? zlib.gunzipSync(bytes) : bytes;
}

export function readFont(path) {
    const bytes = readFontBytes(path);
    let count, height, rowBytes, glyphStart, hasTable;
    if (bytes[0] === 0x36 && bytes[1] === 0x04) {
        count = bytes[2] & 1 ? 512 : 256;
        height = bytes[3];
        rowBytes = 1;
        glyphStart = 4;
        hasTable = (bytes[2] & 2) !== 0;
    } else if (bytes.readUInt32LE(0) === 0x864ab572) {
        glyphStart = bytes.readUInt32LE(8);
        hasTable = (bytes.readUInt32LE(12) & 1) !== 0;
        count = bytes.readUInt32LE(16);
        height = bytes.readUInt32LE(24);
        rowBytes = Math.ceil(bytes.readUInt32LE(28) / 8);
    } else {
        throw new Error(`${path} is not a PSF font`);
    }
    if (height !== 16 || rowBytes !== 1) throw new Error(`${path} is not an 8 x 16 font`);
    const glyphs = [];
    for (let g = 0; g < count; ++g) glyphs.push(bytes.subarray(glyphStart + g * 16, glyphStart + g * 16 + 16));
    const chars = glyphs.map(() => []);
    if (hasTable) {
        let at = glyphStart + count * 16;
        const psf2 = bytes[0] !== 0x36;
        for (let g = 0; g < count && at < bytes.length; ++g) {
            if (psf2) {
                let end = bytes.indexOf(0xff, at);
                if (end < 0) end = bytes.length;
                const entry = bytes.subarray(at, end);
                const single = entry.indexOf(0xfe) < 0 ? entry : entry.subarray(0, entry.indexOf(0xfe));
                for (const ch of single.toString('utf8')) chars[g].push(ch);
                at = end + 1;
            } else {
                for (; at + 1 < bytes.length; at += 2) {
                    const u = bytes.readUInt16LE(at);
                    if (u === 0xffff) { at += 2; break; }
                    if (u !== 0xfffe) chars[g].push(String.fromCodePoint(u));
                }
            }
        }
    }
    return { glyphs, chars };
}

// Glyph rows to the character they show. Where several glyphs look the same, the
// plainest character wins (a letter over a symbol), so text reads as text.
export class GlyphIndex {
    constructor(font) {
        this.full = new Map();
        font.glyphs.forEach((rows, g) => {
            const ch = font.chars[g][0];
            if (ch === undefined) return;
            const known = this.full.get(hex(rows));
            if (known === undefined || rank(ch) < rank(known)) this.full.set(hex(rows), ch);
        });
    }
}

const hex = (rows) => Buffer.from(rows).toString('hex');
const rank = (ch) => (ch === ' ' ? 0 : /[A-Za-z0-9]/.test(ch) ? 1 : ch.charCodeAt(0) < 128 ? 2 : 3);

// One cell read back: its character and colours (CGA numbers). A cell of one colour only is a blank in that colour (bg) and
// could as well be a full block: solid says so. bad says what no glyph explains.
function decodeCell(rgb, row, col, index) {
    const x0 = col * 16, y0 = row * 16;
    const lines = [];
    const colours = new Set();
    for (let y = 0; y < 16; ++y) {
        const line = [];
        for (let x = 0; x < 16; ++x) {
            const i = ((y0 + y) * WIDTH + x0 + x) * 3;
            const value = (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
            if (!CGA_INDEX.has(value)) return { bad: `colour #${value.toString(16).padStart(6, '0')}` };
            line.push(CGA_INDEX.get(value));
        }
        for (let x = 0; x < 16; x += 2) if (line[x] !== line[x + 1]) return { bad: 'glyph not doubled' };
        lines.push(line);
        line.forEach((c) => colours.add(c));
    }
    if (colours.size > 2) return { bad: `${colours.size} colours` };
    const [a, b] = [...colours];
    if (colours.size === 1) return { ch: ' ', fg: a, bg: a, solid: true };
    const bitsWith = (fg) => lines.map((line) => {
        let bits = 0;
        for (let x = 0; x < 8; ++x) if (line[2 * x] === fg) bits |= 0x80 >> x;
        return bits;
    });
    for (const [fg, bg] of [[a, b], [b, a]]) {
        const rows = Uint8Array.from(bitsWith(fg));
        const ch = index.full.get(hex(rows));
        if (ch !== undefined) return { ch, fg, bg, solid: false };
    }
    return { bad: 'no glyph of the font' };
}

export class Screen {
    constructor(rgb, index) {
        this.cells = [];
        for (let r = 0; r < ROWS; ++r) {
            const line = [];
            for (let c = 0; c < COLS; ++c) line.push(decodeCell(rgb, r, c, index));
            this.cells.push(line);
        }
    }
    // Row 1-25, column 1-40, as the game counts them.
    at(row, col) { return this.cells[row - 1][col - 1]; }
    bad() {
        const out = [];
        this.cells.forEach((line, r) => line.forEach((cell, c) => {
            if (cell.bad) out.push(`${r + 1},${c + 1}: ${cell.bad}`);
        }));
        return out;
    }
    // The characters of a row (solid cells as blanks).
    text(row, col = 1, length = COLS - col + 1) {
        let s = '';
        for (let c = col; c < col + length; ++c) s += this.at(row, c).bad ? '?' : this.at(row, c).ch;
        return s;
    }
    lines() { return Array.from({ length: ROWS }, (_, r) => this.text(r + 1)); }
    // Whether text stands at row, col in fg on bg: a blank shows bg, a full block fg.
    has(row, col, text, fg, bg) { return this.mismatch(row, col, text, fg, bg) === null; }
    mismatch(row, col, text, fg, bg) {
        let c = col;
        for (const ch of text) {
            const cell = this.at(row, c);
            const where = `${row},${c} (${JSON.stringify(ch)})`;
            if (cell.bad) return `${where}: ${cell.bad}`;
            if (ch === ' ' || ch === '█') {
                const want = ch === ' ' ? bg : fg;
                const shown = cell.solid ? cell.bg : null;
                if (shown !== want && !(cell.ch === ch && cell.fg === fg && cell.bg === bg)) {
                    return `${where}: shows ${JSON.stringify(cell.ch)} ${cell.fg}/${cell.bg}`;
                }
            } else if (cell.ch !== ch || cell.fg !== fg || cell.bg !== bg) {
                return `${where}: shows ${JSON.stringify(cell.ch)} ${cell.fg}/${cell.bg}, want ${fg}/${bg}`;
            }
            ++c;
        }
        return null;
    }
    // The colour a solid cell shows, or null.
    colour(row, col) {
        const cell = this.at(row, col);
        return cell.solid ? cell.bg : null;
    }
}
