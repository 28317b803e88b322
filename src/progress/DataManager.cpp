/*
 * Loads three counters from Prefs at Start and sends each later add or remove through Change,
 * which updates the number, stores it and raises that counter's event. The counters are 0 until
 * Start has run, so an add or remove before that would overwrite the stored value with one counted
 * from 0.
 */
#include "progress/DataManager.h"

#include "platform/prefs/Prefs.h"
#include "shared/KeepFirst.h"
#include "shared/StoredKeys.h"

using qv::Prefs;

qv::Ref<DataManager> DataManager::Instance;

namespace {

qv::Event<int> WithIdleHandler() {
  qv::Event<int> e;
  e.Add([](int) {});
  return e;
}

}  // namespace

qv::Event<int> DataManager::FreeAdNumberUpdated = WithIdleHandler();
qv::Event<int> DataManager::intCheckForAdsUpdated = WithIdleHandler();
qv::Event<int> DataManager::IntAdsUpdated = WithIdleHandler();

static const qv::RegisterComponent<DataManager> registered("DataManager");

void DataManager::Awake() { KeepFirst(Instance, this); }

void DataManager::Start() { ResetFreeAds(); }

void DataManager::ResetFreeAds() {
  // The initial value counts only while nothing is stored, and it is not written back here: from
  // 10, removing 1 stores 9. Loading raises no event.
  _freeadnum = Prefs::GetInt(StoredKeys::kFreeAdsNumber, initialFreeAdNumber);
  _checkforads = Prefs::GetInt(StoredKeys::kCheckForAds, initialcheckads);
  _intads = Prefs::GetInt(StoredKeys::kIntAds, initialintads);
}

void DataManager::Change(int& counter, int delta, const char* key, const qv::Event<int>& updated) {
  counter += delta;
  Prefs::SetInt(key, counter);
  // Raised after the store, so a handler that reads Prefs finds the new number.
  updated.Invoke(counter);
}

void DataManager::AddFreeAdNumber(int amount) { Change(_freeadnum, amount, StoredKeys::kFreeAdsNumber, FreeAdNumberUpdated); }
void DataManager::RemoveFreeAdNumber(int amount) { Change(_freeadnum, -amount, StoredKeys::kFreeAdsNumber, FreeAdNumberUpdated); }
void DataManager::AddCheckForADS(int amount) { Change(_checkforads, amount, StoredKeys::kCheckForAds, intCheckForAdsUpdated); }
void DataManager::RemoveCheckForADS(int amount) {
  Change(_checkforads, -amount, StoredKeys::kCheckForAds, intCheckForAdsUpdated);
}
void DataManager::AddIntAds(int amount) { Change(_intads, amount, StoredKeys::kIntAds, IntAdsUpdated); }
void DataManager::RemoveIntAds(int amount) { Change(_intads, -amount, StoredKeys::kIntAds, IntAdsUpdated); }
