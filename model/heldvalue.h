// A piece of drawing state (the busy flag, the render target) set for one
// scope: the value it had comes back on every way out of it.
#pragma once

template <typename T>
class HeldValue {
 public:
  HeldValue(T &slot, T value) : slot_(slot), saved_(slot) { slot = value; }
  ~HeldValue() { slot_ = saved_; }
  HeldValue(const HeldValue &) = delete;
  HeldValue &operator=(const HeldValue &) = delete;

 private:
  T &slot_;
  T saved_;
};
