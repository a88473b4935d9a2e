// The game's clock in the page made to run TIME_SCALE times as fast, for tests
// that sit through its timed pauses (a refusal's tone, a move's click, the
// pauses between keys) where those pauses are not what they check. Put into the
// page by the test before the page's own scripts run, never by the page itself:
// the monotonic clock the game reads (performance.now) runs fast from that
// moment, and each of the game's waits for a key is shortened to match, so the
// game still counts every pause at its full length. The time of day keeps its
// pace (the puzzles' clocks and records read as ever), and so do the page's own
// timers (the storage deadline, the audio clock).
export const TIME_SCALE = 8;

export async function useFastClock(page, scale = TIME_SCALE) {
    await page.evaluateOnNewDocument((scale) => {
        const realNow = performance.now.bind(performance);
        // The fast reading at the moment the pace last changed, and that moment.
        const clock = { scale, from: realNow(), seen: realNow() };
        const now = () => clock.seen + (realNow() - clock.from) * clock.scale;
        Object.defineProperty(performance, 'now', { value: now, configurable: true });
        // A new pace from now on, the reading carrying on from where it stands.
        window.setGameClockScale = (next) => {
            clock.seen = now();
            clock.from = realNow();
            clock.scale = next;
        };
        // The page hands the game its waits through window.tesselmoravine.waitForKey.
        let tm;
        Object.defineProperty(window, 'tesselmoravine', {
            configurable: true,
            get: () => tm,
            set(value) {
                tm = value;
                const wait = value.waitForKey;
                value.waitForKey = (ms) => wait(ms / clock.scale);
            },
        });
    }, scale);
}
