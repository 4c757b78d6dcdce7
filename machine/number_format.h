#pragma once
#include <string>

namespace qor {

// A number as the system prints it: a blank (or "-"), the value in at most seven
// significant digits with no point for whole numbers, then a blank.
std::string formatNumber(double value);

}  // namespace qor
