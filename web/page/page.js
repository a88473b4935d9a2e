// The page around the game: the canvas and its place, the keys, the touch keys
// and swipes, WebAudio, the record files in IndexedDB (with their export and
// import), the end with its "Play again", the offline worker and the lines that
// tell the player about sound, storage and a new version. The game itself
// (tesselmoravine.js) calls in here through Module.tm; nothing here knows the
// games. What the pixel core knows (the picture's size and place, the point under
// a pointer, the cursor's blink, the arrows' scan codes) comes from it
// (web/exports.h), before the first picture.
'use strict';

(function () {
    const GAME_DIRECTORY = '/game/';
    // The pixel core's values (tm.core); until they come there is nothing to show.
    let core = null;

    const $ = (id) => document.getElementById(id);
    const canvas = $('screen');
    // Desynchronized: a change to a few cells reaches the screen without a whole
    // frame of the page's main thread (a third of the idle cost, measured).
    const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    const cursor = $('cursor');
    // The 640 x 400 picture as the game last drew it; the canvas shows it enlarged.
    const picture = document.createElement('canvas');
    let pictureContext = null;

    const tm = {
        frameLog: [],  // {t, sum}: when a picture was shown, and a checksum of its cells
        audioLog: [],  // every tone asked for, with where it sits on the audio timeline
        ended: null,   // the status the programs ended with, until the player plays again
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
    // stroke keeps one width. The picture's place in its area is the pixel core's
    // (the largest 4:3 rectangle, centred), at the top when the screen stands upright.
    let factorX = 1, factorY = 1;

    const upright = window.matchMedia('(orientation: portrait)');

    tm.core = function (values) {
        core = values;
        picture.width = core.pictureWidth;
        picture.height = core.pictureHeight;
        pictureContext = picture.getContext('2d', { alpha: false });
        // The text mode's cursor: its lines of the cell, blinking at its rate.
        cursor.style.width = `${100 / core.columns}%`;
        cursor.style.height = `${(core.cursorLastLine - core.cursorFirstLine + 1) * 100 / core.pictureHeight}%`;
        cursor.style.animationDuration = `${2 * core.cursorPhaseMicros / 1000}ms`;
        layOut();
    };

    const SIDE_ROOM = 150;  // CSS pixels a black bar needs for the buttons to stand in it

    function layOut() {
        if (!core) return;
        const bar = (window.innerWidth - window.innerHeight * 4 / 3) / 2;
        document.body.classList.toggle('side-room', bar >= SIDE_ROOM);
        document.body.style.setProperty('--bar-width', `${Math.floor(bar)}px`);
        const area = $('picture-area');
        const ratio = window.devicePixelRatio || 1;
        const deviceWidth = Math.floor(area.clientWidth * ratio), deviceHeight = Math.floor(area.clientHeight * ratio);
        const part = (n) => Module._tm_picture_rect(deviceWidth, deviceHeight, n);
        const width = part(2), height = part(3);
        if (width <= 0 || height <= 0) return;
        canvas.style.width = width / ratio + 'px';
        canvas.style.height = height / ratio + 'px';
        const frame = $('frame');
        frame.style.left = part(0) / ratio + 'px';
        frame.style.top = (upright.matches ? 0 : part(1)) / ratio + 'px';
        const fx = Math.max(1, Math.floor(width / core.pictureWidth));
        const fy = Math.max(1, Math.floor(height / core.pictureHeight));
        if (fx !== factorX || fy !== factorY || canvas.width !== fx * core.pictureWidth) {
            factorX = fx;
            factorY = fy;
            canvas.width = fx * core.pictureWidth;
            canvas.height = fy * core.pictureHeight;
            copyToCanvas(0, 0, core.pictureWidth, core.pictureHeight);
        }
    }

    function copyToCanvas(x, y, w, h) {
        context.imageSmoothingEnabled = false;
        context.drawImage(picture, x, y, w, h, x * factorX, y * factorY, w * factorX, h * factorY);
    }

    // The game's pixels: rgba is the whole 640 x 400 picture in the game's memory;
    // only the rectangle given has changed.
    tm.draw = function (heap, pointer, x, y, w, h, sum) {
        const pixels = new Uint8ClampedArray(heap.buffer, pointer, core.pictureWidth * core.pictureHeight * 4);
        pictureContext.putImageData(new ImageData(pixels, core.pictureWidth, core.pictureHeight), 0, 0, x, y, w, h);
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
        cursor.style.left = `${(col - 1) * 100 / core.columns}%`;
        cursor.style.top = `${((row - 1) * core.cellHeight + core.cursorFirstLine) * 100 / core.pictureHeight}%`;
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
    // Wakes a waiting game without a key (the page's settings changed).
    tm.wake = function () {
        if (!wake) return;
        const w = wake;
        wake = null;
        w();
    };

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
    // A press is the page cell under the pointer and where in it the pointer fell,
    // as the pixel core maps a device pixel of the canvas (the canvas is exactly
    // the picture), so that a press on the frame counts for the square nearest.
    // The mouse presses when its left button goes down; a finger or a pen when it
    // lifts, unless it was drawn across: then it is a swipe, the arrow of its
    // direction wherever on the picture's area it began, one move however long.
    const SWIPE_DISTANCE = 24;  // CSS pixels
    const strokes = new Map();

    // The press under a point of the window; a point off the canvas is taken to
    // its nearest edge when clamp is set, else it is nothing.
    function pointAt(x, y, clamp = false) {
        if (!core) return null;
        const box = canvas.getBoundingClientRect();
        const ratio = window.devicePixelRatio || 1;
        const width = Math.round(box.width * ratio), height = Math.round(box.height * ratio);
        let dx = Math.floor((x - box.left) * ratio), dy = Math.floor((y - box.top) * ratio);
        if (clamp) {
            dx = Math.min(Math.max(dx, 0), width - 1);
            dy = Math.min(Math.max(dy, 0), height - 1);
        }
        const packed = Module._tm_point_at(width, height, dx, dy);
        if (packed < 0) return null;
        return { row: Math.floor(packed / 16777216), col: Math.floor(packed / 65536) % 256,
            across: Math.floor(packed / 256) % 256, down: packed % 256 };
    }

    function pushPress(point, swipe = 0) {
        if (point) push({ press: true, ...point, swipe });
    }

    const area = $('picture-area');
    area.addEventListener('pointerdown', (e) => {
        if (!$('end-panel').hidden) return;
        e.preventDefault();
        canvas.focus();
        if (e.pointerType === 'mouse') {
            if (e.button === 0) pushPress(pointAt(e.clientX, e.clientY));
            return;
        }
        strokes.set(e.pointerId, { x: e.clientX, y: e.clientY });
        area.setPointerCapture?.(e.pointerId);
    });
    area.addEventListener('pointerup', (e) => {
        const stroke = strokes.get(e.pointerId);
        if (!stroke) return;
        strokes.delete(e.pointerId);
        const dx = e.clientX - stroke.x, dy = e.clientY - stroke.y;
        if (Math.max(Math.abs(dx), Math.abs(dy)) < SWIPE_DISTANCE) {
            pushPress(pointAt(stroke.x, stroke.y));
        } else {
            const arrow = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? core.scanRight : core.scanLeft)
                : (dy > 0 ? core.scanDown : core.scanUp);
            pushPress(pointAt(stroke.x, stroke.y, true), arrow);
        }
    });
    area.addEventListener('pointercancel', (e) => strokes.delete(e.pointerId));
    area.addEventListener('contextmenu', (e) => e.preventDefault());

    // --- the keys for touch screens ---------------------------------------------
    // The arrows as a cross and the other keys beside it, under the picture when
    // the screen stands upright and either side of it when it lies (index.html).
    function setUpKeyStrip() {
        const strips = document.querySelectorAll('.key-strip'), toggle = $('strip-toggle');
        const touch = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
        let shown = touch;
        try {
            const saved = localStorage.getItem('tesselmoravine.strip');
            if (saved !== null && touch) shown = saved === 'shown';
        } catch (e) { /* no storage: the default stands */ }
        const show = (on) => {
            shown = on;
            for (const strip of strips) strip.hidden = !on;
            document.body.classList.toggle('keys-shown', on);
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
        for (const button of document.querySelectorAll('.key-strip button[data-key]')) {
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
        if (audio.state !== 'running' && document.visibilityState !== 'hidden') audio.resume().catch(() => {});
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
    // page no storage, it is full, or it never answers, the records live in memory
    // and a line says so. Only the record files are ever taken from storage, each
    // no longer than its file: the game's own pattern files are never replaced
    // by what storage holds, and nothing there can make a start slow.
    const KEPT_FILES = { 'bigmove.dat': 4, 'bigclock.dat': 5, 'smlmove.dat': 4, 'smlclock.dat': 5 };
    tm.keptFiles = KEPT_FILES;  // another part of the page may keep a file of its own here
    const STORAGE_DEADLINE = 1500;  // ms for the browser to open its storage
    const NO_STORAGE = 'Records are kept only while this page is open: this browser gives it no storage.';
    const NOT_STORED = 'Records are kept only while this page is open: the browser did not store them.';
    const keptSize = (name) => (Object.prototype.hasOwnProperty.call(KEPT_FILES, name) ? KEPT_FILES[name] : -1);
    const storage = {
        db: null,
        failed: false,
        opening: null,
        persistAsked: false,
        open() {
            if (this.db || this.failed) return Promise.resolve(this.db);
            if (this.opening) return this.opening;
            this.opening = new Promise((resolve) => {
                let settled = false;
                const give = (db) => {
                    if (settled) {
                        if (db) db.close();  // came after the deadline: the page plays on without it
                        return;
                    }
                    settled = true;
                    clearTimeout(timer);
                    this.db = db;
                    this.opening = null;
                    if (!db) {
                        this.failed = true;
                        note('storage-note', NO_STORAGE);
                    }
                    resolve(db);
                };
                const timer = setTimeout(() => give(null), STORAGE_DEADLINE);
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
            return this.opening;
        },
        // The kept files stored, by name; a file of another name, of the wrong kind
        // or too long is left where it is and never read into the game.
        async read() {
            const db = await this.open();
            if (!db) return {};
            return new Promise((resolve) => {
                const found = {};
                try {
                    const store = db.transaction('files', 'readonly').objectStore('files');
                    let waiting = 0;
                    const done = () => { if (--waiting === 0) resolve(found); };
                    for (const name of Object.keys(KEPT_FILES)) {
                        ++waiting;
                        const request = store.get(name);
                        request.onsuccess = () => {
                            const bytes = request.result;
                            if (bytes instanceof Uint8Array && bytes.length <= keptSize(name)) found[name] = bytes;
                            done();
                        };
                        request.onerror = done;
                    }
                    if (waiting === 0) resolve(found);
                } catch (e) {
                    resolve(found);
                }
            });
        },
        // Files written in one transaction: all of them or, failing, none.
        write(files, onDone = () => {}) {
            if (!this.db) {
                onDone(false);
                return;
            }
            try {
                const transaction = this.db.transaction('files', 'readwrite');
                const store = transaction.objectStore('files');
                for (const [name, bytes] of Object.entries(files)) store.put(bytes, name);
                transaction.oncomplete = () => {
                    onDone(true);
                    this.askToPersist();
                };
                transaction.onabort = () => {
                    const full = transaction.error && transaction.error.name === 'QuotaExceededError';
                    note('storage-note', full
                        ? 'Records are kept only while this page is open: the browser\'s storage is full.'
                        : NOT_STORED);
                    onDone(false);
                };
                // Hidden or closed, the page may not get another turn: the write goes now.
                if (document.visibilityState === 'hidden' && transaction.commit) transaction.commit();
            } catch (e) {
                note('storage-note', NOT_STORED);
                onDone(false);
            }
        },
        // Once the first record is stored: the browser is asked to keep the site's
        // storage when it runs short of room.
        askToPersist() {
            if (this.persistAsked) return;
            this.persistAsked = true;
            if (navigator.storage && navigator.storage.persist) {
                tm.persistAsked = true;
                navigator.storage.persist().then((granted) => { tm.persisted = granted; }).catch(() => {});
            }
        },
    };

    // Called before each program starts: the stored files come in (another tab may
    // have written them), and from then on each write to a kept file of the game's
    // directory is stored, the whole file.
    let watching = false;
    let gameFs = null;
    tm.loadFiles = async function (fs) {
        gameFs = fs;
        watching = false;  // what comes in is stored already
        const files = await storage.read();
        for (const [name, bytes] of Object.entries(files)) fs.writeFile(GAME_DIRECTORY + name, bytes);
        if (!fs.tmWatched) {
            fs.tmWatched = true;
            const write = fs.write;
            fs.write = function (stream) {
                const written = write.apply(fs, arguments);
                const path = stream.path || '';
                const name = path.slice(GAME_DIRECTORY.length);
                if (watching && path.startsWith(GAME_DIRECTORY) && keptSize(name) >= 0) {
                    storage.write({ [name]: fs.readFile(path) });
                }
                return written;
            };
        }
        watching = true;
    };

    // --- records to keep elsewhere ---------------------------------------------------------------
    // Export: every kept file in one small JSON file. Import: the same read back,
    // refused whole with a message when it is damaged, someone else's or too
    // large; only a file good in every part is stored, all of it at once.
    const EXPORT_FORMAT = 'tesselmoravine-records', EXPORT_VERSION = 1;
    const IMPORT_LIMIT = 4096;  // bytes: an export of every file is far smaller

    async function currentFiles() {
        const files = {};
        if (gameFs) {
            for (const name of Object.keys(KEPT_FILES)) {
                try { files[name] = gameFs.readFile(GAME_DIRECTORY + name); } catch (e) { /* not there */ }
            }
        }
        const stored = await storage.read();
        return { ...files, ...stored };
    }

    const toBase64 = (bytes) => btoa(String.fromCharCode(...bytes));
    function fromBase64(text) {
        const binary = atob(text);
        return Uint8Array.from(binary, (c) => c.charCodeAt(0));
    }

    tm.exportRecords = async function () {
        const files = await currentFiles();
        const out = { format: EXPORT_FORMAT, version: EXPORT_VERSION, files: {} };
        for (const [name, bytes] of Object.entries(files)) out.files[name] = toBase64(bytes);
        return JSON.stringify(out);
    };

    // The files of an export, or the reason it is refused.
    function readExport(text) {
        if (text.length > IMPORT_LIMIT) return { refused: 'This file is too large to be a records file.' };
        let data;
        try {
            data = JSON.parse(text);
        } catch (e) {
            return { refused: 'This file is damaged: it is no records file.' };
        }
        if (!data || data.format !== EXPORT_FORMAT || typeof data.files !== 'object' || !data.files) {
            return { refused: 'This is not a TESSELMORAVINE records file.' };
        }
        if (data.version !== EXPORT_VERSION) return { refused: 'This records file is of another version.' };
        const files = {};
        for (const [name, encoded] of Object.entries(data.files)) {
            if (keptSize(name) < 0) return { refused: `This records file holds a file the game does not keep: ${name}.` };
            let bytes;
            try {
                bytes = typeof encoded === 'string' ? fromBase64(encoded) : null;
            } catch (e) {
                bytes = null;
            }
            if (!bytes || bytes.length > keptSize(name)) return { refused: `This records file is damaged: ${name}.` };
            files[name] = bytes;
        }
        if (Object.keys(files).length === 0) return { refused: 'This records file holds no records.' };
        return { files };
    }

    // Resolves with the message the player is shown.
    tm.importRecords = async function (text) {
        const result = readExport(text);
        if (result.refused) return result.refused;
        await storage.open();
        const stored = await new Promise((resolve) => storage.write(result.files, resolve));
        if (gameFs) {
            for (const [name, bytes] of Object.entries(result.files)) {
                try { gameFs.writeFile(GAME_DIRECTORY + name, bytes); } catch (e) { /* shown from the next game */ }
            }
        }
        return stored ? 'Records imported: the next game shows them.'
            : 'Records imported for as long as this page is open: the browser did not store them.';
    };

    function setUpRecordButtons() {
        const input = $('import-file');
        $('export-records').addEventListener('click', async () => {
            const text = await tm.exportRecords();
            const link = document.createElement('a');
            link.href = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
            link.download = 'tesselmoravine-records.json';
            document.body.appendChild(link);
            link.click();
            link.remove();
            setTimeout(() => URL.revokeObjectURL(link.href), 10000);
            note('records-note', 'Records exported.');
        });
        $('import-records').addEventListener('click', () => input.click());
        input.addEventListener('change', async () => {
            const file = input.files && input.files[0];
            input.value = '';
            if (!file) return;
            const text = file.size > IMPORT_LIMIT ? 'x'.repeat(IMPORT_LIMIT + 1) : await file.text();
            note('records-note', await tm.importRecords(text));
        });
    }

    // --- out of sight ------------------------------------------------------------------------------
    // Hidden (another tab, the phone locked), the game is told: a playing puzzle
    // takes a time-out, so the time away is never counted, and the player finds
    // the time-out screen on coming back. What the game would save at its end is
    // saved as soon as it is known (the programs save at once in the page), so a
    // tab closed now loses nothing; the sound stops and starts again on return.
    function setUpVisibility() {
        const away = () => {
            if (tm.ended === null) push({ left: true });
            if (audio && audio.state === 'running') audio.suspend().catch(() => {});
        };
        document.addEventListener('visibilitychange', () => {
            if (document.visibilityState === 'hidden') {
                away();
            } else if (audio && audio.state !== 'running') {
                audio.resume().catch(() => {});
            }
        });
        window.addEventListener('pagehide', away);
    }

    // --- the end ---------------------------------------------------------------------------------
    // The suite has ended (choice 3): the page says so, and "Play again" starts the
    // menu again without a reload. Resolves when the player asks to play again.
    tm.end = function (status) {
        tm.ended = status;
        $('frame').hidden = true;
        const panel = $('end-panel');
        panel.hidden = false;
        $('play-again').focus();
        return new Promise((resolve) => {
            $('play-again').onclick = () => {
                panel.hidden = true;
                $('frame').hidden = false;
                keys.length = 0;
                tm.ended = null;
                canvas.focus();
                resolve();
            };
        });
    };
    // A fault before the screen can be drawn: the message in place of the picture.
    tm.fail = function (message) {
        const box = $('fault');
        box.textContent = message;
        box.hidden = false;
        $('frame').hidden = true;
        tm.ended = 1;
    };

    // --- offline and installable -------------------------------------------------------------------
    // The site (not the single file, whose script is inline) has a worker that
    // keeps its files on the first visit, so it plays with no network. A new
    // version waits until the player reloads: one line says it is there.
    function setUpOffline(script) {
        if (!script || !script.src || !('serviceWorker' in navigator) || !window.isSecureContext) return;
        const offer = (worker) => {
            tm.newVersion = true;
            $('version-note').hidden = false;
            $('reload').onclick = () => {
                navigator.serviceWorker.addEventListener('controllerchange', () => location.reload(), { once: true });
                worker.postMessage('take-over');
            };
        };
        navigator.serviceWorker.register('sw.js').then((registration) => {
            if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);
            registration.addEventListener('updatefound', () => {
                const worker = registration.installing;
                if (!worker) return;
                worker.addEventListener('statechange', () => {
                    // The first worker takes no page over; a later one is a new version.
                    if (worker.state === 'installed' && navigator.serviceWorker.controller) offer(worker);
                });
            });
        }).catch(() => { /* no worker: the page plays online as before */ });
    }

    // --- start-up ----------------------------------------------------------------------------------
    const thisScript = document.currentScript;
    window.addEventListener('keydown', (e) => {
        if (!$('end-panel').hidden) return;  // the end's own button takes Return and Space
        onKeyDown(e);
    }, { capture: true });
    window.addEventListener('pointerdown', startSound, { capture: true });
    window.addEventListener('resize', layOut);
    // The notes and the keys come and go, and the picture's share with them.
    if (window.ResizeObserver) new ResizeObserver(layOut).observe($('picture-area'));
    if (window.matchMedia) {
        // A change of pixel density (a window moved to another screen, zoom) needs a new factor.
        const watchDensity = () => {
            window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
                .addEventListener('change', () => { layOut(); watchDensity(); }, { once: true });
        };
        watchDensity();
        upright.addEventListener('change', layOut);
    }
    setUpKeyStrip();
    setUpRecordButtons();
    setUpVisibility();
    setUpOffline(thisScript);
    if (AudioContextClass) note('sound-note', 'Sound starts with your first key or tap.');
    canvas.focus();

    window.tesselmoravine = tm;
    window.Module = { tm, canvas, print: () => {}, printErr: (text) => console.warn(text) };
})();
