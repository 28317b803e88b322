#include "platform/services/http/HttpScript.h"

namespace qv {

std::shared_ptr<HttpRequest> HttpScript::Fetch(std::string_view url) {
  auto request = std::make_shared<HttpRequest>(std::string(url));
  waiting_.push_back(request);
  ++requests_;
  lastUrl_ = url;
  return request;
}

std::shared_ptr<HttpRequest> HttpScript::Post(std::string_view url, HttpPost post) {
  auto request = std::make_shared<HttpRequest>(std::string(url), "POST");
  waiting_.push_back(request);
  ++requests_;
  lastUrl_ = url;
  lastPost_ = std::move(post);
  return request;
}

std::shared_ptr<HttpRequest> HttpScript::Next() {
  if (waiting_.empty()) return nullptr;
  auto request = waiting_.front();
  waiting_.pop_front();
  return request;
}

bool HttpScript::Answer(int status, std::string body) {
  auto request = Next();
  if (request) request->Finish(status, std::move(body));
  return request != nullptr;
}

bool HttpScript::Fail(std::string error) {
  auto request = Next();
  if (request) request->Fail(std::move(error));
  return request != nullptr;
}

HttpScript* HttpScript::Installed() { return dynamic_cast<HttpScript*>(&HttpService::Get()); }

}  // namespace qv
