// Scanned texts: the payload parser and the link warnings, on any bytes a symbol can carry.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.hpp"
#include "inspect.hpp"

using namespace quillfen;

namespace {

// At most one warning of each kind, in test order, and NotWebLink only ever alone.
void check_warnings(const std::vector<LinkWarning>& warnings) {
  static constexpr LinkWarning::Kind order[] = {
      LinkWarning::Kind::NotHttps,       LinkWarning::Kind::AtTrick,
      LinkWarning::Kind::IpAddress,      LinkWarning::Kind::LookAlikeLetters,
      LinkWarning::Kind::ShortLink,      LinkWarning::Kind::DynamicService,
      LinkWarning::Kind::BrandLookAlike, LinkWarning::Kind::Download};
  for (const auto& warning : warnings) {
    if (warning.kind == LinkWarning::Kind::NotWebLink) {
      if (warnings.size() != 1) fuzzing::broken("NotWebLink beside another warning");
      return;
    }
    if (warning.kind == LinkWarning::Kind::BrandLookAlike) {
      if (warning.brand.empty()) fuzzing::broken("BrandLookAlike without a brand");
    } else if (!warning.brand.empty()) {
      fuzzing::broken("a brand on a warning other than BrandLookAlike");
    }
  }
  std::size_t position = 0;
  for (const auto& warning : warnings) {
    while (position < std::size(order) && order[position] != warning.kind) ++position;
    if (position == std::size(order)) fuzzing::broken("warnings repeated or out of order");
    ++position;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzzing::as_text(data, size);

  const Inspection inspection = inspect::inspect(text);
  if (inspection.text != text) fuzzing::broken("inspection changed the text");
  if (!inspection.payload && !trim(text).empty()) fuzzing::broken("no payload for a text");
  if (inspection.payload && inspection.payload->kind() == PayloadKind::Review)
    fuzzing::broken("parse produced a Review");
  check_warnings(inspection.warnings);

  check_warnings(inspect::check_link(text));
  if (const auto parts = inspect::split_url(text)) {
    if (parts->path.data() < text.data() ||
        parts->path.data() + parts->path.size() > text.data() + text.size())
      if (!parts->path.empty()) fuzzing::broken("path does not view into the link");
  }

  // A parsed payload must survive encoding, whatever its fields hold.
  if (inspection.payload) (void)payload::encode(*inspection.payload);

  // UTC event times with the largest offsets a zone has, and one the caller got wrong.
  for (const std::int32_t minutes : {14 * 60, -12 * 60, 1'000'000'000}) {
    const Inspection local = inspect::inspect(text, [&](std::int64_t) { return minutes; });
    if (local.payload && local.payload->kind() != inspection.payload->kind())
      fuzzing::broken("the local offset changed the kind");
  }
  return 0;
}
