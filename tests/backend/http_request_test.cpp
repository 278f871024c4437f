/*
 * Runs HTTP requests against a server that a test starts for itself, and checks how a button's
 * click listeners are called. A request is created, sent, and then driven by Pump until it reports
 * done; status, headers and body are read after that point. Failed and aborted requests must also
 * reach the done state, so callers can wait on a single condition. The request tests share the
 * HttpTransport singleton, whose active count shows whether a request is still held.
 */
#include "engine/net/http_request.h"

#include "engine/net/http_transport.h"
#include "engine/ui/button.h"
#include "tests/backend/backend_fixture.h"

namespace Varnok::Testing {
namespace {

using Engine::HttpRequest;

using HttpRequestTest = BackendTest;

TEST_F(HttpRequestTest, CompletedTransfersReportStatusHeadersAndBody) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  struct Case {
    std::string path;
    long status;
    bool error;
  };
  for (const Case& c : {Case{"/store", 200, false}, Case{"/missing", 404, true}}) {
    SCOPED_TRACE(c.path);
    auto r = HttpRequest::Get(Server().Origin() + c.path);
    r->Send();
    ASSERT_TRUE(Pump([&] { return r->IsDone(); }));
    EXPECT_EQ(r->ResponseCode(), c.status);
    EXPECT_EQ(r->IsError(), c.error);
    // An error status fills the error text from the code, so 404 gives "HTTP 404" and 200 leaves
    // it empty. Neither counts as an abort.
    EXPECT_EQ(r->Error(), c.error ? "HTTP 404" : "");
    EXPECT_FALSE(r->WasAborted());
  }
  auto page = HttpRequest::Get(Server().Origin() + "/store");
  page->Send();
  ASSERT_TRUE(Pump([&] { return page->IsDone(); }));
  EXPECT_EQ(page->ResponseBody(), "Varnok development store page\n");
  ASSERT_NE(page->ResponseHeader("Content-Type"), nullptr);  // exact name as sent
  EXPECT_EQ(*page->ResponseHeader("Content-Type"), "text/plain");
  EXPECT_EQ(page->ResponseHeader("content-type"), nullptr);
  EXPECT_EQ(Engine::HttpTransport::Instance().ActiveCount(), 0u);
}

TEST_F(HttpRequestTest, TransportFailuresAbortsAndForbiddenSchemesEndAsErrors) {
  // The long delay keeps the reply away during the short Pump below, so Abort meets a request that
  // is still running.
  ASSERT_NO_FATAL_FAILURE(StartServer({"--delay-ms", "10000"}));
  auto slow = HttpRequest::Post(Server().Origin() + "/VarnokBackend-ORVOSDK", "x", "application/octet-stream");
  slow->Send();
  // The predicate is never true, so this pumps for the whole time limit and its result is ignored.
  Pump([] { return false; }, 0.1);
  EXPECT_FALSE(slow->IsDone());
  EXPECT_EQ(Engine::HttpTransport::Instance().ActiveCount(), 1u);
  // Abort must finish the request at once, as nothing is pumped before the checks.
  slow->Abort();
  EXPECT_TRUE(slow->IsDone());
  EXPECT_TRUE(slow->WasAborted());
  EXPECT_TRUE(slow->IsError());
  EXPECT_EQ(Engine::HttpTransport::Instance().ActiveCount(), 0u);

  // The origin is copied before Stop, so the first URL points at a port where the server no longer
  // listens.
  const std::string closedPort = Server().Origin();
  Server().Stop();
  for (std::string url : {closedPort + "/store", std::string("file:///no/such/file"), std::string("gopher://127.0.0.1/")}) {
    SCOPED_TRACE(url);
    auto r = HttpRequest::Get(url);
    r->Send();
    ASSERT_TRUE(Pump([&] { return r->IsDone(); }, 10));
    EXPECT_TRUE(r->IsError());
    EXPECT_FALSE(r->Error().empty());
    EXPECT_TRUE(r->ResponseBody().empty());
  }
}

TEST_F(HttpRequestTest, RequestsStillRunningWhenTheEngineStopsEndAborted) {
  ASSERT_NO_FATAL_FAILURE(StartServer({"--delay-ms", "10000"}));
  auto r = HttpRequest::Post(Server().Origin() + "/VarnokBackend-ORVOSDK", "x", "application/octet-stream");
  r->Send();
  Pump([] { return false; }, 0.1);
  // Destroying the transport's object has to end the request during the call, since no Pump
  // follows.
  Engine::Object::DestroyImmediate(Engine::HttpTransport::Instance().GetSceneObject());
  EXPECT_TRUE(r->IsDone());
  EXPECT_TRUE(r->WasAborted());
  // A new transport serves the next request.
  EXPECT_EQ(Engine::HttpTransport::TryInstance(), nullptr);
}

TEST_F(HttpRequestTest, ButtonClicksRunListenersInOrderOnlyWhenUsable) {
  auto* obj = Spawn(R"({"name": "B", "components": [{"type": "Button"}]})");
  auto* button = obj->GetComponent<Engine::Button>();
  std::vector<int> calls;
  button->AddListener([&] { calls.push_back(1); });
  button->AddListener([&] { calls.push_back(2); });
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  button->interactable = false;
  EXPECT_FALSE(button->Click());
  button->interactable = true;
  obj->SetActive(false);
  EXPECT_FALSE(button->Click());
  obj->SetActive(true);
  button->RemoveAllListeners();
  // Click reports whether the button was usable, not whether a listener ran, so it is true even
  // with an empty list.
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
}  // namespace Varnok::Testing
