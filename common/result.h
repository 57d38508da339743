#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace kerbwise {

// A value, or the reason there is none, of a type that each layer names for its own failures.
// Every operation that can fail gives one, and a caller that has no use for the reason says so
// where it drops it.
template <typename T, typename Error>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<T, Error>, "a value and a reason of one type cannot be told apart");

 public:
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(Error failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  const T& value() const { return std::get<0>(state_); }
  T& value() { return std::get<0>(state_); }
  const Error& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// The value of an operation that gives nothing but whether it succeeded.
struct Done {};

}  // namespace kerbwise
