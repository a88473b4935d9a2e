// The page around the game: the canvas and its scaling, the keys and the key
// strip, WebAudio, the record files in IndexedDB and the lines that tell the
// player about sound and storage. The game itself (tesselmoravine.js) calls in
// here through Module.tm; nothing here knows the games.
'use strict';

(function () {
    const PICTURE_WIDTH = 640, PICTURE_HEIGHT = 400;
    const GAME_DIRECTORY = '/game/';

    const $ = (id) => document.getElementById(id);
    const canvas = $('screen');
    // Desynchronized: a change to a few cells reaches the screen without a whole
    // frame of the page's main thread (a third of the idle cost, measured).
    const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    const cursor = $('cursor');
    // The 640 x 400 picture as the game last drew it; the canvas shows it enlarged.
    const picture = document.createElement('canvas');
    picture.width = PICTURE_WIDTH;
    picture.height = PICTURE_HEIGHT;
    const pictureContext = picture.getContext('2d', { alpha: false });

    const tm = {
        frameLog: [],  // {t, sum}: when a picture was shown, and a checksum of its cells
        audioLog: [],  // every tone asked for, with where it sits on the audio timeline
        ended: null,   // the status the programs ended with
    };
    const LOG_LIMIT = 4000;
    const log = (list, entry) => {
        if (list.length >= LOG_LIMIT) list.shift();
        list.push(entry);
    };

    // --- notes under the picture -----------------------------------------------
    function note(id, text) {
        const line = $(id);
        line.textContent = text || '';
        line.hidden = !text;
    }

    // --- the picture: sharp scaling ----------------------------------------------
    // The canvas holds the picture enlarged by the largest whole factor in each
    // direction that fits its share of device pixels (nearest neighbour, every
    // picture pixel the same number of canvas pixels); the browser then scales the
    // canvas linearly to its final size, a fraction of a pixel at most, so every
    // stroke keeps one width. The picture is 4:3 in the middle of black bars.
    let factorX = 1, factorY = 1;

    const upright = window.matchMedia('(orientation: portrait)');

    function layOut() {
        const area = $('picture-area');
        const ratio = window.devicePixelRatio || 1;
        const availableWidth = area.clientWidth, availableHeight = area.clientHeight;
        let width = Math.min(availableWidth, availableHeight * 4 / 3);
        width = Math.max(1, Math.floor(width * ratio)) / ratio;  // whole device pixels
        const height = Math.floor(width * 3 / 4 * ratio) / ratio;
        canvas.style.width = width + 'px';
        canvas.style.height = height + 'px';
        // Centred (at the top when the screen stands upright), on whole device pixels.
        const snap = (v) => Math.floor(v * ratio) / ratio;
        const frame = $('frame');
        frame.style.left = snap((availableWidth - width) / 2) + 'px';
        frame.style.top = (upright.matches ? 0 : snap((availableHeight - height) / 2)) + 'px';
        const deviceWidth = Math.round(width * ratio), deviceHeight = Math.round(height * ratio);
        const fx = Math.max(1, Math.floor(deviceWidth / PICTURE_WIDTH));
        const fy = Math.max(1, Math.floor(deviceHeight / PICTURE_HEIGHT));
        if (fx !== factorX || fy !== factorY || canvas.width !== fx * PICTURE_WIDTH) {
            factorX = fx;
            factorY = fy;
            canvas.width = fx * PICTURE_WIDTH;
            canvas.height = fy * PICTURE_HEIGHT;
            copyToCanvas(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT);
        }
    }

    function copyToCanvas(x, y, w, h) {
        context.imageSmoothingEnabled = false;
        context.drawImage(picture, x, y, w, h, x * factorX, y * factorY, w * factorX, h * factorY);
    }

    // The game's pixels: rgba is the whole 640 x 400 picture in the game's memory;
    // only the rectangle given has changed.
    tm.draw = function (heap, pointer, x, y, w, h, sum) {
        const pixels = new Uint8ClampedArray(heap.buffer, pointer, PICTURE_WIDTH * PICTURE_HEIGHT * 4);
        pictureContext.putImageData(new ImageData(pixels, PICTURE_WIDTH, PICTURE_HEIGHT), 0, 0, x, y, w, h);
        copyToCanvas(x, y, w, h);
        log(tm.frameLog, { t: performance.now(), sum: sum >>> 0 });
    };

    // The cursor: an underline on the cell's last two scan lines in the cell's
    // foreground colour (rgb), blinking by itself as the hardware cursor does. It
    // is an element over the canvas whose blink the browser's compositor runs, so
    // a waiting program's page costs its main thread nothing.
    tm.cursor = function (visible, row, col, rgb) {
        cursor.hidden = !visible;
        if (!visible) return;
        cursor.style.left = `${(col - 1) * 2.5}%`;
        cursor.style.top = `${((row - 1) * 16 + 14) / 4}%`;
        cursor.style.background = `#${(rgb >>> 0).toString(16).padStart(6, '0')}`;
    };

    // --- keys ------------------------------------------------------------------------
    // Keys wait here until the game asks for them; a game waiting for one is woken
    // at once by the key, never by a timer that looks.
    const keys = [];
    let wake = null;

    function pushKey(key, code, modifiers) {
        push({ key, code, modifiers });
    }

    // The game takes the keys as it polls and holds fifteen ahead itself; this
    // queue only bridges the moments between, so a flood is cut short here too,
    // but never an Esc.
    const KEYS_HELD = 64;

    function push(input) {
        if (keys.length >= KEYS_HELD) {
            if (input.key !== 'Escape') return;
            keys.shift();
        }
        keys.push(input);
        if (wake) {
            const w = wake;
            wake = null;
            w();
        }
    }

    const SHIFT = 1, CTRL = 2, ALT = 4, META = 8;
    // Alt is the left one only: AltGr, which types characters, is no Alt for the programs.
    const modifiersOf = (e) => {
        const altGr = e.getModifierState && e.getModifierState('AltGraph');
        return (e.shiftKey ? SHIFT : 0) | (e.ctrlKey && !altGr ? CTRL : 0) | (e.altKey && !altGr ? ALT : 0) |
            (e.metaKey ? META : 0);
    };

    tm.takeInput = function () { return keys.shift() || null; };
    tm.dropInput = function () { keys.length = 0; };

    // Resolves when a key arrives or after ms, whichever comes first.
    tm.waitForKey = function (ms) {
        if (keys.length) return Promise.resolve();
        return new Promise((resolve) => {
            const timer = setTimeout(() => {
                wake = null;
                resolve();
            }, Math.max(0, ms));
            wake = () => {
                clearTimeout(timer);
                resolve();
            };
        });
    };

    // Keys the browser keeps for itself where a page may take them; the game's own
    // keys and every other key the page has the focus for never reach the browser,
    // so nothing scrolls, reloads or opens help. Shortcuts for the browser's zoom,
    // its developer tools and the system's own (with the logo key) stay its own.
    function browserKeeps(e) {
        if (e.metaKey) return true;
        if (e.ctrlKey && ['+', '-', '=', '0'].includes(e.key)) return true;
        if (e.ctrlKey && e.shiftKey && ['I', 'J', 'C', 'i', 'j', 'c'].includes(e.key)) return true;
        return false;
    }

    function onKeyDown(e) {
        startSound();
        if (browserKeeps(e)) return;
        e.preventDefault();
        if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) {
            toggleFullscreen();
            return;
        }
        pushKey(e.key, e.code, modifiersOf(e));
    }

    function toggleFullscreen() {
        const page = document.documentElement;
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(() => {});
            return;
        }
        if (!page.requestFullscreen) return;
        page.requestFullscreen().then(() => {
            // In full screen a page may also take Esc, Ctrl+W and the like.
            if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock().catch(() => {});
        }).catch(() => {});
    }

    // --- pointer presses on the picture ------------------------------------------------
    // A press is the page cell under the pointer (row 1-25, column 1-40); the
    // canvas is exactly the picture, so that is its share of the canvas's box. The
    // mouse presses when its button goes down; a finger or a pen when it lifts,
    // unless it was drawn across the picture: then it is a swipe from the cell
    // where it went down, in the direction it went (arrow scan codes).
    const SWIPE_DISTANCE = 24;  // CSS pixels
    const SCAN_UP = 72, SCAN_DOWN = 80, SCAN_LEFT = 75, SCAN_RIGHT = 77;
    const strokes = new Map();

    function cellAt(x, y) {
        const box = canvas.getBoundingClientRect();
        const col = Math.floor((x - box.left) / box.width * 40) + 1;
        const row = Math.floor((y - box.top) / box.height * 25) + 1;
        if (row < 1 || row > 25 || col < 1 || col > 40) return null;
        return { row, col };
    }

    function pushPress(cell, swipe = 0) {
        if (cell) push({ press: true, row: cell.row, col: cell.col, swipe });
    }

    canvas.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        canvas.focus();
        if (e.pointerType === 'mouse') {
            if (e.button === 0) pushPress(cellAt(e.clientX, e.clientY));
            return;
        }
        strokes.set(e.pointerId, { x: e.clientX, y: e.clientY, cell: cellAt(e.clientX, e.clientY) });
        canvas.setPointerCapture?.(e.pointerId);
    });
    canvas.addEventListener('pointerup', (e) => {
        const stroke = strokes.get(e.pointerId);
        if (!stroke) return;
        strokes.delete(e.pointerId);
        const dx = e.clientX - stroke.x, dy = e.clientY - stroke.y;
        if (Math.max(Math.abs(dx), Math.abs(dy)) < SWIPE_DISTANCE) {
            pushPress(stroke.cell);
        } else if (Math.abs(dx) > Math.abs(dy)) {
            pushPress(stroke.cell, dx > 0 ? SCAN_RIGHT : SCAN_LEFT);
        } else {
            pushPress(stroke.cell, dy > 0 ? SCAN_DOWN : SCAN_UP);
        }
    });
    canvas.addEventListener('pointercancel', (e) => strokes.delete(e.pointerId));
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());

    // --- the key strip for touch screens ---------------------------------------------
    function setUpKeyStrip() {
        const strip = $('key-strip'), toggle = $('strip-toggle');
        const touch = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
        let shown = touch;
        try {
            const saved = localStorage.getItem('tesselmoravine.strip');
            if (saved !== null && touch) shown = saved === 'shown';
        } catch (e) { /* no storage: the default stands */ }
        const show = (on) => {
            shown = on;
            strip.hidden = !on;
            toggle.textContent = on ? 'Hide keys' : 'Show keys';
            toggle.setAttribute('aria-expanded', String(on));
            layOut();
        };
        toggle.hidden = !touch;
        show(shown);
        toggle.addEventListener('click', () => {
            show(!shown);
            try { localStorage.setItem('tesselmoravine.strip', shown ? 'shown' : 'hidden'); } catch (e) { }
        });
        for (const button of strip.querySelectorAll('button[data-key]')) {
            button.addEventListener('pointerdown', (e) => {
                e.preventDefault();  // no focus change, no double-tap zoom, no text selection
                startSound();
                pushKey(button.dataset.key, button.dataset.code || '', 0);
            });
            button.addEventListener('contextmenu', (e) => e.preventDefault());
        }
    }

    // --- sound -----------------------------------------------------------------------------
    // Browsers let a page sound only after the player's first key or touch; tones
    // before it are logged as silent. Every tone sits on one audio timeline: a
    // tone that starts where the previous one ended starts exactly there, so the
    // game's tones follow each other back to back with their exact lengths.
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    // Seconds between asking for a tone and its start on the audio clock: room for
    // the game to be woken late for the next tone of a run. Where it was late all
    // the same, the rest of the run gets twice the room (up to a quarter second);
    // a new run starts with the base room again.
    const LEAD = 0.05, MOST_LEAD = 0.25;
    let lead = LEAD;
    let audio = null, volume = null, offset = null, lastEnd = null, lastEndAt = 0;
    let sounding = [];

    function startSound() {
        if (!AudioContextClass) return;
        if (!audio) {
            try {
                audio = new AudioContextClass({ latencyHint: 'interactive' });
                volume = audio.createGain();
                volume.gain.value = 0.12;
                volume.connect(audio.destination);
            } catch (e) {
                audio = null;
                return;
            }
        }
        if (audio.state === 'suspended') audio.resume().catch(() => {});
        note('sound-note', '');
    }

    tm.audioAvailable = function () { return !!AudioContextClass; };

    // A square wave of hz from t0 to t1, monotonic milliseconds.
    tm.tone = function (t0, t1, hz) {
        const entry = { t0, t1, hz, at0: null, at1: null, sounding: false };
        log(tm.audioLog, entry);
        if (!audio) return;
        const continues = offset !== null && t0 === lastEnd;
        let at0 = continues ? lastEndAt : t0 / 1000 + offset;
        if (!continues || at0 < audio.currentTime + 0.005) {
            // A new run of tones, or one the audio clock overtook: anchored ahead of it.
            lead = continues ? Math.min(MOST_LEAD, lead * 2) : LEAD;
            offset = audio.currentTime + lead - t0 / 1000;
            at0 = t0 / 1000 + offset;
        }
        const at1 = at0 + (t1 - t0) / 1000;
        lastEnd = t1;
        lastEndAt = at1;
        const oscillator = audio.createOscillator();
        oscillator.type = 'square';
        oscillator.frequency.value = hz;
        oscillator.connect(volume);
        oscillator.start(at0);
        oscillator.stop(at1);
        oscillator.onended = () => {
            sounding = sounding.filter((o) => o !== oscillator);
            oscillator.disconnect();
        };
        sounding.push(oscillator);
        entry.at0 = at0;
        entry.at1 = at1;
        entry.sounding = true;
    };

    tm.cut = function () {
        for (const o of sounding) {
            try { o.stop(); } catch (e) { }
            o.disconnect();
        }
        sounding = [];
        lastEnd = null;
        log(tm.audioLog, { cut: performance.now() });
    };

    // --- the record files ---------------------------------------------------------------------
    // The files the game writes in its directory live in IndexedDB, each file one
    // value written whole, so two tabs can only ever replace each other's file
    // (the later write wins), never leave half of one. Where the browser gives the
    // page no storage, or it is full, the records live in memory and a line says so.
    const storage = {
        db: null,
        failed: false,
        open() {
            if (this.db || this.failed) return Promise.resolve(this.db);
            return new Promise((resolve) => {
                const give = (db) => {
                    this.db = db;
                    if (!db) {
                        this.failed = true;
                        note('storage-note', 'Records are kept only while this page is open: this browser gives it no storage.');
                    }
                    resolve(db);
                };
                try {
                    const request = window.indexedDB.open('tesselmoravine', 1);
                    request.onupgradeneeded = () => request.result.createObjectStore('files');
                    request.onsuccess = () => give(request.result);
                    request.onerror = () => give(null);
                    request.onblocked = () => give(null);
                } catch (e) {
                    give(null);
                }
            });
        },
        // Every file stored, written into the game's directory over what is there.
        async loadInto(fs) {
            const db = await this.open();
            if (!db) return;
            const files = await new Promise((resolve) => {
                try {
                    const found = [];
                    const request = db.transaction('files', 'readonly').objectStore('files').openCursor();
                    request.onsuccess = () => {
                        const cursor = request.result;
                        if (!cursor) return resolve(found);
                        found.push([cursor.key, cursor.value]);
                        cursor.continue();
                    };
                    request.onerror = () => resolve(found);
                } catch (e) {
                    resolve([]);
                }
            });
            for (const [name, bytes] of files) {
                if (typeof name !== 'string' || !/^[a-z0-9]+\.dat$/.test(name) || !(bytes instanceof Uint8Array)) continue;
                fs.writeFile(GAME_DIRECTORY + name, bytes);
            }
        },
        save(name, bytes) {
            if (!this.db) return;
            try {
                const transaction = this.db.transaction('files', 'readwrite');
                transaction.objectStore('files').put(bytes, name);
                transaction.onabort = () => {
                    const full = transaction.error && transaction.error.name === 'QuotaExceededError';
                    note('storage-note', full
                        ? 'Records are kept only while this page is open: the browser\'s storage is full.'
                        : 'Records are kept only while this page is open: the browser did not store them.');
                };
            } catch (e) {
                note('storage-note', 'Records are kept only while this page is open: the browser did not store them.');
            }
        },
    };

    // Called before each program starts: the stored files come in (another tab may
    // have written them), and from then on each write to a file of the game's
    // directory is stored, the whole file.
    let watching = false;
    tm.loadFiles = async function (fs) {
        watching = false;  // what comes in is stored already
        await storage.loadInto(fs);
        if (!fs.tmWatched) {
            fs.tmWatched = true;
            const write = fs.write;
            fs.write = function (stream) {
                const written = write.apply(fs, arguments);
                const path = stream.path || '';
                if (watching && path.startsWith(GAME_DIRECTORY)) {
                    storage.save(path.slice(GAME_DIRECTORY.length), fs.readFile(path));
                }
                return written;
            };
        }
        watching = true;
    };

    // --- the end ---------------------------------------------------------------------------------
    tm.end = function (status) {
        tm.ended = status;
        note('end-note', 'The game has ended. Reload the page to play again.');
    };
    // A fault before the screen can be drawn: the message in place of the picture.
    tm.fail = function (message) {
        const box = $('fault');
        box.textContent = message;
        box.hidden = false;
        $('frame').hidden = true;
        tm.ended = 1;
    };

    // --- start-up ----------------------------------------------------------------------------------
    window.addEventListener('keydown', onKeyDown, { capture: true });
    window.addEventListener('pointerdown', startSound, { capture: true });
    window.addEventListener('resize', layOut);
    // The notes and the key strip come and go, and the picture's share with them.
    if (window.ResizeObserver) new ResizeObserver(layOut).observe($('picture-area'));
    if (window.matchMedia) {
        // A change of pixel density (a window moved to another screen, zoom) needs a new factor.
        const watchDensity = () => {
            window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
                .addEventListener('change', () => { layOut(); watchDensity(); }, { once: true });
        };
        watchDensity();
    }
    setUpKeyStrip();
    layOut();
    if (AudioContextClass) note('sound-note', 'Sound starts with your first key or tap.');
    canvas.focus();

    window.tesselmoravine = tm;
    window.Module = { tm, canvas, print: () => {}, printErr: (text) => console.warn(text) };
})();
