/*
 * Turns the basic date-time and duration forms of calendar events into values that can be shifted,
 * and back into display strings. read_moment checks the text and yields a Moment; to_local and
 * add_seconds flatten that to seconds since 1970, shift it and rebuild it through moment_at, which
 * applies the year limits. read_duration supplies the second count for add_seconds, and
 * date_and_time formats the result. Nothing is shared between calls, and failure is reported as an
 * empty optional.
 */
#include "inspect/event_times.hpp"

#include <algorithm>
#include <initializer_list>

#include "payload/dates.hpp"
#include "text.hpp"

namespace quillfen::inspect::detail {
namespace {

constexpr std::int64_t SECONDS_PER_DAY = 86'400;

// Accepts ASCII digits only, so a sign, a blank or empty text gives none. There is no overflow
// check: callers must keep the text short, and those here pass at most nine digits.
std::optional<std::int64_t> digits_value(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (!text::is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The moment at that many seconds since 1970; none outside the years 0000-9999.
std::optional<Moment> moment_at(std::int64_t seconds, bool has_time, bool utc) {
  // Rounds down rather than toward zero, so that the time of day stays non-negative before 1970:
  // -1 gives day -1 and second 86399, and -86400 gives day -1 and second 0.
  const std::int64_t days =
      seconds >= 0 ? seconds / SECONDS_PER_DAY : -((-seconds - 1) / SECONDS_PER_DAY) - 1;
  const Date date = payload::detail::civil_from_days(days);
  if (date.year < 0 || date.year > 9999) return std::nullopt;
  return Moment{date, has_time, has_time ? seconds - days * SECONDS_PER_DAY : 0, utc};
}

// Ignores the utc flag: a local moment is counted as if its clock showed UTC, which makes adding
// seconds plain clock arithmetic.
std::int64_t seconds_since_1970(const Moment& moment) {
  return payload::detail::days_from_civil(moment.date) * SECONDS_PER_DAY + moment.seconds_of_day;
}

std::string padded(std::int64_t value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

std::optional<Moment> read_moment(std::string_view value) {
  Moment moment;
  if (value.size() > 8 && value.back() == 'Z') {
    moment.utc = true;
    value.remove_suffix(1);
  }
  // Without the Z, only a date (8), a time to the minute (13) or one to the second (15) fits; the
  // fixed offsets below rely on this.
  if (value.size() != 8 && value.size() != 13 && value.size() != 15) return std::nullopt;
  const std::optional<std::int64_t> year = digits_value(value.substr(0, 4));
  const std::optional<std::int64_t> month = digits_value(value.substr(4, 2));
  const std::optional<std::int64_t> day = digits_value(value.substr(6, 2));
  // The month is checked first because days_in_month is then called with it.
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 ||
      *day > payload::detail::days_in_month(static_cast<std::int32_t>(*year),
                                            static_cast<std::uint32_t>(*month))) {
    return std::nullopt;
  }
  moment.date = Date{static_cast<std::int32_t>(*year), static_cast<std::uint32_t>(*month),
                     static_cast<std::uint32_t>(*day)};
  // A date alone has no time zone, so "20260301Z" is refused.
  if (value.size() == 8) return moment.utc ? std::nullopt : std::optional<Moment>(moment);
  if (value[8] != 'T') return std::nullopt;
  const std::optional<std::int64_t> hour = digits_value(value.substr(9, 2));
  const std::optional<std::int64_t> minute = digits_value(value.substr(11, 2));
  const std::optional<std::int64_t> second =
      value.size() == 15 ? digits_value(value.substr(13, 2)) : 0;
  // iCalendar allows a leap second (60); it counts as 59 here.
  if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 60)
    return std::nullopt;
  moment.has_time = true;
  moment.seconds_of_day = *hour * 3600 + *minute * 60 + std::min<std::int64_t>(*second, 59);
  return moment;
}

// The offset is in minutes and is asked for at the UTC moment. local_offset must be callable;
// read_event's helpers test it first.
std::optional<Moment> to_local(const Moment& utc, const LocalOffset& local_offset) {
  const std::int64_t seconds = seconds_since_1970(utc);
  return moment_at(seconds + std::int64_t{local_offset(seconds)} * 60, true, false);
}

std::optional<std::int64_t> read_duration(std::string_view value) {
  if (value.starts_with('+')) value.remove_prefix(1);
  if (!value.starts_with('P')) return std::nullopt;
  value.remove_prefix(1);
  std::string_view days_part = value, clock_part;
  if (const std::size_t t = value.find('T'); t != std::string_view::npos) {
    days_part = value.substr(0, t);
    clock_part = value.substr(t + 1);
    if (clock_part.empty()) return std::nullopt;
  }
  std::int64_t total = 0;
  bool any = false;
  // Numbers each followed by its unit letter, the units in the order given.
  const auto add_parts = [&](std::string_view part,
                             std::initializer_list<std::pair<char, std::int64_t>> units) {
    // This position only moves forward, so units may be skipped but not repeated or reordered:
    // "P1W2D" passes, "P2D1W" does not.
    auto unit = units.begin();
    while (!part.empty()) {
      std::size_t digits = 0;
      while (digits < part.size() && text::is_ascii_digit(part[digits])) ++digits;
      // Nine digits at most keep the sum far from overflowing.
      if (digits == 0 || digits > 9 || digits == part.size()) return false;
      while (unit != units.end() && unit->first != part[digits]) ++unit;
      if (unit == units.end()) return false;
      total += *digits_value(part.substr(0, digits)) * unit->second;
      any = true;
      ++unit;
      part.remove_prefix(digits + 1);
    }
    return true;
  };
  // "P1DT30M" gives 86400 + 1800 = 88200. A bare "P" passes both calls but leaves `any` false.
  if (!add_parts(days_part, {{'W', 7 * SECONDS_PER_DAY}, {'D', SECONDS_PER_DAY}}) ||
      !add_parts(clock_part, {{'H', 3600}, {'M', 60}, {'S', 1}}) || !any) {
    return std::nullopt;
  }
  return total;
}

std::optional<Moment> add_seconds(const Moment& moment, std::int64_t seconds) {
  // Drops the part-day remainder: 36 hours (129600) become 86400, one day.
  if (!moment.has_time) seconds -= seconds % SECONDS_PER_DAY;
  return moment_at(seconds_since_1970(moment) + seconds, moment.has_time, moment.utc);
}

std::pair<std::string, std::string> date_and_time(const Moment& moment) {
  std::string date = padded(moment.date.year, 4) + "-" + padded(moment.date.month, 2) + "-" +
                     padded(moment.date.day, 2);
  if (!moment.has_time) return {date, ""};
  // Seconds are cut off, not rounded, so 23:59:59 shows as 23:59.
  const std::int64_t minutes = moment.seconds_of_day / 60;
  return {date, padded(minutes / 60, 2) + ":" + padded(minutes % 60, 2)};
}

}  // namespace quillfen::inspect::detail
