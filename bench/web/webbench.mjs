// The page's figures, measured in headless Chromium with the site served on the
// loopback interface: what is transferred before the menu shows, the time to the
// complete menu, the main thread's idle CPU, key-to-pixels latency and memory.
//
//   node webbench.mjs --site DIR --single FILE
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, serve, sleep } from './lib/browser.mjs';

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const LOADS = 9, MOVES = 41, IDLE_SECONDS = 10;

const NAME_WIDTH = 58;
let allMet = true;
function figure(name, value, unit, decimals, limit, atMost = false) {
    const met = atMost ? value <= limit : value < limit;
    allMet &&= met;
    const shown = `${value.toFixed(decimals)} ${unit}`;
    const goal = `${atMost ? '<=' : '<'} ${limit.toFixed(decimals)} ${unit}  ${met ? 'met' : 'NOT MET'}`;
    console.log(`${name.padEnd(NAME_WIDTH)} ${shown.padStart(14)}  ${goal}`);
}
const note = (text) => console.log(`  ${text}`);
const median = (values) => {
    const v = [...values].sort((a, b) => a - b);
    return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const gzipSize = (bytes) => zlib.gzipSync(bytes, { level: 9 }).length;

const server = await serve(options.site);
const browser = await launch();

// The sum the page logs for the menu's cells once it stands, and when it first showed.
async function loadToMenu(page) {
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.tesselmoravine && window.tesselmoravine.frameLog.length > 0);
    await sleep(700);
    return page.evaluate(() => {
        const log = window.tesselmoravine.frameLog;
        const final = log[log.length - 1].sum;
        return log.find((f) => f.sum === final).t;  // ms since navigation start
    });
}

// Main-thread busy time of the page's renderer over a few seconds, as a share of a core.
async function mainThreadShare(page, seconds) {
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const busy = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const before = await busy();
    const started = Date.now();
    await sleep(seconds * 1000);
    const share = (await busy() - before) / ((Date.now() - started) / 1000);
    await session.detach();
    return share * 100;
}

console.log(`${'figure'.padEnd(NAME_WIDTH)} ${'page'.padStart(14)}  target`);

// --- transfer ---------------------------------------------------------------------------------
{
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const fetched = [];
    page.on('requestfinished', (request) => fetched.push(new URL(request.url()).pathname));
    await loadToMenu(page);
    let total = 0;
    for (const file of new Set(fetched)) {
        const name = file === '/' ? 'index.html' : file.slice(1);
        total += gzipSize(fs.readFileSync(path.join(options.site, name)));
    }
    figure('page: transferred before the menu, gzip-compressed', total / 1024, 'KB', 1, 180, true);
    note(`files: ${[...new Set(fetched)].join(' ')}`);
    figure('page: the single file, gzip-compressed', gzipSize(fs.readFileSync(options.single)) / 1024, 'KB', 1, 260, true);
    await context.close();
}

// --- time to the menu ------------------------------------------------------------------------------
{
    const times = [];
    for (let i = 0; i < LOADS; ++i) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.setCacheEnabled(false);
        times.push(await loadToMenu(page));
        await context.close();
    }
    figure(`page: navigation start to the complete menu, median of ${LOADS}`, median(times), 'ms', 1, 250);
    note(`loads: ${times.map((t) => t.toFixed(0)).join(' ')} ms`);
}

// --- idle CPU, key latency, memory ----------------------------------------------------------------------
{
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 960 });
    await loadToMenu(page);
    figure(`page: main-thread CPU at the menu (cursor blinking), ${IDLE_SECONDS} s`, await mainThreadShare(page, IDLE_SECONDS), '%', 3, 0.2);

    await page.keyboard.press('2');
    await page.waitForFunction(() => window.tesselmoravine.audioLog.some((e) => e.hz === 5000));
    await sleep(1500);
    figure(`page: main-thread CPU at play (clock running), ${IDLE_SECONDS} s`, await mainThreadShare(page, IDLE_SECONDS), '%', 3, 0.2);

    // Key to the move's pixels: from the key event to the canvas drawn with the move.
    await page.evaluate(() => {
        window.benchKeys = [];
        window.addEventListener('keydown', (e) => window.benchKeys.push(e.timeStamp), { capture: true });
    });
    // An accepted move sounds 50 Hz, a refused one 2500 Hz: the first arrow accepted
    // and its opposite then move one square to and fro.
    const lastTone = () => page.evaluate(() => window.tesselmoravine.audioLog.filter((e) => e.hz).at(-1).hz);
    let pair = null;
    for (const p of [['ArrowDown', 'ArrowUp'], ['ArrowUp', 'ArrowDown'], ['ArrowLeft', 'ArrowRight'], ['ArrowRight', 'ArrowLeft']]) {
        await page.keyboard.press(p[0]);
        await sleep(250);
        if (await lastTone() === 50) {
            pair = [p[1], p[0]];
            break;
        }
    }
    const latencies = [];
    if (pair) {
        for (let i = 0; i < MOVES; ++i) {
            const key = pair[i % 2];
            const mark = await page.evaluate(() => window.tesselmoravine.frameLog.length);
            await page.keyboard.press(key);
            await sleep(150);  // past the move's tone
            const latency = await page.evaluate((mark) => {
                const key = window.benchKeys[window.benchKeys.length - 1];
                const frame = window.tesselmoravine.frameLog.slice(mark).find((f) => f.t >= key);
                return frame ? frame.t - key : null;
            }, mark);
            if (latency !== null) latencies.push(latency);
        }
    }
    figure(`page: key to the move's pixels on the canvas, median of ${latencies.length}`, latencies.length ? median(latencies) : NaN, 'ms', 2, 16.7);

    const memory = await page.evaluate(() => ({ wasm: window.Module.HEAPU8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0 }));
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const jsHeap = (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'JSHeapUsedSize').value;
    figure('page: memory (wasm memory and JavaScript heap)', (memory.wasm + jsHeap) / (1024 * 1024), 'MB', 1, 32);
    note(`wasm memory ${(memory.wasm / 1048576).toFixed(1)} MB, JavaScript heap ${(jsHeap / 1048576).toFixed(1)} MB`);
    await context.close();
}

// --- a repeat visit with no network: the site from its worker's cache -------------------------------------
{
    const offline = await serve(options.site);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(offline.url, { waitUntil: 'load' });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await sleep(500);
    offline.close();
    const times = [];
    for (let i = 0; i < LOADS; ++i) {
        await page.reload({ waitUntil: 'load' });
        await page.waitForFunction(() => window.tesselmoravine && window.tesselmoravine.frameLog.length > 0);
        await sleep(700);
        times.push(await page.evaluate(() => {
            const log = window.tesselmoravine.frameLog;
            const final = log[log.length - 1].sum;
            return log.find((f) => f.sum === final).t;
        }));
    }
    figure(`page: repeat visit, no network, to the menu, median of ${LOADS}`, median(times), 'ms', 1, 150);
    note(`loads: ${times.map((t) => t.toFixed(0)).join(' ')} ms`);
    await context.close();
}

// --- for comparison: an empty page idles at ----------------------------------------------------------------
{
    const page = await browser.newPage();
    await page.goto('data:text/html,<title>empty</title>');
    note(`an empty page's main-thread CPU over ${IDLE_SECONDS} s: ${(await mainThreadShare(page, IDLE_SECONDS)).toFixed(3)} %`);
    await page.close();
}

await browser.close();
server.close();
fs.rmSync(browser.profile, { recursive: true, force: true });
console.log(allMet ? 'page: every target met' : 'page: some targets NOT MET');
