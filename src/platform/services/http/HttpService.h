#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

// One GET or POST request. The service finishes it on the main loop in a later frame; `done()`
// turns true once, and the handler given to OnDone runs then. A request that fails says why in one
// log line.
class HttpRequest {
 public:
  explicit HttpRequest(std::string url, std::string method = "GET") : url_(std::move(url)), method_(std::move(method)) {}

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  bool done() const { return done_; }
  // Finished with a 2xx status and a body within the size limit.
  bool ok() const { return done_ && error_.empty(); }
  // 0 when no reply came.
  int status() const { return status_; }
  const std::string& body() const { return body_; }
  // Why it failed; empty when it did not.
  const std::string& error() const { return error_; }

  void OnDone(std::function<void(const HttpRequest&)> handler) { onDone_ = std::move(handler); }

  // For the services: a reply (a status outside 2xx fails the request), or no reply at all.
  void Finish(int status, std::string body);
  void Fail(std::string error);

 private:
  void Complete();

  std::string url_;
  std::string method_;
  bool done_ = false;
  int status_ = 0;
  std::string body_;
  std::string error_;
  std::function<void(const HttpRequest&)> onDone_;
};

// `url` as log lines show it: a user name and password in it ("http://user:secret@host/") are
// replaced by "***".
std::string UrlForLog(std::string_view url);

// A POST's JSON body and the bearer token that authorises it (none when empty). The token goes in
// the request's Authorization header only: it is never part of a log line.
struct HttpPost {
  std::string body;
  std::string token;
};

// The HTTP service: GET and POST requests whose replies arrive on the main loop. One service is
// installed at a time; until one is, the libcurl client.
class HttpService {
 public:
  // Replies larger than this fail.
  static constexpr size_t kMaxBodyBytes = 4096;

  virtual ~HttpService() = default;
  virtual std::shared_ptr<HttpRequest> Fetch(std::string_view url) = 0;
  virtual std::shared_ptr<HttpRequest> Post(std::string_view url, HttpPost post) = 0;

  static HttpService& Get();
  static void Install(std::unique_ptr<HttpService> service);
};

}  // namespace qv
