#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "inspect/content_lines.hpp"
#include "inspect/event_times.hpp"
#include "payload.hpp"
#include "text.hpp"

namespace quillfen::inspect::detail {
namespace {

// Each character of `text` as its own view.
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t start = position;
    text::next_scalar(text, position);
    out.push_back(text.substr(start, position - start));
  }
  return out;
}

std::string joined(const std::vector<std::string_view>& chars, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += chars[i];
  return out;
}

// DTSTART/DTEND value into (YYYY-MM-DD, hh:mm); forms it does not know stay as they are.
std::pair<std::string, std::string> split_date_time(std::string_view value) {
  value = trim(value);
  while (!value.empty() && value.back() == 'Z') value.remove_suffix(1);
  const std::size_t t = value.find('T');
  const std::string_view date_part = value.substr(0, std::min(t, value.size()));
  const std::string_view time_part =
      t == std::string_view::npos ? std::string_view() : value.substr(t + 1);
  std::string date(date_part);
  if (const auto chars = characters(date_part); chars.size() == 8) {
    date = joined(chars, 0, 4) + "-" + joined(chars, 4, 6) + "-" + joined(chars, 6, 8);
  }
  std::string time;
  if (const auto chars = characters(time_part); chars.size() > 3) {
    time = joined(chars, 0, 2) + ":" + joined(chars, 2, 4);
  }
  return {date, time};
}

std::string two_digits(std::uint32_t value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// The day before `date`, as YYYY-MM-DD.
std::string previous_day(Date date) {
  if (date.day >= 2) {
    --date.day;
  } else if (date.month == 1) {
    date = Date{date.year - 1, 12, 31};
  } else {
    date.month -= 1;
    date.day = 28;
    for (std::uint32_t day : {31u, 30u, 29u}) {
      const std::string probe =
          std::to_string(date.year) + "-" + std::to_string(date.month) + "-" + std::to_string(day);
      if (payload::parse_date(probe)) {
        date.day = day;
        break;
      }
    }
  }
  std::string year = std::to_string(date.year);
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  return year + "-" + two_digits(date.month) + "-" + two_digits(date.day);
}

// A DTSTART or DTEND value in its basic form, in local time when it is given in UTC and the
// caller says how to convert; none for other forms (and for a conversion past the year 9999).
std::optional<Moment> local_moment(std::string_view value, const LocalOffset& local_offset) {
  std::optional<Moment> moment = read_moment(value);
  if (moment && moment->utc && local_offset) moment = to_local(*moment, local_offset);
  return moment;
}

// (YYYY-MM-DD, hh:mm) of a DTSTART or DTEND value; a UTC time converted when it can be.
std::pair<std::string, std::string> event_date_time(std::string_view value,
                                                    const LocalOffset& local_offset) {
  const std::optional<Moment> moment = read_moment(value);
  if (moment && moment->utc && local_offset) {
    if (const auto local = to_local(*moment, local_offset)) return date_and_time(*local);
  }
  return split_date_time(value);
}

}  // namespace

Payload read_event(std::string_view t, const LocalOffset& local_offset) {
  // A calendar program's export also holds time zones (with their own DTSTART) and alarms
  // (with their own DESCRIPTION): those are not the event's.
  const ContentLines lines = ContentLines(t).directly_in("VEVENT");
  Payload::Event event;
  event.title = lines.get("SUMMARY");
  event.location = lines.get("LOCATION");
  event.note = lines.get("DESCRIPTION");
  const std::string start_value = lines.get("DTSTART"), end_value = lines.get("DTEND");
  std::tie(event.start_date, event.start_time) = event_date_time(start_value, local_offset);
  std::tie(event.end_date, event.end_time) = event_date_time(end_value, local_offset);
  // Without DTEND, a DURATION gives the end (the seconds are dropped as everywhere).
  if (end_value.empty()) {
    const std::optional<Moment> begin = local_moment(start_value, local_offset);
    const std::optional<std::int64_t> duration = read_duration(lines.get("DURATION"));
    if (begin && duration) {
      if (const auto finish = add_seconds(*begin, *duration)) {
        std::tie(event.end_date, event.end_time) = date_and_time(*finish);
      }
    }
  }
  // The exclusive all-day end the encoder writes becomes the last day again.
  if (event.start_time.empty() && !event.end_date.empty()) {
    const std::optional<Date> start = payload::parse_date(event.start_date);
    const std::optional<Date> end = payload::parse_date(event.end_date);
    if (start && end && *end > *start) event.end_date = previous_day(*end);
  }
  return event;
}

}  // namespace quillfen::inspect::detail
