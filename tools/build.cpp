// Building a pattern file.
#include "tools/build.h"

#include <algorithm>
#include <vector>

namespace tool {

std::string buildPatternFile(const Picture& picture, std::uint64_t seed) {
    Random random(seed);
    const int side = picture.side;
    const Arrangement solved = solvedArrangement(picture.colours, side);
    std::string file = encodeRecord(picture.colours, side) + LINE_END;
    std::vector<Arrangement> made;
    for (const int moves : side == SMALL_SIDE ? SMALL_SCRAMBLE_LENGTHS : SCRAMBLE_LENGTHS) {
        Arrangement a;
        // A walk may come back to the picture or to an earlier arrangement (squares
        // of one colour look alike); walk again from the start until it does not.
        do {
            a = solved;
            scramble(a, moves, random);
        } while (a == solved || std::find(made.begin(), made.end(), a) != made.end());
        made.push_back(a);
        file += encodeRecord(a.colours, side) + LINE_END;
    }
    return file;
}

}  // namespace tool
