// Log masking of symbol texts: any text is masked without fault, and in a Wi-Fi text the
// encoder wrote, exactly the password field's value becomes "***", whatever the network name
// and password hold. Input: as payload_input.hpp, the kind forced to Wi-Fi.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "log.hpp"
#include "payload.hpp"
#include "payload_input.hpp"

using namespace quillfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)log::mask_secrets(fuzzing::as_text(data, size));
  if (size < 2) return 0;
  fuzzing::Fields fields(fuzzing::as_text(data + 2, size - 2));
  const Payload payload = fuzzing::make_payload(2, data[1], fields);
  const auto& wifi = *payload.get_if<Payload::Wifi>();
  const auto text = payload::encode(payload);
  if (!text || wifi.security == WifiSecurity::Open) return 0;

  const std::string field = ";P:" + payload::escape_wifi(wifi.password) + ";";
  std::string expected = *text;
  const std::size_t at = expected.find(field);
  if (at == std::string::npos) fuzzing::broken("no password field in a protected network's text");
  expected.replace(at + 3, field.size() - 4, "***");
  if (log::mask_secrets(*text) != expected) fuzzing::broken("the password field is not masked");
  return 0;
}
