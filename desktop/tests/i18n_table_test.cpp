/*
 * Checks the table of interface texts in all five languages, both by general rules and by exact
 * wording. One sweep over every key and language compares each text's placeholders with the
 * English ones and rejects empty or malformed texts. Further tests pin chosen rows, the layout of
 * the shortcut list, the example in the web-address hint and the language names. Expected texts
 * sit in arrays indexed by the numeric value of Lang, so their order must follow that enum:
 * English, Spanish, French, Portuguese, German.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "fault.hpp"
#include "i18n.hpp"

namespace quillfen {
namespace {

// A larger LANG_COUNT would still compile here, with the extra slot zero-initialised, so a new
// language has to be added by hand to be covered.
constexpr std::array<Lang, LANG_COUNT> all_langs{Lang::En, Lang::Es, Lang::Fr, Lang::Pt, Lang::De};

// Makes no range check; the sweep below keeps the index under TEXT_KEY_COUNT.
TextKey key_at(std::size_t index) {
  return static_cast<TextKey>(index);
}

// Every "{word}" of a text with how often it occurs.
std::map<std::string, int> placeholders(std::string_view text) {
  // Only lower-case letters and underscores count as a placeholder name, so "{n}" is found but
  // "{N}" or "{n1}" is not. Being static, the pattern is compiled once for the many calls.
  static const std::regex placeholder(R"(\{[a-z_]+\})");
  std::map<std::string, int> found;
  // The regex iterators point into this string, so it has to live until the loop ends.
  const std::string copy(text);
  for (auto it = std::sregex_iterator(copy.begin(), copy.end(), placeholder);
       it != std::sregex_iterator(); ++it) {
    ++found[it->str()];
  }
  return found;
}

// Reads the sequence length from the lead byte, then requires each following byte to have the form
// 10xxxxxx. For "é" (C3 A9), C3 >> 5 is 6, so the length is 2, and A9 & C0 is 80, so it passes.
bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    // Length 0 marks a byte that cannot start a character; refusing it also keeps the loop from
    // standing still. The second test catches a character cut off at the end before the inner loop
    // reads past it, and cannot wrap because i is below the size.
    if (length == 0 || text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(I18nTable, EveryKeyHasFiveTextsWithTheEnglishPlaceholders) {
  // Stops the build unless FileUnreadable is the key numbered just below the count, so a key added
  // at the end means updating this line.
  static_assert(static_cast<std::size_t>(TextKey::FileUnreadable) + 1 == TEXT_KEY_COUNT);
  for (std::size_t index = 0; index < TEXT_KEY_COUNT; ++index) {
    const auto expected = placeholders(i18n::text(Lang::En, key_at(index)));
    for (const Lang lang : all_langs) {
      const auto text = i18n::text(lang, key_at(index));
      const auto where =
          "key " + std::to_string(index) + ", language " + std::to_string(static_cast<int>(lang));
      EXPECT_FALSE(text.empty()) << where;
      EXPECT_TRUE(is_valid_utf8(text)) << where;
      // Comparing maps checks names and counts but not order: a translation may move "{brand}"
      // within the sentence, yet using it once where English has it twice fails.
      EXPECT_EQ(placeholders(text), expected) << where;
      EXPECT_EQ(text.find('\0'), std::string_view::npos) << where;
    }
  }
}

// The sweep only compares with English, so a placeholder dropped from all five texts would pass
// there. These counts pin the English side.
TEST(I18nTable, PlaceholderKeys) {
  EXPECT_EQ(placeholders(i18n::text(Lang::En, TextKey::MentionsBrand)),
            (std::map<std::string, int>{{"{brand}", 2}}));
  EXPECT_EQ(placeholders(i18n::text(Lang::En, TextKey::CodesReady)),
            (std::map<std::string, int>{{"{n}", 1}}));
  EXPECT_EQ(placeholders(i18n::text(Lang::En, TextKey::RowsNeedFix)),
            (std::map<std::string, int>{{"{n}", 1}}));
}

struct TellingRow {
  TextKey key;
  std::array<std::string_view, LANG_COUNT> texts;
};

// These rows are compared word for word, so a change of wording in the table has to be made here
// too. They include places where languages part, such as WLAN for Wi-Fi in German.
TEST(I18nTable, TellingRowsInAllFiveLanguages) {
  const std::vector<TellingRow> rows = {
      {TextKey::GettingReady,
       {"Getting Quillfen ready…", "Preparando Quillfen…", "Préparation de Quillfen…",
        "Preparando o Quillfen…", "Quillfen wird vorbereitet…"}},
      {TextKey::WiFi, {"Wi-Fi", "Wi-Fi", "Wi-Fi", "Wi-Fi", "WLAN"}},
      {TextKey::TextMessage, {"Text message", "SMS", "SMS", "SMS", "SMS"}},
      {TextKey::App, {"App", "App", "Application", "App", "App"}},
      {TextKey::OpensPaymentPage,
       {"Opens your public payment page. Quillfen never touches money. Not affiliated with "
        "PayPal, Venmo or Cash App.",
        "Abre tu página pública de pago. Quillfen nunca maneja dinero. Sin relación con PayPal, "
        "Venmo ni Cash App.",
        "Ouvre votre page de paiement publique. Quillfen ne touche jamais à l'argent. Non "
        "affilié à PayPal, Venmo ou Cash App.",
        "Abre sua página pública de pagamento. O Quillfen nunca mexe com dinheiro. Sem vínculo "
        "com PayPal, Venmo ou Cash App.",
        "Öffnet Ihre öffentliche Zahlungsseite. Quillfen berührt nie Geld. Keine Verbindung zu "
        "PayPal, Venmo oder Cash App."}},
      {TextKey::MentionsBrand,
       {"Mentions \"{brand}\" but isn't {brand}'s real website.",
        "Menciona \"{brand}\" pero no es el sitio real de {brand}.",
        "Mentionne « {brand} » mais n'est pas le vrai site de {brand}.",
        "Menciona \"{brand}\" mas não é o site real de {brand}.",
        "Nennt „{brand}“, ist aber nicht die echte Seite von {brand}."}},
      {TextKey::CodesReady,
       {"Codes ready: {n}", "Códigos listos: {n}", "Codes prêts : {n}", "Códigos prontos: {n}",
        "Fertige Codes: {n}"}},
      {TextKey::RowsNeedFix,
       {"Rows that need a fix (skipped): {n}", "Filas por corregir (se omiten): {n}",
        "Lignes à corriger (ignorées) : {n}", "Linhas para corrigir (puladas): {n}",
        "Zu korrigierende Zeilen (übersprungen): {n}"}},
      {TextKey::CantUseFile,
       {"Quillfen can't use that file. Try a PNG, JPG or CSV.",
        "Quillfen no puede usar ese archivo. Prueba PNG, JPG o CSV.",
        "Quillfen ne peut pas utiliser ce fichier. Essayez PNG, JPG ou CSV.",
        "O Quillfen não pode usar esse arquivo. Tente PNG, JPG ou CSV.",
        "Quillfen kann diese Datei nicht verwenden. PNG, JPG oder CSV versuchen."}},
      {TextKey::HitAProblem,
       {"Quillfen hit a problem and needs to close. Nothing you saved was lost. Details are in "
        "the log file:",
        "Quillfen tuvo un problema y debe cerrarse. No se perdió nada guardado. Detalles en el "
        "registro:",
        "Quillfen a rencontré un problème et doit se fermer. Rien de ce que vous avez enregistré "
        "n'est perdu. Détails dans le journal :",
        "O Quillfen teve um problema e precisa fechar. Nada salvo foi perdido. Detalhes no log:",
        "Quillfen hatte ein Problem und muss schließen. Gespeichertes ist nicht verloren. "
        "Details in der Protokolldatei:"}},
  };
  for (const auto& row : rows) {
    for (const Lang lang : all_langs) {
      EXPECT_EQ(i18n::text(lang, row.key), row.texts[static_cast<std::size_t>(lang)])
          << "key " << static_cast<int>(row.key) << ", language " << static_cast<int>(lang);
    }
  }
}

TEST(I18nTable, ProductDescriptionNamesTheProductFirst) {
  for (const Lang lang : all_langs) {
    const auto text = i18n::text(lang, TextKey::MakesStaticQrCodes);
    // The Portuguese sentence opens with an article, so its product name comes second and it gets
    // a prefix of its own. The space after "Quillfen" keeps a longer word from matching.
    EXPECT_TRUE(
        text.starts_with(lang == Lang::Pt ? "O Quillfen cria QR codes estáticos: " : "Quillfen "))
        << text;
  }
  EXPECT_TRUE(i18n::text(Lang::En, TextKey::MakesStaticQrCodes)
                  .starts_with("Quillfen makes static QR codes: the information is stored"));
}

// Keeps empty pieces: "a\nb" gives two lines, "a\n" gives "a" and an empty line, and an empty text
// gives one empty line.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The search runs in the condition, and the step moves start past the newline just found. What
  // follows the last newline is added after the loop.
  for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
    lines.emplace_back(text.substr(start, end - start));
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

TEST(I18nTable, ShortcutListKeepsItsShapeAndLocalKeyNames) {
  EXPECT_EQ(i18n::text(Lang::En, TextKey::ShortcutList),
            "Ctrl+1…5  switch tabs\nCtrl+S  save PNG\nCtrl+Shift+C  copy image\n"
            "Ctrl+D  save to My codes\nCtrl+P  print\n"
            "Ctrl+O  open (logo, CSV or picture to scan)\nF1  this list");

  const std::array<std::array<std::string_view, 7>, LANG_COUNT> shortcuts{{
      {"Ctrl+1…5", "Ctrl+S", "Ctrl+Shift+C", "Ctrl+D", "Ctrl+P", "Ctrl+O", "F1"},
      {"Ctrl+1…5", "Ctrl+S", "Ctrl+Mayús+C", "Ctrl+D", "Ctrl+P", "Ctrl+O", "F1"},
      {"Ctrl+1…5", "Ctrl+S", "Ctrl+Maj+C", "Ctrl+D", "Ctrl+P", "Ctrl+O", "F1"},
      {"Ctrl+1…5", "Ctrl+S", "Ctrl+Shift+C", "Ctrl+D", "Ctrl+P", "Ctrl+O", "F1"},
      {"Strg+1…5", "Strg+S", "Strg+Umschalt+C", "Strg+D", "Strg+P", "Strg+O", "F1"},
  }};
  for (const Lang lang : all_langs) {
    const auto text = i18n::text(lang, TextKey::ShortcutList);
    // A final newline would show up as an extra empty line from split_lines, so it is reported
    // under its own name first.
    EXPECT_FALSE(text.ends_with('\n'));
    const auto lines = split_lines(text);
    // Has to stop the test on a mismatch, because i also indexes the seven expected shortcuts.
    ASSERT_EQ(lines.size(), 7u) << text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The first double space parts the keys from the description. In "Ctrl+S  save PNG" the gap
      // is at 6, so the keys are characters 0 to 5 and the description starts at 8.
      const auto gap = lines[i].find("  ");
      ASSERT_NE(gap, std::string::npos) << lines[i];
      EXPECT_EQ(lines[i].substr(0, gap), shortcuts[static_cast<std::size_t>(lang)][i]);
      EXPECT_GT(lines[i].size(), gap + 2) << "no description: " << lines[i];
      // Rejects a third space. The read is defined even when the description is missing, since
      // indexing a string at its size gives the null character.
      EXPECT_NE(lines[i][gap + 2], ' ') << lines[i];
    }
  }
}

TEST(I18nTable, WebAddressHintCarriesAnExampleInParentheses) {
  // Anchored at the end: the text must close with a bracketed label, a colon, a space, a
  // lower-case host name and then a full stop, as in "(example: shop.example)." The label may hold
  // a space before the colon.
  static const std::regex example(R"(\([^()]*: [a-z0-9.-]+\.[a-z]{2,}\)\.$)");
  for (const Lang lang : all_langs) {
    const std::string text(i18n::text(lang, TextKey::NotAWebAddress));
    EXPECT_TRUE(std::regex_search(text, example)) << text;
  }
}

TEST(I18nTable, LanguageNamesAreTheirOwn) {
  const std::array<std::string_view, LANG_COUNT> names{"English", "Español", "Français",
                                                       "Português (Brasil)", "Deutsch"};
  for (const Lang lang : all_langs) {
    EXPECT_EQ(i18n::language_name(lang), names[static_cast<std::size_t>(lang)]);
  }
}

// Each call passes the first value past the end for one argument and a valid one for the other, so
// key and language are shown to be checked separately.
TEST(I18nTable, KeyOutsideTheTableIsAProgrammingFault) {
  EXPECT_THROW(i18n::text(Lang::En, static_cast<TextKey>(TEXT_KEY_COUNT)), Fault);
  EXPECT_THROW(i18n::text(static_cast<Lang>(LANG_COUNT), TextKey::Make), Fault);
}

}  // namespace
}  // namespace quillfen
