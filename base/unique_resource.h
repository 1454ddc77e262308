#pragma once

#include <utility>

namespace orvane {

// Owns one operating-system resource and releases it when it goes, so every early return of
// an open sequence leaves nothing behind. Traits name the value type, its invalid value and
// how it is released.
template <typename Traits>
class UniqueResource {
 public:
  using Value = typename Traits::Value;

  UniqueResource() = default;
  explicit UniqueResource(Value value) : value_(value) {}
  UniqueResource(UniqueResource&& other) noexcept
      : value_(std::exchange(other.value_, Traits::Invalid())) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.value_, Traits::Invalid()));
    return *this;
  }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  ~UniqueResource() { Reset(); }

  Value Get() const { return value_; }
  bool Valid() const { return value_ != Traits::Invalid(); }
  void Reset(Value value = Traits::Invalid()) {
    if (Valid()) Traits::Release(value_);
    value_ = value;
  }

 private:
  Value value_ = Traits::Invalid();
};

}  // namespace orvane
