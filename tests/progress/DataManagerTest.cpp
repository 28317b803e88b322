/*
 * Tests the stored ad counters: they read 0 until the engine has stepped once, and later changes
 * go straight to the preferences. Another case checks that only the first instance stays when a
 * second is added. Each case steps a frame before relying on loaded values.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "progress/DataManager.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

class DataManagerTest : public EngineTest {
 protected:
  TempStore store_{"datamanager"};
};

TEST_F(DataManagerTest, LoadsCountersBeforeItsFirstFrameWithTheInitialDefaults) {
  Prefs::SetInt("CheckForAds", 4);
  auto* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
  EXPECT_EQ(dm->FreeAdNumber(), 0) << "0 until the first frame";
  Engine::Step(1.0f / 60);
  // No FreeAdsNumber was stored, so this is the default, while CheckForAds comes back as the 4 set
  // above.
  EXPECT_EQ(dm->FreeAdNumber(), 10);
  EXPECT_EQ(dm->intCheckForAds(), 4);
  EXPECT_EQ(dm->IntAds(), 0);
}

TEST_F(DataManagerTest, ChangesStoreTheValueAndNotifyWithoutBounds) {
  auto* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
  Engine::Step(1.0f / 60);
  std::vector<int> seen;
  int id = DataManager::FreeAdNumberUpdated.Add([&](int v) { seen.push_back(v); });
  dm->AddFreeAdNumber(10);
  // From the default 10 the addition gives 20, then 21 removals of one end at -1.
  for (int i = 0; i < 21; ++i) dm->RemoveFreeAdNumber(1);
  // The event is static and the lambda refers to a local vector, so it has to be detached before
  // the test returns.
  DataManager::FreeAdNumberUpdated.Remove(id);
  EXPECT_EQ(dm->FreeAdNumber(), -1) << "nothing stops it below 0";
  EXPECT_EQ(Prefs::GetInt("FreeAdsNumber"), -1);
  EXPECT_EQ(seen.front(), 20);
  EXPECT_EQ(seen.back(), -1);
  dm->AddIntAds(2);
  dm->RemoveCheckForADS(3);
  EXPECT_EQ(Prefs::GetInt("IntAds"), 2);
  EXPECT_EQ(Prefs::GetInt("CheckForAds"), -3);
}

TEST_F(DataManagerTest, ALaterCopyRemovesItselfAndTheFirstSurvivesSceneChanges) {
  auto* first = GameObject::Create("DataManager")->AddComponent<DataManager>();
  // A Ref tests false once its object is destroyed, which a raw pointer could not show.
  Ref<GameObject> second = GameObject::Create("DataManager2");
  second->AddComponent<DataManager>();
  Engine::Step(1.0f / 60);
  EXPECT_FALSE(second);
  Scene::Current().UnloadNonPersistent();
  EXPECT_EQ(DataManager::Instance.get(), first);
}

}  // namespace
