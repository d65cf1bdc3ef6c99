#pragma once

#include <cstddef>
#include <string_view>

// Reads what printf's %f writes for a double at text[at...]: digits with or
// without a fraction, "inf" or "nan" (in any case, as "infinity" or "nan(...)"
// too), each possibly after a '-'; as floating-point from_chars does, with
// the same result in any locale and with any C++ library. Returns the
// position just past the number, or std::string_view::npos when there is no
// number there or its value is out of the double's range. The log's reader,
// sortlog's options and sortrun's all read numbers with it.
std::size_t read_fixed(std::string_view text, std::size_t at, double& value);

// The same; ran_out is set when the text ended where more of it could have
// changed the outcome (a reader of pieces then waits for the next piece).
std::size_t read_fixed(std::string_view text, std::size_t at, double& value, bool& ran_out);
