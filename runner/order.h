#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The programs of round `round` (from 0) in the order they run: rounds
// alternate forward and backward (A B, B A, A B, ...), so that each program
// runs as often early in a round as late, and a drift of the machine over
// time falls on all of them alike.
std::vector<std::size_t> round_order(std::size_t programs, std::size_t round);

// The letters the order is told with: A for the first program, then B, C, ...
// Z, and after Z, AA, AB, ... AZ, BA, ..., as spreadsheets name columns, so
// that every program has letters of its own.
std::string program_letter(std::size_t program);
