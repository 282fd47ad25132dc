// A value, or the message that says why there is none. Expected failures
// travel as values; only a program's main turns them into an exit code.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kx {

struct Failure {
  // As the code writes it: what logs keep.
  std::string message;
  // The same for the person at a terminal, in their language, where it is
  // another.
  std::string translated = {};

  const std::string& shown() const { return translated.empty() ? message : translated; }
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  const std::string& error() const { return std::get<1>(state_).message; }
  const Failure& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

}  // namespace kx
