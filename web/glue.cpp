/*
 * Forwards calls from C++ to the object Module.tm, which the page must have set up before the
 * first of them. Pointers arrive as byte addresses into the module's memory, so text is decoded
 * with UTF8ToString on the way out. The EM_ASYNC_JS functions await a promise, and the C++ caller
 * resumes only when it settles.
 */
#include "web/glue.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, tm_draw, (const std::uint8_t* rgba, int x, int y, int w, int h, std::uint32_t sum), {
    Module.tm.draw(HEAPU8, rgba, x, y, w, h, sum);
});

EM_JS(void, tm_cursor, (int visible, int row, int col, std::uint32_t rgb), {
    Module.tm.cursor(visible !== 0, row, col, rgb);
});

EM_JS(void, tm_core, (const char* json), { Module.tm.core(JSON.parse(UTF8ToString(json))); });

EM_JS(int, tm_take_input, (char* name, int size, int* press), {
    const input = Module.tm.takeInput();
    if (!input) return -1;
    if (input.left) return -3;
    if (input.press) {
        // HEAP32 is indexed in 4-byte units: address 1024 becomes index 256. The caller's press
        // needs room for five ints.
        HEAP32[press >> 2] = input.row;
        HEAP32[(press >> 2) + 1] = input.col;
        HEAP32[(press >> 2) + 2] = input.swipe;
        HEAP32[(press >> 2) + 3] = input.across;
        HEAP32[(press >> 2) + 4] = input.down;
        return -2;
    }
    stringToUTF8(input.key, name, size);
    return input.modifiers;
});

EM_JS(void, tm_drop_keys, (), { Module.tm.dropInput(); });

// Rounding up turns 0.2 ms into 1, so a short wait does not become none.
EM_ASYNC_JS(void, tm_wait_for_key, (double ms), { await Module.tm.waitForKey(Math.ceil(ms)); });

EM_JS(int, tm_audio_available, (), { return Module.tm.audioAvailable() ? 1 : 0; });

EM_JS(void, tm_tone, (double t0, double t1, int hz), { Module.tm.tone(t0, t1, hz); });

EM_JS(void, tm_cut, (), { Module.tm.cut(); });

// Half past noon gives 45000; the value falls back to 0 at midnight.
EM_JS(double, tm_seconds_since_midnight, (), {
    const d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});

EM_ASYNC_JS(void, tm_load_files, (), { await Module.tm.loadFiles(FS); });

EM_JS(void, tm_settings_stored, (const char* text), {
    if (Module.tm.settingsStored) Module.tm.settingsStored(UTF8ToString(text));
});

// A page without this hook reports no change.
EM_JS(int, tm_take_settings_change, (), {
    return Module.tm.takeSettingsChange && Module.tm.takeSettingsChange() ? 1 : 0;
});

EM_JS(void, tm_read_page, (const char* text), {
    if (Module.tm.readPage) Module.tm.readPage(UTF8ToString(text));
});

EM_ASYNC_JS(void, tm_end, (int status), { await Module.tm.end(status); });

EM_JS(void, tm_fail, (const char* message), { Module.tm.fail(UTF8ToString(message)); });
// clang-format on
