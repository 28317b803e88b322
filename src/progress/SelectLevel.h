#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

// The level map's buttons: opens levels 1 to "LevelCompleted" + 1, marks the current one, and on
// a press of an open level stores the choice and opens the pre-play panel. It only ever opens
// buttons and shows connectors and markers; the scene starts with all of them closed and hidden.
class SelectLevel : public qv::Component {
 public:
  std::vector<qv::Ref<qv::Button>> btn_Level;  // entry i is level i + 1; its first child is the marker
  std::vector<qv::Ref<qv::GameObject>> ConnectLV;  // entry i - 1 joins button i - 1 to button i
  qv::Ref<qv::GameObject> panelStart;
  qv::Ref<qv::GameObject> ImageCheck;  // holds the label of the selected level's number
  qv::Ref<qv::GameObject> SaveZone;    // the current-level marker
  qv::Ref<qv::GameObject> EscapeGO;    // the map's back key, hidden while the panel is open
  int lastIndex = 0;

  void OnEnable() override;
  void Start() override;
  void OnclickButtonLevel(int index);
  void OnClickExit();

  static void Fields(qv::FieldList<SelectLevel, qv::Component>& f) {
    f.Add("btn_Level", &SelectLevel::btn_Level)
        .Add("ConnectLV", &SelectLevel::ConnectLV)
        .Add("panelStart", &SelectLevel::panelStart)
        .Add("ImageCheck", &SelectLevel::ImageCheck)
        .Add("SaveZone", &SelectLevel::SaveZone)
        .Add("EscapeGO", &SelectLevel::EscapeGO)
        .Add("lastIndex", &SelectLevel::lastIndex)
        .Handler<&SelectLevel::OnClickExit>("OnClickExit");
  }

 private:
  qv::Button* LevelButton(int index) const;
  void ShowMarker(int index, bool shown) const;
  void MarkCurrent(int index) const;
};
