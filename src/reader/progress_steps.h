// ProgressSteps: the progress of a walk through a text, position × 100 ÷ length truncated,
// sent only when it changes. The run of positions that gives the value last sent is known, so
// most positions cost one comparison instead of a division.
#pragma once

#include <limits>

#include "platform/user_interface.h"

namespace zendrik {

class ProgressSteps {
  public:
    ProgressSteps(ProgressSink* progress, long long length) : reporter_(progress), length_(length) {
        // Without a sink (or a text) every position lies in the run noted, so none is sent.
        if (progress == nullptr || length <= 0) {
            low_ = std::numeric_limits<long long>::min();
            high_ = std::numeric_limits<long long>::max();
        }
    }

    void report(long long position) {
        if (position >= low_ && position < high_) return;
        send(position);
    }
    // The same as report, for a walk whose positions (0 or more) never fall: one comparison for
    // a position inside the run noted.
    void advance(long long position) {
        if (position >= high_) send(position);
    }

  private:
    // Sends the value at a position outside the run noted and notes the run that gives it.
    [[gnu::noinline]] void send(long long position) {
        const int value = valueAt(position);
        reporter_.report(value);
        // The value never falls as the position rises, so the positions giving it form one run;
        // it is noted from here to its end.
        low_ = position;
        long long end = (static_cast<long long>(value) + 1) * length_ / 100;
        if (end <= position) end = position + 1;
        while (end - 1 > position && valueAt(end - 1) != value) --end;
        while (end < std::numeric_limits<int>::max() && valueAt(end) == value) ++end;
        high_ = end;
    }

    int valueAt(long long position) const {
        return static_cast<int>(static_cast<double>(position) * 100.0 /
                                static_cast<double>(length_));
    }

    ProgressReporter reporter_;
    long long length_;
    long long low_ = 0;
    long long high_ = 0;  // an empty run: the first report works the value out
};

}  // namespace zendrik
