// Event dates and times as people type them.
#include <cstdio>

#include "payload.hpp"
#include "payload/dates.hpp"
#include "text.hpp"

namespace quillfen::payload {
using namespace detail;

namespace {

// A run of ASCII digits after at most one "+"; anything else, or a value above a million
// (far beyond every range checked here), fails.
std::optional<std::uint32_t> parse_number(std::string_view text) {
  // The sign is dropped once, so "+7" gives 7, while "++7" fails on the second sign and a lone "+"
  // fails as empty.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (!text::is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checking after every digit keeps the next multiplication far from overflow: the value
    // entering it is at most 1,000,000, so the result stays within 10,000,009.
    if (value > 1'000'000) return std::nullopt;
  }
  return value;
}

}  // namespace

namespace detail {

std::uint32_t days_in_month(std::int32_t year, std::uint32_t month) {
  static const std::uint32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
  if (month == 2 && leap) return 29;
  // The 0 for a month outside 1 to 12 lets parse_date reject such a month through its day check
  // alone, because every day from 1 up exceeds it.
  return month >= 1 && month <= 12 ? days[month - 1] : 0;
}

Date next_day(Date date) {
  if (date.day < days_in_month(date.year, date.month)) return {date.year, date.month, date.day + 1};
  if (date.month < 12) return {date.year, date.month + 1, 1};
  return {date.year + 1, 1, 1};
}

// Years are counted from March, so the leap day falls at the end of the year and month lengths
// follow one formula. For 1970-01-01 the shifted year is 1969, era 4, year of era 369 and day of
// year 306, giving 4 * 146,097 + 135,080 - 719,468 = 0.
std::int64_t days_from_civil(Date date) {
  const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  // Division truncates toward zero, so negative years are moved down first to get the floor; year
  // -1 then belongs to era -1 and year_of_era stays within 0 to 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t month = date.month;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146'097 + day_of_era - 719'468;
}

Date civil_from_days(std::int64_t days) {
  days += 719'468;
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const std::int64_t day_of_era = days - era * 146'097;
  // The corrections remove leap days before dividing by 365. On the last day of an era, 146,096,
  // they give 145,999 / 365 = 399; without the final term the result would be 400, a year too far.
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
  const auto day = static_cast<std::uint32_t>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  const auto month =
      static_cast<std::uint32_t>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return Date{static_cast<std::int32_t>(year), month, day};
}

}  // namespace detail

std::optional<Date> parse_date(std::string_view text) {
  std::string date(trim(text));
  for (char& c : date) {
    if (c == '/') c = '-';
  }
  std::string_view rest = date;
  std::optional<std::uint32_t> parts[3];
  for (int index = 0; index < 3; ++index) {
    const std::size_t dash = rest.find('-');
    // The first two parts must be followed by a dash and the third must not be, so both "2024-5"
    // and "2024-5-1-2" fail here.
    if ((index < 2) == (dash == std::string_view::npos)) return std::nullopt;
    parts[index] = parse_number(rest.substr(0, dash));
    if (!parts[index]) return std::nullopt;
    rest = dash == std::string_view::npos ? std::string_view{} : rest.substr(dash + 1);
  }
  const Date result{static_cast<std::int32_t>(*parts[0]), *parts[1], *parts[2]};
  if (result.year < 1900 || result.year > 2200) return std::nullopt;
  if (result.day < 1 || result.day > days_in_month(result.year, result.month)) return std::nullopt;
  return result;
}

std::optional<Time> parse_time(std::string_view text) {
  const std::string lowered = text::ascii_lower(trim(text));
  std::string_view rest = lowered;
  enum class Half { None, Am, Pm } half = Half::None;
  if (rest.size() >= 2 && (rest.ends_with("pm") || rest.ends_with("am"))) {
    half = rest.ends_with("pm") ? Half::Pm : Half::Am;
    // The second trim removes the blank in "7:30 pm", which would otherwise reach the number
    // parser.
    rest = trim(rest.substr(0, rest.size() - 2));
  }
  std::optional<std::uint32_t> hour;
  std::optional<std::uint32_t> minute = 0;
  if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
    hour = parse_number(trim(rest.substr(0, colon)));
    minute = parse_number(trim(rest.substr(colon + 1)));
  } else {
    hour = parse_number(rest);
  }
  if (!hour || !minute || *minute >= 60) return std::nullopt;
  if (half == Half::None) {
    if (*hour > 23) return std::nullopt;
    return Time{*hour, *minute};
  }
  if (*hour < 1 || *hour > 12) return std::nullopt;
  // The remainder turns 12 into 0 before the afternoon offset is added: "12am" becomes 0:00,
  // "12pm" 12:00 and "7:30pm" 19:30.
  return Time{*hour % 12 + (half == Half::Pm ? 12u : 0u), *minute};
}

std::string format_date(Date date) {
  // Even the widest values fit: 11 characters for the year, 10 each for month and day, and the
  // terminating null make 32.
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year), date.month,
                date.day);
  return text;
}

}  // namespace quillfen::payload
