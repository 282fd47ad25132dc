#include "generator/configuration_check.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "generator/configuration.h"

namespace kx::news {
namespace {

// The one finding of a line, as "kind key text meant", or "" for none.
std::string finding_of(std::string_view line) {
  Findings findings;
  check_configuration_line(7, line, findings);
  const std::vector<Finding> all = findings.ordered();
  if (all.empty()) return "";
  EXPECT_EQ(all.size(), 1u) << line;
  EXPECT_EQ(all[0].line, 7u);
  EXPECT_EQ(all[0].file, CheckedFile::Configuration);
  const char* kinds[] = {"UnknownKey", "IndentedKey", "NoColourWord",
                         "LongValue",  "SwitchValue", "UnknownCharset"};
  return std::string(kinds[static_cast<int>(all[0].kind)]) + " " + std::string(all[0].key) + " " +
         all[0].text + " " + std::string(all[0].meant);
}

TEST(ConfigurationCheck, LinesThatSetNothingOrWhatCanHardlyBeMeant) {
  struct Case {
    std::string_view line;
    std::string_view finding;
  } cases[] = {
      // Keys that are no keys: a word and "=" or ":", or a space when a key is near.
      {"ZEICHENSAZT=UTF-8", "UnknownKey  ZEICHENSAZT ZEICHENSATZ"},
      {"datumsfarbe=HROT", "UnknownKey  datumsfarbe DATUMFARBE"},
      {"COLOUR ON", "UnknownKey  COLOUR COLOR"},
      {"FARBE=HROT", "UnknownKey  FARBE "},
      {"HINTERGRUND: BLAU", "UnknownKey  HINTERGRUND "},
      // A longer word that begins with a key is read as the key and a value.
      {"COLORS=ON", "UnknownKey COLOR COLORS COLOR"},
      {"ZAHLENFARBE=HROT", "UnknownKey ZAHLEN ZAHLENFARBE "},
      {"  COLOR=ON", "IndentedKey COLOR  "},
      {"\tTEXTFARBE=WEISS", "IndentedKey TEXTFARBE  "},
      // Colours.
      {"TOPICFARBE=HGRUN", "NoColourWord TOPICFARBE HGRUN HGRUEN"},
      {"topicfarbe=hgrun", "NoColourWord TOPICFARBE hgrun HGRUEN"},
      {"TEXTFARBE = WEISS", "NoColourWord TEXTFARBE = WEISS WEISS"},
      {"HILIGHT=HROT ", "NoColourWord HILIGHT HROT  HROT"},
      {"ZAHLEN=GR\x9AN", "NoColourWord ZAHLEN GR\x9AN GRUEN"},
      {"UMLAUTE=PINK", "NoColourWord UMLAUTE PINK "},
      {"HILIGHT=\x1B[1;31;44;5m", "LongValue HILIGHT \x1B[1;31;44;5m "},
      {"COLOR=JA", "SwitchValue COLOR JA "},
      {"COLOR=0N", "SwitchValue COLOR 0N ON"},
      {"ZEICHENSATZ=UTF16", "UnknownCharset ZEICHENSATZ UTF16 UTF-8"},
      {"ZEICHENSATZ=LATIN1", "UnknownCharset ZEICHENSATZ LATIN1 "},
      // Lines that are fine, or no setting.
      {"GROSSBUCHSTABEN=HWEISS", ""},
      {"kleinbuchstaben gelb", ""},
      {"ZAHLEN:HGRUEN", ""},
      {"SONSTIGE=\x1B[35m", ""},
      {"TOPICFARBE=", ""},
      {"COLOR=ON", ""},
      {"COLOR=off", ""},
      {"COLOR", ""},
      {"ZEICHENSATZ=utf8", ""},
      {"TOPFILENAME=TOP.ANS", ""},
      {"; Farben fuer die News", ""},
      {"Farben fuer die News", ""},
      {"# HROT", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(finding_of(c.line), c.finding) << c.line;
}

TEST(ConfigurationCheck, EveryKeyAndColourWordAsTheManualWritesThemIsFine) {
  for (const ConfigurationKey& key : kConfigurationKeys) {
    const std::string_view value = key.effect == SettingEffect::Colour    ? "HWEISS"
                                   : key.effect == SettingEffect::Switch  ? "ON"
                                   : key.effect == SettingEffect::Charset ? "UTF-8"
                                                                          : "x";
    for (char separator : {'=', ':', ' '})
      EXPECT_EQ(finding_of(std::string(key.name) + separator + std::string(value)), "") << key.name;
  }
  for (const ColourWord& word : kColourWords)
    EXPECT_EQ(finding_of("TEXTFARBE=" + std::string(word.word)), "") << word.word;
}

TEST(ConfigurationCheck, NearestWordIsALetterOrTwoOff) {
  const std::array<std::string_view, 3> words = {"ROT", "HROT", "MAGENTA"};
  EXPECT_EQ(nearest_word("RTO", words), "ROT");     // swapped
  EXPECT_EQ(nearest_word("HROTT", words), "HROT");  // one too many
  EXPECT_EQ(nearest_word("MGENTA", words), "MAGENTA");
  EXPECT_EQ(nearest_word("MAGNETE", words), "MAGENTA");    // two off in a long word
  EXPECT_EQ(nearest_word("MAGENTAXX", words), "MAGENTA");  // two too many
  EXPECT_EQ(nearest_word("MAGENTAXXX", words), "");
  EXPECT_EQ(nearest_word("RAT", words), "ROT");
  EXPECT_EQ(nearest_word("BRAT", words), "");  // two off in a short word
  EXPECT_EQ(nearest_word("ROT", words), "");   // the word itself is not "near"
}

}  // namespace
}  // namespace kx::news
