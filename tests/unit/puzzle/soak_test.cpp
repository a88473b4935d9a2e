// Soak: a long stream of random keys through vorlith, from every shipped pattern
// file, on the fake platform. The keyboard is the test: it hands over one key at a
// time, keeps its own model of the board (the hole, every square, the move count,
// which page is open), and before each key checks the game against that model.
// Mostly arrows; F1, F2, F9 and F10 with the keys that close them, so play goes
// on; other keys; never Esc. A board the walk happens to solve is celebrated and
// ended with Return, and the next game starts. The trap must never fire.
//
// SOAK_KEYS sets the number of keys (default 200000), SOAK_SEED the random seed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "console/console.h"
#include "largepuzzle/largepuzzle.h"
#include "puzzle/game.h"
#include "tests/support/fake_platform.h"
#include "tests/support/puzzle_fixture.h"
#include "tests/support/scratchdir.h"

namespace puzzle::testing {
namespace {

using con::Cell;
using con::Key;
using con::Micros;

constexpr int CELLS = 25;
constexpr int PATTERN_FILES = 7;
constexpr long KEYS_PER_GAME = 4000;  // at most, before a fresh start with another start record
constexpr Micros LONGEST_WAIT = 3600 * fake::SECOND;
constexpr long POLLS_PER_KEY_LIMIT = 100000;
constexpr int UNSCRAMBLED_EVERY = 4;  // one game in this many starts from the finished picture

long fromEnvironment(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// Resident memory of this process, in bytes.
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MEMORY_IS_MEASURABLE = false;  // the sanitizer's quarantine grows by design
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MEMORY_IS_MEASURABLE = false;
#else
constexpr bool MEMORY_IS_MEASURABLE = true;
#endif
#else
constexpr bool MEMORY_IS_MEASURABLE = true;
#endif

// Silent, and keeps no timeline: a soak must not grow a record of its tones.
class CountingAudio : public con::Audio {
public:
    bool available() const override { return true; }
    void tone(Micros, Micros, int) override { ++tones; }
    void cut() override {}
    long tones = 0;
};

struct SoakFailure {
    std::string what;
};
struct GameBudgetUsed {};  // ends a game in a consistent state, to start the next

enum class Mode { Play, Help, Picture, TimeOut, Won };

struct Totals {
    long keys = 0, games = 0, moves = 0, refused = 0, wins = 0;
    long memoryAtTenth = -1;
};

std::string hexKey(const Key& k) {
    std::ostringstream s;
    s << (k.extended ? "scan " : "char ") << static_cast<int>(k.code);
    return s.str();
}

// The keyboard that drives and checks one game at a time.
class SoakKeyboard : public con::Keyboard {
public:
    SoakKeyboard(fake::FakeClock& clock, std::mt19937& random, Totals& totals, long totalKeys)
        : clock_(clock), random_(random), totals_(totals), totalKeys_(totalKeys) {}

    void startGame(con::Console& console, Game& game, long keys) {
        console_ = &console;
        game_ = &game;
        gameKeys_ = keys;
        keysThisGame_ = 0;
        mode_ = Mode::Play;
        modelReady_ = false;
        wonReturns_ = 0;
        planned_.reset();
        // The first key may come before the main loop has polled once: typed ahead.
        last_ = clock_.now();
    }
    bool won() const { return mode_ == Mode::Won; }
    long keysThisGame() const { return keysThisGame_; }

    std::optional<con::Input> nextInput(Micros deadline) override {
        if (deadline > clock_.now() + LONGEST_WAIT) fail("a wait of more than an hour");
        if (++pollsSinceKey_ > POLLS_PER_KEY_LIMIT) fail("the game keeps polling but never takes its key");
        // Only one key in flight: the next comes once the game has taken the last.
        if (console_->screen().keyWaiting()) {
            clock_.advanceTo(deadline);
            return std::nullopt;
        }
        checkGame();
        if (mode_ != Mode::Won && keysThisGame_ >= gameKeys_) throw GameBudgetUsed{};
        if (!planned_) plan();
        if (planned_->due > deadline) {
            clock_.advanceTo(deadline);
            return std::nullopt;
        }
        clock_.advanceTo(planned_->due);
        const Key key = planned_->key;
        planned_.reset();
        last_ = clock_.now();
        pollsSinceKey_ = 0;
        ++keysThisGame_;
        if (++totals_.keys == totalKeys_ / 10 && MEMORY_IS_MEASURABLE)
            totals_.memoryAtTenth = residentBytes();
        lastKey_ = key;
        apply(key);
        return key;
    }
    void discardPending() override {}

    [[noreturn]] void fail(const std::string& what) const {
        std::ostringstream s;
        s << what << " (key " << totals_.keys << " in all, " << keysThisGame_ << " in this game, the last "
          << hexKey(lastKey_) << ", mode " << static_cast<int>(mode_) << ")";
        throw SoakFailure{s.str()};
    }

private:
    struct Planned {
        Key key;
        Micros due;
    };

    // --- the keys ---------------------------------------------------------------

    int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    Key anyKey() {
        static const std::uint8_t ARROWS[] = {con::SCAN_UP, con::SCAN_DOWN, con::SCAN_LEFT, con::SCAN_RIGHT};
        // F3-F8, Home, PgUp, End, PgDn, Ins, Del: extended keys the game has no use for,
        // but F4 (62), the hint.
        static const std::uint8_t OTHER_SCANS[] = {61, 62, 63, 64, 65, 66, 71, 73, 79, 81, 82, 83};
        const int r = roll(1000);
        if (r < 800) return Key::scan(ARROWS[roll(4)]);
        if (r < 825) return Key::scan(con::SCAN_F1);
        if (r < 850) return Key::scan(con::SCAN_F1 + 1);  // F2
        if (r < 875) return Key::scan(con::SCAN_F1 + 8);  // F9
        if (r < 885) return Key::scan(con::SCAN_F1 + 9);  // F10
        if (r < 945) {                                    // a character key, never Esc
            const int c = roll(96);
            return Key::character(static_cast<std::uint8_t>(c == 95 ? 13 : 32 + c));
        }
        return Key::scan(OTHER_SCANS[roll(12)]);
    }

    void plan() {
        Key key = anyKey();
        if (mode_ == Mode::Help && roll(5) > 0) key = Key::scan(con::SCAN_F1);
        if (mode_ == Mode::Picture && roll(5) > 0) key = Key::scan(con::SCAN_F1 + 1);
        if (mode_ == Mode::Won) key = Key::character(13);
        const int r = roll(100);
        const Micros gap = r < 70   ? roll(50) * fake::MS
                           : r < 95 ? (50 + roll(450)) * fake::MS
                                    : (500 + roll(2500)) * fake::MS;
        planned_ = Planned{key, last_ + gap};
    }

    // --- the model ----------------------------------------------------------------

    static bool isFn(const Key& k, int n) { return k.extended && k.code == con::SCAN_F1 + n - 1; }
    static int rowOf(int k) { return cellRow(k); }
    static int colOf(int k) { return cellCol(k); }

    // What the key does, as the main loop and the pages handle it.
    void apply(const Key& key) {
        hintShown_ = false;  // the hint blinks until the next key
        switch (mode_) {
            case Mode::Help:
                if (isFn(key, 1)) mode_ = Mode::Play;
                return;
            case Mode::Picture:
                if (isFn(key, 2)) mode_ = Mode::Play;
                return;
            case Mode::Won:
                if (++wonReturns_ > 3) fail("the board is solved, but Return does not start another game");
                return;
            case Mode::TimeOut:
                // The key that ends a time-out is tested on; F2, F9 and F10 only sound a tone then.
                mode_ = Mode::Play;
                if (isFn(key, 1)) mode_ = Mode::Help;
                hintShown_ = isFn(key, 4);
                if (key.extended) arrow(key.code);
                return;
            case Mode::Play:
                if (isFn(key, 1)) mode_ = Mode::Help;
                if (isFn(key, 2)) mode_ = Mode::Picture;
                if (isFn(key, 9)) mode_ = Mode::TimeOut;
                hintShown_ = isFn(key, 4);
                if (key.extended) arrow(key.code);
                return;
        }
    }

    // The arrow names the way the square travels: it comes from the hole's other side.
    void arrow(std::uint8_t scan) {
        const int row = rowOf(hole_), col = colOf(hole_);
        int source = 0;
        if (scan == con::SCAN_DOWN)
            source = row > 7 ? hole_ - 5 : 0;
        else if (scan == con::SCAN_UP)
            source = row < 15 ? hole_ + 5 : 0;
        else if (scan == con::SCAN_RIGHT)
            source = col > 17 ? hole_ - 1 : 0;
        else if (scan == con::SCAN_LEFT)
            source = col < 25 ? hole_ + 1 : 0;
        else
            return;  // not an arrow
        if (source == 0) {
            ++totals_.refused;
            return;
        }
        std::swap(board_[hole_], board_[source]);
        hole_ = source;
        ++moves_;
        ++totals_.moves;
        bool solved = board_[CELLS].attr == 0;
        for (int k = 1; k < CELLS && solved; ++k) solved = board_[k].attr == target_[k];
        if (solved) mode_ = Mode::Won;
    }

    // --- the checks ---------------------------------------------------------------

    Cell playCell(int k) const { return console_->screen().cell(PLAY_PAGE, rowOf(k), colOf(k)); }

    // The first look at a game: the board as constructed, checked for one hole right
    // of which the cursor stands, and the picture the win test compares with.
    void captureModel() {
        const con::TextConsole& screen = console_->screen();
        if (screen.activePage() != PLAY_PAGE || screen.visiblePage() != PLAY_PAGE)
            fail("the main loop polls before the playing page is shown");
        hole_ = 0;
        for (int k = 1; k <= CELLS; ++k) {
            board_[k] = playCell(k);
            if (board_[k].attr != 0) continue;
            if (hole_ != 0) fail("two holes in the constructed board");
            hole_ = k;
        }
        if (hole_ == 0) fail("no hole in the constructed board");
        for (int k = 1; k < CELLS; ++k) {
            target_[k] = screen.cell(PICTURE_PAGE, rowOf(k), colOf(k)).attr;
            if (target_[k] != game_->targetColors[k]) fail("the picture page and targetColors differ");
        }
        initial_ = board_;
        std::sort(initial_.begin() + 1, initial_.end(), cellOrder);
        moves_ = 0;
        modelReady_ = true;
    }

    static bool cellOrder(const Cell& a, const Cell& b) {
        return a.ch != b.ch ? a.ch < b.ch : a.attr < b.attr;
    }

    void checkGame() {
        if (mode_ == Mode::Won) return;  // the celebration blinks the squares
        if (!modelReady_) captureModel();
        const con::TextConsole& screen = console_->screen();

        const int visible = mode_ == Mode::Help      ? HELP_PAGE
                            : mode_ == Mode::Picture ? PICTURE_PAGE
                                                     : PLAY_PAGE;
        if (screen.visiblePage() != visible)
            fail("page " + std::to_string(screen.visiblePage()) + " shown, page " + std::to_string(visible) +
                 " expected");

        // The same squares, each where the moves have put it, and one hole; after F4,
        // and until the next key, one square blinks: the hint.
        std::array<Cell, CELLS + 1> now{};
        int holes = 0, blinking = 0;
        for (int k = 1; k <= CELLS; ++k) {
            now[k] = playCell(k);
            if (now[k].attr & 0x80) {
                ++blinking;
                now[k].attr &= 0x7F;
            }
            holes += now[k].attr == 0 ? 1 : 0;
        }
        if (holes != 1) fail(std::to_string(holes) + " holes on the board");
        if (blinking != (hintShown_ ? 1 : 0))
            fail(std::to_string(blinking) + " squares blink, " + (hintShown_ ? "1" : "0") + " expected");
        std::array<Cell, CELLS + 1> sorted = now;
        std::sort(sorted.begin() + 1, sorted.end(), cellOrder);
        if (sorted != initial_) fail("the squares on the board are not those it started with");
        for (int k = 1; k <= CELLS; ++k)
            if (now[k] != board_[k]) fail("cell " + std::to_string(k) + " is not what the moves made it");

        if (game_->moveCount != moves_)
            fail("move count " + std::to_string(game_->moveCount) + ", " + std::to_string(moves_) +
                 " moves made");
        if (mode_ == Mode::Help || mode_ == Mode::Picture) return;

        if (screen.activePage() != PLAY_PAGE) fail("the playing page is shown but not active");
        if (moves_ > 0) checkMoveBox();
        // During a time-out the cursor rests after the clock text until a key comes.
        if (mode_ == Mode::Play &&
            (screen.cursorRow() != rowOf(hole_) || screen.cursorCol() != colOf(hole_) + 1))
            fail("the cursor is at " + std::to_string(screen.cursorRow()) + "," +
                 std::to_string(screen.cursorCol()) + ", not right of the hole in cell " +
                 std::to_string(hole_));
    }

    // Right-aligned in columns 20-23, or whole behind "%" from column 20 when too wide.
    void checkMoveBox() const {
        const std::string digits = std::to_string(moves_);
        const std::string text =
            digits.size() <= 4 ? std::string(4 - digits.size(), ' ') + digits : "%" + digits;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Cell c = console_->screen().cell(PLAY_PAGE, 22, 20 + static_cast<int>(i));
            if (c.ch != static_cast<unsigned char>(text[i]) || c.attr != 4)
                fail("the move box does not show " + text);
        }
    }

    fake::FakeClock& clock_;
    std::mt19937& random_;
    Totals& totals_;
    const long totalKeys_;
    con::Console* console_ = nullptr;
    Game* game_ = nullptr;
    long gameKeys_ = 0, keysThisGame_ = 0;
    long pollsSinceKey_ = 0;
    Mode mode_ = Mode::Play;
    std::optional<Planned> planned_;
    Micros last_ = 0;
    Key lastKey_{};
    int wonReturns_ = 0;
    bool hintShown_ = false;

    bool modelReady_ = false;
    std::array<Cell, CELLS + 1> board_{}, initial_{};
    std::array<int, CELLS + 1> target_{};
    int hole_ = 0;
    long moves_ = 0;
};

std::string readData(const std::string& name) {
    std::ifstream in(std::string(DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file's picture, then the picture itself as the start arrangement with the
// hole mark in the corner: a board one move away and one move back from solved,
// so that the walk solves some games and the celebration and Return are soaked too.
std::string unscrambled(const std::string& pattern) {
    std::string picture = pattern.substr(0, 50);
    std::string start = picture;
    start[49] = static_cast<char>(HOLE_MARK);
    return picture + "\r\n" + start + "\r\n";
}

TEST(SoakTest, RandomKeysThroughEveryShippedPatternFile) {
    const long totalKeys = std::max(fromEnvironment("SOAK_KEYS", 200000), static_cast<long>(PATTERN_FILES));
    const auto seed = static_cast<std::uint32_t>(fromEnvironment("SOAK_SEED", 1987));
    std::mt19937 random(seed);
    SCOPED_TRACE("SOAK_SEED=" + std::to_string(seed) + " SOAK_KEYS=" + std::to_string(totalKeys));

    support::ScratchDir dir;
    fake::FakeClock clock;
    fake::FakeDisplay display;
    CountingAudio audio;
    fake::FakeLauncher launcher;
    Totals totals;
    SoakKeyboard keyboard(clock, random, totals, totalKeys);
    const con::Platform platform{clock, keyboard, display, audio, launcher};

    for (int file = 1; file <= PATTERN_FILES; ++file) {
        const std::string pattern = readData("bigclr" + std::to_string(file) + ".dat");
        ASSERT_GE(pattern.size(), 50u) << "data/bigclr" << file << ".dat is missing";
        const std::string nearlySolved = unscrambled(pattern);

        long keysLeft = totalKeys / PATTERN_FILES + (file == PATTERN_FILES ? totalKeys % PATTERN_FILES : 0);
        // Every file gets at least three games, however few the keys.
        const long keysPerGame = std::clamp(keysLeft / 3, 1L, KEYS_PER_GAME);
        for (int gameOfFile = 0; keysLeft > 0; ++gameOfFile) {
            const bool unscrambledStart = gameOfFile % UNSCRAMBLED_EVERY == 1;
            for (int n = 1; n <= PATTERN_FILES; ++n)
                dir.write("bigclr" + std::to_string(n) + ".dat", unscrambledStart ? nearlySolved : pattern);
            SCOPED_TRACE("bigclr" + std::to_string(file) + ".dat" + (unscrambledStart ? " unscrambled" : "") +
                         ", game " + std::to_string(totals.games + 1));
            // Another time of day each game: another seed, so another start record.
            clock.midnightOffset = std::uniform_real_distribution<double>(0, 86400)(random);
            con::Console console(platform, dir.path());
            Game game(console, largepuzzle::LARGE_PUZZLE);
            keyboard.startGame(console, game, std::min(keysLeft, keysPerGame));
            ++totals.games;
            try {
                game.startUp();
            } catch (const GameBudgetUsed&) {
            } catch (const fake::ProgramReplaced& r) {
                ASSERT_TRUE(keyboard.won() && r.name == "vorlith") << "replaced by " << r.name << " in play";
                ++totals.wins;
            } catch (const SoakFailure& f) {
                FAIL() << f.what;
            } catch (const fake::ProgramEnded&) {
                FAIL() << "the error trap ended the game: \"" << display.rowText(1) << "\"";
            }
            keysLeft -= keyboard.keysThisGame();
        }
    }

    EXPECT_EQ(totals.keys, totalKeys);
    std::cout << "soak: " << totals.keys << " keys, " << totals.games << " games, " << totals.moves
              << " moves, " << totals.refused << " refused, " << totals.wins << " solved, " << audio.tones
              << " tones, " << clock.now() / fake::SECOND / 3600 << " h of play\n";
    if (MEMORY_IS_MEASURABLE && totals.memoryAtTenth > 0) {
        const long growth = residentBytes() - totals.memoryAtTenth;
        std::cout << "soak: resident memory grew by " << growth / 1024 << " KiB after the first tenth\n";
        EXPECT_LT(growth, 4L << 20) << "memory grows with the number of keys";
    }
}

}  // namespace
}  // namespace puzzle::testing
