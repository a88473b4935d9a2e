// The playing screen after start-up, cell by cell, and the layout's own cases:
// the frame-only run and the record values.
#include "tests/support/board_helpers.h"

namespace puzzle::testing {
namespace {

// The attributes of the furniture, by the letters used in the pictures below;
// hexadecimal digits are the colour codes of squares on black.
std::map<char, int> layoutLegend() {
    std::map<char, int> legend = hexLegend();
    legend['.'] = colors(7, 0);   // the cleared page
    legend['g'] = colors(8, 0);   // board frame and block border
    legend['m'] = colors(13, 0);  // move box
    legend['r'] = colors(4, 0);   // move count, "F10 = RESET", "RECORDS"
    legend['L'] = colors(10, 5);  // records title box, "COUNT"
    legend['W'] = colors(15, 5);  // "SCORE", "RECORDS"
    legend['G'] = colors(2, 0);   // moves-record box, "F2 = PEEK"
    legend['v'] = colors(4, 2);   // "moves"
    legend['y'] = colors(14, 0);  // the two record values
    legend['q'] = colors(3, 0);   // time-record box
    legend['t'] = colors(1, 3);   // "time-"
    legend['o'] = colors(6, 0);   // clock box
    legend['T'] = colors(1, 6);   // "TIMER"
    legend['u'] = colors(1, 0);   // "F1 = HELP", "F9 = TIME-OUT", "Esc = MENU"
    legend['k'] = colors(0, 0);   // erased set-up message, the miniature's hole
    return legend;
}

struct LayoutTest : BoardFixture {};

TEST_F(LayoutTest, PlayPageAfterStartUpMatchesTheScreenMapInEveryCell) {
    writePatterns(patternFile({standardPicture(), standardStart()}));
    dir.write("bigmove.dat", std::string("\x39\x00  ", 4));  // 57 moves
    dir.write("bigclock.dat", "03:21");
    fp.keys.tail = 0;  // stop at the first poll, before the clock first shows

    ASSERT_EQ(run(), "keys");

    const std::vector<std::string> chars = {
        "                                        ",  // 1
        "┌───────┐                               ",  // 2
        "│ SCORE │                       ╒■■■■   ",  // 3
        "│RECORDS│                       ■■■■■   ",  // 4
        "└───────┘     █████████████     ■■■■■   ",  // 5
        "              █╔═╦═╦═╦═╦═╗█     ■■■■■   ",  // 6
        "              █║▓║█║█║█║█║█     ■■■╘    ",  // 7
        " ╔═════╗      █╠═╬═╬═╬═╬═╣█             ",  // 8
        " ║moves║      █║█║█║█║█║█║█    ╔═════╗  ",  // 9
        " ╠═════╣      █╠═╬═╬═╬═╬═╣█    ║TIMER║  ",  // 10
        " ║   57║      █║█║█║█║█║█║█    ╠═════╣  ",  // 11
        " ╚═════╝      █╠═╬═╬═╬═╬═╣█    ║     ║  ",  // 12
        " ╔═════╗      █║█║█║█║█║█║█    ╚═════╝  ",  // 13
        " ║time-║      █╠═╬═╬═╬═╬═╣█             ",  // 14
        " ╠═════╣      █║█║█║█║▒║█║█             ",  // 15
        " ║03:21║      █╚═╩═╩═╩═╩═╝█             ",  // 16
        " ╚═════╝      █████████████             ",  // 17
        "                                        ",  // 18
        " F1 = HELP       ╔═════╗                ",  // 19
        "                 ║COUNT║    F2 = PEEK   ",  // 20
        " F9 = TIME-OUT   ╠═════╣                ",  // 21
        "                 ║    0║                ",  // 22
        "F10 = RESET      ╚═════╝    Esc = MENU  ",  // 23
        "      RECORDS                           ",  // 24
        "                                        ",  // 25
    };
    const std::vector<std::string> attrs = {
        "........................................",  // 1
        "LLLLLLLLL...............................",  // 2
        "LLWWWWWLL.......................12345...",  // 3
        "LWWWWWWWL.......................679BC...",  // 4
        "LLLLLLLLL.....ggggggggggggg.....EF123...",  // 5
        "..............ggggggggggggg.....45679...",  // 6
        "..............ggFgEgCgBg9gg.....BCEFk...",  // 7
        ".GGGGGGG......ggggggggggggg.............",  // 8
        ".GvvvvvG......gg7g6g5g4g3gg....ooooooo..",  // 9
        ".GGGGGGG......ggggggggggggg....oTTTTTo..",  // 10
        ".GyyyyyG......gg2g1g0gFgEgg....ooooooo..",  // 11
        ".GGGGGGG......ggggggggggggg....ooooooo..",  // 12
        ".qqqqqqq......ggCgBg9g7g6gg....ooooooo..",  // 13
        ".qtttttq......ggggggggggggg.............",  // 14
        ".qqqqqqq......gg5g4g3g2g1gg.............",  // 15
        ".qyyyyyq......ggggggggggggg.............",  // 16
        ".qqqqqqq......ggggggggggggg.............",  // 17
        "..........kkkkkkkkkkkkkkkkkkkkk.........",  // 18
        ".uuuuuuuuu.......mmmmmmm................",  // 19
        ".................mLLLLLm....GGGGGGGGG...",  // 20
        ".uuuuuuuuuuuuu...mmmmmmm................",  // 21
        ".................mmmmmrm................",  // 22
        "rrrrrrrrrrr......mmmmmmm....uuuuuuuuuu..",  // 23
        "......rrrrrrr...........................",  // 24
        "........................................",  // 25
    };
    expectPage(screen(), PLAY_PAGE, chars, attrs, layoutLegend());

    // The cursor rests hidden just right of the hole (cell 13), on a visible PLAY_PAGE.
    EXPECT_EQ(screen().activePage(), PLAY_PAGE);
    EXPECT_EQ(screen().visiblePage(), PLAY_PAGE);
    EXPECT_EQ(screen().cursorRow(), 11);
    EXPECT_EQ(screen().cursorCol(), 22);
    EXPECT_FALSE(screen().cursorVisible());
    // The only tone of start-up is the short high one after the squares.
    EXPECT_EQ(toneList(fp.audio), std::vector<std::string>{"5000/4"});
    EXPECT_EQ(game->layout.gridTop, 6);
    EXPECT_EQ(game->layout.gridLeft, 16);
}

TEST_F(LayoutTest, DrawFrameDrawsTheFrameAloneAndLeavesDarkGrey) {
    console->setTextMode40();
    console->setColors(2, 0);
    console->clearPage();
    game->drawFrame();

    const std::vector<std::string> chars = {
        "",
        "",
        "",
        "",
        "",
        "               ╔═╦═╦═╦═╦═╗",  // 6
        "               ║ ║ ║ ║ ║ ║",  // 7
        "               ╠═╬═╬═╬═╬═╣",  // 8
        "               ║ ║ ║ ║ ║ ║",  // 9
        "               ╠═╬═╬═╬═╬═╣",  // 10
        "               ║ ║ ║ ║ ║ ║",  // 11
        "               ╠═╬═╬═╬═╬═╣",  // 12
        "               ║ ║ ║ ║ ║ ║",  // 13
        "               ╠═╬═╬═╬═╬═╣",  // 14
        "               ║ ║ ║ ║ ║ ║",  // 15
        "               ╚═╩═╩═╩═╩═╝",  // 16
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
    };
    std::vector<std::string> padded, attrs;
    for (int row = 1; row <= 25; ++row) {
        std::string line = chars[row - 1];
        while (con::cp437(line).size() < 40) line += ' ';
        padded.push_back(line);
        const bool frameRow = row >= 6 && row <= 16;
        attrs.push_back(frameRow ? std::string(15, 'G') + std::string(11, 'g') + std::string(14, 'G')
                                 : std::string(40, 'G'));
    }
    expectPage(screen(), PLAY_PAGE, padded, attrs, {{'G', colors(2, 0)}, {'g', colors(8, 0)}});
    EXPECT_EQ(screen().foreground(), 8);
    EXPECT_EQ(screen().background(), 0);
    EXPECT_EQ(game->layout.gridTop, 6);
    EXPECT_EQ(game->layout.gridLeft, 16);
}

TEST_F(LayoutTest, RecordValuesShowRightAlignedAndAsStored) {
    struct Case {
        long bestMoves;
        std::string bestTimeText;
        std::string movesShown;  // from row 11, column 3
        std::string timeShown;   // row 16, columns 3-7, raw bytes
    };
    const std::vector<Case> cases = {
        {9999, "59:59", " 9999", "59:59"},
        {0, std::string(5, '\0'), "    0", std::string(5, '\0')},  // a first run's empty files
        {-1, "10:00", "   -1", "10:00"},
        {32767, "ab cd", "32767", "ab cd"},
        {-9999, "00:07", "-9999", "00:07"},
        // Too wide for five places: printed whole behind a "%", over the box's edge.
        {-32768, "00:00", "%-32768", "00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bestMoves);
        reset();
        console->setTextMode40();
        game->records.bestMoves = c.bestMoves;
        game->records.bestTimeText = c.bestTimeText;
        game->drawLayout();
        const int width = static_cast<int>(c.movesShown.size());
        EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 11, 3, width), c.movesShown);
        EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 16, 3, 5), c.timeShown);
        for (int col = 3; col < 3 + width; ++col) EXPECT_EQ(attr(PLAY_PAGE, 11, col), colors(14, 0));
        for (int col = 3; col <= 7; ++col) EXPECT_EQ(attr(PLAY_PAGE, 16, col), colors(14, 0));
    }
}

}  // namespace
}  // namespace puzzle::testing
