#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/http/HttpService.h"

namespace qv {

// The HTTP service on libcurl's multi interface: transfers move on once per frame, at the start of
// the frame, and never block it; there are no threads. Each request ends after the time-out, a
// reply over kMaxBodyBytes is refused as soon as it grows past that, and https checks the server's
// certificate and name. A POST sends its body as JSON. Engine::Reset drops the transfers in flight without finishing them.
class HttpClient final : public HttpService, public EngineSystem {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

  HttpClient();
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::shared_ptr<HttpRequest> Fetch(std::string_view url) override;
  std::shared_ptr<HttpRequest> Post(std::string_view url, HttpPost post) override;

  // For the whole request, connection included.
  void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  size_t inFlight() const { return transfers_.size(); }

  SystemOrder order() const override { return SystemOrder::Http; }
  void BeginFrame() override;
  void Reset() override;

  struct Transfer;

 private:
  std::shared_ptr<HttpRequest> Start(std::unique_ptr<Transfer> transfer);
  void Finish(Transfer& transfer, int curlCode);
  void Drop(Transfer& transfer);

  void* multi_ = nullptr;  // CURLM*; curl's headers stay out of the engine's
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::chrono::milliseconds timeout_ = kDefaultTimeout;
};

}  // namespace qv
