/*
 * Checks the catalogue reader on .mo files built in memory: lookups by CP437 text, plural forms,
 * byte order and character sets, then what is left out of a catalogue and what refuses it
 * altogether. Most tests go through parsed, which expects the bytes to be readable; the refusals
 * call Catalogue::parse themselves. The last test takes format_fields alone, on which the
 * comparison of % fields rests.
 */
#include "language/catalogue.h"

#include <gtest/gtest.h>

#include "language/testing/mo_file.h"

namespace kx::language {
namespace {

using namespace std::string_literals;
using testing::mo_file;
using testing::MoText;
using testing::utf8_header;

// A failure is reported here and the test goes on with an empty catalogue, so that value() is not
// taken from a failed result.
Catalogue parsed(const std::string& bytes) {
  auto catalogue = Catalogue::parse(bytes);
  EXPECT_TRUE(catalogue) << catalogue.error();
  return catalogue ? std::move(catalogue.value()) : Catalogue();
}

// The file is written in UTF-8 and asked in CP437, where ü is 0x81, ß 0xE1, è 0x8A and ½ 0xAB.
TEST(Catalogue, TextsAreFoundByTheirCp437OriginalAndGivenInCp437) {
  const Catalogue catalogue = parsed(mo_file({
      {"Wichtige Neuigkeiten für ", "Important news for "},
      {"Weiter mit <Enter>", "Continue with <Enter>"},
      {"yes key\x04J", "Y"},
      {"Grüße", "Saluts très chers ½"},
  }));
  EXPECT_EQ(catalogue.size(), 4u);
  EXPECT_EQ(catalogue.text({}, "Wichtige Neuigkeiten f\x81r "), "Important news for ");
  EXPECT_EQ(catalogue.text({}, "Weiter mit <Enter>"), "Continue with <Enter>");
  EXPECT_EQ(catalogue.text("yes key", "J"), "Y");
  EXPECT_EQ(catalogue.text({}, "J"), "J") << "the same words without the context are another text";
  // The literal is split because the 'e' would otherwise be read as another digit of the \x
  // escape.
  EXPECT_EQ(catalogue.text({},
                           "Gr\x81\xE1"
                           "e"),
            "Saluts tr\x8As chers \xAB");
  EXPECT_EQ(catalogue.text({}, "Nicht im Katalog"), "Nicht im Katalog");
}

TEST(Catalogue, PluralFormsFollowTheCataloguesRule) {
  // 1 takes form 0; 3 ends in 2 to 4 and is below 10, so form 1; 5 takes form 2. 12 would take
  // form 2 as well, since 12 % 100 lies between 10 and 20.
  const std::string polish =
      "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && "
      "(n%100<10 || n%100>=20) ? 1 : 2);";
  // The s suffix keeps what follows the \0; a plain literal would become a string that ends there.
  const Catalogue catalogue = parsed(mo_file(
      {{"%zu Thema\0%zu Themen"s, "%zu temat\0%zu tematy\0%zu tematów"s}}, utf8_header(polish)));
  EXPECT_EQ(catalogue.plural_text({}, "%zu Thema", "%zu Themen", 1), "%zu temat");
  EXPECT_EQ(catalogue.plural_text({}, "%zu Thema", "%zu Themen", 3), "%zu tematy");
  EXPECT_EQ(catalogue.plural_text({}, "%zu Thema", "%zu Themen", 5), "%zu temat\xA2w");
  // Without a translation the original's own two forms.
  const Catalogue none;
  // Only 1 takes the singular, so 0 gives "Themen".
  EXPECT_EQ(none.plural_text({}, "%zu Thema", "%zu Themen", 1), "%zu Thema");
  EXPECT_EQ(none.plural_text({}, "%zu Thema", "%zu Themen", 0), "%zu Themen");
}

TEST(Catalogue, ReadsBothByteOrdersAndOtherCharacterSets) {
  const std::string latin1 = "Content-Type: text/plain; charset=ISO-8859-1\n";
  const Catalogue big = parsed(mo_file({{"Ja", "Yes"}}, {}, true));
  EXPECT_EQ(big.text({}, "Ja"), "Yes");
  // Original and translation are both converted from the header's character set: FC, DF and F6
  // become 81, E1 and 94.
  const Catalogue other = parsed(mo_file({{"Gr\xFC\xDF"
                                           "e",
                                           "Gr\xFC\xDF"
                                           "e aus K\xF6ln"}},
                                         latin1));
  EXPECT_EQ(other.text({},
                       "Gr\x81\xE1"
                       "e"),
            "Gr\x81\xE1"
            "e aus K\x94ln");
}

TEST(Catalogue, TranslationsThatWouldChangeWhatATextDoesAreLeftOut) {
  const Catalogue catalogue = parsed(mo_file({
      // A control byte: it would clear the screen or wait for Enter.
      {"Weiter", "Continue\x0C"},
      {"Warten", "Wait\t"},
      {"Escape", "\x1B[2JGone"},
      // Other % fields than the original's: the host would read a value
      // that is not there, or show one where none belongs.
      {"Inifile nicht gefunden: %s", "Settings file not found"},
      {"Datei", "File %s"},
      {"Hallo %-36s", "Hello %d"},
      {"Rabatt", "50% off"},
      // Bytes that are no UTF-8.
      {"Kaputt", "Bro\xFFken"},
      // A plural with the wrong number of forms, or a plural for a singular.
      {"%zu Thema\0%zu Themen"s, "%zu topic\0%zu topics\0x"s},
      {"Eins", "One\0Ones"s},
      // These stay: the same fields and controls, or a form naming no number.
      {"Bitte den Sysop informieren. %s", "Please tell the sysop. %s"},
      {"%zu Datei\0%zu Dateien"s, "one file\0%zu files"s},
      {"100%% sicher", "100%% sure"},
  }));
  // Three with control bytes, four with other % fields, one with broken UTF-8 and two with the
  // wrong number of forms.
  EXPECT_EQ(catalogue.left_out(), 10u);
  EXPECT_EQ(catalogue.size(), 3u);
  for (const char* original : {"Weiter", "Warten", "Escape", "Datei", "Rabatt", "Kaputt"}) {
    EXPECT_EQ(catalogue.text({}, original), original);
  }
  EXPECT_EQ(catalogue.text({}, "Inifile nicht gefunden: %s"), "Inifile nicht gefunden: %s");
  EXPECT_EQ(catalogue.text({}, "Bitte den Sysop informieren. %s"), "Please tell the sysop. %s");
  // "one file" has no field where the original has %zu; that is allowed because the original has a
  // plural.
  EXPECT_EQ(catalogue.plural_text({}, "%zu Datei", "%zu Dateien", 1), "one file");
  // The entry was left out, so the caller's own plural comes back.
  EXPECT_EQ(catalogue.plural_text({}, "%zu Thema", "%zu Themen", 2), "%zu Themen");
}

TEST(Catalogue, WhatIsNoCatalogueIsRefused) {
  const std::string good = mo_file({{"Ja", "Yes"}});
  // Writes value, lowest byte first, into a copy, so that each case spoils one number and good
  // stays whole for the next.
  auto with_number_at = [&good](std::size_t offset, std::uint32_t value) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  // string() wants a NUL behind each text, so the file must not end in another byte.
  std::string no_nul = good;
  no_nul.back() = 'x';
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Between them the cases reach each refusal in parse: the size limit, the magic number and
  // header size, the revision, the places of the texts, the character set and the plural rule.
  const Case cases[] = {
      {"empty", ""},
      {"short", good.substr(0, 20)},
      {"another magic number", with_number_at(0, 0x12345678)},
      {"a later format", with_number_at(4, 0x00020000)},
      {"more texts than tables", with_number_at(8, 1000)},
      {"a table beyond the end", with_number_at(12, 0xFFFFFFF0)},
      {"a text beyond the end", with_number_at(28 + 4, 0xFFFFFFFF)},
      {"a text without its NUL", no_nul},
      {"too large", std::string(Catalogue::kMaxSize + 1, '\0')},
      {"an unknown character set",
       mo_file({{"Ja", "Yes"}}, "Content-Type: text/plain; charset=NO-SUCH-SET\n")},
      {"a plural rule that is none",
       mo_file({{"Ja", "Yes"}}, utf8_header("nplurals=2; plural=n+;"))},
  };
  for (const Case& c : cases) EXPECT_FALSE(Catalogue::parse(c.bytes)) << c.what;
}

TEST(FormatFields, NameEachConversionAndEachStrayPercent) {
  using Fields = std::vector<std::string>;
  EXPECT_EQ(format_fields("Hallo %-36s und %s, %zu Themen, 100%%"), (Fields{"%-36s", "%s", "%zu"}));
  // The blank is a printf flag and 'o' a conversion, so "% o" is a real field; the '%' at the end
  // of the next text starts none and gets the '?'.
  EXPECT_EQ(format_fields("50% off"), (Fields{"% o"}));
  EXPECT_EQ(format_fields("am Ende %"), (Fields{"%?"}));
  EXPECT_EQ(format_fields("%5.2f%ld"), (Fields{"%5.2f", "%ld"}));
}

}  // namespace
}  // namespace kx::language
