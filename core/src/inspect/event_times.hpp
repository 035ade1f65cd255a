#pragma once
// Event start and end values of other generators: UTC times ("…Z") as local times, and an end
// given as a DURATION instead of a DTEND.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "inspect.hpp"

namespace quillfen::inspect::detail {

// A DTSTART or DTEND value in its basic form: YYYYMMDD, or YYYYMMDDThhmm[ss] with an optional
// trailing Z for UTC.
struct Moment {
  Date date;
  bool has_time = false;
  std::int64_t seconds_of_day = 0;
  bool utc = false;
};

// None for any other form (those are read as they stand).
std::optional<Moment> read_moment(std::string_view value);
// A UTC moment in local time; none when the result leaves the four-digit years.
std::optional<Moment> to_local(const Moment& utc, const LocalOffset& local_offset);
// An iCalendar duration ("PT2H", "P1D", "P1W", "P1DT30M") in seconds; none when malformed or
// negative.
std::optional<std::int64_t> read_duration(std::string_view value);
// The moment that many seconds later (whole days for a moment without a time); none when the
// result leaves the four-digit years.
std::optional<Moment> add_seconds(const Moment& moment, std::int64_t seconds);
// The moment as the parser's (YYYY-MM-DD, hh:mm) pair; the time is empty without one.
std::pair<std::string, std::string> date_and_time(const Moment& moment);

}  // namespace quillfen::inspect::detail
