/*
 * Entry point: runs the locomotive drive from its start state until ESC, then exits with 0.
 */
#include "loco_drive/loco_drive.h"

int main() {
    loco_drive::run();
    return 0;
}
