// The game's read loop over a whole file.
#include "tools/reading.h"

#include "console/itemreader.h"

namespace tool {

Reading readLikeTheGame(std::string_view bytes) {
    Reading r;
    for (;;) {
        const auto item = con::parseItem(bytes, r.stop);
        if (!item) {
            r.readFailed = true;
            return r;
        }
        r.records.push_back({item->text, r.stop, item->next});
        r.stop = item->next;
        if (con::atEndOfItems(bytes, r.stop)) return r;
    }
}

}  // namespace tool
