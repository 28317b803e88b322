// The shop, the leaderboards and the share button as the main menu holds them, on the local
// services a desktop player uses.
#include <unistd.h>

#include <filesystem>

#include "menus/MenuScene.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Services.h"
#include "platform/services/leaderboard/LocalLeaderboardService.h"
#include "platform/services/purchase/LocalPurchaseService.h"
#include "platform/services/share/LocalShareService.h"
#include "platform/services/share/ShareClipboard.h"
#include "platform/ui/Label.h"
#include "rewards/Purchaser.h"

namespace {

namespace fs = std::filesystem;

// Takes one set of stored numbers through shop, leaderboard and share in a single menu visit,
// using the local services in place of the scripted ones.
class MenuSocialTest : public MenuScene {
 protected:
  void SetUp() override {
    MenuScene::SetUp();
    // These are static and outlive a scene, so a store left by an earlier test is cleared before
    // the menu opens, and again in TearDown.
    Purchaser::m_StoreController = nullptr;
    Purchaser::m_StoreExtensionProvider = nullptr;
    // The boards are kept in a file inside this test's own folder, away from a player's real
    // scores.
    qv::LeaderboardService::Install(std::make_unique<qv::LocalLeaderboardService>((folder_ / "boards.json").string()));
    qv::PurchaseService::Install(std::make_unique<qv::LocalPurchaseService>());
    qv::ShareService::Install(std::make_unique<qv::LocalShareService>());
    qv::ShareClipboard::Install(nullptr);
  }
  void TearDown() override {
    MenuScene::TearDown();
    Purchaser::m_StoreController = nullptr;
    Purchaser::m_StoreExtensionProvider = nullptr;
    qv::InstallScriptedServices();
    fs::remove_all(folder_);
  }

  static std::string Text(const std::string& path) {
    auto* label = At<qv::Label>(path);
    // A missing label gives a text naming its path, so the comparison fails with a readable
    // message instead of a null access.
    return label ? label->text() : "<no label at " + path + ">";
  }

  TempStore prefs_{"menu-social"};
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path folder_ = fs::temp_directory_path() / ("menu-social-" + std::to_string(::getpid()));
};

TEST_F(MenuSocialTest, ABoughtPackShowsOnTheLeaderboardAndTheSharedBestScore) {
  qv::Prefs::SetInt("BestScoreAll", 777);
  qv::Prefs::SetInt("LevelCompleted", 2);
  qv::Prefs::SetInt("Coins", 50);
  Open("Main");

  const std::string shop = "Canvas/Features/Shop/panel_shop";
  EXPECT_FALSE(Shown(shop));
  ASSERT_TRUE(Press("Canvas/ViewMain/Buttons/Row/BtnShop"));
  ASSERT_TRUE(Shown(shop));
  EXPECT_EQ(Text(shop + "/Board/Pack5000/Buy/Text"), "$0.99");
  // Pressing a pack only opens the question; the coins are paid once Buy is pressed in the dialog.
  ASSERT_TRUE(Press(shop + "/Board/Pack5000"));
  EXPECT_EQ(Text(shop + "/Dialog/Box/Message"), "5 000 Coins\n$0.99");
  ASSERT_TRUE(Press(shop + "/Dialog/Box/Buy"));
  // 50 coins stored at the start plus the pack's 5000.
  EXPECT_EQ(Text(shop + "/Board/Gold/Amount"), "5050");
  ASSERT_TRUE(Press(shop + "/Board/Close"));
  EXPECT_FALSE(Shown(shop));

  ASSERT_TRUE(Press("Canvas/ViewMain/Buttons/Row/BtnLeaderBoard"));
  ASSERT_TRUE(Shown("panel_leaderboard"));
  // The coins row expects 5050, not the 50 stored at first, so the board must read the balance
  // after the purchase.
  const std::vector<std::pair<std::string, std::string>> rows = {{"Best score", "777"}, {"Levels won", "2"}, {"Coins", "5050"}};
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rows are named from 1, so index 0 is Row1.
    const std::string row = "panel_leaderboard/Board/Row" + std::to_string(i + 1);
    EXPECT_EQ(Text(row + "/Title"), rows[i].first);
    EXPECT_EQ(Text(row + "/Score"), rows[i].second);
  }
  ASSERT_TRUE(Press("panel_leaderboard/Board/Close"));
  EXPECT_FALSE(Shown("panel_leaderboard"));

  ASSERT_TRUE(Press("Canvas/Features/Leaderboard/lb_menu/BtnShare"));
  // The share panel is checked only after this wait, as it does not have to appear in the frame of
  // the press.
  Seconds(1.1f);
  ASSERT_TRUE(Shown("panel_share"));
  EXPECT_EQ(Text("panel_share/Board/Heading"), "YO! I Love This Game!");
  // Only the part holding the score is looked for; the rest of the shared text is left open.
  EXPECT_NE(qv::ShareClipboard::Get().Text().find("|My Best Score| 777 | download "), std::string::npos);
}

}  // namespace
