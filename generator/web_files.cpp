#include "generator/web_files.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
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
#include "generator/quiet_thread.h"
#include "generator/range_writers.h"
#include "generator/source_file.h"
#include "generator/topic_header.h"
#include "generator/topic_pass.h"
#include "generator/topic_starts.h"
#include "generator/utf8_decoder.h"
#include "generator/web_ranges.h"
#include "generator/web_text.h"
#include "generator/web_texts.h"

namespace kx::news {
namespace {

// As the bulletins' buffer (generator_run.cpp): the fuzz targets' small
// inputs are spared a block that AddressSanitizer maps and clears each run.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr std::size_t kFileBuffer = 16 * 1024;
#else
constexpr std::size_t kFileBuffer = 256 * 1024;
#endif
constexpr char kEscape = '\x1B';

// The outputs of a range.
constexpr std::size_t kPage = 0;
constexpr std::size_t kFeed = 1;
constexpr std::size_t kState = 2;
// What a worker holds of each before its turn: a range's whole part, as a
// rule (the page takes some five bytes for each of the source).
constexpr std::array<std::size_t, WebRanges::kOutputs> kHeld = {320 * 1024, 96 * 1024, 16 * 1024};

// The run's news source, read again from its start; the run closes it.
class BorrowedInput final : public InputFile {
 public:
  explicit BorrowedInput(InputFile& file) : file_(file) {}
  ReadResult read(char* buffer, std::size_t capacity) override {
    return file_.read(buffer, capacity);
  }
  int rewind() override { return file_.rewind(); }
  int close() override { return 0; }

 private:
  InputFile& file_;
};

// The topics as the passes read them: the date line, the title, the body
// lines up to the separator, the dates with the bulletins' months. Each view
// is valid only during its call; at_topic(offset) hears of each topic's
// start and may end the reading.
template <class Blocks, class Visitor>
void read_topics(SourceFile& source, Visitor& visitor, const MonthNames& months) {
  PaddedLine current;
  for (;;) {
    if (!visitor.at_topic(source.position())) return;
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

// The page's part of a reading: the topics as "News.Ans" shows them.
class PageTopics {
 public:
  PageTopics(const ColourSettings& colours, HtmlScreen& screen)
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

 private:
  const ColourSettings& colours_;
  const Colouriser colouriser_;
  HtmlScreen& screen_;
};

bool has_byte(std::uint64_t word, char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return ((x - kOnes) & ~x & (kOnes * 0x80)) != 0;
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
    // Past eight bytes at once where none begins a sequence, a marker or a
    // tab.
    if (i + 8 <= line.size()) {
      std::uint64_t word;
      std::memcpy(&word, line.data() + i, sizeof word);
      if (!has_byte(word, kEscape) && !has_byte(word, '@') && !has_byte(word, '\t')) {
        i += 8;
        continue;
      }
    }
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

// What the feed's topics changed against the last run's.
struct FeedTally {
  bool changed = false;  // a topic is new or its text changed
  std::size_t kept = 0;  // topics of the last run still there
  void add(const FeedTally& other) {
    changed = changed || other.changed;
    kept += other.kept;
  }
};

// The feed's part of a reading: one entry per topic, in the order of the
// source, and the topic's line of the state, with the digest of its text
// and its time, which stays that of the last run for a text unchanged.
class FeedTopics {
 public:
  struct Context {
    const FeedIds& ids;
    const FeedState& old;
    const WebText& text;
    std::int64_t now;
    LocalDates& dates;
  };
  // The keys are keys (of the topics in their order), else made here.
  FeedTopics(const Context& context, const std::vector<std::uint64_t>* keys, TextSink& feed,
             TextSink& state)
      : context_(context), given_keys_(keys), feed_(feed), state_(state) {}

  void topic(const Line& date_line, const Line& date, PaddedLine title) {
    if (given_keys_ == nullptr)
      key_ = keys_.next(date.view(), title.text);
    else
      key_ = next_key_ < given_keys_->size() ? (*given_keys_)[next_key_++] : 0;
    digest_ = FeedDigest(key_);
    feed_.write("<entry>\n<title>");
    context_.text.write(title.text, feed_);
    feed_.write("</title>\n<id>");
    feed_.write(context_.ids.uuid_of(key_));
    feed_.write("</id>\n");
    if (const std::optional<PublishedDate> published = published_date(date_line)) {
      feed_.write("<published>");
      feed_.write(context_.dates.rfc3339(*published));
      feed_.write("</published>\n");
    }
    feed_.write("<content type=\"xhtml\"><div xmlns=\"http://www.w3.org/1999/xhtml\">");
    paragraph_ = false;
  }

  // Lines of a paragraph stay lines; a blank line ends the paragraph.
  template <class Blocks>
  void body_line(PaddedLine line) {
    digest_.add(line.text);
    if (line.text.find_first_not_of(' ') == std::string_view::npos) {
      if (paragraph_) feed_.write("</p>");
      paragraph_ = false;
      return;
    }
    feed_.write(paragraph_ ? "<br/>" : "<p>");
    paragraph_ = true;
    write_content_line(line.text, context_.text, feed_);
  }

  void topic_end() {
    const std::uint64_t digest = digest_.value();
    const TopicMark* before = context_.old.find(key_);
    const bool same = before != nullptr && before->digest == digest;
    if (!same) tally_.changed = true;
    if (before != nullptr) ++tally_.kept;
    const TopicMark mark{key_, digest, same ? before->updated : context_.now};
    if (paragraph_) feed_.write("</p>");
    feed_.write("</div></content>\n<updated>");
    feed_.write(rfc3339_utc(mark.updated));
    feed_.write("</updated>\n</entry>\n");
    write_topic_mark(mark, state_);
  }

  const FeedTally& tally() const { return tally_; }

 private:
  const Context& context_;
  const std::vector<std::uint64_t>* given_keys_;
  std::size_t next_key_ = 0;
  TopicKeys keys_;
  TextSink& feed_;
  TextSink& state_;
  std::uint64_t key_ = 0;
  FeedDigest digest_;
  bool paragraph_ = false;
  FeedTally tally_;
};

// One reading for the page's part, the feed's, or both.
class TopicWriter {
 public:
  TopicWriter(PageTopics* page, FeedTopics* feed) : page_(page), feed_(feed) {}
  bool at_topic(std::uint64_t) const { return true; }
  void topic(const Line& date_line, const Line& date, PaddedLine title) {
    if (page_ != nullptr) page_->topic(date_line, date, title);
    if (feed_ != nullptr) feed_->topic(date_line, date, title);
  }
  template <class Blocks>
  void body_line(PaddedLine line) {
    if (page_ != nullptr) page_->body_line<Blocks>(line);
    if (feed_ != nullptr) feed_->body_line<Blocks>(line);
  }
  void topic_end() {
    if (feed_ != nullptr) feed_->topic_end();
  }

 private:
  PageTopics* page_;
  FeedTopics* feed_;
};

// A range's reading for the keys of its topics, which only a reading of
// every topic in turn can tell.
class RangeKeys {
 public:
  // keys: those of the run, or none where no keys are wanted.
  RangeKeys(TopicKeys* keys, std::vector<std::uint64_t>& range_keys, const std::atomic<bool>& stop)
      : keys_(keys), range_keys_(range_keys), stop_(stop) {}

  bool at_topic(std::uint64_t) const { return !stop_.load(std::memory_order_relaxed); }
  void topic(const Line&, const Line& date, PaddedLine title) {
    if (keys_ != nullptr) range_keys_.push_back(keys_->next(date.view(), title.text));
  }
  template <class Blocks>
  void body_line(PaddedLine) {}
  void topic_end() {}

 private:
  TopicKeys* const keys_;
  std::vector<std::uint64_t>& range_keys_;
  const std::atomic<bool>& stop_;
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

// A maker of the texts, or none where the system has no thread to give:
// then the texts are made at the end, on the run's thread.
template <class Work>
std::thread maker_thread(Work work) {
  try {
    return thread_without_signals(std::move(work));
  } catch (const std::system_error&) {
    return {};
  }
}

}  // namespace

class WebFiles::Writer {
 public:
  Writer(FileSystem& files, const Configuration& configuration, std::time_t now)
      : files_(files),
        configuration_(configuration),
        web_(configuration.web),
        now_(static_cast<std::int64_t>(now)) {
    failure_ = begin();
  }

  ~Writer() {
    stop_.store(true, std::memory_order_relaxed);
    if (maker_.joinable()) maker_.join();
  }

  void start(InputFile& text) {
    if (failure_ || (!wanted(page_) && !wanted(feed_))) return;
    InputFile* const stored = text.stored();
    if (stored == nullptr || !second_processor_available()) return;
    if (stored->shared_size() >= RangeWriters::kLeastSource) {
      maker_ = maker_thread([this, &text, stored] { make_in_ranges(text, *stored); });
    } else {
      maker_ = maker_thread([this, &text] {
        const std::unique_ptr<InputFile> own = text_part(text, 0, UINT64_MAX);
        make_in_turn(*own);
      });
    }
    made_ = maker_.joinable();
  }

  WebOutcome finish(InputFile& source) {
    WebOutcome outcome;
    if (maker_.joinable()) maker_.join();
    if (!failure_ && !made_ && (wanted(page_) || wanted(feed_))) {
      if (int error = source.rewind()) source_status_.fail(error);
      BorrowedInput again(source);
      make_in_turn(again);
    }
    if (!failure_) failure_ = state_failure_;
    if (!failure_) failure_ = guard(source_status_, web_texts::kReadingSource);
    if (!failure_) {
      if (wanted(page_)) end_page();
      if (wanted(feed_)) end_feed();
    }
    put_in_place(page_, web_texts::kSavingPage);
    // The state goes next, once the feed's text is whole: should the feed
    // not reach its place, the next run still gives the changed topics this
    // run's time.
    if (wanted(feed_) && !failure_) {
      feed_.file->flush();
      feed_.failure = guard(feed_.status, web_texts::kSavingFeed);
    }
    if (feed_.failure) state_.asked = false;
    put_in_place(state_, web_texts::kSavingState);
    if (state_.failure && !feed_.failure) feed_.failure = state_.failure;
    put_in_place(feed_, web_texts::kSavingFeed);
    outcome.page_written = page_.asked && !page_.failure && !failure_;
    outcome.feed_written = feed_.asked && !feed_.failure && !failure_;
    if (failure_)
      outcome.failure = failure_;
    else
      outcome.failure = page_.failure ? page_.failure : feed_.failure;
    return outcome;
  }

 private:
  // A file being written, with its own failures.
  struct Output {
    bool asked = false;
    IoStatus status;
    std::unique_ptr<BulletinFile> file;
    Checked failure;
  };
  static bool wanted(const Output& output) { return output.asked && !output.failure; }

  Checked begin() {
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
    FeedDigest settings;
    settings.add(board_);
    settings.add(feed_url_);
    settings_ = settings.value();
    FeedDigest space;
    space.add(feed_url_.empty() ? board_ : feed_url_);
    ids_ = FeedIds{space.value()};

    page_.asked = !web_.html_file.empty();
    feed_.asked = state_.asked = !web_.atom_file.empty();
    // Every file is begun on this thread, and put in place here at the end;
    // only its text is written on others.
    if (page_.asked) create(page_, web_.html_file, web_texts::kCreatingPage);
    if (feed_.asked) {
      create(feed_, web_.atom_file, web_texts::kCreatingFeed);
      if (!feed_.failure) create(state_, std::string(kFeedStateName), web_texts::kSavingState);
      if (state_.failure) feed_.failure = state_.failure;
    }
    feed_context_.emplace(FeedTopics::Context{ids_, old_, *text_, now_, dates_});
    if (wanted(page_)) begin_page();
    if (wanted(feed_)) begin_feed();
    return std::nullopt;
  }

  // Opens a new version of name, buffered; its failures go to the output.
  void create(Output& output, const std::string& name, std::string_view creating) {
    Opened<OutputFile> created = files_.create(name);
    if (created.error)
      output.status.fail(created.error);
    else
      output.file =
          std::make_unique<BulletinFile>(std::move(created.file), output.status, kFileBuffer);
    output.failure = guard(output.status, creating);
  }

  std::string feed_href() const {
    if (!feed_url_.empty()) return feed_url_;
    if (web_.atom_file.empty() || folder_of(web_.atom_file) != folder_of(web_.html_file)) return {};
    return std::string(web_.atom_file.substr(folder_of(web_.atom_file).size()));
  }

  // Shows the pieces of a fixed part on a screen that goes on from the
  // colours left before it.
  void show(const std::vector<LayoutPiece>& pieces) {
    HtmlScreen screen(*text_, *page_.file, page_head_.screen_span);
    screen.begin_unsettled();
    screen.settle(colours_left_);
    for (const LayoutPiece& piece : pieces) {
      screen.write(piece.text);
      if (piece.line_end) screen.write(kLineEnd);
    }
    screen.finish();
    colours_left_ = screen.attributes();
  }

  void begin_page() {
    href_ = feed_href();
    page_head_ = {title_, href_, configuration_.texts.web_language,
                  screen_span(configuration_.colours, *text_)};
    write_page_head(page_head_, *text_, *page_.file);
    show(bulletin_preamble(BulletinMode::Ansi));
  }

  void end_page() {
    // The footer box without the prompt for Enter, which a page has no use for.
    std::vector<LayoutPiece> footer = bulletin_footer(BulletinMode::Ansi, configuration_.texts);
    footer.pop_back();
    show(footer);
    write_page_tail(page_head_, *page_.file);
  }

  // The feed's time comes last: it moves only when a topic came, changed or
  // went. Until then the head holds this run's time, which has the size of
  // any other of these years.
  void begin_feed() {
    std::string head =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:lang=\"";
    head += configuration_.texts.web_language;
    head += "\">\n<id>";
    head += feed_url_.empty() ? ids_.uuid_of(0) : text_->escaped(feed_url_);
    head += "</id>\n<title>";
    head += text_->escaped(title_);
    head += "</title>\n<updated>";
    updated_at_ = head.size();
    head += rfc3339_utc(now_);
    head += "</updated>\n<author><name>";
    head += text_->escaped(board_.empty() ? std::string_view(configuration_.texts.web_author)
                                          : std::string_view(board_));
    head += "</name></author>\n";
    if (!feed_url_.empty()) {
      head += "<link rel=\"self\" type=\"application/atom+xml\" href=\"";
      head += text_->escaped(feed_url_);
      head += "\"/>\n";
    }
    head += "<generator>";
    head += kProgramTitle;
    head += "</generator>\n";
    feed_.file->write(head);
    write_feed_state_head(*state_.file);
  }

  void end_feed() {
    feed_.file->write("</feed>\n");
    const bool changed = !old_.found || settings_ != old_.settings || tally_.changed ||
                         tally_.kept != old_.topics.size();
    std::int64_t updated = now_;
    const std::string before = rfc3339_utc(old_.updated);
    // A time of the state that does not fit the head counts as changed.
    if (!changed && before.size() == rfc3339_utc(now_).size()) {
      updated = old_.updated;
      feed_.file->write_at(updated_at_, before);
    }
    write_feed_state_end(settings_, updated, *state_.file);
  }

  void put_in_place(Output& output, std::string_view saving) {
    if (!output.asked || output.failure || failure_) return;
    output.file->commit();
    output.file->close();
    output.failure = guard(output.status, saving);
  }

  // The texts in one reading, in the order of the source, straight into
  // the files.
  // What the last run put into the feed, read with the texts, apart from
  // the bulletins: a large state takes a while.
  bool read_state() {
    if (wanted(feed_)) state_failure_ = read_feed_state(files_, old_);
    return !state_failure_;
  }

  void make_in_turn(InputFile& input) {
    if (!read_state()) return;
    SourceFile source(std::make_unique<BorrowedInput>(input), source_status_);
    std::optional<HtmlScreen> screen;
    std::optional<PageTopics> page;
    if (wanted(page_)) {
      screen.emplace(*text_, *page_.file, page_head_.screen_span);
      screen->begin_unsettled();
      screen->settle(colours_left_);
      page.emplace(configuration_.colours, *screen);
    }
    std::optional<FeedTopics> feed;
    if (wanted(feed_)) feed.emplace(*feed_context_, nullptr, *feed_.file, *state_.file);
    TopicWriter writer(page ? &*page : nullptr, feed ? &*feed : nullptr);
    read_all_topics(source, writer, configuration_.texts.months);
    if (screen) {
      screen->finish();
      colours_left_ = screen->attributes();
    }
    if (feed) tally_.add(feed->tally());
  }

  // The texts in ranges of whole topics, made on workers while this thread
  // cuts the source where a topic surely begins (in the file as stored,
  // whose line ends and separators a decoding keeps) and reads each range
  // for the keys of its topics.
  void make_in_ranges(InputFile& text, InputFile& stored) {
    if (!read_state()) return;
    WebRanges ranges(
        {wanted(page_) ? page_.file.get() : nullptr, wanted(feed_) ? feed_.file.get() : nullptr,
         wanted(feed_) ? state_.file.get() : nullptr},
        kHeld, [this, &text](const WebRanges::Range& range, WebRanges::Turn& turn) {
          make_range(text, range, turn);
        });
    TopicStarts starts(stored, source_status_);
    TopicKeys keys;
    for (std::uint64_t start = 0;;) {
      const std::uint64_t end = starts.after(start + WebRanges::kRangeSize);
      WebRanges::Range range{start, end, {}};
      SourceFile part(text_part(text, start, end), source_status_);
      RangeKeys reading(wanted(feed_) ? &keys : nullptr, range.keys, stop_);
      read_all_topics(part, reading, configuration_.texts.months);
      if (stop_.load(std::memory_order_relaxed)) break;
      // Nothing behind the byte that ends the text counts.
      const bool last = end == TopicStarts::kNone || part.ended_by_end_of_text();
      ranges.add(std::move(range));
      if (last || source_status_.pending()) break;
      start = end;
    }
    ranges.finish();
  }

  // What a range makes, kept until its turns have come: those may come
  // after its worker has gone on.
  struct RangeParts {
    std::unique_ptr<HtmlScreen> screen;
    std::optional<PageTopics> page;
    std::optional<FeedTopics> feed;
    bool settled = true;
  };

  // On a worker: the range's parts. The page's part begins in the colours
  // that the range before left; until its turn they count as the usual
  // ones, and should it have shown text in others, it is made again then.
  void make_range(InputFile& text, const WebRanges::Range& range, WebRanges::Turn& turn) {
    if (stop_.load(std::memory_order_relaxed)) return;
    auto parts = std::make_shared<RangeParts>();
    if (wanted(page_)) {
      parts->screen = std::make_unique<HtmlScreen>(*text_, turn.out(kPage), page_head_.screen_span);
      parts->screen->begin_unsettled();
      parts->page.emplace(configuration_.colours, *parts->screen);
      // What the ranges share is each output's while its turn lasts.
      turn.when_taken(kPage, [this, parts, &turn] {
        parts->settled = parts->screen->settle(colours_left_);
        if (!parts->settled) turn.drop(kPage);
      });
      turn.at_end(kPage, [this, parts, &turn, &text, start = range.start, end = range.end] {
        if (!parts->settled) {
          turn.restart(kPage);
          parts->screen->begin_unsettled();
          parts->screen->settle(colours_left_);
          SourceFile part(text_part(text, start, end), source_status_);
          TopicWriter writer(&*parts->page, nullptr);
          read_all_topics(part, writer, configuration_.texts.months);
          parts->screen->finish();
        }
        colours_left_ = parts->screen->attributes();
      });
    }
    if (wanted(feed_)) {
      parts->feed.emplace(*feed_context_, &range.keys, turn.out(kFeed), turn.out(kState));
      turn.at_end(kFeed, [this, parts] { tally_.add(parts->feed->tally()); });
    }
    SourceFile part(text_part(text, range.start, range.end), source_status_);
    TopicWriter writer(parts->page ? &*parts->page : nullptr,
                       parts->feed ? &*parts->feed : nullptr);
    read_all_topics(part, writer, configuration_.texts.months);
    if (parts->screen) parts->screen->finish();
  }

  FileSystem& files_;
  const Configuration& configuration_;
  const WebSettings& web_;
  const std::int64_t now_;
  Checked failure_;  // of the preparation: nothing is written
  std::unique_ptr<WebText> text_;
  std::string board_;
  std::string feed_url_;
  std::string title_;
  std::string href_;
  std::uint64_t settings_ = 0;
  FeedIds ids_{0};
  FeedState old_;
  Checked state_failure_;
  Output page_, feed_, state_;
  PageHead page_head_;
  std::size_t updated_at_ = 0;  // of the feed's time in its file
  LocalDates dates_;
  std::optional<FeedTopics::Context> feed_context_;

  // Made by the reading, range by range in their turns.
  HtmlScreen::Attributes colours_left_;
  FeedTally tally_;
  IoStatus source_status_;

  std::thread maker_;
  bool made_ = false;
  std::atomic<bool> stop_ = false;
};

WebFiles::WebFiles(FileSystem& files, const Configuration& configuration, std::time_t now)
    : writer_(std::make_unique<Writer>(files, configuration, now)) {}

WebFiles::~WebFiles() = default;

void WebFiles::start(InputFile& stored) { writer_->start(stored); }

WebOutcome WebFiles::finish(InputFile& source) { return writer_->finish(source); }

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

}  // namespace kx::news
