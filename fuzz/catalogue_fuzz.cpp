// The reader of message catalogues: the input as the bytes of a .mo file,
// and the input made into one (a header with its Plural-Forms, then
// originals and translations, a byte 0x01 between them), whose texts are
// then looked up in every plural form.
#include "fuzz/fuzz_input.h"
#include "language/catalogue.h"
#include "language/testing/mo_file.h"

namespace {

void look_up(const kx::language::Catalogue& catalogue, std::string_view original) {
  (void)catalogue.text({}, original);
  for (unsigned long n : {0ul, 1ul, 2ul, 5ul, 11ul, 21ul, 101ul, 1000000ul}) {
    (void)catalogue.plural_text({}, original, "p", n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = kx::fuzz::as_text(data, size);
  if (auto raw = kx::language::Catalogue::parse(input)) look_up(raw.value(), input.substr(0, 8));

  std::string_view rest = input;
  const std::string header = "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " +
                             std::string(kx::fuzz::take_until_nul(rest)) + "\n";
  std::vector<kx::language::testing::MoText> texts;
  while (!rest.empty()) {
    std::string_view pair = kx::fuzz::take_until_nul(rest);
    const std::size_t split = pair.find('\x01');
    std::string original(pair.substr(0, split));
    std::string translation(split == std::string_view::npos ? "" : pair.substr(split + 1));
    // "\x02" stands for the NUL between plural forms.
    for (std::string* text : {&original, &translation}) {
      for (char& c : *text) {
        if (c == '\x02') c = '\0';
      }
    }
    if (!original.empty()) texts.push_back({std::move(original), std::move(translation)});
  }
  if (auto made = kx::language::Catalogue::parse(kx::language::testing::mo_file(texts, header))) {
    for (const auto& text : texts)
      look_up(made.value(), text.original.substr(0, text.original.find('\0')));
  }
  return 0;
}
