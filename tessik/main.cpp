/*
 * Runs the shared benchmark driver as tessik and returns its status.
 */
#include "bench/driver.h"

int main() { return run_benchmark(program::tessik); }
