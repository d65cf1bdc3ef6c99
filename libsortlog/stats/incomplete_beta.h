#pragma once

// The regularized incomplete beta function, behind the t and F
// distributions' tails.

// I_x(a, b) for a, b > 0 and 0 <= x <= 1, with 1 - x given as well (y), so
// that x near 1 loses nothing to the subtraction.
double regularized_incomplete_beta(double a, double b, double x, double y);
