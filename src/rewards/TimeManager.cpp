#include "rewards/TimeManager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/core/Log.h"
#include "platform/services/Config.h"
#include "rewards/TimeSpan.h"
#include "shared/KeepFirst.h"

qv::Ref<TimeManager> TimeManager::sharedInstance;

static const qv::RegisterComponent<TimeManager> registered("TimeManager");

namespace {

constexpr std::string_view kDefaultUrl = "http://127.0.0.1:8642/";

struct Reading {
  std::string_view date, time;
  int dateNumber = 0;
  int64_t utcSeconds = 0;
};

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days from 1 January 1970 to the given day of the proleptic Gregorian calendar.
int64_t DaysSince1970(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  const int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// "date/time": a date of three "-"-separated digit fields, year, month and day of a real day,
// whose joined digits fit a stored integer, and a time of day from 00:00:00 to 23:59:59. Blanks
// round the reply (a closing newline) are allowed. Returns what is wrong with it, or nothing.
std::string Read(std::string_view body, Reading& r) {
  if (!std::all_of(body.begin(), body.end(), [](char c) { return (c >= 0x20 && c <= 0x7e) || c == '\r' || c == '\n' || c == '\t'; }))
    return "bytes that are not text";
  const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
  while (!body.empty() && blank(body.front())) body.remove_prefix(1);
  while (!body.empty() && blank(body.back())) body.remove_suffix(1);
  const size_t slash = body.find('/');
  if (slash == std::string_view::npos) return "no \"/\" between date and time";
  r.date = body.substr(0, slash);
  r.time = body.substr(slash + 1);
  std::string joined;
  int fields[3] = {0, 0, 0};
  int count = 0;
  for (std::string_view rest = r.date;; ++count) {
    const size_t dash = rest.find('-');
    const std::string_view field = rest.substr(0, dash);
    if (count == 3 || field.empty() || !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return "the date is not three numbers";
    joined += field;
    // A field too long for an int makes the joined number too large as well.
    (void)std::from_chars(field.data(), field.data() + field.size(), fields[count]);
    if (dash == std::string_view::npos) break;
    rest.remove_prefix(dash + 1);
  }
  if (count != 2) return "the date is not three numbers";
  auto [end, ec] = std::from_chars(joined.data(), joined.data() + joined.size(), r.dateNumber);
  if (ec != std::errc() || end != joined.data() + joined.size()) return "the date is too large";
  const auto [year, month, day] = fields;
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return "the date is not a day of the calendar";
  const std::optional<TimeSpan> time = TimeSpan::ParseTimeOfDay(r.time);
  if (!time) return "the time of day does not read as hours:minutes:seconds from 00:00:00 to 23:59:59";
  r.utcSeconds = DaysSince1970(year, month, day) * 86400 + time->ticks / TimeSpan::kTicksPerSecond;
  return {};
}

}  // namespace

TimeManager::TimeManager() : _url(qv::Config::Text("time.url", kDefaultUrl)) {}

void TimeManager::Awake() { KeepFirst(sharedInstance, this); }

void TimeManager::Start() { StartCoroutine(getTime()); }

qv::Routine TimeManager::getTime() {
  if (!inFlight_) Send();
  // Holds the request, not this manager: the caller may outlive it. The wait looks at it through a
  // plain pointer (a wait's captures are copied round, and the frame's copy keeps it alive).
  const std::shared_ptr<qv::HttpRequest> request = inFlight_;
  const qv::HttpRequest* waitingFor = request.get();
  co_await qv::WaitUntil([waitingFor] { return waitingFor->done(); });
}

void TimeManager::Send() {
  std::shared_ptr<qv::HttpRequest> request = qv::HttpService::Get().Fetch(_url);
  inFlight_ = request;
  request->OnDone([self = qv::Ref<TimeManager>(this)](const qv::HttpRequest& done) {
    if (self) self->Receive(done);
  });
  if (request->done()) Receive(*request);  // failed before it started
}

void TimeManager::Receive(const qv::HttpRequest& request) {
  inFlight_.reset();
  timeIsValid_ = false;
  if (!request.ok()) return;  // the HTTP service has said why
  Reading reading;
  const std::string fault = Read(request.body(), reading);
  if (!fault.empty()) {
    qv::Log::Write("TimeManager: the reply of " + qv::UrlForLog(_url) + " is not a date and time: " + fault);
    return;
  }
  _timeData = request.body();
  _currentDate = reading.date;
  _currentTime = reading.time;
  currentDateNumber_ = reading.dateNumber;
  utcSeconds_ = reading.utcSeconds;
  timeIsValid_ = true;
}
