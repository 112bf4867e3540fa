// The HTTP client in the browser: each request goes out through the browser's own fetch
// (emscripten's Fetch API), so TLS and certificate checks are the browser's (the CA-file
// setting has no effect there). Completions arrive from the browser's event loop between
// frames; they are kept until Poll() runs their callbacks on the main thread, as on the desktop.
// The browser decides on its connections; at most `maxConnections` requests are handed to it at
// once, the others wait their turn in order.
#include <emscripten/fetch.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/net/http_refusal.h"

namespace engine {

namespace {

bool IsBrowserOwnedHeader(const std::string& name) {
    static const char* const kOwned[] = {"user-agent", "cookie", "host",   "content-length",
                                         "connection", "origin", "referer"};
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return std::any_of(std::begin(kOwned), std::end(kOwned),
                       [&](const char* owned) { return lower == owned; });
}

HttpResult TransportError(std::string error) {
    HttpResult r;
    r.transportError = true;
    r.error = std::move(error);
    return r;
}

}  // namespace

struct HttpClient::Impl {
    struct Transfer {
        HttpRequest request;
        Callback callback;
        HttpResult result;
        // The header list handed to the browser: name, value, ..., null.
        std::vector<const char*> headerPointers;
        emscripten_fetch_t* fetch = nullptr;
        Impl* owner = nullptr;
        // Given up while the browser still had it: it owns itself until the fetch ends.
        bool abandoned = false;
    };
    using TransferPtr = std::unique_ptr<Transfer>;

    explicit Impl(HttpClientOptions o) : options(std::move(o)) {}

    HttpClientOptions options;
    std::deque<TransferPtr> waiting;
    std::vector<TransferPtr> active;
    std::vector<TransferPtr> finished;
    bool shutDown = false;

    void Finish(TransferPtr t, HttpResult result) {
        t->result = std::move(result);
        finished.push_back(std::move(t));
    }

    TransferPtr TakeActive(Transfer* t) {
        auto it = std::find_if(active.begin(), active.end(),
                               [t](const TransferPtr& p) { return p.get() == t; });
        if (it == active.end()) return nullptr;
        TransferPtr owned = std::move(*it);
        active.erase(it);
        return owned;
    }

    static void OnDone(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        if (t->abandoned) {
            // CancelAll gave it up; the browser is done with its request only now.
            TransferPtr owned(t);
            emscripten_fetch_close(fetch);
            return;
        }
        Impl* self = t->owner;
        TransferPtr owned = self->TakeActive(t);
        if (!owned) return;
        HttpResult r;
        r.status = fetch->status;
        if (fetch->status == 0) {
            r = TransportError(std::string("the browser could not send the request (") +
                               (fetch->statusText[0] ? fetch->statusText : "network error") + ")");
        } else if (static_cast<std::size_t>(fetch->numBytes) > self->options.maxResponseBytes) {
            r = TransportError("the response is longer than " +
                               std::to_string(self->options.maxResponseBytes) + " bytes");
            r.status = fetch->status;
        } else {
            r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
            if (r.status >= 400) r.error = "HTTP error " + std::to_string(r.status);
        }
        owned->fetch = nullptr;
        emscripten_fetch_close(fetch);
        self->Finish(std::move(owned), std::move(r));
    }

    void Start(TransferPtr t) {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s",
                      t->request.method == HttpMethod::Post ? "POST" : "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        for (const auto& [name, value] : t->request.headers) {
            // The browser sets these itself and refuses them from a page (with a warning).
            if (IsBrowserOwnedHeader(name)) continue;
            t->headerPointers.push_back(name.c_str());
            t->headerPointers.push_back(value.c_str());
        }
        t->headerPointers.push_back(nullptr);
        attr.requestHeaders = t->headerPointers.data();
        if (t->request.method == HttpMethod::Post) {
            attr.requestData = t->request.body.data();
            attr.requestDataSize = t->request.body.size();
        }
        const auto timeout =
            t->request.timeout.count() > 0 ? t->request.timeout : options.defaultTimeout;
        attr.timeoutMSecs = static_cast<unsigned>(std::max<long long>(timeout.count(), 1));
        attr.onsuccess = &OnDone;
        attr.onerror = &OnDone;
        t->owner = this;
        attr.userData = t.get();
        Transfer* raw = t.get();
        active.push_back(std::move(t));
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, raw->request.url.c_str());
        // A request the browser refuses at once has finished already (and left `active`).
        if (std::any_of(active.begin(), active.end(),
                        [raw](const TransferPtr& p) { return p.get() == raw; }))
            raw->fetch = fetch;
    }

    void StartWaiting() {
        const std::size_t limit = static_cast<std::size_t>(std::max(options.maxConnections, 1));
        while (!waiting.empty() && active.size() < limit) {
            TransferPtr t = std::move(waiting.front());
            waiting.pop_front();
            Start(std::move(t));
        }
    }

    std::size_t Deliver() {
        std::vector<TransferPtr> batch;
        batch.swap(finished);
        for (TransferPtr& t : batch) {
            if (!t->callback) continue;
            try {
                t->callback(t->result);
            } catch (const std::exception& e) {
                Log::Error(fmt::format("An HTTP completion callback failed: {}", e.what()));
            } catch (...) {
                Log::Error("An HTTP completion callback failed with an unknown error");
            }
        }
        return batch.size();
    }

    void CancelAll() {
        std::vector<TransferPtr> running;
        running.swap(active);
        for (TransferPtr& t : running) {
            // An unfinished fetch is neither closed nor freed here: the browser may not have
            // read the request yet (emscripten queues fetches until its storage is open), so
            // the request's memory stays with the fetch, which frees it when it ends. The
            // caller's callback moves to a transfer of its own and reports the cancellation.
            auto cancelled = std::make_unique<Transfer>();
            cancelled->callback = std::move(t->callback);
            if (t->fetch) {
                t->abandoned = true;
                static_cast<void>(t.release());  // owned by the fetch from here on
            }
            Finish(std::move(cancelled), TransportError("cancelled"));
        }
        while (!waiting.empty()) {
            Finish(std::move(waiting.front()), TransportError("cancelled"));
            waiting.pop_front();
        }
    }
};

HttpClient::HttpClient(HttpClientOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

HttpClient::~HttpClient() {
    impl_->shutDown = true;
    impl_->CancelAll();
    for (int round = 0; round < 100 && !impl_->finished.empty(); ++round) impl_->Deliver();
}

void HttpClient::SetCaFile(std::filesystem::path caFile) {
    impl_->options.caFile = std::move(caFile);
}
const std::filesystem::path& HttpClient::CaFile() const { return impl_->options.caFile; }

void HttpClient::Send(HttpRequest request, Callback callback) {
    auto t = std::make_unique<Impl::Transfer>();
    t->request = std::move(request);
    t->callback = std::move(callback);
    if (impl_->shutDown) {
        impl_->Finish(std::move(t), TransportError("cancelled: the HTTP client is shut down"));
        return;
    }
    if (std::string reason = RefusalReason(t->request); !reason.empty()) {
        impl_->Finish(std::move(t), TransportError(std::move(reason)));
        return;
    }
    impl_->waiting.push_back(std::move(t));
}

std::size_t HttpClient::Poll() {
    if (!impl_->shutDown) impl_->StartWaiting();
    return impl_->Deliver();
}

// The page cannot block, since answers only arrive between frames: a caller that would wait
// for the requests on the wire (the analytics at quit) gets them cancelled instead, at once.
// What they carried stays where it came from (the event files, sent on the next visit).
void HttpClient::WaitForActivity(std::chrono::milliseconds) {
    if (!impl_->finished.empty()) return;
    impl_->CancelAll();
}

// The page cannot wait for answers while it shuts down, so what is still out is cancelled at
// once; the analytics keep their event files and send them on the next visit.
void HttpClient::Shutdown(std::chrono::milliseconds) {
    if (!impl_->shutDown) {
        impl_->shutDown = true;
        impl_->CancelAll();
    }
    impl_->Deliver();
}

bool HttpClient::IsShutDown() const { return impl_->shutDown; }

std::size_t HttpClient::PendingCount() const {
    return impl_->waiting.size() + impl_->active.size() + impl_->finished.size();
}

std::size_t HttpClient::ActiveCount() const { return impl_->active.size(); }

}  // namespace engine
