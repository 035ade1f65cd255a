#pragma once
// The two readings of a link's host: as the link is written (split at "://", the host after
// the last '@'), and as a browser reads an http or https link.
#include <optional>
#include <string>
#include <string_view>

#include "inspect.hpp"

namespace quillfen::inspect::detail {

// Split at the first "://": the host up to the first '/', '?' or '#', after the last '@',
// without port, brackets and trailing dots, in lower case. None without "://".
std::optional<UrlParts> split_as_written(std::string_view link);

struct BrowserReading {
  UrlParts parts;  // the host in Unicode form (as an address bar shows it)
  // The host as written, percent-decoded, in lower case and without trailing dots, when it
  // holds letters that are not ASCII (which the mapping may have changed); else empty.
  std::string written_host;
};

// The host and user information a browser takes from an http or https link: C0 controls and
// blanks at both ends and every tab and line break are dropped, any run of '/' and '\' after
// the scheme is skipped, '\' ends the authority, the host is percent-decoded, mapped by UTS #46
// (non-transitional, to ASCII) and read as an IPv4 address when it ends in a number. The path
// views into the link. None for other schemes and for links a browser refuses.
std::optional<BrowserReading> read_like_browser(std::string_view link);

// The scheme a browser would see, lower case: the text before the first ':' once C0 controls
// and blanks in front and every tab and line break are dropped; empty when there is no ':'.
std::string scheme_of(std::string_view link);

}  // namespace quillfen::inspect::detail
