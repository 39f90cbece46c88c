/*
 * Runs FetchText and WebRequest against servers on the loopback interface, so fetches, redirects,
 * cancellation, refused addresses and failures play out without the outside network. A test hands
 * a handler to a LoopbackServer, asks the server for its address and then either blocks in
 * FetchText or starts a WebRequest and polls it with AwaitDone. Handlers run beside the test
 * thread, so what the two share is atomic and is declared before the server that uses it. A
 * request's Result has meaning after IsDone turns true; until then its error reads "pending".
 */
#include "platform/net/WebRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "LoopbackServer.h"
#include "platform/core/Strings.h"
#include "platform/core/World.h"

namespace {

using namespace std::chrono_literals;
using platform::FetchText;
using platform::WebRequest;
using platform::WebResult;
using skorrin_test::Clock;
using skorrin_test::Connection;
using skorrin_test::HttpResponse;
using skorrin_test::LoopbackServer;
using skorrin_test::SilentListener;

class WebRequestTest : public ::testing::Test {
 protected:
  // Runs before the test body creates its servers and requests, so they start with the proxy
  // variables gone. The variables stay unset for the rest of the process.
  void SetUp() override {
    // Loopback traffic must not be routed through a proxy of the developer's environment.
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                             "all_proxy", "ALL_PROXY"})
      ::unsetenv(name);
  }
};

// Far above the request bounds: reaching it means a bound did not hold.
constexpr auto TestLimit = 20s;

// Polls every 10 ms and gives up after TestLimit, so a stuck request fails the caller's assertion
// instead of hanging the run. IsDone is read once more at the end, which counts a request that
// finished during the last sleep.
bool AwaitDone(const WebRequest& request) {
  const auto until = Clock::now() + TestLimit;
  while (!request.IsDone() && Clock::now() < until) std::this_thread::sleep_for(10ms);
  return request.IsDone();
}

// Tests compare the received body with this whole text, so a cut or altered transfer fails.
constexpr std::string_view Document = "<Balance><wave id=\"0\"/></Balance>";

// Picks the answer by the start of the request. The space after the path makes the match exact:
// "GET /document " gets the 404, not the document. A client that follows the redirect from /moved
// comes back through this same handler with /doc.
void ServeDocument(Connection& connection) {
  const std::string request = connection.ReadRequest();
  if (request.starts_with("GET /moved "))
    connection.Send(HttpResponse("301 Moved Permanently", "", "Location: /doc\r\n"));
  else if (request.starts_with("GET /doc "))
    connection.Send(HttpResponse("200 OK", Document, "Content-Type: application/xml\r\n"));
  else
    connection.Send(HttpResponse("404 Not Found", "missing"));
}

TEST_F(WebRequestTest, FetchesADocumentBlockingAndAsynchronously) {
  LoopbackServer server(ServeDocument);
  ASSERT_TRUE(server.Listening());

  for (const char* path : {"/doc", "/moved"}) {
    SCOPED_TRACE(path);
    const WebResult blocking = FetchText(server.Url(path));
    EXPECT_TRUE(blocking.ok) << blocking.error;
    // For /moved this is the status of the last response, not the 301 that led to it.
    EXPECT_EQ(blocking.httpStatus, 200);
    EXPECT_EQ(blocking.body, Document);

    WebRequest request = WebRequest::Start(server.Url(path));
    // An assertion rather than an expectation, since the checks below would otherwise read a
    // result that is still pending.
    ASSERT_TRUE(AwaitDone(request));
    EXPECT_TRUE(request.Result().ok) << request.Result().error;
    EXPECT_EQ(request.Result().httpStatus, 200);
    EXPECT_EQ(request.Result().body, Document);
  }
}

// Fetches its address in a timed sequence, as the promotion document is fetched.
class Fetcher : public platform::Component {
  SKORRIN_COMPONENT(Fetcher)
 public:
  std::string url;
  // Stays empty until the sequence resumes after its wait, so having a value means the request
  // ended, whether it succeeded or failed.
  std::optional<WebResult> result;
  void OnStart() override { StartSequence(Fetch()); }

 private:
  platform::Sequence Fetch() {
    // A local of the coroutine, so the request stays alive while the sequence is suspended on it.
    WebRequest request = WebRequest::Start(url);
    co_await platform::WhenDone(request);
    result = request.Result();
  }
};

TEST_F(WebRequestTest, SequenceAwaitsTheRequestWhileFramesRunOn) {
  // Set by the test thread and read by the handler. Declared before the server, it is destroyed
  // after it, so the handler's reference stays valid.
  std::atomic<bool> answer{false};
  LoopbackServer server([&answer](Connection& connection) {
    connection.ReadRequest();
    // Waits in short slices and also stops when Hold returns false, so the handler can end even if
    // the answer is never released.
    while (!answer && connection.Hold(0.01)) {}
    connection.Send(HttpResponse("200 OK", Document));
  });
  ASSERT_TRUE(server.Listening());

  platform::World world;
  auto& fetcher = world.CreateObject("Fetcher").AddComponent<Fetcher>();
  // Set after AddComponent, which works because OnStart, where the sequence reads the address,
  // runs in a later frame.
  fetcher.url = server.Url("/doc");
  // The server answers only when told: frames keep running and the sequence waits.
  for (int frame = 0; frame < 30; ++frame) world.RunFrame(1.0 / 60);
  EXPECT_FALSE(fetcher.result.has_value());

  answer = true;
  const auto until = Clock::now() + TestLimit;
  while (!fetcher.result && Clock::now() < until) {
    // Frames advance the world by a fixed amount however fast they run. The sleep gives the
    // transfer real time to finish, and the limit is measured on the real clock for the same
    // reason.
    world.RunFrame(1.0 / 60);
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(fetcher.result.has_value());
  EXPECT_TRUE(fetcher.result->ok) << fetcher.result->error;
  EXPECT_EQ(fetcher.result->body, Document);
}

TEST_F(WebRequestTest, StartReturnsBeforeTheAnswerAndCancelEndsTheRequest) {
  LoopbackServer server([](Connection& connection) {
    connection.ReadRequest();
    connection.Hold(10);
  });
  ASSERT_TRUE(server.Listening());

  WebRequest request = WebRequest::Start(server.Url());
  // Cannot race with the transfer: the handler sends nothing, so the request has no answer to
  // complete with.
  EXPECT_FALSE(request.IsDone());
  EXPECT_EQ(request.Result().error, "pending");
  request.Cancel();
  // Checked without waiting, so Cancel must have settled the result by the time it returns.
  EXPECT_TRUE(request.IsDone());
  EXPECT_FALSE(request.Result().ok);
  EXPECT_EQ(request.Result().error, "cancelled");

  // Moving over a running handle cancels the old transfer; the new one still completes.
  LoopbackServer documents(ServeDocument);
  WebRequest replaced = WebRequest::Start(server.Url());
  replaced = WebRequest::Start(documents.Url("/doc"));
  ASSERT_TRUE(AwaitDone(replaced));
  EXPECT_TRUE(replaced.Result().ok) << replaced.Result().error;

  // A handle destroyed mid-transfer leaves nothing behind for the network thread to finish.
  { WebRequest dropped = WebRequest::Start(server.Url()); }
  // A handle that was never started counts as done and failed, so a loop waiting on one ends at
  // once.
  EXPECT_TRUE(WebRequest().IsDone());
  EXPECT_FALSE(WebRequest().Result().ok);
}

TEST_F(WebRequestTest, OnlyWebAddressesAreFetched) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/",
                          "", "127.0.0.1/doc", "dict://127.0.0.1/"}) {
    SCOPED_TRACE(url);
    const WebResult blocking = FetchText(url);
    EXPECT_FALSE(blocking.ok);
    EXPECT_TRUE(blocking.body.empty());
    const WebRequest request = WebRequest::Start(url);
    // No AwaitDone here: a refused address has to be settled before Start returns. The list also
    // holds an address without a scheme, which must not be taken for http.
    EXPECT_TRUE(request.IsDone());
    EXPECT_FALSE(request.Result().ok);
  }
}

// One way for a server to misbehave and the result both kinds of fetch must report. The expected
// status is 0 where no valid status line arrives, as in the silent, stalled and garbage cases.
struct FailureCase {
  const char* name;
  LoopbackServer::Handler handler;  // empty: a listener that never accepts
  int expectedStatus;
  const char* errorPart;  // part of the expected error text, any case
};

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  return platform::ToLower(text).find(platform::ToLower(part)) != std::string::npos;
}

// Every failure mode runs in parallel, blocking and asynchronously, so the test
// takes about as long as the slowest bound.
TEST_F(WebRequestTest, FailureModesEndWithTheirFailure) {
  // Has no Content-Length, so the body runs until the connection closes and the client must count
  // the bytes itself to notice the cap.
  const std::string header = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
  std::vector<FailureCase> cases = {
      {"never accepts", {}, 0, "timeout"},
      {"stalls after the request",
       [](Connection& c) {
         c.ReadRequest();
         c.Hold(15);
       },
       0, ""},
      {"trickles a byte a second",
       [](Connection& c) {
         c.ReadRequest();
         c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
         // Data keeps arriving, so a limit on idle time alone would not end this. The announced
         // 100 bytes would take about 100 s, far beyond TestLimit.
         while (c.Send("x") && c.Hold(1)) {}
       },
       200, ""},
      {"endless body without a length",
       [header](Connection& c) {
         c.ReadRequest();
         const std::string chunk(64 * 1024, 'z');
         if (c.Send(header))
           while (c.Send(chunk)) {}
       },
       200, "larger than"},
      {"announced body over the cap",
       [](Connection& c) {
         c.ReadRequest();
         // Announces 2,000,000 bytes but sends none, so the size error has to come from the header
         // alone.
         c.Send("HTTP/1.1 200 OK\r\nContent-Length: 2000000\r\n\r\n");
         c.Hold(10);
       },
       200, "larger than"},
      {"garbage",
       [](Connection& c) {
         c.ReadRequest();
         // The space after \xff ends the hex escape; a hex digit in its place would become part of
         // it.
         c.Send("\x01\x02\xff garbage, not a status line\r\n\r\n\x7f");
       },
       0, ""},
      {"server error",
       [](Connection& c) {
         c.ReadRequest();
         c.Send(HttpResponse("500 Internal Server Error", "oops"));
       },
       500, "HTTP 500"},
      {"redirect to file",
       [](Connection& c) {
         c.ReadRequest();
         // The expected status stays 302 because the target's scheme is refused and no further
         // response replaces this one.
         c.Send(HttpResponse("302 Found", "", "Location: file:///etc/passwd\r\n"));
       },
       302, "file"},
      {"redirect to ftp",
       [](Connection& c) {
         c.ReadRequest();
         c.Send(HttpResponse("302 Found", "", "Location: ftp://127.0.0.1:21/balance.xml\r\n"));
       },
       302, "ftp"},
  };

  // Held by pointer so that a growing vector does not move a running server. Declared before the
  // requests, so the requests are destroyed first.
  std::vector<std::unique_ptr<LoopbackServer>> servers;
  std::unique_ptr<SilentListener> silent;
  std::vector<std::string> urls;
  for (const FailureCase& failure : cases) {
    if (failure.handler) {
      servers.push_back(std::make_unique<LoopbackServer>(failure.handler, 25s));
      ASSERT_TRUE(servers.back()->Listening());
      urls.push_back(servers.back()->Url());
    } else {
      // There is room for one silent listener. A second case without a handler would destroy the
      // first listener while its address is still in the list.
      silent = std::make_unique<SilentListener>();
      ASSERT_TRUE(silent->Listening());
      urls.push_back(silent->Url());
    }
  }

  std::vector<WebRequest> requests;
  for (const std::string& url : urls) requests.push_back(WebRequest::Start(url));
  // Sized before the threads start, and each thread writes just its own element, so no lock is
  // needed. The vector must not be resized until the joins below, after which the results can be
  // read.
  std::vector<WebResult> blocking(cases.size());
  std::vector<std::thread> fetchers;
  for (size_t i = 0; i < cases.size(); ++i)
    fetchers.emplace_back([&, i] { blocking[i] = FetchText(urls[i]); });
  for (auto& fetcher : fetchers) fetcher.join();

  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_TRUE(AwaitDone(requests[i]));
    const WebResult& waited = blocking[i];
    // Runs the same checks on the blocking and the asynchronous result, so the two paths cannot
    // drift apart.
    for (const WebResult* result : {&waited, &requests[i].Result()}) {
      EXPECT_FALSE(result->ok);
      EXPECT_EQ(result->httpStatus, cases[i].expectedStatus);
      EXPECT_FALSE(result->error.empty());
      EXPECT_TRUE(ContainsIgnoringCase(result->error, cases[i].errorPart)) << result->error;
      // A failed fetch may keep the part of the body it had received, but not more than the cap.
      EXPECT_LE(result->body.size(), platform::WebLimits::MaxBodyBytes);
      // A password file normally starts with this text, so finding it would mean the redirect to a
      // file was followed.
      EXPECT_EQ(result->body.find("root:"), std::string::npos);
    }
  }
}

}  // namespace
