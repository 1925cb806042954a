#pragma once

#include <atomic>
#include <functional>

// How a long binding tells how far it is and is stopped. `report`, when
// set, is called now and then with the share done, from 0 to 1, on the
// binding's own thread; `cancel`, when set, is read as often, and once it
// is true the binding stops at the next look and binds nothing.
struct BindControl {
    std::function<void(double)> report;
    const std::atomic<bool>* cancel = nullptr;

    bool Cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    void Report(double done) const
    {
        if (report)
            report(done);
    }
};
