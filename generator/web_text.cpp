#include "generator/web_text.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include "common/iconv_handle.h"

namespace kx::news {
namespace {

// What a DOS screen shows for the bytes 0x00 to 0x1F, and for 0x7F.
constexpr char32_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kDeleteGlyph = 0x2302;

WebText::Form utf8_of(char32_t c) {
  WebText::Form form{};
  if (c < 0x80) {
    form.bytes[0] = static_cast<char>(c);
    form.size = 1;
  } else if (c < 0x800) {
    form.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    form.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    form.size = 2;
  } else {
    form.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    form.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    form.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    form.size = 3;
  }
  return form;
}

WebText::Form text_form(std::string_view text) {
  WebText::Form form{};
  std::memcpy(form.bytes.data(), text.data(), text.size());
  form.size = static_cast<std::uint8_t>(text.size());
  return form;
}

// Each byte's form; 0, or the error number where the system cannot convert
// code page 437.
int fill_forms(std::array<WebText::Form, 256>& forms) {
  IconvHandle converter = open_iconv("UTF-8", "CP437");
  if (!converter) return errno;
  for (int byte = 0; byte < 256; ++byte) {
    WebText::Form& form = forms[byte];
    if (byte < 0x20) {
      form = utf8_of(kControlGlyphs[byte]);
    } else if (byte == 0x7F) {
      form = utf8_of(kDeleteGlyph);
    } else if (byte < 0x80) {
      form = utf8_of(static_cast<char32_t>(byte));
    } else {
      char in = static_cast<char>(byte);
      char* in_cursor = &in;
      std::size_t in_left = 1;
      char* out_cursor = form.bytes.data();
      std::size_t out_left = form.bytes.size();
      iconv(as_iconv(converter), nullptr, nullptr, nullptr, nullptr);
      if (iconv(as_iconv(converter), &in_cursor, &in_left, &out_cursor, &out_left) ==
          static_cast<std::size_t>(-1))
        return errno == 0 ? EILSEQ : errno;
      form.size = static_cast<std::uint8_t>(out_cursor - form.bytes.data());
    }
  }
  forms['&'] = text_form("&amp;");
  forms['<'] = text_form("&lt;");
  forms['>'] = text_form("&gt;");
  forms['"'] = text_form("&quot;");
  return 0;
}

}  // namespace

Opened<WebText> WebText::open() {
  // The forms are asked of iconv(3) once a process: a program that makes
  // the web files of many runs (the tests, the fuzz targets) is spared a
  // conversion's opening and 128 conversions each. A failure is not kept,
  // so that the next run asks again.
  static std::mutex filling;
  static std::array<Form, 256> forms;
  static bool filled = false;
  const std::lock_guard lock(filling);
  if (!filled) {
    if (int error = fill_forms(forms)) return {error, nullptr};
    filled = true;
  }
  auto text = std::make_unique<WebText>();
  text->forms_ = forms;
  return {0, std::move(text)};
}

void WebText::write(std::string_view cp437, TextSink& out) const {
  // A piece of the sink at a time, eight bytes at once where each is its
  // own form, else each byte's form copied whole.
  constexpr std::size_t kStep = (TextSink::kPieceRoom - 16) / kLongest;
  while (!cp437.empty()) {
    const std::size_t n = std::min(cp437.size(), kStep);
    char* const piece = out.begin_piece();
    char* end = piece;
    std::size_t i = 0;
    while (i < n) {
      std::uint64_t word;
      if (i + sizeof word <= n) {
        std::memcpy(&word, cp437.data() + i, sizeof word);
        if (each_itself(word)) {
          std::memcpy(end, &word, sizeof word);
          end += sizeof word;
          i += sizeof word;
          continue;
        }
      }
      const Form& form = forms_[static_cast<unsigned char>(cp437[i])];
      std::memcpy(end, form.bytes.data(), form.bytes.size());
      end += form.size;
      ++i;
    }
    out.end_piece(end);
    cp437.remove_prefix(n);
  }
}

std::string WebText::escaped(std::string_view cp437) const {
  std::string text;
  for (char c : cp437) {
    const Form& form = forms_[static_cast<unsigned char>(c)];
    text.append(form.bytes.data(), form.size);
  }
  return text;
}

}  // namespace kx::news
