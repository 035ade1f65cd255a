#pragma once
// Outside parties' host names the link warnings compare against, all lower case. Chosen in
// December 2026 from each party's public, widely seen hosts; matching covers subdomains.
#include <array>
#include <string_view>

namespace quillfen::inspect::hosts {

// Link shorteners: the real destination is hidden behind them.
inline constexpr std::array<std::string_view, 20> link_shorteners = {
    "bit.ly",     "tinyurl.com", "t.co",        "goo.gl",    "ow.ly",  "is.gd",  "buff.ly",
    "rebrand.ly", "cutt.ly",     "shorturl.at", "tiny.cc",   "rb.gy",  "bl.ink", "lnkd.in",
    "s.id",       "t.ly",        "v.gd",        "shorte.st", "adf.ly", "soo.gd",
};

// Redirecting ("dynamic") QR-code services: the code stops working when the subscription ends.
inline constexpr std::array<std::string_view, 16> dynamic_qr_services = {
    "qrco.de",         "q-r.to",      "qr-code-generator.com",
    "me-qr.com",       "qr.io",       "uqr.me",
    "qrcodechimp.com", "l.ead.me",    "scnv.io",
    "qrtiger.com",     "qr1.be",      "flowcode.com",
    "qrfy.com",        "qrstuff.com", "hov.to",
    "qr.codes",
};

struct Brand {
  std::string_view key;                      // what a look-alike host mentions
  std::array<std::string_view, 4> official;  // unused slots are empty
};

// In the order the look-alike test tries them; 30 official hosts in all.
inline constexpr std::array<Brand, 17> brands = {{
    {"paypal", {"paypal.com", "paypal.me"}},
    {"apple", {"apple.com", "icloud.com"}},
    {"google", {"google.com", "google.co.uk", "google.ca", "google.de"}},
    {"microsoft", {"microsoft.com", "microsoftonline.com", "microsoft365.com"}},
    {"amazon", {"amazon.com", "amazon.co.uk", "amazon.de", "amazon.ca"}},
    {"facebook", {"facebook.com", "fb.com", "fb.me"}},
    {"instagram", {"instagram.com"}},
    {"netflix", {"netflix.com"}},
    {"venmo", {"venmo.com"}},
    {"cashapp", {"cash.app", "cash.me"}},
    {"wellsfargo", {"wellsfargo.com"}},
    {"chase", {"chase.com"}},
    {"bankofamerica", {"bankofamerica.com"}},
    {"usps", {"usps.com"}},
    {"fedex", {"fedex.com"}},
    {"irs", {"irs.gov"}},
    {"coinbase", {"coinbase.com"}},
}};

// File endings of programs and archives that a scanned link should not hand over silently.
inline constexpr std::array<std::string_view, 16> download_extensions = {
    ".exe", ".msi", ".apk", ".bat", ".cmd", ".scr", ".ps1", ".vbs",
    ".js",  ".jar", ".dmg", ".pkg", ".zip", ".rar", ".7z",  ".iso",
};

}  // namespace quillfen::inspect::hosts
