#pragma once

// Student's t distribution, for any positive (not only whole) degrees of
// freedom, as Welch's approximation gives them.

// P(T > t) for T of Student's t distribution with df degrees of freedom,
// computed as the tail itself, so that it keeps its relative precision far
// out (no 1 - P(T <= t)). df infinite is the standard normal distribution.
// NaN for df <= 0 or NaN arguments.
double student_t_upper_tail(double t, double df);

// The value below which Student's t distribution with df degrees of freedom
// has probability p, 0 < p < 1; NaN otherwise or for df <= 0.
double student_t_quantile(double p, double df);
