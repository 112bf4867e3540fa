// UUIDs from libuuid. Making one costs libuuid a system call and a walk of the C library's
// locked random generator (several microseconds), so a background thread keeps a reserve of
// fresh identifiers and callers (the analytics records, on the main thread) only take one from
// it. The reserve is large enough for bursts of thousands of events; it is refilled as soon as
// a quarter of it is used.
#include "platform/ids/uuid.h"

#include <uuid/uuid.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

Uuid Generate() {
    uuid_t id;
    uuid_generate_random(id);
    Uuid out;
    std::memcpy(out.bytes.data(), id, out.bytes.size());
    return out;
}

class UuidReserve {
public:
    UuidReserve() : worker_([this] { Run(); }) {}
    ~UuidReserve() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    Uuid Take() {
        std::unique_lock lock(mutex_);
        if (ready_.empty()) {
            lock.unlock();
            wake_.notify_one();
            return Generate();
        }
        const Uuid id = ready_.front();
        ready_.pop_front();
        const bool low = ready_.size() < kRefillBelow && !refilling_;
        lock.unlock();
        if (low) wake_.notify_one();
        return id;
    }

private:
    static constexpr std::size_t kCapacity = 4096;
    static constexpr std::size_t kRefillBelow = kCapacity / 4 * 3;
    static constexpr std::size_t kBatch = 256;

    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || ready_.size() < kRefillBelow; });
            refilling_ = true;
            while (!stop_ && ready_.size() < kCapacity) {
                lock.unlock();
                std::vector<Uuid> batch;
                batch.reserve(kBatch);
                for (std::size_t i = 0; i < kBatch; ++i) batch.push_back(Generate());
                lock.lock();
                ready_.insert(ready_.end(), batch.begin(), batch.end());
            }
            refilling_ = false;
            if (stop_) return;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Uuid> ready_;
    bool refilling_ = false;
    bool stop_ = false;
    std::thread worker_;  // last: starts once the members it uses exist
};

}  // namespace

std::string Uuid::ToString() const {
    uuid_t id;
    std::memcpy(id, bytes.data(), bytes.size());
    char text[37];
    uuid_unparse_lower(id, text);
    return std::string(text, 36);
}

Uuid NewRandomUuid() {
    static UuidReserve reserve;
    return reserve.Take();
}

std::string NewUuidV4() { return NewRandomUuid().ToString(); }

}  // namespace engine
