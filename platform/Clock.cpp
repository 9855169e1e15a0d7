// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace {

// Reads time from the system's clocks and keeps one pointer to the clock in use, which starts at
// the built-in object and which SetClock redirects. The pointer has no lock, so a swap must not
// overlap with readers on other threads.
class SystemClock final : public Clock {
public:
    std::uint32_t TickCount() override {
        using namespace std::chrono;
        const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
        // The cast keeps the low 32 bits, so 4294967296 ms reads as 0 again.
        return std::uint32_t(ms.count());
    }
    std::string LocalTimeStamp() override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
        return text;
    }
    std::int64_t SecondsSince1970() override { return std::int64_t(std::time(nullptr)); }
    void Sleep(std::uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

SystemClock systemClock;
Clock* current = &systemClock;

} // namespace

Clock& CurrentClock() {
    return *current;
}

void SetClock(Clock* clock) {
    current = clock ? clock : &systemClock;
}
