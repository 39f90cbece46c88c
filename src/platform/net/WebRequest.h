#pragma once
// Web requests for small text documents (the balance file, the promotion
// document). Every request is bounded: it connects within 2 s, ends within
// 5 s, fails when it stalls, never takes more than 1 MiB of body, and speaks
// only http and https, also when redirected. Failures are values, never
// exceptions.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Sequence.h"

namespace platform {

/// The outcome of one request. `ok` means the transfer completed with a 2xx
/// status; otherwise `error` says why (curl's reason, "HTTP 500", the size
/// cap, a refused scheme). `httpStatus` is the last response's status, 0 when
/// no response arrived. `body` holds what was received (at most the cap).
struct WebResult {
  bool ok = false;
  int httpStatus = 0;
  std::string error;
  std::string body;
};

/// The bounds every request runs under.
struct WebLimits {
  static constexpr long ConnectTimeoutMs = 2000;
  static constexpr long TotalTimeoutMs = 5000;
  /// A transfer slower than this many bytes per second for StallSeconds fails.
  static constexpr long StallBytesPerSecond = 16;
  static constexpr long StallSeconds = 3;
  static constexpr std::size_t MaxBodyBytes = 1024 * 1024;
  static constexpr long MaxRedirects = 5;
};

/// Fetches `url` on the calling thread and returns when it ends (within the
/// total timeout). Main-thread callers accept that it blocks.
WebResult FetchText(std::string_view url);

/// An asynchronous GET. `Start` returns at once; the transfer runs on the
/// engine's one network thread. Poll `IsDone()` (a timed sequence awaits it);
/// once done, `Result()` stays valid for the handle's lifetime.
/// Destroying or moving over a running handle cancels its transfer without
/// waiting for it. Handles belong to the main thread.
class WebRequest {
 public:
  /// An empty handle: done at once, with a failed result.
  WebRequest();
  static WebRequest Start(std::string url);

  WebRequest(WebRequest&&) noexcept;
  WebRequest& operator=(WebRequest&&) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  bool IsDone() const;
  /// The finished result; before `IsDone()` a failed result saying "pending".
  const WebResult& Result() const;
  /// Stops the transfer; the handle then reports done with error "cancelled".
  void Cancel();

  struct Shared;  // state shared with the network thread

 private:
  explicit WebRequest(std::shared_ptr<Shared> shared);
  std::shared_ptr<Shared> shared_;
};

/// For a timed sequence: `co_await WhenDone(request);` resumes in the first
/// frame that finds the request ended. The request must outlive the wait
/// (keep it in the sequence's own locals).
inline Until WhenDone(const WebRequest& request) {
  return Until([&request] { return request.IsDone(); });
}

}  // namespace platform
