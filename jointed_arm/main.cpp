/*
 * Entry point: shows the mouse-posed arm until a key is waiting, then exits with 0.
 */
#include "jointed_arm/jointed_arm.h"

int main() {
    jointed_arm::run();
    return 0;
}
