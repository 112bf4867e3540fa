// UUIDs from libuuid. Generating one costs a system call for random bytes, which is slow on
// some machines, so a background thread keeps a small reserve of fresh identifiers and callers
// (the analytics records, on the main thread) only take one from it.
#include "platform/ids/uuid.h"

#include <uuid/uuid.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

std::string Generate() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return std::string(text, 36);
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

    std::string Take() {
        std::unique_lock lock(mutex_);
        if (ready_.empty()) {
            lock.unlock();
            wake_.notify_one();
            return Generate();
        }
        std::string id = std::move(ready_.front());
        ready_.pop_front();
        bool low = ready_.size() < kLow;
        lock.unlock();
        if (low) wake_.notify_one();
        return id;
    }

private:
    static constexpr std::size_t kBatch = 256;
    static constexpr std::size_t kLow = 64;

    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || ready_.size() < kLow; });
            if (stop_) return;
            lock.unlock();
            std::vector<std::string> batch;
            batch.reserve(kBatch);
            for (std::size_t i = 0; i < kBatch; ++i) batch.push_back(Generate());
            lock.lock();
            for (auto& id : batch) ready_.push_back(std::move(id));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> ready_;
    bool stop_ = false;
    std::thread worker_;  // last: starts once the members it uses exist
};

}  // namespace

std::string NewUuidV4() {
    static UuidReserve reserve;
    return reserve.Take();
}

bool IsUuidV4Text(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    if (text[14] != '4') return false;
    const char variant = text[19];
    return variant == '8' || variant == '9' || variant == 'a' || variant == 'b';
}

}  // namespace engine
