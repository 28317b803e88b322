#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// The pre-play panel: the chosen level's number, the coin balance, and three items of which one
// may be bought for the next level (1 bullet boost, 2 power item, 3 shield). An item is chosen
// here and paid for when the level is started from this panel; only then does it count.
class BeforePlay : public qv::Component {
 public:
  qv::Ref<qv::Button> btn_Start;
  qv::Ref<qv::Button> btn_Back;
  qv::Ref<qv::Button> btn_Bullet;
  qv::Ref<qv::Button> btn_Power;
  qv::Ref<qv::Button> btn_Heath;
  qv::Ref<qv::GameObject> panel_BeforePlay;
  qv::Ref<qv::Label> text_Gold;
  qv::Ref<qv::Label> text_Level;
  std::string sceneName;
  int count = 0;  // items bought on this panel: one at most, for the life of the component
  int gold = 0;   // the balance read at opening, less what was bought since

  void Start() override;
  void OnEnable() override;
  void OnClick_StartBeforePlay();
  void OnClick_BackBeforePlay();
  void OnClick_BackInGame();
  void OnClick_Bough(int index);

  static void Fields(qv::FieldList<BeforePlay, qv::Component>& f) {
    f.Add("btn_Start", &BeforePlay::btn_Start)
        .Add("btn_Back", &BeforePlay::btn_Back)
        .Add("btn_Bullet", &BeforePlay::btn_Bullet)
        .Add("btn_Power", &BeforePlay::btn_Power)
        .Add("btn_Heath", &BeforePlay::btn_Heath)
        .Add("panel_BeforePlay", &BeforePlay::panel_BeforePlay)
        .Add("text_Gold", &BeforePlay::text_Gold)
        .Add("text_Level", &BeforePlay::text_Level)
        .Add("sceneName", &BeforePlay::sceneName)
        .Add("count", &BeforePlay::count)
        .Add("gold", &BeforePlay::gold)
        .Handler<&BeforePlay::OnClick_StartBeforePlay>("OnClick_StartBeforePlay")
        .Handler<&BeforePlay::OnClick_BackBeforePlay>("OnClick_BackBeforePlay")
        .Handler<&BeforePlay::OnClick_BackInGame>("OnClick_BackInGame");
  }

 private:
  qv::Button* ItemButton(int item) const;

  int chosen_ = 0;  // the item chosen on this visit, paid for at the start
};
