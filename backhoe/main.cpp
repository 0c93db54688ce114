/*
 * Entry point: runs the backhoe program, then exits with status 0.
 */
#include "backhoe/backhoe.h"

int main() {
    backhoe::run();
    return 0;
}
