#include "locale.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "oracles.hpp"

namespace quillfen::testing {
namespace {

#ifndef _WIN32
// One folder of compiled locales for the whole test process, removed at its end.
const TempDir& compiled_locales() {
  static const TempDir folder;
  return folder;
}
#endif

#ifdef _WIN32
// The older English names, for C libraries that do not know language tags.
std::string windows_name(const std::string& tag) {
  if (tag == "de_DE") return "German_Germany";
  if (tag == "fr_FR") return "French_France";
  if (tag == "es_ES") return "Spanish_Spain";
  if (tag == "pt_BR") return "Portuguese_Brazil";
  if (tag == "tr_TR") return "Turkish_Turkey";
  return {};
}
#endif

}  // namespace

ScopedLocale::ScopedLocale(const std::string& name) {
  if (const char* current = std::setlocale(LC_ALL, nullptr)) previous_ = current;
  if (std::setlocale(LC_ALL, name.c_str()) != nullptr) {
    active_ = true;
    return;
  }
#ifdef _WIN32
  // The Windows C library names locales "de-DE" or "German_Germany"; it needs no compiling.
  const std::string tag = name.substr(0, name.find('.'));
  std::string windows_tag = tag;
  for (char& c : windows_tag) c = c == '_' ? '-' : c;
  for (const std::string& candidate : {windows_tag, windows_name(tag)}) {
    if (!candidate.empty() && std::setlocale(LC_ALL, candidate.c_str()) != nullptr) {
      active_ = true;
      return;
    }
  }
  ADD_FAILURE() << "setlocale refused " << name << " and " << windows_tag;
#else
  // "de_DE.UTF-8": the locale source de_DE with the character map UTF-8.
  const std::size_t dot = name.find('.');
  const std::string source = name.substr(0, dot);
  const std::string charmap = dot == std::string::npos ? "UTF-8" : name.substr(dot + 1);
  const std::filesystem::path& folder = compiled_locales().path();
  if (!std::filesystem::exists(folder / name)) {
    if (!require_tool("localedef")) return;
    // -c: write the locale even when its source has warnings.
    const ToolResult made =
        run_tool({"localedef", "-c", "-i", source, "-f", charmap, (folder / name).string()});
    if (!std::filesystem::exists(folder / name)) {
      ADD_FAILURE() << "localedef could not make " << name << " (exit " << made.exit_code
                    << "): " << made.err << made.out
                    << "\nits sources come with the Debian package locales";
      return;
    }
  }
  set_environment("LOCPATH", folder.string());
  active_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
  if (!active_) ADD_FAILURE() << "setlocale refused " << name << " from " << folder;
#endif
}

ScopedLocale::~ScopedLocale() {
  if (!previous_.empty()) std::setlocale(LC_ALL, previous_.c_str());
}

}  // namespace quillfen::testing
