#pragma once

#include "platform/core/GameObject.h"

// Keeps its object on a grid of cell_size world units in x and y; z is left alone.
class EditorGrid : public qv::Component {
 public:
  float cell_size = 0.2f;
  float x = 0;
  float y = 0;
  float z = 0;

  void Update() override;

  static void Fields(qv::FieldList<EditorGrid, qv::Component>& f) {
    f.Add("cell_size", &EditorGrid::cell_size).Add("x", &EditorGrid::x).Add("y", &EditorGrid::y).Add("z", &EditorGrid::z);
  }
};
