// Placeholder until the menu is written.
#include <cstdlib>
#include "menu/menu.h"
namespace menu {
void runMenu(con::Console&) { std::abort(); }
}  // namespace menu
