// libcurl multi-interface implementation of the HTTP client.
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/log/log.h"
#include "platform/net/http_refusal.h"

namespace engine {

namespace {

// Requests move through three containers: Send queues a Transfer in `waiting`, StartWaiting gives
// it a curl handle and moves it to `active`, and Perform moves it to `finished` once curl reports
// its end. Refused, failed and cancelled requests go to `finished` as well, so Deliver is the one
// place that runs callbacks. A unique_ptr carries each Transfer along, which keeps its address
// stable for the raw pointers that curl holds. Nothing here is locked, since one thread makes all
// the calls.
void EnsureCurlInitialised() {
    static std::once_flag once;
    // Kept after the one call, so each later client sees a failed initialisation too and throws
    // instead of going on without libcurl.
    static CURLcode result = CURLE_OK;
    // curl_global_init is not thread-safe and must run once per process; it is never undone,
    // since other clients may come and go for the whole run.
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK)
        throw std::runtime_error(std::string("cannot initialise libcurl: ") +
                                 curl_easy_strerror(result));
}

// Callers leave `curlCode` at 0, as they have no transfer result from curl; Outcome fills in the
// code itself.
HttpResult TransportError(std::string error, int curlCode = 0) {
    HttpResult r;
    r.transportError = true;
    r.curlCode = curlCode;
    r.error = std::move(error);
    return r;
}

}  // namespace

struct HttpClient::Impl {
    // Holds all that curl only points to while the transfer runs: curl does not copy the POST
    // body, the header list or the error buffer, so a Transfer must outlive its time in the multi
    // handle.
    struct Transfer {
        HttpRequest request;
        Callback callback;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string responseBody;
        std::size_t maxResponseBytes = 0;
        bool responseTooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        HttpResult result;

        // The easy handle goes first because it still refers to the header list. By then it must
        // have been removed from the multi handle. Freeing a null list does nothing.
        ~Transfer() {
            if (easy) curl_easy_cleanup(easy);
            curl_slist_free_all(headers);
        }
    };
    using TransferPtr = std::unique_ptr<Transfer>;

    HttpClientOptions options;
    CURLM* multi = nullptr;
    std::deque<TransferPtr> waiting;
    // Keyed by the easy handle, which is what curl's completion messages name.
    std::unordered_map<CURL*, TransferPtr> active;
    std::vector<TransferPtr> finished;
    bool shutDown = false;

    explicit Impl(HttpClientOptions o) : options(std::move(o)) {
        // With a limit of 0, StartWaiting would find no free slot and queued requests would stay
        // queued.
        if (options.maxConnections < 1) options.maxConnections = 1;
        EnsureCurlInitialised();
        multi = curl_multi_init();
        if (!multi) throw std::runtime_error("cannot create a libcurl multi handle");
        const long limit = options.maxConnections;
        curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, limit);
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, limit);
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, limit);
    }

    // The order matters to libcurl: easy handles leave the multi handle, then are cleaned up by
    // the clear, and the multi handle goes last.
    ~Impl() {
        for (auto& [easy, transfer] : active) curl_multi_remove_handle(multi, easy);
        active.clear();
        curl_multi_cleanup(multi);
    }

    // Curl calls this for each piece of the body during Perform. The limit is inclusive: with
    // 16,777,216 allowed and 16,777,000 stored, a piece of 216 bytes is kept, while one of 217
    // fails the transfer and is not stored even in part.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (t->responseBody.size() + bytes > t->maxResponseBytes) {
            t->responseTooLarge = true;
            return 0;  // makes curl stop with a write error
        }
        t->responseBody.append(data, bytes);
        return bytes;
    }

    void Finish(TransferPtr transfer, HttpResult result) {
        transfer->result = std::move(result);
        finished.push_back(std::move(transfer));
    }

    // Builds the curl handle; an error text when that fails.
    std::string Prepare(Transfer& t) {
        t.easy = curl_easy_init();
        if (!t.easy) return "cannot create a libcurl handle";
        const HttpRequest& r = t.request;
        t.maxResponseBytes = options.maxResponseBytes;
        // Zero or a negative timeout means that the request sets none of its own.
        const auto timeout = r.timeout.count() > 0 ? r.timeout : options.defaultTimeout;

        for (const auto& [name, value] : r.headers) {
            // curl drops a header written "Name:"; "Name;" sends it with an empty value.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            // The append copies the text, so `line` may go out of scope. It returns null on
            // failure and leaves the old list intact, so `t.headers` is replaced only on success
            // and the destructor can still free it.
            curl_slist* grown = curl_slist_append(t.headers, line.c_str());
            if (!grown) return "out of memory while building the headers";
            t.headers = grown;
        }
        // No header the caller did not ask for beyond those HTTP itself needs (Host, the body's
        // length): no form content type on a POST, no "Accept: */*", and no
        // "Expect: 100-continue" round trip before a larger body.
        for (const char* suppressed : {"Content-Type", "Accept", "Expect"}) {
            if (HasHeaderNoCase(r, suppressed)) continue;
            curl_slist* grown =
                curl_slist_append(t.headers, (std::string(suppressed) + ":").c_str());
            if (!grown) return "out of memory while building the headers";
            t.headers = grown;
        }

        CURLcode c = CURLE_OK;
        // The first failure sticks and the remaining options are skipped, so one check at the end
        // is enough. curl_easy_setopt is variadic, so each value must already have the exact type
        // its option expects, hence 0L and the casts.
        auto set = [&](CURLoption option, auto value) {
            if (c == CURLE_OK) c = curl_easy_setopt(t.easy, option, value);
        };
        set(CURLOPT_URL, r.url.c_str());
        set(CURLOPT_PROTOCOLS_STR, "https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
        set(CURLOPT_FOLLOWLOCATION, 0L);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        // Read as each transfer is prepared, so a request still queued when SetCaFile is called
        // uses the new file.
        if (!options.caFile.empty()) set(CURLOPT_CAINFO, options.caFile.c_str());
        set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
        set(CURLOPT_ERRORBUFFER, t.errorBuffer);
        set(CURLOPT_WRITEFUNCTION, &Impl::OnBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
        set(CURLOPT_PRIVATE, static_cast<void*>(&t));
        set(CURLOPT_HTTPHEADER, t.headers);
        // The explicit size lets the body contain zero bytes, which would otherwise end it early.
        if (r.method == HttpMethod::Post) {
            set(CURLOPT_POST, 1L);
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            set(CURLOPT_POSTFIELDS, r.body.data());
        } else {
            set(CURLOPT_HTTPGET, 1L);
        }
        if (c != CURLE_OK)
            return std::string("cannot set up the request: ") + curl_easy_strerror(c);
        return {};
    }

    // Fills the free slots in queue order. A request that fails to start takes no slot: with a
    // limit of 8, seven active and three waiting, if the first fails, the second becomes the
    // eighth active one and the third keeps waiting.
    void StartWaiting() {
        while (!waiting.empty() &&
               active.size() < static_cast<std::size_t>(options.maxConnections)) {
            TransferPtr t = std::move(waiting.front());
            waiting.pop_front();
            if (std::string error = Prepare(*t); !error.empty()) {
                Finish(std::move(t), TransportError(std::move(error)));
                continue;
            }
            if (CURLMcode m = curl_multi_add_handle(multi, t->easy); m != CURLM_OK) {
                Finish(std::move(t), TransportError(std::string("cannot start the request: ") +
                                                    curl_multi_strerror(m)));
                continue;
            }
            // Copied out first, since the emplace below gives up `t`.
            CURL* easy = t->easy;
            active.emplace(easy, std::move(t));
        }
    }

    void Perform() {
        int running = 0;
        CURLMcode m = curl_multi_perform(multi, &running);
        if (m != CURLM_OK) Log::Error(std::string("HTTP client: ") + curl_multi_strerror(m));
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active.find(msg->easy_handle);
            if (it == active.end()) continue;
            TransferPtr t = std::move(it->second);
            active.erase(it);
            // Read before the handle is removed, because libcurl does not keep the message valid
            // past that call.
            const CURLcode code = msg->data.result;
            curl_multi_remove_handle(multi, t->easy);
            HttpResult result = Outcome(*t, code);
            Finish(std::move(t), std::move(result));
        }
    }

    // An HTTP error is not a transport error: a 404 gives `transportError` false, status 404, the
    // body and the error "HTTP error 404". When curl fails, the status is kept if one had arrived,
    // but the partial body is dropped.
    static HttpResult Outcome(Transfer& t, CURLcode code) {
        HttpResult r;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (code != CURLE_OK) {
            r.transportError = true;
            r.curlCode = static_cast<int>(code);
            r.status = status;
            // Checked first, because curl itself reports only a write error when OnBody stops it.
            if (t.responseTooLarge)
                r.error =
                    "the response is longer than " + std::to_string(t.maxResponseBytes) + " bytes";
            else
                r.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(code);
            return r;
        }
        r.status = status;
        r.body = std::move(t.responseBody);
        if (status >= 400) r.error = "HTTP error " + std::to_string(status);
        return r;
    }

    std::size_t Deliver() {
        std::vector<TransferPtr> batch;
        // Callbacks may call Send, and a refused request is appended to `finished` at once.
        // Swapping keeps this loop's vector unchanged and leaves such results for the next
        // Deliver.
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
        for (auto& [easy, t] : active) {
            curl_multi_remove_handle(multi, easy);
            Finish(std::move(t), TransportError("cancelled"));
        }
        // The loop has moved the transfers out, so the entries hold null pointers and must not
        // stay.
        active.clear();
        while (!waiting.empty()) {
            Finish(std::move(waiting.front()), TransportError("cancelled"));
            waiting.pop_front();
        }
    }
};

HttpClient::HttpClient(HttpClientOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

HttpClient::~HttpClient() {
    // Set before any callback runs, so that a Send from one is refused into `finished` and nothing
    // new enters `waiting`.
    impl_->shutDown = true;
    impl_->CancelAll();
    // Callbacks may still queue (refused) requests; each gets its one call, unless callbacks
    // keep sending for ever, which must not hang the exit.
    for (int round = 0; round < 100 && !impl_->finished.empty(); ++round) impl_->Deliver();
    // What is left after 100 rounds is freed with the client without its callbacks being run.
    if (!impl_->finished.empty())
        Log::Warning("HTTP client destroyed while its callbacks kept sending requests");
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
    // A refusal also goes through `finished`, so the caller hears of it from a later Poll and not
    // inside Send.
    if (std::string reason = RefusalReason(t->request); !reason.empty()) {
        impl_->Finish(std::move(t), TransportError(std::move(reason)));
        return;
    }
    impl_->waiting.push_back(std::move(t));
}

std::size_t HttpClient::Poll() {
    if (!impl_->shutDown) {
        impl_->StartWaiting();
        impl_->Perform();
        // Fills the slots that Perform has just freed, instead of leaving them empty until the
        // next Poll.
        impl_->StartWaiting();
    }
    return impl_->Deliver();
}

void HttpClient::WaitForActivity(std::chrono::milliseconds timeout) {
    if (!impl_->finished.empty()) return;
    if (!impl_->shutDown) impl_->StartWaiting();
    // With nothing on the wire no answer could end the wait early, and it would last the whole
    // timeout.
    if (impl_->active.empty()) return;
    // A negative timeout becomes 0 and 90,000 ms becomes 60,000, which also fits the int that curl
    // takes.
    const long long ms = std::clamp<long long>(timeout.count(), 0, 60'000);
    curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(ms), nullptr);
}

void HttpClient::Shutdown(std::chrono::milliseconds grace) {
    if (!impl_->shutDown) {
        // Set before the loop, so callbacks cannot add to the queue that it drains. Poll stops
        // moving transfers from here on, which is why the loop calls the steps itself.
        impl_->shutDown = true;
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + grace;
        for (;;) {
            impl_->StartWaiting();
            impl_->Perform();
            impl_->Deliver();
            if (impl_->active.empty() && impl_->waiting.empty()) break;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            // Waits at most 100 ms at a time and never past the deadline: with 250 ms left and no
            // activity, about 100, 100 and 50.
            curl_multi_poll(impl_->multi, nullptr, 0,
                            static_cast<int>(std::min<long long>(left.count(), 100)), nullptr);
        }
        impl_->CancelAll();
    }
    // Reports the cancelled requests and any refused during the loop's last Deliver. On a repeated
    // Shutdown this is the only step.
    impl_->Deliver();
}

bool HttpClient::IsShutDown() const { return impl_->shutDown; }

std::size_t HttpClient::PendingCount() const {
    return impl_->waiting.size() + impl_->active.size() + impl_->finished.size();
}

std::size_t HttpClient::ActiveCount() const { return impl_->active.size(); }

}  // namespace engine
