#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace qor {

// A number as the system prints it: a blank (or "-"), the value in at most seven
// significant digits with no point for whole numbers, then a blank.
std::string formatNumber(double value);

// The lowest `count` hexadecimal digits of value, the highest first.
std::string hexDigits(std::uint64_t value, int count, bool upper = false);

// The date and the time of day as strftime's "%Y-%m-%d %H:%M" writes them: the year in
// as many digits as it has, the rest in two digits each.
std::string dateAndMinute(const std::tm& time);

}  // namespace qor
