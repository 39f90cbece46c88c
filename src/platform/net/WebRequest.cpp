/*
 * Runs HTTP transfers with libcurl, either blocking on the caller's thread or on one background
 * thread that drives a multi handle. Both ways go through Transfer, which sets the limits and
 * turns curl's outcome into a WebResult. An asynchronous request lives in a Shared block, owned
 * jointly by the handle and the network thread, so either may let go first. Start queues the block
 * and wakes the thread; the result is published once through Shared::Finish, and the handle reads
 * it only after seeing `done`.
 */
#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

namespace platform {

// `url` is set before the block is queued and only read afterwards, so it needs no lock.
struct WebRequest::Shared {
  std::string url;
  std::mutex mutex;  // serialises the one write of `result`
  std::atomic<bool> done{false};
  std::atomic<bool> cancelled{false};
  WebResult result;

  // The first finisher wins: a cancel and a completing transfer may race.
  bool Finish(WebResult finished) {
    std::lock_guard lock(mutex);
    // The mutex already orders competing finishers, so a relaxed load is enough here.
    if (done.load(std::memory_order_relaxed)) return false;
    result = std::move(finished);
    // Stored after `result` is complete; a reader that sees true with acquire also sees the whole
    // result. It never changes again, so Result() can return a reference without locking.
    done.store(true, std::memory_order_release);
    return true;
  }
};

namespace {

void InitCurlOnce() {
  // A blocking fetch and the network thread can both get here at the same time, and curl's global
  // setup must run once before other curl use.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsWebAddress(std::string_view url) {
  const std::string lower = ToLower(url.substr(0, 8));
  return StartsWith(lower, "http://") || StartsWith(lower, "https://");
}

std::string ShortUrl(std::string_view url) {
  constexpr std::size_t Shown = 160;
  return url.size() <= Shown ? std::string(url) : std::string(url.substr(0, Shown)) + "...";
}

WebResult Failed(std::string error) {
  WebResult result;
  result.error = std::move(error);
  return result;
}

// One easy handle with its body buffer; used by the blocking fetch and by the
// network thread alike, so both run under the same bounds.
struct Transfer {
  // Owned; null until Configure succeeds in creating it.
  CURL* easy = nullptr;
  std::string url;
  std::string body;
  bool overCap = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::shared_ptr<WebRequest::Shared> shared;  // empty for the blocking fetch

  explicit Transfer(std::string address) : url(std::move(address)) {}
  // curl keeps pointers to this object and to errorBuffer, so a Transfer must stay at one address;
  // the network thread therefore holds each by unique_ptr.
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  // The write callback enforces the size cap itself: the maximum file size
  // option only stops bodies that announce their length.
  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than were offered makes curl abort the transfer, which stops a
    // cancelled download at its next chunk.
    if (self->shared && self->shared->cancelled.load(std::memory_order_relaxed)) return 0;
    // Checked before appending, so the body never passes the cap: with 1,048,000 bytes held, a
    // 1,000-byte chunk would make 1,049,000, above 1,048,576, and is refused whole.
    if (self->body.size() + bytes > WebLimits::MaxBodyBytes) {
      self->overCap = true;
      return 0;
    }
    self->body.append(data, bytes);
    return bytes;
  }

  bool Configure() {
    InitCurlOnce();
    easy = curl_easy_init();
    if (!easy) return false;
    bool set = true;
    // One rejected option makes Configure return false, so no transfer runs with a limit missing.
    auto opt = [&](CURLcode code) { set = set && code == CURLE_OK; };
    opt(curl_easy_setopt(easy, CURLOPT_URL, url.c_str()));
    opt(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    opt(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    opt(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    opt(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, WebLimits::MaxRedirects));
    opt(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, WebLimits::ConnectTimeoutMs));
    opt(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, WebLimits::TotalTimeoutMs));
    opt(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, WebLimits::StallBytesPerSecond));
    opt(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, WebLimits::StallSeconds));
    opt(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(WebLimits::MaxBodyBytes)));
    opt(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write));
    opt(curl_easy_setopt(easy, CURLOPT_WRITEDATA, this));
    opt(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer));
    opt(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));  // signals are process-wide
    opt(curl_easy_setopt(easy, CURLOPT_USERAGENT, "Skorrin"));
    return set;
  }

  WebResult Finish(CURLcode code) {
    WebResult result;
    long status = 0;
    // Leaves 0 when no response arrived.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    result.httpStatus = static_cast<int>(status);
    if (code == CURLE_OK) {
      // To curl a 404 is a completed transfer, so the status decides: it gives ok = false and
      // "HTTP 404", with the body kept.
      result.ok = status >= 200 && status < 300;
      if (!result.ok) result.error = Concat("HTTP ", status);
    } else if (overCap || code == CURLE_FILESIZE_EXCEEDED) {
      // A stop by Write reaches curl as a plain write error; overCap is what tells it apart from
      // other failures.
      result.error = Concat("body larger than ", WebLimits::MaxBodyBytes, " bytes");
    } else if (errorBuffer[0] != '\0') {
      // Usually more specific than the general text for the code, but curl may leave it empty.
      result.error = errorBuffer;
    } else {
      result.error = curl_easy_strerror(code);
    }
    result.body = std::move(body);
    if (!result.ok) Log::Warn("web request failed: ", ShortUrl(url), ": ", result.error);
    return result;
  }
};

// Set when the network thread's object is destroyed at process exit; a handle
// destroyed later only marks itself cancelled.
std::atomic<bool> networkThreadGone{false};

// The one network thread: a curl multi handle that runs every asynchronous
// transfer. The main thread only queues requests and flags cancels; it never
// waits for the thread except at process exit.
class NetworkThread {
 public:
  static NetworkThread* Instance() {
    // Must come before the static is touched, since at exit it may already be destroyed.
    if (networkThreadGone.load()) return nullptr;
    static NetworkThread instance;
    // Null if curl_multi_init failed; the static is built once, so later calls don't retry.
    return instance.multi_ ? &instance : nullptr;
  }

  void Add(std::shared_ptr<WebRequest::Shared> shared) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(shared));
    }
    // Ends the thread's poll early; otherwise a new request could wait up to a second to start.
    curl_multi_wakeup(multi_);
  }

  void Wake() { curl_multi_wakeup(multi_); }

  // The order matters: the stop flag is set before the wakeup so the loop sees it, and the multi
  // handle is freed only after the join because Run uses it to its end.
  ~NetworkThread() {
    networkThreadGone.store(true);
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    if (multi_) {
      curl_multi_wakeup(multi_);
      if (thread_.joinable()) thread_.join();
      curl_multi_cleanup(multi_);
    }
  }

 private:
  NetworkThread() {
    // Touch the log first so that it outlives this object at exit.
    Log::Debug("network thread starts");
    InitCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_) {
      Log::Warn("web requests unavailable: curl_multi_init failed");
      return;
    }
    // Started last, when everything Run uses is ready.
    thread_ = std::thread([this] { Run(); });
  }

  void Run() {
    // Touched by the network thread alone, so it needs no lock.
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
      std::vector<std::shared_ptr<WebRequest::Shared>> arrived;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        // Takes the whole queue in one swap, so the lock is not held while curl works and Add
        // barely waits.
        arrived.swap(incoming_);
      }
      for (auto& shared : arrived) {
        auto transfer = std::make_unique<Transfer>(shared->url);
        transfer->shared = shared;
        if (!transfer->Configure() || curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
          shared->Finish(Failed("could not start the request"));
          continue;
        }
        active.push_back(std::move(transfer));
      }
      // Runs before curl_multi_perform, so a request cancelled while queued is dropped without
      // being driven. The easy handle must leave the multi handle before Transfer's destructor
      // frees it.
      std::erase_if(active, [this](const std::unique_ptr<Transfer>& transfer) {
        if (!transfer->shared->cancelled.load(std::memory_order_relaxed)) return false;
        curl_multi_remove_handle(multi_, transfer->easy);
        return true;
      });

      int running = 0;
      curl_multi_perform(multi_, &running);
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto found = std::find_if(active.begin(), active.end(), [&](const auto& transfer) {
          return transfer->easy == message->easy_handle;
        });
        if (found == active.end()) continue;
        // Copied now because removing the handle invalidates the message.
        const CURLcode code = message->data.result;
        Transfer& transfer = **found;
        curl_multi_remove_handle(multi_, transfer.easy);
        // A cancelled request gets its result from Cancel; skipping it also avoids logging a
        // failure.
        if (!transfer.shared->cancelled.load(std::memory_order_relaxed))
          transfer.shared->Finish(transfer.Finish(code));
        // Destroys the Transfer, so `transfer` must not be used after this.
        active.erase(found);
      }
      // Sleeps until socket activity, a curl timer, a wakeup or one second. A wakeup sent before
      // the poll begins still ends it, so a request queued since the swap is not left waiting.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    for (auto& transfer : active) curl_multi_remove_handle(multi_, transfer->easy);
  }

  CURLM* multi_ = nullptr;
  std::thread thread_;
  // Guards incoming_ and stopping_.
  std::mutex mutex_;
  std::vector<std::shared_ptr<WebRequest::Shared>> incoming_;
  bool stopping_ = false;
};

}  // namespace

// Never uses the network thread, so it works even when that is unavailable.
WebResult FetchText(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Warn("web request refused: not an http or https address: ", ShortUrl(url));
    return Failed("not an http or https address");
  }
  Transfer transfer{std::string(url)};
  if (!transfer.Configure()) {
    Log::Warn("web request could not start: ", ShortUrl(url));
    return Failed("could not start the request");
  }
  return transfer.Finish(curl_easy_perform(transfer.easy));
}

WebRequest::WebRequest() = default;
WebRequest::WebRequest(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
WebRequest::WebRequest(WebRequest&&) noexcept = default;

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    // The old transfer is cancelled before its block is let go. Without the self check, moving a
    // handle onto itself would cancel its own request.
    Cancel();
    shared_ = std::move(other.shared_);
  }
  return *this;
}

WebRequest::~WebRequest() { Cancel(); }

// Always returns a handle; a refused or unstartable request comes back already done, with the
// reason in its result.
WebRequest WebRequest::Start(std::string url) {
  auto shared = std::make_shared<Shared>();
  shared->url = std::move(url);
  if (!IsWebAddress(shared->url)) {
    Log::Warn("web request refused: not an http or https address: ", ShortUrl(shared->url));
    shared->Finish(Failed("not an http or https address"));
    return WebRequest(std::move(shared));
  }
  NetworkThread* thread = NetworkThread::Instance();
  if (!thread) {
    shared->Finish(Failed("web requests unavailable"));
    return WebRequest(std::move(shared));
  }
  // Passes a copy of the pointer, so queue and handle each own the block.
  thread->Add(shared);
  return WebRequest(std::move(shared));
}

bool WebRequest::IsDone() const {
  return !shared_ || shared_->done.load(std::memory_order_acquire);
}

const WebResult& WebRequest::Result() const {
  static const WebResult noRequest = Failed("no request");
  static const WebResult pending = Failed("pending");
  if (!shared_) return noRequest;
  // `done` is checked first because the network thread may be writing `result` until then.
  return IsDone() ? shared_->result : pending;
}

void WebRequest::Cancel() {
  if (!shared_ || shared_->done.load(std::memory_order_acquire)) return;
  // Set before Finish so that the network thread can stop work on the transfer.
  shared_->cancelled.store(true, std::memory_order_relaxed);
  // Makes the handle done at once, without waiting for the thread. If the transfer finished just
  // before, its result stands.
  shared_->Finish(Failed("cancelled"));
  if (NetworkThread* thread = NetworkThread::Instance()) thread->Wake();
}

}  // namespace platform
