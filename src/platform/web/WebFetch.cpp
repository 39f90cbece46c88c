// Web requests in the browser: its fetch, under the desktop's bounds (whole
// request 5 s, response head 2 s, a stall of 3 s below 16 bytes a second,
// 1 MiB of body, http and https only, also when redirected). The page's
// script (page.js, skorrinFetch) runs the transfer; the blocking FetchText
// hands the page back to the browser until it ends (Asyncify), so the page
// stays live while the start-up waits for the balance answer.

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/net/WebRequest.h"

namespace platform {

// Starts a transfer; returns its id (> 0).
EM_JS(int, skorrin_fetch_start, (const char* url, int connectMs, int totalMs, int stallBytes, int stallSeconds,
                                  int maxBytes, int maxRedirects), {
  return Module.skorrinFetch.start(UTF8ToString(url), {connectMs : connectMs, totalMs : totalMs,
    stallBytes : stallBytes, stallSeconds : stallSeconds, maxBytes : maxBytes, maxRedirects : maxRedirects});
});
// The finished transfer as "STATUS\nERROR\nBODY" (malloc'd, freed by the
// caller), or null while it runs. The record is forgotten once taken.
EM_JS(char*, skorrin_fetch_take, (int id), { return Module.skorrinFetch.take(id); });
EM_JS(void, skorrin_fetch_cancel, (int id), { Module.skorrinFetch.cancel(id); });
// Waits (the stack unwinds to the page) until the transfer ends.
EM_JS(char*, skorrin_fetch_wait, (int id), {
  return Asyncify.handleSleep(function(wakeUp) {
    Module.skorrinFetch.whenDone(id, function() { wakeUp(Module.skorrinFetch.take(id)); });
  });
});

struct WebRequest::Shared {
  int id = 0;
  std::string url;
  bool done = false;
  WebResult result;
};

namespace {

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

int Start(const std::string& url) {
  return skorrin_fetch_start(url.c_str(), WebLimits::ConnectTimeoutMs, WebLimits::TotalTimeoutMs,
                             WebLimits::StallBytesPerSecond, WebLimits::StallSeconds,
                             static_cast<int>(WebLimits::MaxBodyBytes), WebLimits::MaxRedirects);
}

// Reads the page's record and frees it.
WebResult Decode(char* record, std::string_view url) {
  WebResult result;
  std::string text(record);
  std::free(record);
  const size_t statusEnd = text.find('\n');
  const size_t errorEnd = statusEnd == std::string::npos ? std::string::npos : text.find('\n', statusEnd + 1);
  if (errorEnd == std::string::npos) return Failed("malformed answer from the page");
  result.httpStatus = static_cast<int>(ParseInt(text.substr(0, statusEnd)).value_or(0));
  result.error = text.substr(statusEnd + 1, errorEnd - statusEnd - 1);
  result.body = text.substr(errorEnd + 1);
  result.ok = result.error.empty() && result.httpStatus >= 200 && result.httpStatus < 300;
  if (!result.ok && result.error.empty()) result.error = Concat("HTTP ", result.httpStatus);
  if (!result.ok) Log::Warn("web request failed: ", ShortUrl(url), ": ", result.error);
  return result;
}

}  // namespace

WebResult FetchText(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Warn("web request refused: not an http or https address: ", ShortUrl(url));
    return Failed("not an http or https address");
  }
  const std::string address(url);
  return Decode(skorrin_fetch_wait(Start(address)), url);
}

WebRequest::WebRequest() = default;
WebRequest::WebRequest(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
WebRequest::WebRequest(WebRequest&&) noexcept = default;
WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    Cancel();
    shared_ = std::move(other.shared_);
  }
  return *this;
}
WebRequest::~WebRequest() { Cancel(); }

WebRequest WebRequest::Start(std::string url) {
  auto shared = std::make_shared<Shared>();
  if (!IsWebAddress(url)) {
    Log::Warn("web request refused: not an http or https address: ", ShortUrl(url));
    shared->done = true;
    shared->result = Failed("not an http or https address");
  } else {
    shared->id = platform::Start(url);
    shared->url = std::move(url);
  }
  return WebRequest(std::move(shared));
}

bool WebRequest::IsDone() const {
  if (!shared_) return true;
  if (!shared_->done) {
    if (char* record = skorrin_fetch_take(shared_->id)) {
      shared_->result = Decode(record, shared_->url);
      shared_->done = true;
    }
  }
  return shared_->done;
}

const WebResult& WebRequest::Result() const {
  static const WebResult noRequest = Failed("no request");
  static const WebResult pending = Failed("pending");
  if (!shared_) return noRequest;
  return IsDone() ? shared_->result : pending;
}

void WebRequest::Cancel() {
  if (!shared_ || shared_->done) return;
  skorrin_fetch_cancel(shared_->id);
  shared_->done = true;
  shared_->result = Failed("cancelled");
}

}  // namespace platform
