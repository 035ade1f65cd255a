#pragma once
// Typed payload fields from fuzz bytes: the first byte picks the kind, the second the Wi-Fi
// security, the hidden flag and the payment app; the rest is split at NUL bytes (which a text
// field never holds) into the kind's text fields in declaration order.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "payload.hpp"

namespace quillfen::fuzzing {

class Fields {
 public:
  explicit Fields(std::string_view rest) : rest_(rest) {}
  std::string next() {
    const auto end = rest_.find('\0');
    std::string field(rest_.substr(0, end));
    rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
    return field;
  }

 private:
  std::string_view rest_;
};

inline Payload make_payload(std::uint8_t kind, std::uint8_t flags, Fields& f) {
  switch (kind % PAYLOAD_KIND_COUNT) {
    case 0:
      return Payload::Link{f.next()};
    case 1:
      return Payload::Review{f.next()};
    case 2: {
      Payload::Wifi wifi{f.next(), f.next()};
      wifi.security = static_cast<WifiSecurity>(flags % 3);
      wifi.hidden = (flags & 0x04) != 0;
      return wifi;
    }
    case 3: {
      Payload::Contact c;
      for (auto* field :
           {&c.name, &c.org, &c.title, &c.phone, &c.email, &c.website, &c.address, &c.note})
        *field = f.next();
      return c;
    }
    case 4:
      return Payload::Email{f.next(), f.next(), f.next()};
    case 5:
      return Payload::Phone{f.next()};
    case 6:
      return Payload::Sms{f.next(), f.next()};
    case 7:
      return Payload::Text{f.next()};
    case 8: {
      Payload::Event e;
      for (auto* field :
           {&e.title, &e.location, &e.start_date, &e.start_time, &e.end_date, &e.end_time, &e.note})
        *field = f.next();
      return e;
    }
    case 9:
      return Payload::Location{f.next(), f.next(), f.next()};
    default: {
      Payload::Payment p;
      p.app = static_cast<PaymentApp>((flags >> 3) % 3);
      p.handle = f.next();
      p.amount = f.next();
      return p;
    }
  }
}

// None for inputs too short to name a kind.
inline std::optional<Payload> payload_from(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return std::nullopt;
  Fields fields(as_text(data + 2, size - 2));
  return make_payload(data[0], data[1], fields);
}

}  // namespace quillfen::fuzzing
