/*
 * Entry point: runs the gear animation until ESC is read, then returns 0.
 */
#include "gear_train/gear_train.h"

int main() {
    gear_train::run();
    return 0;
}
