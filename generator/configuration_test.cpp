/*
 * Checks how the configuration file is read, on two levels. Whole files go through
 * load_configuration with an in-memory file system and a fresh console, and the load helpers hand
 * back the settings, the failure and the console text together in a Loaded. Single lines go
 * straight to apply_configuration_line on a new Configuration, so a line that sets nothing leaves
 * the default to be seen.
 */
#include "generator/configuration.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "generator/testing/memory_file_system.h"

namespace kx::news {
namespace {

using testing::MemoryFileSystem;

struct Loaded {
  Configuration configuration;
  Checked failure;
  std::string console;
  const ColourSettings& colours() const { return configuration.colours; }
};

// Starts from settings that differ from the defaults, so a test that finds a default afterwards
// shows that load_configuration put it there and not that it was left over.
Loaded load(MemoryFileSystem& files) {
  Loaded result;
  // The defaults must come back.
  result.configuration.colours.char_class_colouring = true;
  result.configuration.colours[UpperColour].assign("junk");
  result.configuration.source_charset = SourceCharset::Utf8;
  IoStatus status;
  Console console;
  result.failure = load_configuration(files, status, console, result.configuration);
  // The text drops each row's trailing blanks and ends it with "\n"; a screen nobody wrote to
  // gives "", which is how the tests see that no message came.
  result.console = console.text();
  return result;
}

// An empty string still makes a file that exists, which is a different case from having no file.
Loaded load(std::string file) {
  MemoryFileSystem files;
  files.add_file("KX-News.CFG", std::move(file));
  return load(files);
}

TEST(Configuration, WorkedExample) {
  // Exactly one character after the key is dropped as the separator, be it "=", ":" or a blank. In
  // "TEXTFARBE = WEISS" that is the blank, so the value begins with "=".
  Loaded loaded = load(
      "; Farben fuer die News\r\n"
      "GROSSBUCHSTABEN=HWEISS\r\n"
      "kleinbuchstaben gelb\r\n"
      "ZAHLEN:HGRUEN\r\n"
      "TEXTFARBE = WEISS\r\n"
      "COLOR ON\r\n");
  ASSERT_FALSE(loaded.failure);
  EXPECT_EQ(loaded.console, "");
  const ColourSettings& c = loaded.colours();
  EXPECT_EQ(c[UpperColour], "\x1B[1;37m");
  EXPECT_EQ(c[LowerColour], "\x1B[0;33m");
  EXPECT_EQ(c[DigitColour], "\x1B[1;32m");
  // The spaces around "=" stay spaces, so the value equals no colour word.
  EXPECT_EQ(c[TextColour], "= WEISS");
  EXPECT_TRUE(c.char_class_colouring);
  // No line above names the slots from here on, so they show their defaults.
  EXPECT_EQ(c[OtherColour], "\x1B[35m");
  EXPECT_EQ(c[UmlautColour], "\x1B[34m");
  EXPECT_EQ(c[HighlightColour], "\x1B[1;31m");
  EXPECT_EQ(c[TopicColour], "\x1B[1;33m");
  EXPECT_EQ(c[DateColour], "\x1B[1;33m");
}

// Values are upper-cased, cut to 10 characters and only then looked up or kept as they are:
// "HGRUENXXXXXXXX" becomes "HGRUENXXXX", and the final "m" of a raw escape sequence becomes "M".
// In "ZAHLENxrot" the "x" counts as the separator, which leaves ROT. A blank or tab before the key
// makes the line set nothing.
TEST(Configuration, LinesAndWhatTheyLeaveInTheSlot) {
  struct Case {
    std::string_view line;
    ColourSlot slot;
    std::string_view expected;
  } cases[] = {
      {"zahlen=hrot", DigitColour, "\x1B[1;31m"},
      {"Sonstige=Cyan", OtherColour, "\x1B[0;36m"},
      {"UMLAUTE=SCHWARZ", UmlautColour, "\x1B[0;30m"},
      {"HILIGHT=HMAGENTA", HighlightColour, "\x1B[1;35m"},
      {"TOPICFARBE=BLAU", TopicColour, "\x1B[0;34m"},
      {"DATUMFARBE=HSCHWARZ", DateColour, "\x1B[1;30m"},
      {"GROSSBUCHSTABEN=HWEISS ", UpperColour, "HWEISS "},
      {"ZAHLEN=\x1B[1;36m", DigitColour, "\x1B[1;36M"},
      {"ZAHLEN=HGRUENXXXXXXXX", DigitColour, "HGRUENXXXX"},
      {"ZAHLEN=", DigitColour, ""},
      {"ZAHLEN", DigitColour, ""},
      {"ZAHLENxrot", DigitColour, "\x1B[0;31m"},
      {"TEXTFARBE=gr\x81n", TextColour, "GR\x9AN"},
      {" ZAHLEN=ROT", DigitColour, "\x1B[32m"},
      {"\tZAHLEN=ROT", DigitColour, "\x1B[32m"},
      {"TOPFILENAME=ROT", TopicColour, "\x1B[1;33m"},
      {"LOGOFILENAME=ROT", TopicColour, "\x1B[1;33m"},
  };
  for (const Case& c : cases) {
    Configuration configuration;
    apply_configuration_line(Line{c.line}, configuration);
    EXPECT_EQ(configuration.colours[c.slot], c.expected) << c.line;
  }
}

TEST(Configuration, TheSwitchIsOnOnlyForExactlyOn) {
  struct Case {
    std::string_view line;
    bool on;
  } cases[] = {
      {"COLOR ON", true},   {"COLOR=ON", true},   {"color:on", true}, {"COLOR ON ", false},
      {"COLORS=ON", false}, {"COLOR=OFF", false}, {"COLOR", false},   {"COLOR=ONONONONONON", false},
  };
  for (const Case& c : cases) {
    Configuration configuration;
    // Begins with the opposite of the expected state, so the line itself must switch it: "COLOR"
    // alone turns colouring off and does not merely leave it alone. "COLORS=ON" is read as COLOR
    // with the separator "S" and the value "=ON", hence off.
    configuration.colours.char_class_colouring = !c.on;
    apply_configuration_line(Line{c.line}, configuration);
    EXPECT_EQ(configuration.colours.char_class_colouring, c.on) << c.line;
  }
}

TEST(Configuration, TheCharacterSetOfTheNewsSource) {
  constexpr auto Cp437 = SourceCharset::Cp437;
  constexpr auto Utf8 = SourceCharset::Utf8;
  struct Case {
    std::string_view lines;
    SourceCharset charset;
    bool unknown;
  } cases[] = {
      {"", Cp437, false},
      {"ZEICHENSATZ=UTF-8", Utf8, false},
      {"zeichensatz:utf-8", Utf8, false},
      {"Zeichensatz utf8", Utf8, false},
      {"ZEICHENSATZ=CP437", Cp437, false},
      {"ZEICHENSATZ=UTF-8\r\nZEICHENSATZ=cp437", Cp437, false},
      // Read by the rules of every key: no trimming, one separator.
      {"ZEICHENSATZ = UTF-8", Cp437, true},
      {"ZEICHENSATZ=UTF-8 ", Cp437, true},
      {" ZEICHENSATZ=UTF-8", Cp437, false},
      {"ZEICHENSATZ=LATIN1", Cp437, true},
      {"ZEICHENSATZ=", Cp437, true},
      {"ZEICHENSATZ=LATIN1\r\nZEICHENSATZ=UTF-8", Utf8, false},
      {"ZEICHENSATZ=UTF-8\r\nZEICHENSATZ=LATIN1", Cp437, true},
  };
  // The last ZEICHENSATZ line decides both fields: UTF-8 after LATIN1 clears the unknown mark and
  // no message appears, while LATIN1 after UTF-8 falls back to CP437 with one.
  for (const Case& c : cases) {
    Loaded loaded = load(std::string(c.lines));
    ASSERT_FALSE(loaded.failure);
    EXPECT_EQ(loaded.configuration.source_charset, c.charset) << c.lines;
    EXPECT_EQ(loaded.configuration.unknown_charset, c.unknown) << c.lines;
    // The value is not echoed: it may hold any byte.
    EXPECT_EQ(loaded.console,
              c.unknown ? "Unbekannter ZEICHENSATZ, news.txt wird als CP437 gelesen\n" : "")
        << c.lines;
    EXPECT_EQ(loaded.colours()[UpperColour], "\x1B[1;37m") << c.lines;
  }
}

// Unlike colour values these are neither upper-cased nor cut to 10 characters, since paths and
// addresses need their exact spelling; the byte \x84 stays as well.
TEST(Configuration, WebFilesKeepTheirCaseWithoutBlanksAtEitherEnd) {
  Loaded loaded = load(
      "atomfilename=/var/www/News.xml \r\n"
      "HTMLFILENAME:Neu.html\r\n"
      "FeedUrl=https://Bbs.Example.org/News.xml\r\n"
      "BOARDNAME=  Die \x84rger-Box \t\r\n"
      "COLOR=ON\r\n");
  ASSERT_FALSE(loaded.failure);
  const WebSettings& web = loaded.configuration.web;
  EXPECT_EQ(web.atom_file, "/var/www/News.xml");
  EXPECT_EQ(web.html_file, "Neu.html");
  EXPECT_EQ(web.feed_url, "https://Bbs.Example.org/News.xml");
  EXPECT_EQ(web.board_name, "Die \x84rger-Box");
  EXPECT_TRUE(web.wanted());
  EXPECT_TRUE(loaded.colours().char_class_colouring);
  // Without the keys nothing is wanted, and an empty value names no file.
  EXPECT_FALSE(load("COLOR=ON\r\n").configuration.web.wanted());
  EXPECT_FALSE(load("ATOMFILENAME=  \r\nHTMLFILENAME\r\n").configuration.web.wanted());
}

TEST(Configuration, LaterLinesWinAndTheFileEndsAtEndOfText) {
  Loaded loaded = load(
      "ZAHLEN=ROT\nZAHLEN=GELB\rZAHLEN=quatsch\r\n"
      "HILIGHT=" +
      std::string(300, 'x') +
      "\r\n"
      "COLOR=ON\x1A\r\nZAHLEN=ROT\r\n");
  // "\n", "\r" and "\r\n" each end a line. Were the lone "\r" part of the value, the slot would
  // hold "GELB\rZAHLE". The ZAHLEN=ROT behind \x1A is not read, or the slot would hold the
  // sequence for ROT.
  EXPECT_EQ(loaded.colours()[DigitColour], "QUATSCH");
  EXPECT_EQ(loaded.colours()[HighlightColour], "XXXXXXXXXX");
  EXPECT_TRUE(loaded.colours().char_class_colouring);
}

TEST(Configuration, WithoutAFileTheDefaultsStayAndTheConsoleSaysSo) {
  // A directory of that name counts as no file: defaults and message, but no failure.
  for (bool directory : {false, true}) {
    MemoryFileSystem files;
    if (directory) files.add_directory("KX-News.CFG");
    Loaded loaded = load(files);
    ASSERT_FALSE(loaded.failure);
    EXPECT_EQ(loaded.console,
              "Keine Konfigurationdatei gefunden.\nEs wird eine Standartconfiguration benutzt\n");
    EXPECT_EQ(loaded.colours()[UpperColour], "\x1B[1;37m");
    EXPECT_FALSE(loaded.colours().char_class_colouring);
  }
  // An empty file is a file, so the defaults apply without the message.
  Loaded empty = load("");
  EXPECT_EQ(empty.console, "");
  EXPECT_FALSE(empty.colours().char_class_colouring);
}

TEST(Configuration, TheNameIsFoundWhateverItsCase) {
  MemoryFileSystem files;
  files.add_file("kx-news.cfg", "COLOR=ON");
  // Colouring is off by default, so true proves that the file was found and its last line read
  // without a line end.
  EXPECT_TRUE(load(files).colours().char_class_colouring);
}

TEST(Configuration, FailedReadsAndCloseEndTheRun) {
  struct Case {
    // The operation and the file name, as fail_when takes them.
    std::string entry;
    std::string location;
  } cases[] = {
      {"read KX-News.CFG", "reading the configuration file"},
      {"close KX-News.CFG", "closing the configuration file"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.add_file("KX-News.CFG", "COLOR=ON\r\n");
    files.fail_when(c.entry, EACCES);
    Loaded loaded = load(files);
    // A failed close ends the run too, although the settings had been read by then; the failure
    // carries the error number and the step it came from.
    EXPECT_EQ(loaded.failure, (IoFailure{EACCES, c.location})) << c.entry;
  }
}

}  // namespace
}  // namespace kx::news
