/*
 * Runs the menu as the whole program on the terminal's console.
 */
#include "menu/menu.h"
#include "terminal/realplatform.h"

int main() {
    con::runOnTerminal([](con::Console& console) { menu::runMenu(console); });
}
