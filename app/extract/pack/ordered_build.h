#pragma once
// Building the tiles of many pictures on several threads while the archive
// takes them in order: each worker holds one picture at a time and waits
// until the pictures before it are written.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vork {

// Calls build(i) for i = 0 ... count - 1 on up to jobs threads (the calling
// thread alone when none can be started) and take(i, built) with what it
// returned, in order of i and one at a time. Stops taking new items once
// stop turns non-zero. The first exception that build or take throws ends the
// work and is thrown again here.
template <typename Built>
void buildInOrder(std::size_t count, unsigned jobs, const std::function<Built(std::size_t)>& build,
                  const std::function<void(std::size_t, Built&)>& take,
                  const std::atomic<int>& stop);

namespace detail {

// A signal cannot wake a waiting worker: the wait looks at stop this often.
inline constexpr auto kStopCheckInterval = std::chrono::milliseconds(50);

template <typename Built>
class OrderedBuild {
public:
    OrderedBuild(std::size_t count, const std::function<Built(std::size_t)>& build,
                 const std::function<void(std::size_t, Built&)>& take, const std::atomic<int>& stop)
        : count_(count), build_(build), take_(take), stop_(stop) {}

    void work() {
        try {
            for (std::size_t i = next_++; i < count_ && !ended(); i = next_++) {
                Built built = build_(i);
                std::unique_lock lock(mutex_);
                while (taken_ != i && !ended()) turn_.wait_for(lock, kStopCheckInterval);
                if (ended()) return;
                take_(i, built);
                ++taken_;
                turn_.notify_all();
            }
        } catch (...) {
            const std::lock_guard lock(mutex_);
            if (!error_) error_ = std::current_exception();
            failed_ = true;
            turn_.notify_all();
        }
    }

    void rethrow() const {
        if (error_) std::rethrow_exception(error_);
    }

private:
    bool ended() const { return failed_ || stop_ != 0; }

    std::size_t count_;
    const std::function<Built(std::size_t)>& build_;
    const std::function<void(std::size_t, Built&)>& take_;
    const std::atomic<int>& stop_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::condition_variable turn_;
    std::size_t taken_ = 0;
    std::atomic<bool> failed_{false};
    std::exception_ptr error_;
};

}  // namespace detail

template <typename Built>
void buildInOrder(std::size_t count, unsigned jobs, const std::function<Built(std::size_t)>& build,
                  const std::function<void(std::size_t, Built&)>& take,
                  const std::atomic<int>& stop) {
    detail::OrderedBuild<Built> work(count, build, take, stop);
    {
        std::vector<std::jthread> workers;
        for (unsigned i = 0; i < jobs && i < count; ++i) {
            try {
                workers.emplace_back([&work] { work.work(); });
            } catch (const std::system_error&) {
                break;  // the workers started do the work
            }
        }
        if (workers.empty()) work.work();
    }
    work.rethrow();
}

}  // namespace vork
