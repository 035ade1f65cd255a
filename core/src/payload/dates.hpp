#pragma once
// Calendar arithmetic shared by the event encoder and its tests.
#include "payload.hpp"

namespace quillfen::payload::detail {

// 28 to 31 for months 1 to 12 (Gregorian leap years), 0 for any other month.
std::uint32_t days_in_month(std::int32_t year, std::uint32_t month);
// The following day, rolling over months and years.
Date next_day(Date date);

}  // namespace quillfen::payload::detail
