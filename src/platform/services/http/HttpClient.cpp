/*
 * Runs HTTP requests on the main loop through one curl multi handle, without blocking. Fetch and
 * Post prepare a Transfer, Start configures it and adds it to the multi handle, and each
 * BeginFrame moves all transfers on and passes the ended ones to Finish. transfers_ owns the
 * transfers while curl holds raw pointers to them, so Drop must detach a handle before its
 * Transfer is freed.
 */
#include "platform/services/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <string>

namespace qv {

struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  // curl does not copy this list, so it must live until the easy handle is cleaned up.
  curl_slist* headers = nullptr;
  std::string body;
  // Tells an oversized body apart from other write errors, as curl reports both with the same
  // code.
  bool tooLarge = false;
  // The blank line that ends the last reply's headers came; libcurl takes a connection closed
  // inside the headers for a complete, empty reply.
  bool headersEnded = false;
};

namespace {

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto& body = static_cast<HttpClient::Transfer*>(user)->body;
  const size_t n = size * count;
  // A body of exactly kMaxBodyBytes is accepted; one byte more ends the transfer.
  if (body.size() + n > HttpService::kMaxBodyBytes) {
    static_cast<HttpClient::Transfer*>(user)->tooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  body.append(data, n);
  return n;
}

// curl calls this once for each complete header line, the status line and the closing blank line
// included.
size_t Header(char* data, size_t size, size_t count, void* user) {
  const std::string_view line(data, size * count);
  auto* transfer = static_cast<HttpClient::Transfer*>(user);
  if (line.starts_with("HTTP/")) transfer->headersEnded = false;  // an interim reply's headers ended before
  if (line == "\r\n" || line == "\n") transfer->headersEnded = true;
  return line.size();
}

}  // namespace

HttpClient::HttpClient() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
  Engine::AddSystem(this);
}

HttpClient::~HttpClient() {
  Engine::RemoveSystem(this);
  // Easy handles must leave the multi handle before it is cleaned up.
  Reset();
  curl_multi_cleanup(Multi(multi_));
}

std::shared_ptr<HttpRequest> HttpClient::Fetch(std::string_view url) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::make_shared<HttpRequest>(std::string(url));
  transfer->easy = curl_easy_init();
  curl_easy_setopt(transfer->easy, CURLOPT_HTTPGET, 1L);
  return Start(std::move(transfer));
}

std::shared_ptr<HttpRequest> HttpClient::Post(std::string_view url, HttpPost post) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::make_shared<HttpRequest>(std::string(url), "POST");
  CURL* easy = curl_easy_init();
  transfer->easy = easy;
  // The size has to be set before COPYPOSTFIELDS, which copies that many bytes; without it the
  // copy would stop at the first zero byte. The copy lets post go when this method returns.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post.body.size()));
  curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, post.body.c_str());
  transfer->headers = curl_slist_append(nullptr, "Content-Type: application/json");
  // No "Expect: 100-continue" wait before a large body: the server answers the whole request.
  transfer->headers = curl_slist_append(transfer->headers, "Expect:");
  if (!post.token.empty())
    transfer->headers = curl_slist_append(transfer->headers, ("Authorization: Bearer " + post.token).c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  return Start(std::move(transfer));
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::unique_ptr<Transfer> transfer) {
  CURL* easy = transfer->easy;
  curl_easy_setopt(easy, CURLOPT_URL, transfer->request->url().c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed; its 3xx status reaches the request as the reply.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
  // Stops a reply whose announced length is too large before its body arrives; Collect catches
  // those that announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // The time and board servers may run on loopback beside the game; a proxy from the environment
  // must not take them.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
  // The Transfer stays at the same heap address when its unique_ptr moves into transfers_, so
  // these pointers hold until Drop.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, Header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  auto request = transfer->request;
  const CURLMcode added = curl_multi_add_handle(Multi(multi_), easy);
  transfers_.push_back(std::move(transfer));
  // The caller then receives a request that has already failed, and nothing of it stays in
  // transfers_.
  if (added != CURLM_OK) {
    Transfer& t = *transfers_.back();
    Drop(t);
    request->Fail(curl_multi_strerror(added));
  }
  return request;
}

void HttpClient::BeginFrame() {
  if (transfers_.empty()) return;
  int running = 0;
  // Does what can be done now and returns; transfers advance only in these calls, so a stalled
  // loop stalls them too.
  curl_multi_perform(Multi(multi_), &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    // The result code is passed by value because removing the handle in Drop invalidates message.
    Finish(*transfer, message->data.result);
  }
}

void HttpClient::Finish(Transfer& transfer, int curlCode) {
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  // The request and the body are taken out first, since Drop destroys the Transfer that this
  // reference names.
  auto request = transfer.request;
  std::string body = std::move(transfer.body);
  const bool tooLarge = transfer.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED;
  const bool cutInHeaders = curlCode == CURLE_OK && !transfer.headersEnded;
  Drop(transfer);  // before the request's handler runs, which may start another request
  // Tested before the curl code, which would otherwise report only a write error.
  if (tooLarge) {
    request->Fail("reply larger than " + std::to_string(kMaxBodyBytes) + " bytes");
  } else if (cutInHeaders) {
    request->Fail("the reply ended inside its headers");
  } else if (curlCode != CURLE_OK) {
    request->Fail(curl_easy_strerror(static_cast<CURLcode>(curlCode)));
  } else {
    // Any complete reply counts as finished, a 404 or 500 included; the handler has to look at the
    // status.
    request->Finish(static_cast<int>(status), std::move(body));
  }
}

// The order matters: detach from the multi handle, free the easy handle, then the headers it
// pointed to. After the erase the reference is dead.
void HttpClient::Drop(Transfer& transfer) {
  curl_multi_remove_handle(Multi(multi_), transfer.easy);
  curl_easy_cleanup(transfer.easy);
  curl_slist_free_all(transfer.headers);
  std::erase_if(transfers_, [&](const auto& t) { return t.get() == &transfer; });
}

// Cancels everything in flight without calling Finish or Fail on the requests.
void HttpClient::Reset() {
  while (!transfers_.empty()) Drop(*transfers_.back());
}

}  // namespace qv
