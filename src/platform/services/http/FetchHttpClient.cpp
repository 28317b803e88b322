#include "platform/services/http/FetchHttpClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace qv {

struct FetchHttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  emscripten_fetch_t* fetch = nullptr;
  HttpPost post;  // the browser reads the body and headers from here while the request runs
  std::vector<const char*> headers;
  bool ended = false;  // the browser has reported; the fetch holds the reply until it is closed
};

namespace {

void Ended(emscripten_fetch_t* fetch) { static_cast<FetchHttpClient::Transfer*>(fetch->userData)->ended = true; }

}  // namespace

FetchHttpClient::FetchHttpClient() { Engine::AddSystem(this); }

FetchHttpClient::~FetchHttpClient() {
  Engine::RemoveSystem(this);
  Reset();
}

std::shared_ptr<HttpRequest> FetchHttpClient::Fetch(std::string_view url) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::make_shared<HttpRequest>(std::string(url));
  return Start(std::move(transfer), "GET");
}

std::shared_ptr<HttpRequest> FetchHttpClient::Post(std::string_view url, HttpPost post) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::make_shared<HttpRequest>(std::string(url), "POST");
  transfer->post = std::move(post);
  transfer->post.token = transfer->post.token.empty() ? "" : "Bearer " + transfer->post.token;
  transfer->headers = {"Content-Type", "application/json"};
  if (!transfer->post.token.empty()) transfer->headers.insert(transfer->headers.end(), {"Authorization", transfer->post.token.c_str()});
  transfer->headers.push_back(nullptr);
  return Start(std::move(transfer), "POST");
}

std::shared_ptr<HttpRequest> FetchHttpClient::Start(std::unique_ptr<Transfer> transfer, const char* method) {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, method);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(kDefaultTimeout.count());
  attr.userData = transfer.get();
  attr.onsuccess = Ended;
  attr.onerror = Ended;
  if (!transfer->headers.empty()) {
    attr.requestHeaders = transfer->headers.data();
    attr.requestData = transfer->post.body.data();
    attr.requestDataSize = transfer->post.body.size();
  }
  auto request = transfer->request;
  transfer->fetch = emscripten_fetch(&attr, request->url().c_str());
  if (!transfer->fetch) {
    request->Fail("the browser refused the request");
    return request;
  }
  transfers_.push_back(std::move(transfer));
  return request;
}

void FetchHttpClient::BeginFrame() {
  // Finished ones leave the list before their handlers run, which may start other requests.
  std::vector<std::unique_ptr<Transfer>> ended;
  for (auto& t : transfers_) {
    if (t->ended) ended.push_back(std::move(t));
  }
  std::erase(transfers_, nullptr);
  for (auto& t : ended) {
    const int status = t->fetch->status;
    std::string body(t->fetch->data ? t->fetch->data : "", static_cast<size_t>(t->fetch->numBytes));
    emscripten_fetch_close(t->fetch);
    // Status 0: no reply (no server, refused by the origin rules, or the time-out).
    if (status == 0) {
      t->request->Fail("no reply");
    } else {
      t->request->Finish(status, std::move(body));
    }
  }
}

void FetchHttpClient::Reset() {
  for (auto& t : transfers_) emscripten_fetch_close(t->fetch);  // closing one in flight cancels it
  transfers_.clear();
}

}  // namespace qv
