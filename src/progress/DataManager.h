/*
 * Holds three integer counters in memory, each with a static event and a stored copy in Prefs. The
 * events belong to the class, not to the component, so a listener can subscribe before the
 * component exists.
 */
#pragma once

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

// Keeps the free-video counters; one per process, alive across scene changes.
class DataManager : public qv::Component {
 public:
  static qv::Ref<DataManager> Instance;

  // Used only when Prefs holds no value yet; changing them does not touch a counter already
  // stored.
  int initialFreeAdNumber = 10;
  int initialcheckads = 0;
  int initialintads = 0;

  // Each starts with one handler that does nothing, so raising it never fails.
  static qv::Event<int> FreeAdNumberUpdated;
  static qv::Event<int> intCheckForAdsUpdated;
  static qv::Event<int> IntAdsUpdated;

  int FreeAdNumber() const { return _freeadnum; }
  int intCheckForAds() const { return _checkforads; }
  int IntAds() const { return _intads; }

  // Reads the counters again from Prefs; a stored value is kept, not replaced by the initial one.
  void ResetFreeAds();
  void AddFreeAdNumber(int amount);
  void RemoveFreeAdNumber(int amount);
  void AddCheckForADS(int amount);
  void RemoveCheckForADS(int amount);
  void AddIntAds(int amount);
  void RemoveIntAds(int amount);

  void Awake() override;
  void Start() override;

  static void Fields(qv::FieldList<DataManager, qv::Component>& f) {
    f.Add("initialFreeAdNumber", &DataManager::initialFreeAdNumber)
        .Add("initialcheckads", &DataManager::initialcheckads)
        .Add("initialintads", &DataManager::initialintads);
  }

 private:
  static void Change(int& counter, int delta, const char* key, const qv::Event<int>& updated);

  int _freeadnum = 0;
  int _checkforads = 0;
  int _intads = 0;
};
