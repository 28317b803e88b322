#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/http/HttpService.h"

namespace qv {

// The HTTP service in a browser, on the browser's fetch: the browser runs each request and reports
// between frames; the replies are handed to the game at the start of the next frame, as the
// desktop's client does. Each request ends after the time-out; a reply over kMaxBodyBytes fails.
// The page's origin rules apply: a server elsewhere must allow the page's origin.
class FetchHttpClient final : public HttpService, public EngineSystem {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

  FetchHttpClient();
  ~FetchHttpClient() override;
  FetchHttpClient(const FetchHttpClient&) = delete;
  FetchHttpClient& operator=(const FetchHttpClient&) = delete;

  std::shared_ptr<HttpRequest> Fetch(std::string_view url) override;
  std::shared_ptr<HttpRequest> Post(std::string_view url, HttpPost post) override;

  void BeginFrame() override;
  void Reset() override;
  SystemOrder order() const override { return SystemOrder::Http; }

  struct Transfer;

 private:
  std::shared_ptr<HttpRequest> Start(std::unique_ptr<Transfer> transfer, const char* method);

  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace qv
