/*
 * Gives each round's program order, reversed on odd rounds, and names programs by letters.
 */
#include "runner/order.h"

std::vector<std::size_t> round_order(std::size_t programs, std::size_t round) {
    std::vector<std::size_t> order(programs);
    for (std::size_t i = 0; i < programs; ++i) {
        order[i] = round % 2 == 0 ? i : programs - 1 - i;
    }
    return order;
}

std::string program_letter(std::size_t program) {
    std::string letters;
    // Bijective base 26: program 26 makes n 27, giving A, then n 1, giving A again: AA.
    for (std::size_t n = program + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}
