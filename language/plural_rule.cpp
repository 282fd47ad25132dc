/*
 * Turns the text of a plural rule into a flat vector of nodes and evaluates that tree for a
 * number. parse() cuts the two settings out of the header's value; a recursive-descent Reader then
 * appends nodes, operands before the operator that uses them, and hands back the root's index.
 * form_of() walks down from that index through value(). Nodes refer to each other by index, not by
 * pointer, so the vector may grow while reading and a rule may be copied. Syntax is settled in
 * parse(), which leaves division by zero and a form out of range for form_of() to catch.
 */
#include "language/plural_rule.h"

#include <array>
#include <charconv>
#include <optional>

namespace kx::language {

namespace {

using Op = PluralRule::Op;
using Node = PluralRule::Node;

// Deeper nesting than any language needs is refused, so that reading and
// evaluating a rule never runs out of stack.
constexpr int kMaxDepth = 64;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == ';'))
    text.remove_suffix(1);
  return text;
}

// The value of "name=" in a header's field, up to the next ';'.
std::optional<std::string_view> setting(std::string_view forms, std::string_view name) {
  std::size_t at = 0;
  while ((at = forms.find(name, at)) != std::string_view::npos) {
    // Keeps "plural" from being found inside "nplurals": in "nplurals=2; plural=0" the first hit
    // is at 1, behind an 'n', so the search goes on and stops at 12.
    const bool starts_word =
        at == 0 || forms[at - 1] == ' ' || forms[at - 1] == ';' || forms[at - 1] == '\t';
    std::size_t after = at + name.size();
    while (after < forms.size() && forms[after] == ' ') ++after;
    if (starts_word && after < forms.size() && forms[after] == '=') {
      std::string_view value = forms.substr(after + 1);
      return trimmed(value.substr(0, value.find(';')));
    }
    at = after;
  }
  return std::nullopt;
}

// Binary operators from the loosest to the tightest; each level holds the
// operators that bind alike.
struct Level {
  // A level with fewer than four operators ends in empty tokens. binary() has to pass over them,
  // since take("") matches anywhere.
  std::array<std::pair<std::string_view, Op>, 4> ops;
};
constexpr std::array<Level, 6> kLevels = {{
    {{{{"||", Op::Or}}}},
    {{{{"&&", Op::And}}}},
    {{{{"==", Op::Eq}, {"!=", Op::Ne}}}},
    {{{{"<=", Op::Le}, {">=", Op::Ge}, {"<", Op::Lt}, {">", Op::Gt}}}},
    {{{{"+", Op::Add}, {"-", Op::Sub}}}},
    {{{{"*", Op::Mul}, {"/", Op::Div}, {"%", Op::Mod}}}},
}};

// Borrows the text and the node vector, which must both outlive it, and reads once from front to
// back without going back. After a failure the nodes added so far stay in the vector, so the
// caller has to drop the rule.
class Reader {
 public:
  Reader(std::string_view text, std::vector<Node>& nodes) : text_(text), nodes_(nodes) {}

  std::optional<int> whole() {
    auto root = choice(0);
    skip_blanks();
    // An expression that ends early is refused too: for "n = 1" choice() returns after the n and
    // "= 1" is left over.
    if (!root || at_ != text_.size()) return std::nullopt;
    return root;
  }

 private:
  void skip_blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n'))
      ++at_;
  }
  // Moves past the token only on a match; blanks in front of it are passed either way.
  bool take(std::string_view token) {
    skip_blanks();
    if (text_.substr(at_, token.size()) != token) return false;
    // "!" is not the start of "!=", nor "<" of "<=" and so on.
    if (token.size() == 1 && at_ + 1 < text_.size() && text_[at_ + 1] == '=' &&
        (token == "!" || token == "<" || token == ">" || token == "="))
      return false;
    at_ += token.size();
    return true;
  }
  int add(Node node) {
    nodes_.push_back(node);
    return static_cast<int>(nodes_.size() - 1);
  }

  // condition ? choice : choice, right to left.
  std::optional<int> choice(int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    auto condition = binary(0, depth + 1);
    if (!condition) return std::nullopt;
    // Without a '?' the condition is the whole result, and no node is added for this level.
    if (!take("?")) return condition;
    auto yes = choice(depth + 1);
    if (!yes || !take(":")) return std::nullopt;
    auto no = choice(depth + 1);
    if (!no) return std::nullopt;
    return add({Op::Choice, 0, {*condition, *yes, *no}});
  }

  // The operators of kLevels[level] and tighter ones, left to right. Each
  // operator taken deepens the tree by one on the left.
  std::optional<int> binary(std::size_t level, int depth) {
    if (level == kLevels.size()) return unary(depth);
    auto left = binary(level + 1, depth);
    if (!left) return std::nullopt;
    for (;;) {
      std::optional<Op> found;
      for (const auto& [token, op] : kLevels[level].ops) {
        // A failed take() leaves the token in place, so an operator of a looser level ends this
        // loop and is picked up by a caller further out.
        if (!token.empty() && take(token)) {
          found = op;
          break;
        }
      }
      if (!found) return left;
      // A chain such as n+n+n does not recurse here, but value() will recurse once for each link
      // of it, so links count against kMaxDepth as well.
      if (++depth > kMaxDepth) return std::nullopt;
      auto right = binary(level + 1, depth);
      if (!right) return std::nullopt;
      // What was read so far becomes the left operand: 8-3-2 is built as (8-3)-2 and gives 3, not
      // 7.
      left = add({*found, 0, {*left, *right, -1}});
    }
  }

  std::optional<int> unary(int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    if (take("!")) {
      auto operand = unary(depth + 1);
      if (!operand) return std::nullopt;
      return add({Op::Not, 0, {*operand, -1, -1}});
    }
    if (take("(")) {
      auto inner = choice(depth + 1);
      if (!inner || !take(")")) return std::nullopt;
      return inner;
    }
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == 'n') {
      ++at_;
      return add({Op::N, 0, {-1, -1, -1}});
    }
    unsigned long number = 0;
    const char* begin = text_.data() + at_;
    // For an unsigned type from_chars takes no sign, so "-1" is refused here, as is a number too
    // large for unsigned long.
    const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), number);
    if (error != std::errc() || end == begin) return std::nullopt;
    at_ += static_cast<std::size_t>(end - begin);
    return add({Op::Number, number, {-1, -1, -1}});
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::vector<Node>& nodes_;
};

}  // namespace

PluralRule::PluralRule() {
  // plural=(n != 1)
  nodes_ = {{Op::N, 0, {-1, -1, -1}}, {Op::Number, 1, {-1, -1, -1}}, {Op::Ne, 0, {0, 1, -1}}};
  // The index of the Ne node above, whose operands are nodes 0 and 1.
  root_ = 2;
}

Result<PluralRule> PluralRule::parse(std::string_view forms) {
  const auto count_text = setting(forms, "nplurals");
  const auto expression = setting(forms, "plural");
  if (!count_text || !expression) return Failure{"has no nplurals= and plural="};
  std::size_t count = 0;
  const auto [end, error] =
      std::from_chars(count_text->data(), count_text->data() + count_text->size(), count);
  // The digits must fill the whole setting: "2x" stops short of the end and an empty value is an
  // error, so both are refused.
  if (error != std::errc() || end != count_text->data() + count_text->size() || count == 0 ||
      count > kMaxForms) {
    return Failure{"nplurals=" + std::string(*count_text) + " is no number from 1 to " +
                   std::to_string(kMaxForms)};
  }
  PluralRule rule;
  rule.forms_ = count;
  // Drops the default rule's nodes, which nothing in the new tree would refer to.
  rule.nodes_.clear();
  auto root = Reader(*expression, rule.nodes_).whole();
  if (!root) return Failure{"plural=" + std::string(*expression) + " is no expression of n"};
  rule.root_ = *root;
  return rule;
}

unsigned long PluralRule::value(int node, unsigned long n, bool& failed) const {
  const Node& at = nodes_[static_cast<std::size_t>(node)];
  // Evaluates an operand only when called, which lets ?:, || and && below leave operands out.
  auto operand = [&](int i) { return value(at.operands[i], n, failed); };
  switch (at.op) {
    case Op::Number:
      return at.number;
    case Op::N:
      return n;
    case Op::Not:
      return operand(0) == 0;
    case Op::Choice:
      // The branch not taken is never evaluated, so its division by zero does no harm: n==0 ? 0 :
      // 5/n gives 0 for n = 0 without setting failed.
      return operand(0) != 0 ? operand(1) : operand(2);
    case Op::Or:
      return operand(0) != 0 || operand(1) != 0;
    case Op::And:
      return operand(0) != 0 && operand(1) != 0;
    default:
      break;
  }
  const unsigned long left = operand(0);
  const unsigned long right = operand(1);
  switch (at.op) {
    case Op::Eq:
      return left == right;
    case Op::Ne:
      return left != right;
    case Op::Lt:
      return left < right;
    case Op::Gt:
      return left > right;
    case Op::Le:
      return left <= right;
    case Op::Ge:
      return left >= right;
    case Op::Add:
      return left + right;
    case Op::Sub:
      // Unsigned, so it wraps: n - 1 is the largest unsigned long for n = 0, and n - 1 < 2 is then
      // false.
      return left - right;
    case Op::Mul:
      return left * right;
    case Op::Div:
    case Op::Mod:
      if (right == 0) {
        // The flag stays set while the evaluation goes on with 0, so the failure holds whatever
        // the operators further up make of that 0.
        failed = true;
        return 0;
      }
      return at.op == Op::Div ? left / right : left % right;
    default:
      return 0;
  }
}

std::size_t PluralRule::form_of(unsigned long n) const {
  bool failed = false;
  const unsigned long form = value(root_, n, failed);
  return failed || form >= forms_ ? 0 : static_cast<std::size_t>(form);
}

}  // namespace kx::language
