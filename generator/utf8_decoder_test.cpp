#include "generator/utf8_decoder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/iconv_handle.h"
#include "generator/testing/decode_in_pieces.h"

namespace kx::news {
namespace {

Utf8ToCp437& decoder() {
  static Opened<Utf8ToCp437> opened = Utf8ToCp437::open();
  EXPECT_EQ(opened.error, 0);
  return *opened.file;
}

// Decodes in pieces of in_piece input bytes into out_piece bytes of room a
// call, as a caller that reads a file in chunks does.
std::string decode_in_pieces(std::string_view utf8, std::size_t in_piece, std::size_t out_piece) {
  const testing::PieceDecoding decoding =
      testing::decode_in_pieces(decoder(), utf8, in_piece, out_piece);
  EXPECT_FALSE(decoding.miscounted) << "never longer than its UTF-8 form";
  EXPECT_FALSE(decoding.left_over) << "a last input is decoded whole";
  EXPECT_LT(decoding.most_waiting, 4u) << "only a cut-off character waits";
  return decoding.cp437;
}

TEST(Utf8ToCp437, CharactersBytesAndWhatCp437Lacks) {
  struct Case {
    std::string_view utf8;
    std::string_view cp437;
  } cases[] = {
      {"", ""},
      {"plain ASCII, \x1B[1;31m and \r\n", "plain ASCII, \x1B[1;31m and \r\n"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e aus K\xC3\xB6ln",
       "Gr\x81\xE1"
       "e aus K\x94ln"},
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC", "\x8E\x99\x9A\x84\x94\x81"},
      {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", "\xDA\xC4\xBF"},  // line drawing
      {"\xCF\x80r\xC2\xB2", "\xE3r\xFD"},                        // Greek and signs
      {"5 \xE2\x82\xAC", "5 ?"},                                 // the euro sign
      {"\xF0\x9F\x98\x80!", "?!"},                               // four bytes
      {"\xE2\x98\xBA", "?"},  // no control byte stands in for a picture
      // Not UTF-8: each byte stands for itself.
      {"gr\x81n", "gr\x81n"},
      {"\x84\x94\x81\xE1", "\x84\x94\x81\xE1"},
      {"\xC3x", "\xC3x"},
      {"\xC3\xC3\xBC", "\xC3\x81"},
      {"\xE2\x82", "\xE2\x82"},
      {"\xE2\x82"
       "A",
       "\xE2\x82"
       "A"},
      {"\xC0\x80", "\xC0\x80"},          // overlong
      {"\xED\xA0\x80", "\xED\xA0\x80"},  // a surrogate half
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
      {"\xFF\xFE", "\xFF\xFE"},
  };
  for (const Case& c : cases) {
    for (std::size_t in_piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{64}}) {
      for (std::size_t out_piece : {std::size_t{1}, std::size_t{5}, std::size_t{64}}) {
        EXPECT_EQ(decode_in_pieces(c.utf8, in_piece, out_piece), c.cp437)
            << ::testing::PrintToString(std::string(c.utf8)) << " in " << in_piece << ", out "
            << out_piece;
      }
    }
  }
}

// What iconv(3) makes of the text, a character at a time: the longest valid
// UTF-8 character at each place in its CP437 form or '?', else the byte.
std::string decoded_by_iconv(std::string_view utf8) {
  IconvHandle to_code_point = open_iconv("UTF-32LE", "UTF-8");
  IconvHandle to_cp437 = open_iconv("CP437", "UTF-8");
  EXPECT_TRUE(to_code_point && to_cp437);
  std::string cp437;
  for (std::size_t i = 0; i < utf8.size();) {
    std::string character(utf8.substr(i, 4));
    char* in = character.data();
    std::size_t in_left = character.size();
    char code_point[4];
    char* out = code_point;
    std::size_t out_left = sizeof code_point;
    iconv(as_iconv(to_code_point), nullptr, nullptr, nullptr, nullptr);
    iconv(as_iconv(to_code_point), &in, &in_left, &out, &out_left);
    if (out_left != 0) {
      cp437.push_back(utf8[i++]);
      continue;
    }
    const std::size_t length = character.size() - in_left;
    std::string converted;
    cp437 += convert_all(to_cp437, utf8.substr(i, length), converted) && converted.size() == 1
                 ? converted
                 : "?";
    i += length;
  }
  return cp437;
}

// Every character of one and two bytes, of three bytes with every second
// byte, of four bytes with the bounds of theirs, and cut-off and broken
// forms of each: decoded as iconv(3) decodes them.
TEST(Utf8ToCp437, DecodesEveryCharacterAsIconvDoes) {
  std::string utf8;
  for (int lead = 0; lead < 0x100; ++lead) {
    for (int second = 0; second < 0x100; ++second) {
      utf8 += {static_cast<char>(lead), static_cast<char>(second), 'x'};
      if (lead < 0xE0 || second < 0x80 || second > 0xBF) continue;
      for (int third : {0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0x41}) {
        utf8 += {static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third), 'x'};
        if (lead >= 0xF0)
          utf8 += {static_cast<char>(lead),
                   static_cast<char>(second),
                   static_cast<char>(third),
                   '\x80',
                   '\xBF',
                   'x'};
      }
      if (lead <= 0xEF) {
        for (int third = 0x80; third <= 0xBF; ++third)
          utf8 += {static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third)};
      }
    }
  }
  EXPECT_TRUE(decode_in_pieces(utf8, utf8.size(), utf8.size()) == decoded_by_iconv(utf8));
}

TEST(Utf8ToCp437, ACutOffCharacterWaitsForTheRestUnlessNothingFollows) {
  std::vector<char> room(8);
  Decoded waiting = decoder().decode("ab\xC3", room, false);
  EXPECT_EQ(waiting.consumed, 2u);
  EXPECT_EQ(waiting.produced, 2u);
  Decoded ended = decoder().decode("\xC3", room, true);
  EXPECT_EQ(ended.consumed, 1u);
  ASSERT_EQ(ended.produced, 1u);
  EXPECT_EQ(room[0], '\xC3');
}

TEST(Utf8ToCp437, ARoomFilledInFrontOfABadByteKeepsTheByteForTheNextCall) {
  // U+2500 is CP437's 0xC4; the byte 0xFF is no UTF-8 and stands for itself.
  const std::string_view utf8 = "\xE2\x94\x80\xFF\xE2\x94\x80";
  std::vector<char> one(1);
  const Decoded first = decoder().decode(utf8, one, true);
  EXPECT_EQ(first.produced, 1u);
  EXPECT_EQ(one[0], '\xC4');
  EXPECT_EQ(decode_in_pieces(utf8, 7, 1), "\xC4\xFF\xC4");
  EXPECT_EQ(decode_in_pieces(utf8, 1, 1), "\xC4\xFF\xC4");
}

// Decoded where it stands, from the start or from a little behind it (a
// mark skipped), the text comes out as decoded apart: characters of one to
// four bytes at every place around the scan's steps.
TEST(Utf8ToCp437, InPlaceAsApart) {
  std::string utf8;
  const char* const characters[] = {"\xC3\xA4", "\xE2\x94\x80", "\xF0\x9F\x98\x80", "\xFF"};
  for (int i = 0; i < 300; ++i) {
    utf8 += std::string(static_cast<std::size_t>(i % 23), 'x');
    utf8 += characters[i % 4];
  }
  const std::string apart = decode_in_pieces(utf8, utf8.size(), utf8.size());
  for (std::size_t from : {0, 1, 3, 15, 16, 17}) {
    std::string bytes = std::string(from, '-') + utf8;
    const Decoded done =
        decoder().decode(std::string_view(bytes).substr(from), {bytes.data(), bytes.size()}, true);
    EXPECT_EQ(done.consumed, utf8.size());
    EXPECT_EQ(bytes.substr(0, done.produced), apart) << from;
  }
}

TEST(Utf8ToCp437, LongTextWithCharactersAtEveryPlaceOfTheAsciiScan) {
  for (std::size_t at = 0; at < 24; ++at) {
    std::string utf8(40, 'x');
    utf8.replace(at, 1, "\xC3\xA4");
    std::string cp437(40, 'x');
    cp437[at] = '\x84';
    EXPECT_EQ(decode_in_pieces(utf8, 64, 64), cp437) << at;
  }
}

}  // namespace
}  // namespace kx::news
