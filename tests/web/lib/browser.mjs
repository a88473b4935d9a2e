// Debian's Chromium and Firefox, headless, driven through puppeteer-core, and a
// static file server on the loopback interface: the page as a player's browser
// gets it.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// CHROMIUM names the browser; otherwise the first of the usual names on PATH.
export function findChromium() {
    const found = process.env.CHROMIUM || onPath(['chromium', 'chromium-browser', 'google-chrome']);
    if (!found) throw new Error('Chromium not found: install the Debian package chromium or set CHROMIUM');
    return found;
}

export function freshProfile() {
    return fs.mkdtempSync(path.join(os.tmpdir(), 'tesselmoravine-chromium-'));
}

// A browser on a profile directory of its own (a fresh one unless given).
export async function launch({ profile = freshProfile(), extraArgs = [] } = {}) {
    const args = [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
        '--hide-scrollbars', '--mute-audio', ...extraArgs,
    ];
    // Chromium's sandbox refuses to run as root; for everyone else it stays on.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch({
        executablePath: findChromium(), args, headless: true, ignoreDefaultArgs: true, pipe: true,
        protocolTimeout: 60000,
    });
    browser.profile = profile;
    return browser;
}

const TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
    '.txt': 'text/plain; charset=utf-8',
};

// Serves a folder at http://127.0.0.1:<port>/ (a free port unless given), plain
// static files and nothing else, as any static host would.
export async function serve(root, port = 0) {
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://127.0.0.1');
        let file = path.normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, '');
        if (file === '' || file.endsWith('/')) file += 'index.html';
        const full = path.join(root, file);
        if (!full.startsWith(path.resolve(root) + path.sep)) {
            response.writeHead(403).end();
            return;
        }
        fs.readFile(full, (error, data) => {
            if (error) {
                response.writeHead(404).end();
                return;
            }
            response.writeHead(200, {
                'Content-Type': TYPES[path.extname(full)] || 'application/octet-stream',
                'Cache-Control': 'no-cache',
            });
            response.end(data);
        });
    });
    await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
    server.url = `http://127.0.0.1:${server.address().port}/`;
    return server;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The canvas as the 640 x 400 picture, RGB: each picture pixel is taken from its
// block of the enlarged canvas, and every block must be one colour (the whole
// factor's nearest-neighbour enlargement). Returns { rgb, factorX, factorY, uneven }.
export async function readPicture(page) {
    const result = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const fx = canvas.width / 640, fy = canvas.height / 400;
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const rgb = new Uint8Array(640 * 400 * 3);
        let uneven = 0;
        for (let y = 0; y < 400; ++y) {
            for (let x = 0; x < 640; ++x) {
                const i = ((y * fy) * canvas.width + x * fx) * 4;
                const o = (y * 640 + x) * 3;
                rgb[o] = data[i]; rgb[o + 1] = data[i + 1]; rgb[o + 2] = data[i + 2];
                if (fx > 1 || fy > 1) {
                    const j = (((y + 1) * fy - 1) * canvas.width + (x + 1) * fx - 1) * 4;
                    if (data[j] !== data[i] || data[j + 1] !== data[i + 1] || data[j + 2] !== data[i + 2]) ++uneven;
                }
            }
        }
        let text = '';
        for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
        return { rgb: btoa(text), factorX: fx, factorY: fy, uneven };
    });
    return { ...result, rgb: Buffer.from(result.rgb, 'base64') };
}

// The first of the given names that is a program on PATH, or null.
function onPath(names) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
        for (const name of names) {
            const candidate = path.join(dir, name);
            try {
                fs.accessSync(candidate, fs.constants.X_OK);
                return candidate;
            } catch { /* next */ }
        }
    }
    return null;
}

// FIREFOX names the browser; otherwise Debian's firefox-esr (or a firefox) on
// PATH; null when there is none.
export function findFirefox() {
    return process.env.FIREFOX || onPath(['firefox-esr', 'firefox']);
}

// Firefox, headless, on a fresh profile of puppeteer's making, spoken to over
// WebDriver BiDi (puppeteer-core downloads nothing: the program is the one given).
export async function launchFirefox(executablePath) {
    return puppeteer.launch({
        browser: 'firefox', protocol: 'webDriverBiDi', executablePath, headless: true, protocolTimeout: 60000,
        extraPrefsFirefox: { 'media.autoplay.default': 0 },
    });
}
