// The Make tab's preview: rendering on fingerprint changes, the failed square, the check line,
// style and link warnings, the picture size rule, and the link warning texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/make/make_tab.hpp"
#include "app/scan/warning_text.hpp"
#include "app_harness.hpp"
#include "ui_text.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;
using testing::text;

std::size_t qr_uploads(const FakeTextures& textures) {
  std::size_t count = 0;
  for (const auto& upload : textures.uploads) count += upload.name == "qr";
  return count;
}

TEST(MakePreview, RendersOncePerChangeAndShowsTheCheck) {
  AppHarness h;
  h.skip_splash();
  ASSERT_TRUE(h.app().make.preview.has_value());
  EXPECT_EQ(h.app().make.preview->error(), std::optional<std::uint8_t>(0));
  EXPECT_TRUE(h.has_item("preview square"));
  EXPECT_FALSE(h.has_item("check matched"));
  EXPECT_EQ(qr_uploads(h.textures), 0u);

  h.app().make.design.payload = Payload::Link{"shop.example"};
  h.frame();
  const Preview::Rendered* rendered = h.app().make.preview->rendered();
  ASSERT_NE(rendered, nullptr);
  EXPECT_EQ(rendered->texture.name(), "qr");
  EXPECT_EQ(rendered->texture.width(), 640u);
  EXPECT_EQ(h.app().make.preview->key, h.app().make.design.to_json());
  EXPECT_EQ(h.app().print.sheet_changed_at, std::optional<double>(h.now()));
  ASSERT_TRUE(h.app().repaint_after.has_value());
  EXPECT_LE(*h.app().repaint_after, 0.26);
  EXPECT_TRUE(h.has_item("check matched"));

  // Frames without a change render nothing and upload nothing.
  for (int i = 0; i < 5; ++i) h.frame();
  EXPECT_EQ(qr_uploads(h.textures), 1u);
  // A rename changes the fingerprint, so the code is drawn again; the old texture goes.
  h.app().make.design.name = "Door";
  h.frame();
  EXPECT_EQ(qr_uploads(h.textures), 2u);
  EXPECT_EQ(h.textures.live(), 2u);  // the header icon and the newest code

  // A failed render replaces a good one and drops its texture.
  h.app().make.design.payload = Payload::Link{};
  h.frame();
  EXPECT_EQ(h.app().make.preview->error(), std::optional<std::uint8_t>(0));
  EXPECT_EQ(h.textures.live(), 1u);  // only the header icon
}

TEST(MakePreview, FailedSquareTextByErrorCode) {
  struct Case {
    std::uint8_t code;
    TextKey key;
  };
  for (const Case& c : {Case{0, TextKey::FillInDetails}, Case{1, TextKey::NotAWebAddress},
                        Case{4, TextKey::WifiPasswordTooShort}, Case{6, TextKey::TooMuchForOneCode},
                        Case{12, TextKey::WriteAmountLike}, Case{13, TextKey::TooMuchForOneCode},
                        Case{14, TextKey::PictureNotOpened}}) {
    EXPECT_EQ(app::failed_preview_text(Lang::De, c.code), text(Lang::De, c.key)) << int(c.code);
  }
}

TEST(MakePreview, PictureSizeRule) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float width, height, reserved, side;
  };
  for (const Case& c : {Case{120, 900, 0, 180}, Case{3000, 3000, 0, 560}, Case{540, 900, 0, 500},
                        Case{900, 600, 50, 400}, Case{nan, 700, 0, 550}, Case{nan, nan, 0, 180}}) {
    EXPECT_FLOAT_EQ(app::picture_side(c.width, c.height, c.reserved), c.side)
        << c.width << " x " << c.height;
  }

  // Three style warnings and a link with two warnings reserve 3 x 26 + 2 x 44 + 30 points.
  AppHarness h;
  h.skip_splash();
  h.app().make.design.payload = Payload::Link{"http://bit.ly/abc"};
  h.app().make.design.style.fg = Rgb{0xC0, 0xC0, 0xC0};
  h.app().make.design.style.bg = Rgb{0x90, 0x90, 0x90};
  h.app().make.design.style.quiet_zone = 1;
  h.frame();
  const Preview::Rendered* rendered = h.app().make.preview->rendered();
  ASSERT_NE(rendered, nullptr);
  ASSERT_EQ(rendered->generated.warnings.size(), 3u);
  EXPECT_FLOAT_EQ(app::reserved_height(&*h.app().make.preview, PayloadKind::Link),
                  3 * 26 + 2 * 44 + 30);
  // Link warnings count only for link kinds; a failed preview reserves nothing.
  EXPECT_FLOAT_EQ(app::reserved_height(&*h.app().make.preview, PayloadKind::Text), 3 * 26);
  const Preview failed{"", std::uint8_t{1}};
  EXPECT_FLOAT_EQ(app::reserved_height(&failed, PayloadKind::Link), 0);
  EXPECT_FLOAT_EQ(app::reserved_height(nullptr, PayloadKind::Link), 0);
}

TEST(MakePreview, StyleAndLinkWarningsUnderTheCheckLine) {
  AppHarness h;
  h.skip_splash();
  // A small margin still reads back: the check passes and the row is enabled.
  h.app().make.design.payload = Payload::Link{"http://shop.example"};
  h.app().make.design.style.quiet_zone = 1;
  h.frame();
  h.frame();
  ASSERT_TRUE(h.app().make.preview->rendered());
  EXPECT_TRUE(h.has_item("check matched"));
  EXPECT_TRUE(h.has_item("style warning 2"));
  EXPECT_TRUE(h.has_item("link warning 0"));  // not https
  const app::ItemRect save = *h.item_rect(text(Lang::En, TextKey::SavePng));
  h.platform.save_answers.push_back(std::nullopt);
  h.click(ImVec2(save.centre_x(), save.centre_y()));
  EXPECT_EQ(h.platform.dialogs.size(), 1u);

  // The same address as plain text gets no link warnings.
  h.app().make.design.payload = Payload::Text{"http://shop.example"};
  h.frame();
  h.frame();
  EXPECT_TRUE(h.has_item("check matched"));
  EXPECT_FALSE(h.has_item("link warning 0"));

  // A light code on a dark background is not found by the readers: the picture is shown with
  // the amber line and the warning, and every export button stays disabled.
  h.app().make.design.style = Style{Rgb{0xFF, 0xFF, 0xFF}, Rgb{0x10, 0x10, 0x30}};
  h.frame();
  h.frame();
  ASSERT_TRUE(h.app().make.preview->rendered());
  EXPECT_TRUE(h.app().make.preview->rendered()->generated.check.not_found());
  EXPECT_TRUE(h.has_item("check failed"));
  EXPECT_TRUE(h.has_item("style warning 0"));
  for (TextKey key : {TextKey::SavePng, TextKey::SaveSvg, TextKey::SaveEps, TextKey::CopyImage,
                      TextKey::SaveToMyCodes, TextKey::PrintIt}) {
    const app::ItemRect button = *h.item_rect(text(Lang::En, key));
    h.click(ImVec2(button.centre_x(), button.centre_y()));
  }
  EXPECT_EQ(h.platform.dialogs.size(), 1u);
  EXPECT_FALSE(h.platform.clipboard.has_value());
  EXPECT_TRUE(h.app().library.codes.empty());
  EXPECT_EQ(h.app().tab, Tab::Make);
}

TEST(MakePreview, PrintTextsFollowUnlessEdited) {
  AppHarness h;
  h.skip_splash();
  h.app().print.print_texts_edited = true;
  h.app().print.print_options.headline = "Mine";
  h.app().make.design.payload = Payload::Link{"shop.example"};
  h.frame();
  ASSERT_TRUE(h.app().make.preview->rendered());
  EXPECT_EQ(h.app().print.print_options.headline, "Mine");
}

TEST(MakePreview, WarningTexts) {
  using Kind = LinkWarning::Kind;
  const Lang lang = Lang::En;
  struct Case {
    LinkWarning warning;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{Kind::NotHttps, ""}, text(lang, TextKey::NotSecure)},
      {{Kind::IpAddress, ""}, text(lang, TextKey::BareNumberAddress)},
      {{Kind::LookAlikeLetters, ""}, text(lang, TextKey::LookAlikeLetters)},
      {{Kind::ShortLink, ""}, text(lang, TextKey::ShortLink)},
      {{Kind::DynamicService, ""},
       text(lang, TextKey::DynamicQrService) + " " + text(lang, TextKey::HowToReplace)},
      {{Kind::AtTrick, ""}, text(lang, TextKey::AtSignTrick)},
      {{Kind::BrandLookAlike, "paypal"}, "Mentions \"PayPal\" but isn't PayPal's real website."},
      {{Kind::BrandLookAlike, "google"}, "Mentions \"Google\" but isn't Google's real website."},
      {{Kind::BrandLookAlike, "bankofamerica"},
       "Mentions \"Bank of America\" but isn't Bank of America's real website."},
      {{Kind::BrandLookAlike, ""}, "Mentions \"\" but isn't 's real website."},
      {{Kind::Download, ""}, text(lang, TextKey::DownloadsProgram)},
      {{Kind::NotWebLink, ""}, text(lang, TextKey::NotANormalLink)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::scan::warning_text(lang, c.warning), c.expected) << int(c.warning.ordinal());
  }
  for (const auto& [key, name] :
       std::vector<std::pair<std::string, std::string>>{{"irs", "IRS"},
                                                        {"usps", "USPS"},
                                                        {"fedex", "FedEx"},
                                                        {"cashapp", "Cash App"},
                                                        {"wellsfargo", "Wells Fargo"},
                                                        {"apple", "Apple"},
                                                        {"coinbase", "Coinbase"},
                                                        {"9news", "9news"}}) {
    EXPECT_EQ(app::scan::brand_display_name(key), name);
  }
  // Every language's text names the brand in both places.
  for (std::size_t i = 0; i < LANG_COUNT; ++i) {
    const std::string sentence =
        app::scan::warning_text(static_cast<Lang>(i), {Kind::BrandLookAlike, "fedex"});
    EXPECT_EQ(sentence.find("{brand}"), std::string::npos);
    const std::size_t first = sentence.find("FedEx");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(sentence.find("FedEx", first + 1), std::string::npos) << sentence;
  }
}

}  // namespace
}  // namespace quillfen
