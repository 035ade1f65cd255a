#pragma once
// Reading a scanned symbol text back into a payload, and offline warning signs for links.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "payload.hpp"

namespace quillfen {

// One warning sign of a link; `brand` is set only for BrandLookAlike (the lower-case brand key).
struct LinkWarning {
  enum class Kind : std::uint8_t {
    NotHttps = 0,
    IpAddress = 1,
    LookAlikeLetters = 2,
    ShortLink = 3,
    DynamicService = 4,
    AtTrick = 5,
    BrandLookAlike = 6,
    Download = 7,
    NotWebLink = 8,
  };
  Kind kind = Kind::NotHttps;
  std::string brand;

  std::uint8_t ordinal() const { return static_cast<std::uint8_t>(kind); }
  bool operator==(const LinkWarning&) const = default;
};

// What the inspector reports on one scanned text; `text` is the input unchanged.
struct Inspection {
  std::string text;
  std::optional<Payload> payload;
  std::vector<LinkWarning> warnings;
  bool operator==(const Inspection&) const = default;
};

// The pieces of a link the warning tests look at. `path` views into the link passed in.
struct UrlParts {
  std::string scheme;  // ASCII lower case
  std::string host;    // after the last '@', without port, brackets and trailing dots, lower case
                       // (see split_url)
  std::string_view path;
  bool has_user_info = false;
};

namespace inspect {

// How many minutes the local time is ahead of UTC at a moment given in seconds since
// 1970-01-01 UTC. Event times written in UTC ("…Z") are read as local times with it; the caller
// asks the system (daylight saving time included), so reading needs no clock or zone of its
// own. Without one, such times are read as UTC clock times.
using LocalOffset = std::function<std::int32_t(std::int64_t unix_seconds)>;

// The payload a symbol text holds; none only for a blank text. Never validates.
std::optional<Payload> parse(std::string_view text, const LocalOffset& local_offset = {});
// The parts of a link. An http or https link is read as a browser reads it (controls, tabs and
// line breaks dropped, '\' as '/', the host percent-decoded, mapped by UTS #46 and shown in
// Unicode, IPv4 number forms as dotted quads); any other link, and one a browser refuses, is
// split at its first "://" as written. None when neither applies.
std::optional<UrlParts> split_url(std::string_view link);
// Warning signs of one link, at most one of each kind, in test order, for the host a browser
// opens. Invisible format characters before the link are passed over, and any in it count as
// look-alike letters.
std::vector<LinkWarning> check_link(std::string_view link);
// parse, then check_link on the link the payload carries (if any): a link, a review, a
// contact's website, a text that is one link or else the first web link inside it, and a
// payment page whose host a browser reads otherwise than its text.
Inspection inspect(std::string_view text, const LocalOffset& local_offset = {});

}  // namespace inspect
}  // namespace quillfen
