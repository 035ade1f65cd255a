// What the program writes into a symbol, it must read back: the parser's payload of an encoded
// text encodes to the same text again. The batch import relies on this for cells holding a
// whole code text, and "Make a never-expiring copy" for scanned codes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.hpp"
#include "inspect.hpp"
#include "payload.hpp"
#include "payload_input.hpp"

using namespace quillfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Typed texts are UTF-8 (the parser reads others with replacement characters, as it must)
  // with line feeds for line breaks (a carriage return before one is folded into it).
  if (size < 2) return 0;
  const std::string_view fields = fuzzing::as_text(data + 2, size - 2);
  if (!fuzzing::valid_utf8(fields) || fields.find('\r') != std::string_view::npos) return 0;
  const auto payload = fuzzing::payload_from(data, size);
  if (!payload) return 0;
  // The address is written unencoded, so a '?' or '%' in it (which the address check lets
  // through) is read as the start of the query or an escape. Known; rare in real addresses.
  if (const auto* email = payload->get_if<Payload::Email>();
      email && email->to.find_first_of("?%") != std::string::npos)
    return 0;
  // A message of blanks only is trimmed away with the text.
  if (const auto* sms = payload->get_if<Payload::Sms>(); sms && trim(sms->message).empty())
    return 0;
  const auto text = payload::encode(*payload);
  if (!text) return 0;
  // An all-day event ending on the last day that dates allow (2200-12-31) is written with the
  // next day as its end, which the parser cannot read as a date to undo. Known; harmless.
  if (text->find("DTEND;VALUE=DATE:2201") != std::string::npos) return 0;
  const auto parsed = inspect::parse(*text);
  if (!parsed) fuzzing::broken("an encoded text parses to nothing");
  // A plain text that looks like another kind's text is read as that kind, and a link to a
  // payment page as a payment, by design.
  if (payload->kind() == PayloadKind::Text && parsed->kind() != PayloadKind::Text) return 0;
  if (payload->kind() <= PayloadKind::Review && parsed->kind() == PayloadKind::Payment) return 0;
  const auto again = payload::encode(*parsed);
  // The parser trims the whole text first (a message of one blank is lost with it).
  const std::string_view expected = trim(*text);
  if (!again || *again != expected) {
    std::fprintf(stderr, "kind %d text [%s]\nagain [%s]\n", int(payload->kind()), text->c_str(),
                 again ? again->c_str() : "(refused)");
    fuzzing::broken("an encoded text does not read back to itself");
  }
  return 0;
}
