/*
 * Entry point: runs the engine animation until a key waits, then returns 0.
 */
#include "ic_engine/ic_engine.h"

int main() {
    ic_engine::run();
    return 0;
}
