// Which of a language's plural forms a number takes: the "Plural-Forms"
// rule of a gettext catalogue's header, such as
//   nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 &&
//                       (n%100<10 || n%100>=20) ? 1 : 2);
// a C expression of n with ?:, ||, &&, comparisons, + - * / %, ! and
// parentheses, as GNU gettext reads it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace kx::language {

class PluralRule {
 public:
  // The most forms a rule may name.
  static constexpr std::size_t kMaxForms = 16;

  // Two forms, the first for one: German and English.
  PluralRule();

  // The rule of a header's "Plural-Forms" value.
  static Result<PluralRule> parse(std::string_view forms);

  std::size_t forms() const { return forms_; }
  // From 0 to forms() - 1; an expression that gives more, or divides by
  // zero, gives the first form, as gettext does.
  std::size_t form_of(unsigned long n) const;

  enum class Op {
    Number,
    N,
    Not,
    Or,
    And,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    Choice
  };
  struct Node {
    Op op = Op::Number;
    unsigned long number = 0;
    // Indices of the operands' nodes; a choice has three.
    int operands[3] = {-1, -1, -1};
  };

 private:
  unsigned long value(int node, unsigned long n, bool& failed) const;

  std::size_t forms_ = 2;
  std::vector<Node> nodes_;
  int root_ = -1;
};

}  // namespace kx::language
