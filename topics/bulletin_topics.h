// A bulletin as kx-news writes it, told apart into its preamble, its topics
// and its footer while it streams past: a topic is a header box and the body
// lines up to the next header box or the footer, in News.Asc and in News.Ans
// alike. Memory stays bounded whatever the bulletin holds: only the few
// lines that may open a header box or the footer are held back.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kx::topics {

enum class BulletinPart { Preamble, Topic, Footer };

class BulletinSplitter {
 public:
  // Gets the bulletin's bytes again, in order, each piece with the part it
  // belongs to and, for a topic, its number counted from 0.
  using Sink = std::function<void(BulletinPart part, std::size_t topic, std::string_view bytes)>;

  explicit BulletinSplitter(Sink sink);

  void feed(std::string_view bytes);
  // The end of the bulletin: hands on what was held back.
  void finish();

  // Topics found so far.
  std::size_t topics() const { return topics_; }

 private:
  enum class Held { Nothing, Top, TopAndMiddle, Blank };

  void take_line(std::string_view line);
  void release_held();
  void emit(std::string_view bytes);
  void emit_as(BulletinPart part, std::string_view bytes);

  Sink sink_;
  BulletinPart part_ = BulletinPart::Preamble;
  std::size_t topics_ = 0;
  // The line being read; only kept whole while it is short enough to be a
  // header or footer line.
  std::string line_;
  bool line_too_long_ = false;
  Held held_ = Held::Nothing;
  std::string held_lines_;
  std::size_t held_topic_start_ = 0;
};

}  // namespace kx::topics
