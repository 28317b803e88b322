#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/services/http/HttpService.h"

// The time source of the gift and the free coins: the date and time of day of the time server
// (the address is the configuration's "time.url"). One lives for the whole run.
class TimeManager : public qv::Component {
 public:
  static qv::Ref<TimeManager> sharedInstance;

  std::string _url;
  std::string _timeData;
  std::string _currentTime;
  std::string _currentDate;

  TimeManager();

  // Fetches the server's time once; callers run it and wait for it to end. At most one request is
  // in flight: a call while one is waits for that one.
  qv::Routine getTime();
  const std::string& getCurrentTimeNow() const { return _currentTime; }
  // The date's three fields joined in the order received, as one number.
  int getCurrentDateNow() const { return currentDateNumber_; }
  // The last readable reply's moment in seconds since 1970 (the time server speaks UTC).
  int64_t serverTimeUtc() const { return utcSeconds_; }
  // The last request ended with a readable "date/time" reply. A failed one leaves the fields as
  // they were and says why in one log line.
  bool timeIsValid() const { return timeIsValid_; }
  // A request is waiting for its answer.
  bool inFlight() const { return inFlight_ != nullptr; }

  void Awake() override;
  void Start() override;

 private:
  void Send();
  void Receive(const qv::HttpRequest& request);

  std::shared_ptr<qv::HttpRequest> inFlight_;
  int currentDateNumber_ = 0;
  int64_t utcSeconds_ = 0;
  bool timeIsValid_ = false;
};
