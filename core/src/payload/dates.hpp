#pragma once
// Calendar arithmetic shared by the event encoder, the event reader and their tests.
#include <cstdint>

#include "payload.hpp"

namespace quillfen::payload::detail {

// 28 to 31 for months 1 to 12 (Gregorian leap years), 0 for any other month.
std::uint32_t days_in_month(std::int32_t year, std::uint32_t month);
// The following day, rolling over months and years.
Date next_day(Date date);
// Days since 1970-01-01 of a Gregorian date, and back (H. Hinnant's civil calendar algorithms).
std::int64_t days_from_civil(Date date);
Date civil_from_days(std::int64_t days);

}  // namespace quillfen::payload::detail
