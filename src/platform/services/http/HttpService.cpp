#include "platform/services/http/HttpService.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/services/ServiceSlot.h"

namespace qv {

void HttpRequest::Finish(int status, std::string body) {
  if (done_) return;
  status_ = status;
  if (status < 200 || status > 299) {
    Fail("HTTP status " + std::to_string(status));
    return;
  }
  if (body.size() > HttpService::kMaxBodyBytes) {
    Fail("reply larger than " + std::to_string(HttpService::kMaxBodyBytes) + " bytes");
    return;
  }
  body_ = std::move(body);
  Complete();
}

void HttpRequest::Fail(std::string error) {
  if (done_) return;
  error_ = std::move(error);
  Log::Write("HTTP " + method_ + " " + UrlForLog(url_) + " failed: " + error_);
  Complete();
}

void HttpRequest::Complete() {
  done_ = true;
  if (auto handler = std::move(onDone_)) handler(*this);
}

std::string UrlForLog(std::string_view url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
  const size_t end = std::min(url.find_first_of("/?#", start), url.size());
  const size_t at = url.substr(0, end).rfind('@');
  if (at == std::string_view::npos || at < start) return std::string(url);
  return std::string(url.substr(0, start)) + "***" + std::string(url.substr(at));
}

HttpService& HttpService::Get() { return ServiceSlot<HttpService>::Get(); }

void HttpService::Install(std::unique_ptr<HttpService> service) { ServiceSlot<HttpService>::Install(std::move(service)); }

}  // namespace qv
