#pragma once
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace qor {

// Why something was refused or could not be done, in words for the user.
struct Failure {
  std::string reason;
  // Where in a text that is read it was found: the line, counted from 1; 0 for the text
  // as a whole, or for what reads no text.
  int line = 0;
};

// What can be refused or fail gives a Result: its value, or the Failure that says why
// there is none. Result<> has no value: done (`return {};`), or why not.
template <class T = std::monostate>
class [[nodiscard]] Result {
 public:
  Result() requires std::is_same_v<T, std::monostate> : outcome_(std::monostate{}) {}
  Result(T value) : outcome_(std::move(value)) {}
  Result(Failure failure) : outcome_(std::move(failure)) {}

  bool ok() const { return outcome_.index() == 0; }
  const T& value() const { return std::get<0>(outcome_); }
  T& value() { return std::get<0>(outcome_); }
  // Why there is no value; "" when there is one.
  const std::string& reason() const {
    static const std::string none;
    return ok() ? none : failure().reason;
  }
  // Of a Result with no value: why, and where, to be handed on.
  const Failure& failure() const { return std::get<1>(outcome_); }

 private:
  std::variant<T, Failure> outcome_;
};

}  // namespace qor
