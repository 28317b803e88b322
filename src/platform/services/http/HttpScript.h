#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/services/http/HttpService.h"

namespace qv {

// The HTTP service of tests and scenarios: requests wait, in the order they were made, until the
// script answers or fails them.
class HttpScript : public HttpService {
 public:
  std::shared_ptr<HttpRequest> Fetch(std::string_view url) override;
  std::shared_ptr<HttpRequest> Post(std::string_view url, HttpPost post) override;

  // Finish the oldest waiting request; false when none waits.
  bool Answer(int status, std::string body);
  bool Fail(std::string error);

  size_t waiting() const { return waiting_.size(); }
  int requests() const { return requests_; }
  const std::string& lastUrl() const { return lastUrl_; }
  const HttpPost& lastPost() const { return lastPost_; }

  // The installed service when it is a script, else null.
  static HttpScript* Installed();

 private:
  std::shared_ptr<HttpRequest> Next();

  std::deque<std::shared_ptr<HttpRequest>> waiting_;
  int requests_ = 0;
  std::string lastUrl_;
  HttpPost lastPost_;
};

}  // namespace qv
