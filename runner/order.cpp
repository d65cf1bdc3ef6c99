#include "runner/order.h"

std::vector<std::size_t> round_order(std::size_t programs, std::size_t round) {
    std::vector<std::size_t> order(programs);
    for (std::size_t i = 0; i < programs; ++i) {
        order[i] = round % 2 == 0 ? i : programs - 1 - i;
    }
    return order;
}

char program_letter(std::size_t program) {
    return static_cast<char>('A' + static_cast<int>(program % 26));
}
