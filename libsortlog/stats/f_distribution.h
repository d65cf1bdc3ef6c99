#pragma once

// The F distribution of a ratio of two sample variances, each over its
// true variance, with d1 and d2 degrees of freedom.

// P(F <= x); NaN for NaN arguments or degrees of freedom not above 0.
double f_distribution(double x, double d1, double d2);

// The value below which the F distribution has probability p, 0 < p < 1;
// NaN otherwise or for degrees of freedom not above 0.
double f_quantile(double p, double d1, double d2);
