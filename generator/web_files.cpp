#include "generator/web_files.h"

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/vector_path.h"
#include "generator/bulletin_file.h"
#include "generator/bulletin_layout.h"
#include "generator/colouriser.h"
#include "generator/date_normaliser.h"
#include "generator/feed_date.h"
#include "generator/feed_digest.h"
#include "generator/feed_state.h"
#include "generator/html_page.h"
#include "generator/html_screen.h"
#include "generator/program_title.h"
#include "generator/range_writers.h"
#include "generator/source_file.h"
#include "generator/topic_header.h"
#include "generator/topic_pass.h"
#include "generator/utf8_decoder.h"
#include "generator/web_text.h"
#include "generator/web_texts.h"

namespace kx::news {
namespace {

constexpr std::size_t kFileBuffer = 256 * 1024;
constexpr char kEscape = '\x1B';

// The run's news source, read again from its start; the run closes it.
class BorrowedInput final : public InputFile {
 public:
  explicit BorrowedInput(InputFile& file) : file_(file) {}
  ReadResult read(char* buffer, std::size_t capacity) override {
    return file_.read(buffer, capacity);
  }
  int rewind() override { return file_.rewind(); }
  std::uint64_t shared_size() const override { return file_.shared_size(); }
  ReadResult read_at(char* buffer, std::size_t capacity, std::uint64_t offset) override {
    return file_.read_at(buffer, capacity, offset);
  }
  int close() override { return 0; }

 private:
  InputFile& file_;
};

// The topics as the passes read them: the date line, the title, the body
// lines up to the separator, the dates with the bulletins' months. Each view
// is valid only during its call.
template <class Blocks, class Visitor>
void read_topics(SourceFile& source, Visitor& visitor, const MonthNames& months) {
  PaddedLine current;
  for (;;) {
    do {
      if (source.at_end()) return;
      current = source.template next_line<Blocks>();
    } while (current.text.empty());
    const Line date_line{current.text};
    const Line date = normalise_date(current, months);
    current = {};
    while (current.text.empty() && !source.at_end()) current = source.template next_line<Blocks>();
    visitor.topic(date_line, date, current);
    bool separator = current.text == kTopicSeparator;
    while (!separator && !source.at_end()) {
      current = source.template next_line<Blocks>();
      separator = current.text == kTopicSeparator;
      if (!separator) visitor.template body_line<Blocks>(current);
    }
    visitor.topic_end();
  }
}

template <class Visitor>
void read_all_topics(SourceFile& source, Visitor& visitor, const MonthNames& months) {
  on_vector_path([&](auto blocks) { read_topics<decltype(blocks)>(source, visitor, months); });
}

// The page's reading: the topics as "News.Ans" shows them.
class PageLines {
 public:
  PageLines(const ColourSettings& colours, HtmlScreen& screen)
      : colours_(colours), colouriser_(colours), screen_(screen) {}

  void topic(const Line&, const Line& date, PaddedLine title) {
    screen_.end_spans();
    write_topic_header(BulletinMode::Ansi, date, title, colours_, screen_);
    colouriser_.write_topic_start(screen_);
  }

  template <class Blocks>
  void body_line(PaddedLine line) {
    if (colours_.char_class_colouring) {
      colouriser_.write_by_class<Blocks>(line, screen_);
      return;
    }
    char* const piece = screen_.begin_piece();
    std::memcpy(piece, kBodyIndent.data(), kBodyIndent.size());
    const bool at_sign = !copy_line_in_blocks<Blocks>(line.text, piece + kBodyIndent.size());
    colouriser_.end_uncoloured_line<Blocks>(piece, line, at_sign, screen_);
  }

  void topic_end() {}

 private:
  const ColourSettings& colours_;
  const Colouriser colouriser_;
  HtmlScreen& screen_;
};

// The feed's first reading: each topic's key, the digest of its text and
// its time, which stays that of the last run for a text unchanged.
class TopicMarks {
 public:
  TopicMarks(const FeedState& old, std::vector<TopicMark>& marks, std::int64_t now)
      : old_(old), marks_(marks), now_(now) {}

  void topic(const Line&, const Line& date, PaddedLine title) {
    key_ = keys_.next(date, title.text);
    digest_ = FeedDigest(key_);
  }

  template <class Blocks>
  void body_line(PaddedLine line) {
    digest_.add(line.text);
  }

  void topic_end() {
    const std::uint64_t digest = digest_.value();
    const TopicMark* before = old_.find(key_);
    const bool same = before != nullptr && before->digest == digest;
    if (!same) changed_ = true;
    if (before != nullptr) ++kept_;
    marks_.push_back({key_, digest, same ? before->updated : now_});
  }

  // Whether a topic is new, changed or gone since the last run.
  bool changed() const { return changed_ || kept_ != old_.topics.size(); }

 private:
  const FeedState& old_;
  std::vector<TopicMark>& marks_;
  const std::int64_t now_;
  TopicKeys keys_;
  std::uint64_t key_ = 0;
  FeedDigest digest_;
  bool changed_ = false;
  std::size_t kept_ = 0;
};

// Writes nothing.
class NoText final : public TextSink {
 protected:
  void overflow(std::string_view) override {}
};

// The colour most of the screen's text shows in, which the page gives the
// whole screen: that of the lower-case letters where the body is coloured
// by character class, else the body's colour.
int screen_span(const ColourSettings& colours, const WebText& text) {
  NoText nothing;
  auto screen = std::make_unique<HtmlScreen>(text, nothing);
  screen->write(colours[colours.char_class_colouring ? LowerColour : TextColour]);
  screen->finish();
  return HtmlScreen::span_of(screen->attributes());
}

std::string rfc3339_utc(std::int64_t seconds) {
  const auto when = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// One body line as feed readers show it: text without the sysop's ANSI
// sequences, each highlight as emphasis (an unpaired marker's to the end
// of the line).
void write_content_line(std::string_view line, const WebText& text, TextSink& out) {
  bool emphasis = false;
  std::size_t start = 0;
  std::size_t i = 0;
  auto text_up_to = [&](std::size_t end) { text.write(line.substr(start, end - start), out); };
  while (i < line.size()) {
    const char c = line[i];
    if (c == kEscape) {
      text_up_to(i);
      ++i;
      if (i < line.size() && line[i] == '[') {
        ++i;
        while (i < line.size() && !(line[i] >= 0x40 && line[i] <= 0x7E)) ++i;
      }
      if (i < line.size()) ++i;
      start = i;
    } else if (line.substr(i).starts_with(kHighlightMarker)) {
      text_up_to(i);
      out.write(emphasis ? "</em>" : "<em>");
      emphasis = !emphasis;
      i += kHighlightMarker.size();
      start = i;
    } else if (c == '\t') {
      text_up_to(i);
      out.write(" ");
      start = ++i;
    } else {
      ++i;
    }
  }
  text_up_to(line.size());
  if (emphasis) out.write("</em>");
}

struct FeedIds {
  std::uint64_t space;  // of the feed: its address, else the board's name
  std::string uuid_of(std::uint64_t key) const {
    FeedDigest high(space), low(~space);
    high.add(key);
    low.add(key ^ 0x5A5A5A5A5A5A5A5A);
    return uuid_urn(high.value(), low.value());
  }
};

// The second reading: one entry per topic, in the order of the source.
class FeedEntries {
 public:
  FeedEntries(const std::vector<TopicMark>& marks, const FeedIds& ids, const WebText& text,
              TextSink& out)
      : marks_(marks), ids_(ids), text_(text), out_(out) {}

  void topic(const Line& date_line, const Line&, PaddedLine title) {
    // The marks were taken from the same bytes: there is one for each topic.
    mark_ = next_ < marks_.size() ? &marks_[next_] : nullptr;
    ++next_;
    out_.write("<entry>\n<title>");
    text_.write(title.text, out_);
    out_.write("</title>\n<id>");
    out_.write(ids_.uuid_of(mark_ != nullptr ? mark_->key : 0));
    out_.write("</id>\n");
    if (const std::optional<PublishedDate> published = published_date(date_line)) {
      out_.write("<published>");
      out_.write(rfc3339_local(*published));
      out_.write("</published>\n");
    }
    out_.write("<content type=\"xhtml\"><div xmlns=\"http://www.w3.org/1999/xhtml\">");
    paragraph_ = false;
  }

  // Lines of a paragraph stay lines; a blank line ends the paragraph.
  template <class Blocks>
  void body_line(PaddedLine line) {
    if (line.text.find_first_not_of(' ') == std::string_view::npos) {
      if (paragraph_) out_.write("</p>");
      paragraph_ = false;
      return;
    }
    out_.write(paragraph_ ? "<br/>" : "<p>");
    paragraph_ = true;
    write_content_line(line.text, text_, out_);
  }

  void topic_end() {
    if (paragraph_) out_.write("</p>");
    out_.write("</div></content>\n<updated>");
    out_.write(rfc3339_utc(mark_ != nullptr ? mark_->updated : 0));
    out_.write("</updated>\n</entry>\n");
  }

 private:
  const std::vector<TopicMark>& marks_;
  const FeedIds& ids_;
  const WebText& text_;
  TextSink& out_;
  std::size_t next_ = 0;
  const TopicMark* mark_ = nullptr;
  bool paragraph_ = false;
};

// A setting in code page 437, as every text of the web files is before it
// is escaped: a configuration in UTF-8 is decoded as the news source is.
std::string in_cp437(const std::string& value, const Configuration& configuration,
                     Utf8ToCp437* decoder) {
  if (configuration.source_charset != SourceCharset::Utf8 || decoder == nullptr) return value;
  std::string decoded(value.size(), '\0');
  const Decoded done = decoder->decode(value, decoded, true);
  decoded.resize(done.produced);
  return decoded;
}

std::string_view folder_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

class WebFiles {
 public:
  WebFiles(FileSystem& files, InputFile& source, const Configuration& configuration,
           std::time_t now)
      : files_(files),
        input_(source),
        configuration_(configuration),
        web_(configuration.web),
        now_(static_cast<std::int64_t>(now)) {}

  WebOutcome operator()() {
    WebOutcome outcome;
    outcome.failure = write(outcome);
    return outcome;
  }

 private:
  // A file being written, with its own failures.
  struct Output {
    IoStatus status;
    std::unique_ptr<BulletinFile> file;
    Checked failure;
  };

  Checked write(WebOutcome& outcome) {
    Opened<WebText> text = WebText::open();
    if (text.error) return IoFailure{text.error, std::string(web_texts::kPreparing)};
    text_ = std::move(text.file);
    Opened<Utf8ToCp437> decoder = Utf8ToCp437::open();
    if (configuration_.source_charset == SourceCharset::Utf8 && decoder.error)
      return IoFailure{decoder.error, std::string(web_texts::kPreparing)};
    board_ = in_cp437(web_.board_name, configuration_, decoder.file.get());
    feed_url_ = in_cp437(web_.feed_url, configuration_, decoder.file.get());
    const std::string& title = configuration_.texts.web_title;
    title_ = board_.empty() ? title : board_ + std::string(web_texts::kTitleSeparator) + title;

    const bool page_wanted = !web_.html_file.empty();
    const bool feed_wanted = !web_.atom_file.empty();
    FeedState old;
    if (feed_wanted) {
      if (auto failure = read_feed_state(files_, old)) return failure;
    }
    // Every file is begun on this thread, and put in place here at the end;
    // only its text may be written on another.
    Output page, feed, state;
    if (page_wanted) begin(page, web_.html_file, web_texts::kCreatingPage);
    if (feed_wanted) {
      begin(feed, web_.atom_file, web_texts::kCreatingFeed);
      if (!feed.failure) begin(state, std::string(kFeedStateName), web_texts::kSavingState);
      if (state.failure) feed.failure = state.failure;
    }
    const bool page_text = page_wanted && !page.failure;
    const bool feed_text = feed_wanted && !feed.failure;
    // The page takes longest: with a second processor it is written on a
    // thread of its own, which reads the source by offsets, while this one
    // writes the feed.
    if (page_text && feed_text && input_.shared_size() > 0 && second_processor_available()) {
      std::thread page_writer([&] { page.failure = write_page_text(page, true); });
      feed.failure = write_feed_text(feed, state, old);
      page_writer.join();
    } else {
      if (page_text) page.failure = write_page_text(page, false);
      if (feed_text) feed.failure = write_feed_text(feed, state, old);
    }
    if (page_text && !page.failure) {
      page.file->commit();
      page.file->close();
      page.failure = guard(page.status, web_texts::kSavingPage);
    }
    if (feed_text && !feed.failure) {
      // The state goes first: should the feed not reach its place, the next
      // run still gives the changed topics this run's time.
      state.file->commit();
      state.file->close();
      feed.failure = guard(state.status, web_texts::kSavingState);
    }
    if (feed_text && !feed.failure) {
      feed.file->commit();
      feed.file->close();
      feed.failure = guard(feed.status, web_texts::kSavingFeed);
    }
    outcome.page_written = page_wanted && !page.failure;
    outcome.feed_written = feed_wanted && !feed.failure;
    return page.failure ? page.failure : feed.failure;
  }

  void begin(Output& output, const std::string& name, std::string_view creating) {
    output.file = create(name, output.status);
    output.failure = guard(output.status, creating);
  }

  // The source from its start; without rewinding, only for its parts.
  SourceFile rewound_source(IoStatus& status, bool rewind) {
    SourceFile source(std::make_unique<BorrowedInput>(input_), status);
    if (!rewind) return source;
    if (int error = input_.rewind()) status.fail(error);
    return source;
  }

  // Opens a new version of name, buffered; its failures go to status.
  std::unique_ptr<BulletinFile> create(const std::string& name, IoStatus& status) {
    Opened<OutputFile> created = files_.create(name);
    if (created.error) {
      status.fail(created.error);
      return nullptr;
    }
    return std::make_unique<BulletinFile>(std::move(created.file), status, kFileBuffer);
  }

  std::string feed_href() const {
    if (!feed_url_.empty()) return feed_url_;
    if (web_.atom_file.empty() || folder_of(web_.atom_file) != folder_of(web_.html_file)) return {};
    return std::string(web_.atom_file.substr(folder_of(web_.atom_file).size()));
  }

  // The page's text, from a reading of its own: by offsets when another
  // thread reads the source meanwhile.
  Checked write_page_text(Output& page, bool by_offsets) {
    const std::string href = feed_href();
    const PageHead head{title_, href, configuration_.texts.web_language,
                        screen_span(configuration_.colours, *text_)};
    write_page_head(head, *text_, *page.file);
    HtmlScreen screen(*text_, *page.file, head.screen_span);
    auto show = [&screen](const std::vector<LayoutPiece>& pieces) {
      for (const LayoutPiece& piece : pieces) {
        screen.write(piece.text);
        if (piece.line_end) screen.write(kLineEnd);
      }
    };
    show(bulletin_preamble(BulletinMode::Ansi));
    IoStatus source_status;
    SourceFile whole = rewound_source(source_status, !by_offsets);
    PageLines lines(configuration_.colours, screen);
    if (by_offsets) {
      SourceFile part = whole.part(0, input_.shared_size());
      read_all_topics(part, lines, configuration_.texts.months);
    } else {
      read_all_topics(whole, lines, configuration_.texts.months);
    }
    if (auto failure = guard(source_status, web_texts::kReadingSource)) return failure;
    // The footer box without the prompt for Enter, which a page has no use for.
    std::vector<LayoutPiece> footer = bulletin_footer(BulletinMode::Ansi, configuration_.texts);
    footer.pop_back();
    show(footer);
    screen.finish();
    write_page_tail(head, *page.file);
    page.file->flush();
    return guard(page.status, web_texts::kSavingPage);
  }

  // The feed's text and the state it leaves for the next run: a reading
  // for each topic's key, digest and time, then one for the entries.
  Checked write_feed_text(Output& feed, Output& state, const FeedState& old) {
    std::vector<TopicMark> marks;
    IoStatus source_status;
    bool topics_changed = false;
    {
      SourceFile source = rewound_source(source_status, true);
      TopicMarks reading(old, marks, now_);
      read_all_topics(source, reading, configuration_.texts.months);
      if (auto failure = guard(source_status, web_texts::kReadingSource)) return failure;
      topics_changed = !old.found || reading.changed();
    }
    FeedDigest settings;
    settings.add(board_);
    settings.add(feed_url_);
    const bool changed = topics_changed || settings.value() != old.settings;
    const std::int64_t updated = changed ? now_ : old.updated;
    FeedDigest space;
    space.add(feed_url_.empty() ? board_ : feed_url_);
    const FeedIds ids{space.value()};

    write_feed_head(ids, updated, *feed.file);
    SourceFile source = rewound_source(source_status, true);
    FeedEntries entries(marks, ids, *text_, *feed.file);
    read_all_topics(source, entries, configuration_.texts.months);
    if (auto failure = guard(source_status, web_texts::kReadingSource)) return failure;
    feed.file->write("</feed>\n");
    feed.file->flush();
    if (auto failure = guard(feed.status, web_texts::kSavingFeed)) return failure;

    write_feed_state_head(settings.value(), updated, *state.file);
    for (const TopicMark& mark : marks) write_topic_mark(mark, *state.file);
    state.file->flush();
    return guard(state.status, web_texts::kSavingState);
  }

  void write_feed_head(const FeedIds& ids, std::int64_t updated, TextSink& out) const {
    out.write(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:lang=\"");
    out.write(configuration_.texts.web_language);
    out.write("\">\n<id>");
    if (!feed_url_.empty())
      text_->write(feed_url_, out);
    else
      out.write(ids.uuid_of(0));
    out.write("</id>\n<title>");
    text_->write(title_, out);
    out.write("</title>\n<updated>");
    out.write(rfc3339_utc(updated));
    out.write("</updated>\n<author><name>");
    text_->write(board_.empty() ? std::string_view(configuration_.texts.web_author)
                                : std::string_view(board_),
                 out);
    out.write("</name></author>\n");
    if (!feed_url_.empty()) {
      out.write("<link rel=\"self\" type=\"application/atom+xml\" href=\"");
      text_->write(feed_url_, out);
      out.write("\"/>\n");
    }
    out.write("<generator>");
    out.write(kProgramTitle);
    out.write("</generator>\n");
  }

  FileSystem& files_;
  InputFile& input_;
  const Configuration& configuration_;
  const WebSettings& web_;
  const std::int64_t now_;
  std::unique_ptr<WebText> text_;
  std::string board_;
  std::string feed_url_;
  std::string title_;
};

}  // namespace

std::uint64_t TopicKeys::next(std::string_view date, std::string_view title) {
  FeedDigest digest;
  digest.add(date);
  digest.add(title);
  const std::uint64_t base = digest.value();
  for (std::uint64_t ordinal = 0;; ++ordinal) {
    FeedDigest keyed(base);
    keyed.add(ordinal);
    const std::uint64_t key = keyed.value() | (keyed.value() == 0);
    if (insert(key)) return key;
  }
}

bool TopicKeys::insert(std::uint64_t key) {
  if ((used_ + 1) * 2 > slots_.size()) {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, old.size() * 2), 0);
    used_ = 0;
    for (std::uint64_t k : old) {
      if (k != 0) insert(k);
    }
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = static_cast<std::size_t>(key) & mask;; i = (i + 1) & mask) {
    if (slots_[i] == key) return false;
    if (slots_[i] == 0) {
      slots_[i] = key;
      ++used_;
      return true;
    }
  }
}

WebOutcome write_web_files(FileSystem& files, InputFile& source, const Configuration& configuration,
                           std::time_t now) {
  return WebFiles(files, source, configuration, now)();
}

}  // namespace kx::news
