/*
 * Opens the console on the terminal and runs the menu there.
 */
#include "console/terminal/realplatform.h"
#include "menu/menu.h"

int main() {
    con::runOnTerminal([](con::Console& console) { menu::runMenu(console); });
}
