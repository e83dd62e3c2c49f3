// The program's one source of chance: a linear congruential generator with results 0 to 32767.
// Seeding makes every run repeatable; every random choice takes the next result modulo the
// number of choices.
#pragma once

#include <cstdint>

namespace zendrik {

inline constexpr int RandomMax = 32767;

class RandomGenerator {
  public:
    explicit RandomGenerator(std::uint32_t seed = 1) : state_(seed) {}
    void seed(std::uint32_t seed) { state_ = seed; }
    // Seeds from the clock, in seconds.
    void seedFromClock();
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }
    // The next result modulo count (count > 0).
    int choose(int count) { return next() % count; }
    std::uint32_t state() const { return state_; }

  private:
    std::uint32_t state_;
};

}  // namespace zendrik
